// The bonus stage's avatar: speeding up, friction, turning and moving along
// its direction.

#include "bonus/bonusplayer.h"

#include "io/controls.h"
#include "player/player.h"
#include "util.h"

#include <gtest/gtest.h>

namespace {

class BonusPlayerTest : public ::testing::Test {
	protected:
		Player player;
		void SetUp() override {
			player.init("P", NULL, 0);
		}
		void hold(std::initializer_list<int> held) {
			// Clears the eight controls first, so that a call gives exactly the held set and
			// nothing stays down from the call before.
			for (int c = 0; c < 8; c++) player.setControl(c, false);
			for (int c : held) player.setControl(c, true);
		}
};

TEST_F(BonusPlayerTest, SpeedsUpBrakesAndStopsByFriction) {
	BonusPlayer avatar(&player, NULL, 3, 4);
	EXPECT_EQ(avatar.getX(), 3 * 32768 + 16384);
	EXPECT_EQ(avatar.getDirection(), 256);
	hold({CTRL_UP});
	// One step of 16 ms brings the speed from 0 to 1600, 100 for each millisecond. The move is
	// then (16 * 1600) >> 10 = 25 units along x.
	avatar.step(16, 16, NULL);
	EXPECT_EQ(avatar.getSpeed(), 1600);
	EXPECT_EQ(avatar.getAnimType(), BPA_MOVE);
	// Facing increasing x: x moves, y does not.
	EXPECT_EQ(avatar.getX(), 3 * 32768 + 16384 + ((16 * ((1600 * 1024) >> 10)) >> 10));
	EXPECT_EQ(avatar.getY(), 4 * 32768 + 16384);
	hold({});
	avatar.step(32, 16, NULL);
	EXPECT_EQ(avatar.getSpeed(), 0);
	EXPECT_EQ(avatar.getAnimType(), BPA_IDLE);
	// Backwards: braking first, then at most the back cap (passed by one step).
	hold({CTRL_DOWN});
	// 20 steps of -1600 give -32000.
	for (int i = 0; i < 20; i++) avatar.step(48 + 16 * i, 16, NULL);
	EXPECT_EQ(avatar.getSpeed(), -32000);
	// The cap is tested before the speed is added, so one more step still goes through, to -33600,
	// and the next adds nothing.
	avatar.step(600, 16, NULL);
	EXPECT_EQ(avatar.getSpeed(), -33600);
	avatar.step(616, 16, NULL);
	EXPECT_EQ(avatar.getSpeed(), -33600);
	hold({CTRL_UP});
	// Braking is stronger than speeding up: 450 for each millisecond, 7200 in this step, leaving
	// -26400.
	avatar.step(632, 16, NULL);
	EXPECT_EQ(avatar.getSpeed(), -33600 + 450 * 16);
}

TEST_F(BonusPlayerTest, LeftAndRightTogetherDoNotTurnAndShowTheRightTurn) {
	BonusPlayer avatar(&player, NULL, 0, 0);
	hold({CTRL_LEFT, CTRL_RIGHT});
	avatar.step(16, 16, NULL);
	EXPECT_EQ(avatar.getDirection(), 256);
	EXPECT_EQ(avatar.getAnimType(), BPA_RIGHT);
	hold({CTRL_LEFT});
	// A turn of 4 for this 16 ms step, from 256 to 252.
	avatar.step(32, 16, NULL);
	EXPECT_EQ(avatar.getDirection(), 252);
	EXPECT_EQ(avatar.getAnimType(), BPA_LEFT);
}

} // namespace
