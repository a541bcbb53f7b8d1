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

int fittingScale(int desktopW, int desktopH) {
	int scale = desktopW / SW;
	int tall = (desktopH - VIDEO_DESKTOP_MARGIN) / SH;
	if (tall < scale) scale = tall;
	if (scale > VIDEO_MAX_SCALE) scale = VIDEO_MAX_SCALE;
	return scale < 1 ? 1 : scale;
}

SDL_Rect fullscreenArea(int displayW, int displayH) {
	SDL_Rect rect;
	// Widths and heights in the canvas's 4:3, whichever side limits.
	if ((long)displayW * SH > (long)displayH * SW) {
		rect.h = displayH;
		rect.w = (int)((long)displayH * SW / SH);
	} else {
		rect.w = displayW;
		rect.h = (int)((long)displayW * SH / SW);
	}
	rect.x = (displayW - rect.w) / 2;
	rect.y = (displayH - rect.h) / 2;
	return rect;
}

Video::Video()
	: screen(NULL), drawing(NULL), fakePalette(false), screenW(320), screenH(200), fullscreen(false), scale(0),
	  desktopW(0), desktopH(0), columnMap(NULL), rowMap(NULL) {
	area.x = area.y = 0;
	area.w = SW;
	area.h = SH;
	for (int i = 0; i < 256; i++) {
		logicalPalette[i].r = logicalPalette[i].g = logicalPalette[i].b = i;
		logicalPalette[i].unused = 0;
	}
	memcpy(currentPalette, logicalPalette, sizeof(currentPalette));
	memcpy(shownColours, logicalPalette, sizeof(shownColours));
}

void Video::setPhysicalPalette(const SDL_Color* palette, int first, int amount) {
	if (first < 0 || amount <= 0 || first + amount > 256) return;
	memcpy(shownColours + first, palette, amount * sizeof(SDL_Color));
	// The result differs between SDL versions, so it is not looked at.
	if (screen) SDL_SetPalette(screen, SDL_PHYSPAL, shownColours + first, first, amount);
}

Video::~Video() {
	delete[] columnMap;
	delete[] rowMap;
}

int Video::maxScale() {
	if (!desktopW) {
		// Before the first mode is set SDL reports the desktop's own size.
		const SDL_VideoInfo* info = SDL_GetVideoInfo();
		if (info && info->current_w > 0 && info->current_h > 0) {
			desktopW = info->current_w;
			desktopH = info->current_h;
		}
	}
	return desktopW ? fittingScale(desktopW, desktopH) : 1;
}

int Video::windowScale() {
	return scale ? scale : maxScale();
}

bool Video::setMode() {
	int largest = maxScale();
	int factor = scale ? scale : largest;
	int width = SW * factor, height = SH * factor;
	Uint32 flags = SDL_HWPALETTE;
	if (fullscreen) {
		flags |= SDL_FULLSCREEN;
		if (desktopW) {
			width = desktopW;
			height = desktopH;
		}
	}
	SDL_Surface* newScreen = SDL_SetVideoMode(width, height, 8, flags);
	if (!newScreen) return false;
	screen = newScreen;
	paletteUploadPresents = detectPaletteUploadPresents();

	if (fullscreen) {
		area = fullscreenArea(screen->w, screen->h);
	} else {
		// A window manager may give another size; the largest whole factor
		// that fits what was given, centred.
		int fit = screen->w / SW < screen->h / SH ? screen->w / SW : screen->h / SH;
		if (fit < 1) fit = 1;
		area.w = SW * fit;
		area.h = SH * fit;
		area.x = (screen->w - area.w) / 2;
		area.y = (screen->h - area.h) / 2;
	}
	if (area.w > screen->w) area.w = screen->w;
	if (area.h > screen->h) area.h = screen->h;
	if (area.x < 0) area.x = 0;
	if (area.y < 0) area.y = 0;
	delete[] columnMap;
	delete[] rowMap;
	columnMap = new int[area.w ? area.w : 1];
	rowMap = new int[area.h ? area.h : 1];
	for (int x = 0; x < area.w; x++) columnMap[x] = (int)((long)x * SW / area.w);
	for (int y = 0; y < area.h; y++) rowMap[y] = (int)((long)y * SH / area.h);

	// The borders stay black (index 0 shows black in every palette the game has).
	SDL_FillRect(screen, NULL, 0);
	SDL_SetPalette(screen, SDL_LOGPAL, logicalPalette, 0, 256);
	if (screen) SDL_SetPalette(screen, SDL_PHYSPAL, shownColours, 0, 256);
	return true;
}

bool Video::create(int width, int height) {
	screenW = width;
	screenH = height;
	if (!setMode()) return false;
	if (!drawing) drawing = createSurface(NULL, SW, SH);
	if (!drawing) return false;
	canvasW = width;
	canvasH = height;
	canvas = drawing;
	expose();
	fakePalette = true;
	return true;
}

bool Video::setFullscreen(bool full) {
	if (full == fullscreen) return true;
	fullscreen = full;
	if (!screen || setMode()) return true;
	fullscreen = !full;
	setMode();
	return false;
}

bool Video::setScale(int factor) {
	if (factor < 0 || factor > VIDEO_MAX_SCALE) return false;
	int old = scale;
	scale = factor;
	if (!screen || fullscreen || setMode()) return true;
	scale = old;
	setMode();
	return false;
}

void Video::present() {
	if (!screen || !drawing) return;
	if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
	if (SDL_MUSTLOCK(drawing)) SDL_LockSurface(drawing);
	const unsigned char* source = (const unsigned char*)drawing->pixels;
	unsigned char* target = (unsigned char*)screen->pixels + area.y * screen->pitch + area.x;
	int previous = -1;
	unsigned char* previousRow = NULL;
	for (int y = 0; y < area.h; y++) {
		unsigned char* row = target + y * screen->pitch;
		int sourceRow = rowMap[y];
		if (sourceRow == previous) {
			// Rows repeated by the scaling are copies of the one above.
			memcpy(row, previousRow, area.w);
		} else {
			const unsigned char* from = source + sourceRow * drawing->pitch;
			if (area.w == SW) memcpy(row, from, SW);
			else for (int x = 0; x < area.w; x++) row[x] = from[columnMap[x]];
		}
		previous = sourceRow;
		previousRow = row;
	}
	if (SDL_MUSTLOCK(drawing)) SDL_UnlockSurface(drawing);
	if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

void Video::expose() {
	if (!screen) return;
	SDL_SetPalette(screen, SDL_LOGPAL, logicalPalette, 0, 256);
	if (drawing) SDL_SetPalette(drawing, SDL_LOGPAL, logicalPalette, 0, 256);
	setPhysicalPalette(currentPalette, 0, 256);
}

void Video::setPalette(const SDL_Color* palette) {
	if (screen) {
		// Blank the screen first so the old picture never shows in the new colours.
		Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
		if (drawing) SDL_FillRect(drawing, NULL, black);
		SDL_FillRect(screen, NULL, black);
		SDL_Flip(screen);
	}
	memmove(currentPalette, palette, sizeof(currentPalette));
	setPhysicalPalette(currentPalette, 0, 256);
}

const SDL_Color* Video::getPalette() const {
	return currentPalette;
}

void Video::changePalette(const SDL_Color* palette, unsigned char first, unsigned int amount) {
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
	if (!drawing) return;
	if (SDL_MUSTLOCK(drawing)) SDL_LockSurface(drawing);
	// Row by row, as the surface pitch may be wider than the canvas.
	for (int y = 0; y < SH && y < drawing->h; y++) {
		memset((unsigned char*)drawing->pixels + y * drawing->pitch, index, drawing->w < SW ? drawing->w : SW);
	}
	if (SDL_MUSTLOCK(drawing)) SDL_UnlockSurface(drawing);
}

void Video::flip(int mspf, PaletteEffect* paletteEffects, const FrameView* view) {
	if (!screen) return;
	present();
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
	memcpy(currentPalette, logicalPalette, sizeof(currentPalette));
	if (drawing) SDL_FreeSurface(drawing);
	drawing = NULL;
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
