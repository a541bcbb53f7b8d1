#include "io/gfx/video.h"

#include "io/gfx/paletteeffects.h"
#include "util.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The compatibility library behind the SDL 1.2 API redraws the whole screen
// when the physical palette of the display changes; it reports itself as
// version 1.2.50 or later. Set when the display is created.
static bool paletteUploadPresents = false;

static bool detectPaletteUploadPresents() {
	const SDL_version* version = SDL_Linked_Version();
	return version && version->major == 1 && version->minor == 2 && version->patch >= 50;
}

bool fitScreenSize(int* screenW, int* screenH) {
	if (*screenW >= 1 && *screenW <= SW && *screenH >= 1 && *screenH <= SH) return true;
	char message[96];
	snprintf(message, sizeof(message), "Screen size %d x %d does not fit the display; using 320 x 200", *screenW, *screenH);
	log(message);
	*screenW = 320;
	*screenH = 200;
	return false;
}

int fittingScale(int desktopW, int desktopH, int pictureW, int pictureH) {
	if (pictureW < 1 || pictureH < 1) return 1;
	int scale = desktopW / pictureW;
	int tall = (desktopH - VIDEO_DESKTOP_MARGIN) / pictureH;
	if (tall < scale) scale = tall;
	if (scale > VIDEO_MAX_SCALE) scale = VIDEO_MAX_SCALE;
	return scale < 1 ? 1 : scale;
}

SDL_Rect fullscreenArea(int displayW, int displayH, int pictureW, int pictureH) {
	SDL_Rect rect;
	if (pictureW < 1 || pictureH < 1) pictureW = pictureH = 1;
	// The picture's shape, whichever side limits.
	if ((long)displayW * pictureH > (long)displayH * pictureW) {
		rect.h = displayH;
		rect.w = (int)((long)displayH * pictureW / pictureH);
	} else {
		rect.w = displayW;
		rect.h = (int)((long)displayW * pictureH / pictureW);
	}
	rect.x = (displayW - rect.w) / 2;
	rect.y = (displayH - rect.h) / 2;
	return rect;
}

Video::Video(Canvas& canvas)
	: screen(NULL), drawing(NULL), published(canvas), fakePalette(false), screenW(320), screenH(200),
	  fullscreen(false), scale(0), aspect(true), accelerated(false), presenting(true), desktopW(0), desktopH(0),
	  columnMap(NULL), rowMap(NULL) {
	area.x = area.y = 0;
	area.w = 320;
	area.h = 240;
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
	if (screen && presenting) SDL_SetPalette(screen, SDL_PHYSPAL, shownColours + first, first, amount);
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
	return desktopW ? fittingScale(desktopW, desktopH, windowWidth(), windowHeight()) : 1;
}

int Video::pictureWidth() const {
	return screenW < 1 ? 1 : screenW > SW ? SW
										  : screenW;
}

int Video::pictureHeight() const {
	return screenH < 1 ? 1 : screenH > SH ? SH
										  : screenH;
}

int Video::windowWidth() const {
	return pictureWidth();
}

int Video::windowHeight() const {
	int height = pictureHeight();
	return aspect && height == VIDEO_ASPECT_LINES ? height * 6 / 5 : height;
}

int Video::windowScale() {
	return scale ? scale : maxScale();
}

bool Video::setMode() {
	int largest = maxScale();
	int factor = scale ? scale : largest;
	int unscaledW = windowWidth(), unscaledH = windowHeight();
	int width = unscaledW * factor, height = unscaledH * factor;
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
		area = fullscreenArea(screen->w, screen->h, unscaledW, unscaledH);
	} else {
		// A window manager may give another size; the largest whole factor
		// that fits what was given, centred.
		int fit = screen->w / unscaledW < screen->h / unscaledH ? screen->w / unscaledW : screen->h / unscaledH;
		if (fit < 1) fit = 1;
		area.w = unscaledW * fit;
		area.h = unscaledH * fit;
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
	// Nearest neighbour, sampled at the middle of each display pixel: whole
	// factors repeat every pixel alike, 5 rows to 6 repeat every fifth row.
	int pictureW = pictureWidth(), pictureH = pictureHeight();
	for (int x = 0; x < area.w; x++) columnMap[x] = (int)((2L * x + 1) * pictureW / (2L * area.w));
	for (int y = 0; y < area.h; y++) rowMap[y] = (int)((2L * y + 1) * pictureH / (2L * area.h));

	// The borders stay black (index 0 shows black in every palette the game has).
	SDL_FillRect(screen, NULL, 0);
	SDL_SetPalette(screen, SDL_LOGPAL, logicalPalette, 0, 256);
	SDL_SetPalette(screen, SDL_PHYSPAL, shownColours, 0, 256);
	return true;
}

bool Video::create(int width, int height) {
	screenW = width;
	screenH = height;
	if (!setMode()) return false;
	if (!drawing) drawing = createSurface(*this, NULL, SW, SH);
	if (!drawing) return false;
	published.width = width;
	published.height = height;
	published.surface = drawing;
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

bool Video::setAspect(bool corrected) {
	if (corrected == aspect) return true;
	aspect = corrected;
	if (!screen || setMode()) return true;
	aspect = !corrected;
	setMode();
	return false;
}

bool Video::setAccelerated(bool hardware) {
	if (hardware == accelerated) return true;
	accelerated = hardware;
	if (!screen) return true;
	// The hints count when the video subsystem starts: start it again. The
	// canvas and every other surface are the program's own and stay.
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	applyDrawingHints();
	screen = NULL;
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && setMode()) {
		SDL_WM_SetCaption("Quillbox", NULL);
		SDL_ShowCursor(SDL_DISABLE);
		return true;
	}
	accelerated = !hardware;
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	applyDrawingHints();
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) setMode();
	return false;
}

// Without hardware, SDL's own choice draws through OpenGL in software: a
// conversion, a texture upload and a rasteriser pass for every frame, 20 to
// 100 times what the game spends on it. Its software renderer writing
// straight into the window shows the same pixels for a fraction of that.
void Video::applyDrawingHints() const {
	static const char* names[] = {"SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION", "SDL12COMPAT_SYNC_TO_VBLANK"};
	static const char* software[] = {"software", "0", "0"};
	// Hints that were not the user's are what this program set before.
	static bool usersOwn[3] = {false, false, false};
	static bool looked = false;
	if (!looked) {
		for (int i = 0; i < 3; i++) usersOwn[i] = getenv(names[i]) != NULL;
		looked = true;
	}
	for (int i = 0; i < 3; i++) {
		if (usersOwn[i]) continue;
		if (!accelerated) setenv(names[i], software[i], 1);
		// Hardware presents in step with the display's refresh.
		else if (i == 2) setenv(names[i], "1", 1);
		else unsetenv(names[i]);
	}
}

// SDL 1.2 cannot tell the refresh rate. The compatibility library that
// provides the 1.2 API on current systems runs on SDL 2, which can: ask it
// when it is there.
int Video::refreshRate() const {
	if (!screen) return 0;
	typedef void* (*GetWindow)(void);
	typedef int (*GetDisplayIndex)(void*);
	struct DisplayMode {
			Uint32 format;
			int w, h;
			int refreshRate;
			void* driverData;
	};
	typedef int (*GetDisplayMode)(int, DisplayMode*);
	GetWindow getWindow = (GetWindow)dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow");
	if (!getWindow) return 0;
	void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
	if (!sdl2) return 0;
	GetDisplayIndex displayIndex = (GetDisplayIndex)dlsym(sdl2, "SDL_GetWindowDisplayIndex");
	GetDisplayMode currentMode = (GetDisplayMode)dlsym(sdl2, "SDL_GetCurrentDisplayMode");
	int rate = 0;
	void* window = getWindow();
	if (window && displayIndex && currentMode) {
		int index = displayIndex(window);
		DisplayMode mode;
		memset(&mode, 0, sizeof(mode));
		if (index >= 0 && currentMode(index, &mode) == 0 && mode.refreshRate > 0 && mode.refreshRate < 1000) {
			rate = mode.refreshRate;
		}
	}
	dlclose(sdl2);
	return rate;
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
	if (!screen || !drawing || !presenting) return;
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
			if (area.w == pictureWidth()) memcpy(row, from, area.w);
			else
				for (int x = 0; x < area.w; x++) row[x] = from[columnMap[x]];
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
		if (presenting) {
			SDL_FillRect(screen, NULL, black);
			SDL_Flip(screen);
		}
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
		paletteEffects->apply(*this, shownPalette, false, mspf, view ? *view : noView);
		// One presentation per frame: where uploading the palette redraws the
		// screen, that redraw is the frame; an unchanged palette is not sent.
		if (memcmp(shownPalette, shownColours, sizeof(shownPalette))) {
			setPhysicalPalette(shownPalette, 0, 256);
			if (paletteUploadPresents && presenting) return;
		}
	}
	if (presenting) SDL_Flip(screen);
}

void Video::release() {
	// The installed palette belongs to a screen that is gone by now.
	memcpy(currentPalette, logicalPalette, sizeof(currentPalette));
	if (drawing) SDL_FreeSurface(drawing);
	drawing = NULL;
	screen = NULL;
	published.surface = NULL;
	fakePalette = false;
}

SDL_Surface* createSurface(Video& video, const unsigned char* pixels, int width, int height) {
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

void drawRect(const Canvas& canvas, int x, int y, int width, int height, int index) {
	if (!canvas.surface || width <= 0 || height <= 0) return;
	SDL_Rect dst;
	dst.x = x;
	dst.y = y;
	dst.w = width;
	dst.h = height;
	SDL_FillRect(canvas.surface, &dst, index);
}

void Video::applyChoices(const DisplayChoices& choices) {
	setFullscreen(choices.fullscreen);
	setScale(choices.scale);
	setAspect(choices.aspect);
	setAccelerated(choices.accelerated);
}
