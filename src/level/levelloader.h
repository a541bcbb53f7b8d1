#ifndef QUILLBOX_LEVEL_LEVELLOADER_H
#define QUILLBOX_LEVEL_LEVELLOADER_H

// The parts of a primary-format level file that become pieces of their own:
// each function fills its piece from the file model and returns what the
// level keeps of it.

#include "level/levelfile.h"

class CollisionMap;
class LevelEvents;

// The events of the stored grid, counted whether or not the difficulty
// keeps them: for the end-of-level tally.
struct GridTotals {
		int enemies;
		int items;
};

// The property sets as the game uses them: movement speeds are stored one
// less.
void loadEventSets(const LevelFile& file, LevelEvents& events);

// The cells (stored by column, kept by row; hits and timers 0) with the
// events that this difficulty keeps, and the masks of the tile set's first
// `tiles` tiles; `events` already loaded.
GridTotals loadCollisionMap(const LevelFile& file, const LevelEvents& events, int tiles, unsigned char difficulty,
	CollisionMap& map);

// The bullet types with each speed pointing its way.
void loadBulletSets(const LevelFile& file, signed char sets[BULLET_TYPES][BULLET_BYTES]);

#endif
