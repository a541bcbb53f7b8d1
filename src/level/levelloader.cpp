#include "level/levelloader.h"

#include "level/collisionmap.h"
#include "level/levelevents.h"

#include <string.h>

void loadEventSets(const LevelFile& file, LevelEvents& events) {
	events.setSets(file.eventSet);
	for (int i = 0; i < EVENT_SETS; i++) {
		signed char* set = events.properties(i);
		set[E_MOVEMENTSP] = (signed char)(set[E_MOVEMENTSP] + 1);
	}
}

GridTotals loadCollisionMap(const LevelFile& file, const LevelEvents& events, int tiles, unsigned char difficulty,
	CollisionMap& map) {
	// Each cell is decided on its own, so the order does not matter.
	GridTotals totals = {0, 0};
	// Hits and timers all start at 0; the masks follow below.
	map.clear();
	// In bands of columns: the stored columns of a band stay in the cache
	// while its rows are written out.
	const int band = 16;
	for (int first = 0; first < LEVEL_COLUMNS; first += band)
		for (int row = 0; row < LEVEL_ROWS; row++) {
			GridElement* cell = map.row(row) + first;
			for (int column = first; column < first + band; column++, cell++) {
				const unsigned char* stored = file.grid[column][row];
				unsigned char event = stored[1] & 0x7F;
				// Event 127 has no property set: such a cell has no event.
				if (event == EVENT_SETS) event = 0;
				if (event) {
					const signed char* set = events.properties(event);
					// Counted whether or not this difficulty keeps it.
					if (!set[E_MODIFIER] && set[E_HITSTOKILL]) totals.enemies++;
					else if (set[E_ADDEDSCORE]) totals.items++;
					if (set[E_DIFFICULTY] > difficulty) event = 0;
				}
				cell->tile = stored[0];
				cell->bg = (unsigned char)(stored[1] >> 7);
				cell->event = event;
			}
		}

	for (int t = 0; t < tiles && t < file.maskTiles(); t++) {
		uint64_t bits = 0;
		for (int row = 0; row < 8; row++) bits |= (uint64_t)file.masks[t * 8 + row] << (row * 8);
		map.setMask((unsigned char)t, bits);
	}
	return totals;
}

void loadBulletSets(const LevelFile& file, signed char sets[BULLET_TYPES][BULLET_BYTES]) {
	memcpy(sets, file.bulletSet, sizeof(file.bulletSet));
	for (int i = 0; i < BULLET_TYPES; i++) {
		signed char* bullet = sets[i];
		// Leftward speeds are never positive, rightward ones never negative
		// (-128 has no positive counterpart in a byte and becomes 127).
		if (bullet[4] > 0) bullet[4] = -bullet[4];
		if (bullet[6] > 0) bullet[6] = -bullet[6];
		if (bullet[5] < 0) bullet[5] = bullet[5] == -128 ? 127 : -bullet[5];
		if (bullet[7] < 0) bullet[7] = bullet[7] == -128 ? 127 : -bullet[7];
	}
}
