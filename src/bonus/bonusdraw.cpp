// Drawing the bonus stage: sky, floor, the objects of the cells around the
// player, the avatar, the counters and the pause menu.

#include "bonus/bonus.h"

#include "io/gfx/font.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

// Sky gradient colours, from the horizon up.
#define SKY_HORIZON 171
#define SKY_LAST 129
#define SKY_TOP 128
// Cells around the player whose objects are drawn: 6 ahead to 5 behind.
#define OBJECT_RANGE_NEAR 6
#define OBJECT_RANGE_FAR -5
// Sprites of the cell events.
#define SPRITE_TIME 46
#define SPRITE_GEM 47
#define SPRITE_OBSTACLE 48
#define SPRITE_END 49
#define SPRITE_OTHER 14

// Paints back to front, since each layer overwrites the one before. On a canvas 200 high the
// 20-row sky strip covers rows 96 to 115 and the floor begins at row 115, so the floor has to
// follow the sky. Without a local avatar the floor is seen from position 0, 0, and neither objects
// nor an avatar appear.
void Bonus::draw() {
	drawSky();
	BonusPlayer* avatar = getLocalAvatar();
	BonusFloorView view = {avatar ? avatar->getX() : 0, avatar ? avatar->getY() : 0, direction};
	const Canvas& screen = runtime.display.canvas;
	drawBonusFloor(screen.surface, screen.width, screen.height, tiles, tilePixels, view);
	drawObjects();
	if (avatar) avatar->draw(screen, ticks);
	drawCounters();
}

void Bonus::drawSky() {
	const Canvas& screen = runtime.display.canvas;
	SDL_Surface* canvas = screen.surface;
	int canvasW = screen.width, canvasH = screen.height;
	if (background && canvas) {
		// Copied row by row: the strip's indices as they are, and no colour
		// mapping of a blit between two palettes.
		int width = canvasW < canvas->w ? canvasW : canvas->w;
		int top = canvasH / 2 - 4;
		if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
		if (SDL_MUSTLOCK(background)) SDL_LockSurface(background);
		for (int row = 0; row < background->h; row++) {
			int y = top + row;
			if (y < 0 || y >= canvas->h) continue;
			const unsigned char* from = (const unsigned char*)background->pixels + row * background->pitch;
			unsigned char* to = (unsigned char*)canvas->pixels + y * canvas->pitch;
			// The strip repeats across the canvas and shifts one pixel per unit of direction. With
			// a 512-wide strip, direction 700 and width 320, the copy at -700 ends left of the
			// canvas and is skipped; the next, at -188, supplies strip columns 188 to 507.
			for (int x = -(direction & 1023); x < width; x += background->w) {
				int start = x < 0 ? -x : 0;
				int end = x + background->w < width ? background->w : width - x;
				if (end > start) memcpy(to + x + start, from + start, end - start);
			}
		}
		if (SDL_MUSTLOCK(background)) SDL_UnlockSurface(background);
		if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
	}
	if (!canvas) return;
	// Whole rows of one colour, straight into the canvas.
	int width = canvasW < canvas->w ? canvasW : canvas->w;
	if (width <= 0) return;
	if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
	unsigned char* pixels = (unsigned char*)canvas->pixels;
	int row = canvasH / 2 - 5;
	// One colour per row, going up from just above the strip: at height 200, rows 95 to 53 take
	// 171 down to 129. row carries over into the next loop, which fills the 53 rows left with the
	// flat top colour.
	for (int colour = SKY_HORIZON; colour >= SKY_LAST && row >= 0; colour--, row--) {
		if (row < canvas->h) memset(pixels + row * canvas->pitch, colour, width);
	}
	for (; row >= 0; row--) {
		if (row < canvas->h) memset(pixels + row * canvas->pitch, SKY_TOP, width);
	}
	if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
}

void Bonus::drawObjects() {
	const Canvas& screen = runtime.display.canvas;
	int canvasW = screen.width, canvasH = screen.height;
	BonusPlayer* avatar = getLocalAvatar();
	if (!avatar || !screen.surface) return;
	fixed x = avatar->getX();
	fixed y = avatar->getY();
	int64_t s = fSin(direction);
	int64_t c = fCos(direction);
	// Far cells first in every quarter of the turn.
	int signY = ((direction - 256) & 0x200) ? -1 : 1;
	// At direction 0 the view faces decreasing y, so signY is -1 and dy = 6 means six cells ahead.
	// That cell is drawn first, and nearer sprites may then cover it.
	int signX = (direction & 0x200) ? -1 : 1;
	int cellX = (int)(((uint32_t)x >> 15) & 255);
	int cellY = (int)(((uint32_t)y >> 15) & 255);
	for (int dy = OBJECT_RANGE_NEAR; dy >= OBJECT_RANGE_FAR; dy--) {
		for (int dx = OBJECT_RANGE_NEAR; dx >= OBJECT_RANGE_FAR; dx--) {
			int event = events[((cellY + signY * dy) & 255) * BONUS_GRID_SIZE + ((cellX + signX * dx) & 255)];
			if (event == BONUS_EVENT_NONE) continue;
			int64_t ox = signX * dx * 32768 + 16384 - (x & 0x7FFF);
			int64_t oy = signY * dy * 32768 + 16384 - (y & 0x7FFF);
			// Forward distance from an eye 0x4000 behind the player, the same offset the floor
			// uses, so objects stay put on their cells. At direction 0, seen from a cell's centre,
			// an object one cell ahead has oy = -32768, a divisor of 49152 and a scale of 682.
			int64_t divisor = 0x4000 - ((oy * c) >> 10) + ((ox * s) >> 10);
			// Skips what is behind the eye or less than 9 pixels in front of it, which also keeps
			// the divisions below away from zero.
			if ((divisor >> 10) <= 8) continue;
			int sprite = event == BONUS_EVENT_TIME ? SPRITE_TIME
				: event == BONUS_EVENT_GEM         ? SPRITE_GEM
				: event == BONUS_EVENT_OBSTACLE    ? SPRITE_OBSTACLE
				: event == BONUS_EVENT_END         ? SPRITE_END
												   : SPRITE_OTHER;
			int64_t side = ((oy * s) >> 10) + ((ox * c) >> 10);
			int screenX = (short)(canvasW / 2 + ((((side * 1024) / divisor) * canvasW) >> 10));
			int screenY = (short)(canvasH / 2);
			Sprite* image = getSprite(sprite);
			if (image) image->drawScaled(screen, screenX, screenY, (fixed)(0x2000000 / divisor));
		}
	}
}

void Bonus::drawCounters() {
	if (!font) return;
	const Canvas& canvas = runtime.display.canvas;
	int gems = getLocalGems();
	font->showString(canvas, "*", 0, 0);
	font->showNumber(canvas, gems / 10, 50, 0);
	font->showNumber(canvas, gems % 10, 68, 0);
	font->showString(canvas, "/", 65, 0);
	font->showNumber(canvas, items, 124, 0);
	// The times are unsigned, so subtracting past the end would wrap. 125 seconds show as 2, 0 and
	// 5.
	int seconds = endTime > ticks ? (int)((endTime - ticks) / 1000) : 0;
	font->showNumber(canvas, seconds / 60, 250, 0);
	font->showString(canvas, ":", 247, 0);
	font->showNumber(canvas, (seconds / 10) % 6, 274, 0);
	font->showNumber(canvas, seconds % 10, 291, 0);
}

void Bonus::drawPauseMenu() {
	const Canvas& canvas = runtime.display.canvas;
	int canvasW = canvas.width, canvasH = canvas.height;
	drawRect(canvas, canvasW / 4 - 8, canvasH / 2 - 46, 144, 92, 0);
	Font* fontmn2 = runtime.fonts.fontmn2;
	if (!fontmn2) return;
	for (int i = 0; i < PAUSE_MENU_OPTIONS; i++) {
		// The mapping is changed on a font shared through the runtime, so it is undone after the
		// loop.
		fontmn2->mapPalette(240, 8, i == option ? 31 : 0, 16);
		fontmn2->showString(canvas, pauseMenuEntry(i), canvasW / 4, canvasH / 2 - 38 + 16 * i);
	}
	fontmn2->restorePalette(runtime.display.video);
}
