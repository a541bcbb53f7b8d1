#ifndef QUILLBOX_LEVEL_COLLISIONMAP_H
#define QUILLBOX_LEVEL_COLLISIONMAP_H

// The cells of a primary-format level (tile, black square, event and the
// event's state) and the tile masks, with the collision tests on them.

#include "level/levelfile.h"
#include "types.h"

#include <stdint.h>

struct GridElement {
		unsigned char tile;
		unsigned char bg;    // 1: a black square behind the tile
		unsigned char event; // 0-127, 0 = none
		unsigned char hits;
		unsigned int time;
};

// Grid events the collision tests read.
#define EVENT_PASSABLE 122 // passable from below
#define EVENT_SPIKES 126   // the tile's solid part is deadly

class CollisionMap {
	private:
		// Every tile number has a mask; tiles the tile set does not have are
		// never solid.
		// Per tile, bit (row * 8 + column) of its 8 x 8 mask cells: one
		// word a tile keeps the collision queries to two reads.
		uint64_t mask[256];
		GridElement grid[LEVEL_ROWS][LEVEL_COLUMNS];

		// The mask cell (4 x 4 pixels, 8 x 8 per tile) of a point in the level.
		// The grid is 2^23 by 2^21 fixed units: one test covers negative
		// positions and both far edges.
		static bool outsideGrid(fixed x, fixed y) {
			static_assert(ITOF(LEVEL_COLUMNS * 32) == (1 << 23) && ITOF(LEVEL_ROWS * 32) == (1 << 21), "grid extent");
			return (((uint32_t)x >> 23) | ((uint32_t)y >> 21)) != 0;
		}
		bool maskAt(unsigned char tile, fixed x, fixed y) const { return maskBit(tile, (uint32_t)x, (uint32_t)y); }
		// The mask's bit for the 4 x 4 pixels at (x, y) within its cell.
		bool maskBit(unsigned int tile, uint32_t x, uint32_t y) const {
			return (mask[tile] >> (((y >> 9) & 56) | ((x >> 12) & 7))) & 1;
		}

	public:
		// Every cell empty, no tile solid.
		CollisionMap();

		// Empties every cell and every mask.
		void clear();
		// A tile's 64 mask bits, bit (row * 8 + column).
		void setMask(unsigned char tile, uint64_t bits) { mask[tile] = bits; }
		bool isMaskSolid(unsigned char tile, int row, int column) const { return (mask[tile] >> ((row & 7) * 8 + (column & 7))) & 1; }

		// The cell, NULL outside the grid.
		GridElement* getCell(int gridX, int gridY) {
			if (gridX < 0 || gridY < 0 || gridX >= LEVEL_COLUMNS || gridY >= LEVEL_ROWS) return NULL;
			return &grid[gridY][gridX];
		}
		const GridElement* getCell(int gridX, int gridY) const {
			return const_cast<CollisionMap*>(this)->getCell(gridX, gridY);
		}
		// The LEVEL_COLUMNS cells of a row inside the grid, for walks over
		// many cells.
		GridElement* row(int gridY) { return grid[gridY]; }
		const GridElement* row(int gridY) const { return grid[gridY]; }
		// False (and nothing changed) outside the grid.
		bool setTile(int gridX, int gridY, unsigned char tile);

		// Collision on the tile masks (fixed level coordinates). Outside the
		// level everything is solid and nothing is spiked. Up ignores the
		// cells that are passable from below.
		// Inline: the movement asks several times per 4 pixels moved.
		// Unsigned: a negative position is past the grid's far edge, and no
		// shift needs a sign extended.
		bool checkMaskUp(fixed x, fixed y) const {
			uint32_t ux = (uint32_t)x, uy = (uint32_t)y;
			if ((ux >> 23) | (uy >> 21)) return true;
			const GridElement& cell = grid[uy >> 15][ux >> 15];
			return cell.event != EVENT_PASSABLE && maskBit(cell.tile, ux, uy);
		}
		bool checkMaskDown(fixed x, fixed y) const {
			uint32_t ux = (uint32_t)x, uy = (uint32_t)y;
			if ((ux >> 23) | (uy >> 21)) return true;
			return maskBit(grid[uy >> 15][ux >> 15].tile, ux, uy);
		}
		// The solid part of a cell with the spikes event.
		bool checkSpikes(fixed x, fixed y) const;
};

#endif
