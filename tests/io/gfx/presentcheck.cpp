// What a real display shows, read back from the X server: for each scale 1-4,
// with and without aspect correction, the window's pixels are the colours of
// the display surface's indices, which are the canvas's (as the headless
// tests check). Run under Xvfb by tests/present_test.sh, once per way of
// drawing: "software" or "accelerated" as the first argument. Part way
// through it switches to the other way and back while the display runs.
// Exit status 0 when every pixel matches.

#include "io/gfx/video.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <initializer_list>

namespace {

// The check's own display.
Canvas shown;
Video video(shown);
SDL_Color palette[256];

void fillNumberedCanvas(int seed) {
	SDL_Surface* canvas = shown.surface;
	unsigned char* pixels = (unsigned char*)canvas->pixels;
	for (int y = 0; y < canvas->h; y++) {
		for (int x = 0; x < canvas->w; x++) pixels[y * canvas->pitch + x] = (x + 3 * y + seed) % 256;
	}
}

int channel(unsigned long pixel, unsigned long mask) {
	if (!mask) return 0;
	int shift = 0;
	while (!(mask & 1)) {
		mask >>= 1;
		shift++;
	}
	return (int)(((pixel >> shift) & mask) * 255 / mask);
}

// The number of window pixels that differ from what the display surface
// says (-1 when the window cannot be read).
long differences(Display* x, Window window) {
	SDL_Surface* display = video.getDisplay();
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(x, window, &attributes)) return -1;
	if (attributes.width != display->w || attributes.height != display->h) {
		fprintf(stderr, "the window is %d x %d, the display %d x %d\n", attributes.width, attributes.height, display->w,
			display->h);
		return -1;
	}
	XImage* image = XGetImage(x, window, 0, 0, display->w, display->h, AllPlanes, ZPixmap);
	if (!image) return -1;
	long wrong = 0;
	const unsigned char* indices = (const unsigned char*)display->pixels;
	for (int y = 0; y < display->h; y++) {
		for (int xx = 0; xx < display->w; xx++) {
			unsigned long pixel = XGetPixel(image, xx, y);
			const SDL_Color& colour = palette[indices[y * display->pitch + xx]];
			if (channel(pixel, image->red_mask) != colour.r || channel(pixel, image->green_mask) != colour.g ||
				channel(pixel, image->blue_mask) != colour.b) {
				if (!wrong) fprintf(stderr, "first difference at %d, %d\n", xx, y);
				wrong++;
			}
		}
	}
	XDestroyImage(image);
	return wrong;
}

// The picture reaches the server a little after the flip: look again for a
// while before calling it wrong.
bool windowShowsTheDisplay(Display* x, const char* what) {
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (SDL_GetWMInfo(&info) <= 0) {
		fprintf(stderr, "%s: no window information\n", what);
		return false;
	}
	long wrong = -1;
	for (int attempt = 0; attempt < 50; attempt++) {
		SDL_Flip(video.getDisplay());
		XSync(x, False);
		wrong = differences(x, info.info.x11.window);
		if (wrong == 0) return true;
		timespec pause = {0, 20 * 1000 * 1000};
		nanosleep(&pause, NULL);
	}
	fprintf(stderr, "%s: %ld pixels differ\n", what, wrong);
	return false;
}

} // namespace

int main(int argc, char** argv) {
	bool accelerated = argc > 1 && !strcmp(argv[1], "accelerated");
	for (int i = 0; i < 256; i++) {
		palette[i].r = (Uint8)i;
		palette[i].g = (Uint8)(255 - i);
		palette[i].b = (Uint8)((i * 7) & 255);
		palette[i].unused = 0;
	}
	video.setAccelerated(accelerated);
	video.applyDrawingHints();
	if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
	if (!video.create(320, 200)) return 1;
	video.setPalette(palette);
	Display* x = XOpenDisplay(NULL);
	if (!x) return 1;
	int failures = 0;
	for (bool aspect : {true, false}) {
		for (int scale = 1; scale <= 4; scale++) {
			char what[64];
			snprintf(what, sizeof(what), "%s, scale %d, aspect %s", accelerated ? "accelerated" : "software", scale,
				aspect ? "on" : "off");
			if (!video.setAspect(aspect) || !video.setScale(scale)) {
				fprintf(stderr, "%s: no mode\n", what);
				failures++;
				continue;
			}
			fillNumberedCanvas(scale);
			video.flip(16, NULL, NULL);
			if (!windowShowsTheDisplay(x, what)) failures++;
			else printf("%s: the window shows the canvas\n", what);
		}
	}
	// The other way of drawing and back, with the canvas kept.
	for (bool hardware : {!accelerated, accelerated}) {
		if (!video.setAccelerated(hardware)) {
			fprintf(stderr, "could not switch acceleration %s\n", hardware ? "on" : "off");
			failures++;
			continue;
		}
		video.flip(16, NULL, NULL);
		if (!windowShowsTheDisplay(x, hardware ? "switched to accelerated" : "switched to software")) failures++;
	}
	XCloseDisplay(x);
	video.release();
	SDL_Quit();
	return failures ? 1 : 0;
}
