#include "io/gfx/video.h"

#include "io/gfx/paletteeffects.h"

#include <string.h>

// The compatibility library behind the SDL 1.2 API redraws the whole screen
// when the physical palette of the display changes; it reports itself as
// version 1.2.50 or later. Set when the display is created.
static bool paletteUploadPresents = false;

static bool detectPaletteUploadPresents() {
	const SDL_version* version = SDL_Linked_Version();
	return version && version->major == 1 && version->minor == 2 && version->patch >= 50;
}

Video::Video() : screen(NULL), fakePalette(false), screenW(320), screenH(200) {
	for (int i = 0; i < 256; i++) {
		logicalPalette[i].r = logicalPalette[i].g = logicalPalette[i].b = i;
		logicalPalette[i].unused = 0;
	}
	currentPalette = logicalPalette;
	memcpy(shownColours, logicalPalette, sizeof(shownColours));
}

void Video::setPhysicalPalette(SDL_Color* palette, int first, int amount) {
	if (first < 0 || amount <= 0 || first + amount > 256) return;
	memcpy(shownColours + first, palette, amount * sizeof(SDL_Color));
	// The result differs between SDL versions, so it is not looked at.
	if (screen) SDL_SetPalette(screen, SDL_PHYSPAL, palette, first, amount);
}

bool Video::create(int width, int height) {
	screenW = width;
	screenH = height;
	SDL_Surface* newScreen = SDL_SetVideoMode(SW, SH, 8, SDL_FULLSCREEN | SDL_HWPALETTE);
	if (!newScreen) return false;
	screen = newScreen;
	paletteUploadPresents = detectPaletteUploadPresents();
	canvasW = width;
	canvasH = height;
	canvas = screen;
	expose();
	fakePalette = true;
	return true;
}

void Video::expose() {
	if (!screen) return;
	SDL_SetPalette(screen, SDL_LOGPAL, logicalPalette, 0, 256);
	setPhysicalPalette(currentPalette, 0, 256);
}

void Video::setPalette(SDL_Color* palette) {
	if (screen) {
		// Blank the screen first so the old picture never shows in the new colours.
		SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 0, 0, 0));
		SDL_Flip(screen);
	}
	currentPalette = palette;
	setPhysicalPalette(palette, 0, 256);
}

SDL_Color* Video::getPalette() {
	return currentPalette;
}

void Video::changePalette(SDL_Color* palette, unsigned char first, unsigned int amount) {
	if (amount > 256u - first) amount = 256u - first;
	setPhysicalPalette(palette, first, amount);
}

void Video::restoreSurfacePalette(SDL_Surface* surface) {
	SDL_SetPalette(surface, SDL_LOGPAL, logicalPalette, 0, 256);
}

int Video::getWidth() {
	return screenW;
}

int Video::getHeight() {
	return screenH;
}

void Video::clearScreen(int index) {
	if (!screen) return;
	if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
	// Row by row, as the surface pitch may be wider than the mode.
	for (int y = 0; y < SH && y < screen->h; y++) {
		memset((unsigned char*)screen->pixels + y * screen->pitch, index, screen->w < SW ? screen->w : SW);
	}
	if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

void Video::flip(int mspf, PaletteEffect* paletteEffects, const FrameView* view) {
	if (!screen) return;
	if (paletteEffects && fakePalette) {
		SDL_Color shownPalette[256];
		memcpy(shownPalette, currentPalette, sizeof(shownPalette));
		static const FrameView noView = {0, 0, 0, false, 0};
		paletteEffects->apply(shownPalette, false, mspf, view ? *view : noView);
		// One presentation per frame: where uploading the palette redraws the
		// screen, that redraw is the frame; an unchanged palette is not sent.
		if (memcmp(shownPalette, shownColours, sizeof(shownPalette))) {
			setPhysicalPalette(shownPalette, 0, 256);
			if (paletteUploadPresents) return;
		}
	}
	SDL_Flip(screen);
}

void Video::release() {
	// The installed palette belongs to a screen that is gone by now.
	currentPalette = logicalPalette;
	screen = NULL;
	canvas = NULL;
	fakePalette = false;
}

SDL_Surface* createSurface(const unsigned char* pixels, int width, int height) {
	SDL_Surface* surface = SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 8, 0, 0, 0, 0);
	if (!surface) return NULL;
	video.restoreSurfacePalette(surface);
	if (pixels) {
		if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
		for (int y = 0; y < height; y++) {
			memcpy((unsigned char*)surface->pixels + y * surface->pitch, pixels + y * width, width);
		}
		if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
	}
	return surface;
}

void drawRect(int x, int y, int width, int height, int index) {
	if (!canvas || width <= 0 || height <= 0) return;
	SDL_Rect dst;
	dst.x = x;
	dst.y = y;
	dst.w = width;
	dst.h = height;
	SDL_FillRect(canvas, &dst, index);
}
