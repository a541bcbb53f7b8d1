#ifndef QUILLBOX_BONUS_BONUSFLOOR_H
#define QUILLBOX_BONUS_BONUSFLOOR_H

// The bonus stage's floor in perspective: for each screen row below the
// horizon, the row's forward distance from the eye, and for each column the
// floor point across one such distance, its cell's tile and the tile pixel.

#include "types.h"

#include <SDL.h>

// Extra bytes the floor may read past the cell tiles and the tile pixels
// (it reads four bytes at a time).
#define BONUS_FLOOR_PADDING 4
// Columns the floor draws at most.
#define BONUS_FLOOR_MAX_COLUMNS 4096

// The view the floor is seen from.
struct BonusFloorView {
		fixed x, y;      // the player, fixed pixels
		fixed direction; // 1024 a turn; 0 faces decreasing y
};

// Rows of the floor for a canvas `height` high: 0 when there is no room.
int bonusFloorRows(int height);
// The forward distance of floor row r (1 = the bottom row), fixed pixels.
int64_t bonusFloorDistance(int r, int height);

// Draws the floor into surface (8 bits a pixel) laid out for a canvas of
// width x height, clipped to the surface. cellTiles: the tile of each of the
// 256 x 256 cells, row by row; tilePixels: 60 tiles of 32 x 32. Both are
// read up to BONUS_FLOOR_PADDING bytes past their end. Tile numbers must be
// below 60.
void drawBonusFloor(SDL_Surface* surface, int width, int height, const unsigned char* cellTiles,
	const unsigned char* tilePixels, const BonusFloorView& view);

#endif
