/*
 * Checks how a loaded level answers collision questions and how its grid changes when shots,
 * clears or tile edits reach it. A test first prepares property sets with eventSet and cells with
 * fill, because load builds the level from that world; later changes go straight to the level. The
 * hit tests also need an avatar from spawn, since the last hit hands the event to the shooter, who
 * may refuse it. The network test loads the level for a game that stores outgoing messages and
 * compares their bytes.
 */
#include "game/game.h"
#include "io/gfx/paletteeffects.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "runtime.h"

#include "harness/avatarworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace {

class LevelCollisionTest : public AvatarTest {};

// The grid is 256 by 64 cells of 32 pixels, so x 8192 and y 2048 are the first pixels outside it.
// Outside counts as solid in both directions, but not as spikes.
TEST_F(LevelCollisionTest, MaskQueriesAtTheEdgesAndInPartialTiles) {
	fill(2, 2, 1, 1, T_HALF);
	fill(3, 2, 1, 1, T_SLOPE);
	fill(4, 2, 1, 1, T_SOLID, 122); // passable from below
	fill(5, 2, 1, 1, T_HALF, 126);  // spikes on the solid half
	fill(255, 63, 1, 1, T_SOLID, 126);
	Level* loaded = load();
	ASSERT_TRUE(loaded);

	struct Case {
			const char* what;
			fixed x, y;
			bool down, up, spikes;
	} cases[] = {
		{"left of the level", -1, ITOF(100), true, true, false},
		{"above the level", ITOF(100), -1, true, true, false},
		{"at the right end", ITOF(8192), ITOF(100), true, true, false},
		{"at the bottom", ITOF(100), ITOF(2048), true, true, false},
		{"far outside", ITOF(100000), ITOF(100000), true, true, false},
		{"last pixel, empty", ITOF(8192) - 1, ITOF(100), false, false, false},
		{"empty tile", ITOF(10), ITOF(10), false, false, false},
		{"half tile, upper half", ITOF(64 + 5), ITOF(64 + 15), false, false, false},
		{"half tile, lower half", ITOF(64 + 5), ITOF(64 + 16), true, true, false},
		{"slope, top left", ITOF(96 + 3), ITOF(64 + 3), false, false, false},
		{"slope, top right", ITOF(96 + 28), ITOF(64 + 3), true, true, false},
		{"slope, bottom left", ITOF(96 + 3), ITOF(64 + 28), true, true, false},
		{"passable from below", ITOF(128 + 10), ITOF(64 + 10), true, false, false},
		{"spiked solid half", ITOF(160 + 10), ITOF(64 + 20), true, true, true},
		{"spiked empty half", ITOF(160 + 10), ITOF(64 + 10), false, false, false},
		{"spiked last cell", ITOF(8191), ITOF(2047), true, true, true},
	};
	for (const Case& c : cases) {
		// Down and up differ only for event 122, which stops a fall but lets a jump through.
		// Spikes need event 126 and a solid spot in the mask: in the half tile, 20 pixels down is
		// solid and 10 pixels down is open.
		EXPECT_EQ(c.down, loaded->checkMaskDown(c.x, c.y)) << c.what;
		EXPECT_EQ(c.up, loaded->checkMaskUp(c.x, c.y)) << c.what;
		EXPECT_EQ(c.spikes, loaded->checkSpikes(c.x, c.y)) << c.what;
	}
}

// hitEvent returns the hits still needed, or -1 when there is nothing to hit. At 0 the shooter
// takes the event, which brings the score and the enemy count.
TEST_F(LevelCollisionTest, HitsCountDownAndTheLastOneIsCollected) {
	// Set 1: an enemy of strength 3; set 2: something no player can take, of
	// strength 3; set 3: an item (cannot be shot).
	eventSet(1)[E_HITSTOKILL] = 3;
	eventSet(1)[E_ADDEDSCORE] = 5;
	eventSet(2)[E_HITSTOKILL] = 3;
	eventSet(2)[E_MODIFIER] = 99;
	eventSet(3)[E_MODIFIER] = 2;
	eventSet(3)[E_ADDEDSCORE] = 1;
	fill(1, 1, 1, 1, T_EMPTY, 1);
	fill(2, 1, 1, 1, T_EMPTY, 2);
	fill(3, 1, 1, 1, T_EMPTY, 3);
	load();
	LevelPlayer* shooter = spawn(10, 5);

	EXPECT_EQ(2, level->hitEvent(1, 1, shooter));
	EXPECT_EQ(1, level->hitEvent(1, 1, shooter));
	EXPECT_EQ(0, level->hitEvent(1, 1, shooter));
	EXPECT_EQ(3, level->getEventHits(1, 1));
	// An added score of 5 is worth 50 points.
	EXPECT_EQ(50, player.getScore());
	EXPECT_EQ(1, shooter->getEnemies());

	// Refused by the shooter: the last hit is taken back.
	EXPECT_EQ(2, level->hitEvent(2, 1, shooter));
	EXPECT_EQ(1, level->hitEvent(2, 1, shooter));
	// The count goes from 2 to 3 and back to 2, so the answer is 1 again and the event stays in
	// its cell.
	EXPECT_EQ(1, level->hitEvent(2, 1, shooter));
	EXPECT_EQ(2, level->getEventHits(2, 1));

	// Nothing to hit: strength 0, no event, outside the grid, a number
	// without a property set.
	EXPECT_EQ(-1, level->hitEvent(3, 1, shooter));
	EXPECT_EQ(-1, level->hitEvent(4, 1, shooter));
	EXPECT_EQ(-1, level->hitEvent(4, 200, shooter));
	level->getCell(5, 1)->event = 127;
	EXPECT_EQ(-1, level->hitEvent(5, 1, shooter));
	EXPECT_EQ(0, level->getEventHits(4, 200));
}

TEST_F(LevelCollisionTest, ClearingLeavesUnhurtEnemies) {
	eventSet(1)[E_HITSTOKILL] = 2; // enemy
	eventSet(2)[E_ADDEDSCORE] = 1; // item
	fill(1, 1, 2, 1, T_EMPTY, 1);
	fill(3, 1, 1, 1, T_EMPTY, 2);
	load();
	LevelPlayer* shooter = spawn(10, 5);

	struct Case {
			const char* what;
			unsigned char x, y;
			bool hitFirst;
			int eventAfter;
	} cases[] = {
		{"unhurt enemy stays", 1, 1, false, 1},
		{"hurt enemy goes", 2, 1, true, 0},
		{"item goes", 3, 1, false, 0},
		{"empty cell stays empty", 4, 1, false, 0},
	};
	for (const Case& c : cases) {
		// One hit of the two needed marks the enemy in cell 2 as hurt; its neighbour in cell 1 has
		// the same set and stays.
		if (c.hitFirst) level->hitEvent(c.x, c.y, shooter);
		level->clearEvent(c.x, c.y);
		EXPECT_EQ(c.eventAfter, level->getCell(c.x, c.y)->event) << c.what;
	}
	// Outside the grid nothing happens; an event number without a set has no
	// strength and goes.
	level->clearEvent(3, 64);
	level->getCell(5, 1)->event = 127;
	level->clearEvent(5, 1);
	EXPECT_EQ(0, level->getCell(5, 1)->event);
}

TEST_F(LevelCollisionTest, EventTimersTilesWaterAndFlash) {
	load();
	level->setEventTime(7, 8, 12345);
	EXPECT_EQ(12345u, level->getEventTime(7, 8));
	level->setEventTime(7, 80, 5);
	EXPECT_EQ(0u, level->getEventTime(7, 80));
	level->setTile(7, 8, 3);
	EXPECT_EQ(3, level->getCell(7, 8)->tile);
	// Row 255 is outside the 64 rows; there is no result to compare, the call just has to return.
	level->setTile(255, 255, 3);
	level->setWaterLevel(20);
	// The water level is given in grid rows: 20 * 32 = 640 pixels.
	EXPECT_EQ(ITOF(640), level->getWaterLevelTarget());
	level->flash(1, 2, 3, 400);
	ASSERT_TRUE(level->getPaletteEffects());
	EXPECT_EQ(typeid(FlashPaletteEffect), typeid(*level->getPaletteEffects()));
}

// Records what a level sends.
class RecordingGame : public Game {
	public:
		std::vector<std::vector<unsigned char>> sent;
		RecordingGame() : Game(screenTestRuntime(), (char*)"LEVEL0.005", 0) { multiplayer = true; }
		void send(const unsigned char* message, int length) override {
			// The bytes are copied, as the sender's buffer need not outlive the call.
			sent.push_back(std::vector<unsigned char>(message, message + length));
		}
};

TEST_F(LevelCollisionTest, ChangesAreSentInANetworkGame) {
	eventSet(1)[E_HITSTOKILL] = 2;
	fill(1, 1, 1, 1, T_EMPTY, 1);
	RecordingGame recording;
	load(&recording);
	// Loading for a multiplayer game sends messages of its own, which are dropped here.
	recording.sent.clear();
	level->setTile(4, 5, 2);
	// The first of two hits needs no shooter to collect anything, and it leaves the enemy hurt so
	// that the clear below takes effect.
	level->hitEvent(1, 1, NULL);
	level->clearEvent(1, 1);
	level->setWaterLevel(9);
	// The first byte is the message's length. A grid change then gives column, row, what changes
	// (0 tile, 2 event, 3 hits) and the new value.
	std::vector<std::vector<unsigned char>> expected = {
		{6, 0x11, 4, 5, 0, 2},
		{6, 0x11, 1, 1, 3, 1},
		{6, 0x11, 1, 1, 2, 0},
		{5, 0x10, 1, 9, 0},
	};
	EXPECT_EQ(expected, recording.sent);
	// The level belongs to the fixture and would outlive the local game it was loaded for, so it
	// is released first.
	level.reset();
}

} // namespace
