#ifndef QUILLBOX_TESTS_AVATARWORLD_H
#define QUILLBOX_TESTS_AVATARWORLD_H

// A small level to put an avatar in and drive it step by step: the level
// world of levelworld.h with four tile masks (0 empty, 1 solid, 2 a slope
// rising to the right, 3 the bottom half solid), every player animation slot
// i showing level animation i, and the water far below the level. Tests lay
// out the grid and the event sets on the file model, load, spawn, then hold
// controls and step.

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "player/player.h"

#include <initializer_list>
#include <memory>

class LevelSession;
class Level;
class LevelPlayer;

enum AvatarTile { T_EMPTY = 0,
	T_SOLID = 1,
	T_SLOPE = 2,
	T_HALF = 3 };

class AvatarTest : public ScreenTest {
	protected:
		std::string dir;
		std::unique_ptr<LevelWorld> world;
		std::unique_ptr<Level> level;
		Player player;
		unsigned int ticks = 1000;

		void SetUp() override;
		void TearDown() override;

		// On the file model, before load().
		void fill(int column, int row, int columns, int rows, unsigned char tile, unsigned char event = 0);
		signed char* eventSet(int event) { return world->level->eventSet[event]; }
		// A floor of solid tiles across the level at this row.
		void floor(int row) { fill(0, row, 256, 1, T_SOLID); }

		// Writes and loads the level, of `session` (NULL: a level on its own).
		Level* load(LevelSession* session = NULL);
		// The player's avatar at a grid cell of the loaded level.
		LevelPlayer* spawn(int gridX, int gridY);
		LevelPlayer* avatar();

		// Exactly these controls held from now on.
		void hold(std::initializer_list<int> pressed);
		// One level step of msps ms: control, then move.
		void step(int msps = 20);
		void steps(int n, int msps = 20) {
			for (int i = 0; i < n; i++) step(msps);
		}
		// Steps until the avatar stands on the ground (dy 0 after moving down),
		// at most `limit` steps; false if it never does.
		bool settle(int limit = 200);
};

#endif
