/*
 * Prepares a test's own runtime for the menus and reads its canvas back pixel by pixel. SetUp adds
 * a data folder, font and palette to the opened display, and TearDown undoes this around the base
 * class's clean-up.
 */
#include "harness/menuruntime.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/menufixture.h"
#include "io/controls.h"
#include "io/gfx/font.h"

MenuInput::~MenuInput() {
	drainEvents();
	controls.clearStates();
}

void MenuRuntimeTest::SetUp() {
	RuntimeTest::SetUp();
	dir = makeTempDir();
	setSearchPaths({dir});
	runtime.fonts.fontmn2 = makeMenuTestFont(runtime.display.video);
	for (int i = 0; i < 256; i++) {
		runtime.menuPalette[i].r = runtime.menuPalette[i].g = runtime.menuPalette[i].b = (Uint8)i;
	}
}

void MenuRuntimeTest::TearDown() {
	// The font was made with this runtime's video, so it goes before the base TearDown releases
	// that video.
	delete runtime.fonts.fontmn2;
	runtime.fonts.fontmn2 = NULL;
	runtime.controls.clearStates();
	RuntimeTest::TearDown();
	clearSearchPaths();
}

int MenuRuntimeTest::pixelAt(int x, int y) const {
	SDL_Surface* surface = canvas.surface;
	if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return -1;
	// Rows are pitch bytes apart, which can be more than the width; each pixel is one byte.
	return ((unsigned char*)surface->pixels)[y * surface->pitch + x];
}

int MenuRuntimeTest::countPixels(int x, int y, int w, int h, int index) const {
	int count = 0;
	for (int row = y; row < y + h; row++)
		for (int column = x; column < x + w; column++)
			if (pixelAt(column, row) == index) count++;
	return count;
}

void MenuRuntimeTest::fillCanvas(int index) {
	if (canvas.surface) SDL_FillRect(canvas.surface, NULL, index);
}

std::string MenuRuntimeTest::readColourText(int x, int y, int length) const {
	return ::readColourText(canvas, x, y, length);
}
