// Event behaviours: walkers turning at walls, slowness, far targets, paths
// and the shooting pose.

#include "level/event/eventfixture.h"

#include "level/bullet.h"

#include <vector>

namespace {

// Harmless to touch: kind 7.
signed char* harmless(signed char* set, int behaviour) {
	set[E_BEHAVIOUR] = (signed char)behaviour;
	set[E_MODIFIER] = 7;
	return set;
}

TEST_F(EventTest, WalkerTurnsAtWallsWithItsPeriod) {
	// Walls in columns 4 and 10; a walker starts at column 7 facing left.
	harmless(type(1), 2);
	solid(4, FLOOR_ROW - 1);
	solid(10, FLOOR_ROW - 1);
	place(1, 7, FLOOR_ROW - 1);
	ASSERT_TRUE(start());

	// It turns back where the wall is within 4 px: right once x < 164 px,
	// left once x + 16 + 4 >= 320 px; 136 px each way at 240 px per 1024
	// ms, in steps of 3.75 px.
	const double step = 240.0 * 16 / 1024;
	std::vector<unsigned int> turns;
	unsigned char facing = EA_LEFT;
	for (int i = 0; i < 300; i++) {
		frame(16);
		Event* event = eventAt(7, FLOOR_ROW - 1);
		ASSERT_TRUE(event);
		if (event->getAnimType() == facing) continue;
		facing = event->getAnimType();
		turns.push_back(play->getTicks());
		double x = event->getX() / 1024.0;
		if (facing == EA_RIGHT) {
			EXPECT_LT(x, 164.0);
			EXPECT_GE(x, 164.0 - step);
		} else {
			EXPECT_GE(x, 300.0);
			EXPECT_LT(x, 300.0 + step);
		}
	}
	ASSERT_GE(turns.size(), 4u);
	for (size_t i = 1; i < turns.size(); i++) {
		EXPECT_NEAR(136.0 * 1024 / 240, (double)(turns[i] - turns[i - 1]), 2 * 16.0) << "turn " << i;
	}
}

TEST_F(EventTest, WalkerTurnsAtTheEdgeOfTheFloor) {
	// A hole in the floor at column 9: facing right, the walker turns left
	// in the step its right edge passes over it.
	harmless(type(1), 2);
	world->level->setCell(9, FLOOR_ROW, 0, 0, false);
	place(1, 7, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	Event* event = NULL;
	bool wentRight = false;
	for (int i = 0; i < 200; i++) {
		frame(16);
		event = eventAt(7, FLOOR_ROW - 1);
		ASSERT_TRUE(event);
		if (event->getAnimType() == EA_RIGHT) wentRight = true;
		if (wentRight && event->getAnimType() == EA_LEFT) break;
	}
	ASSERT_TRUE(wentRight);
	ASSERT_EQ(EA_LEFT, event->getAnimType());
	fixed right = event->getX() + ITOF(EVENT_SIZE);
	EXPECT_GE(right, ITOF(9 * 32));
	EXPECT_LT(right, ITOF(9 * 32) + ITOF(4));
}

TEST_F(EventTest, SlownessIsTheUnsignedByteplusOne) {
	// Drifters move left at 80 px/s divided by the slowness; stored bytes
	// 0, 1, 0x7F and 0xFF give 1, 2, 128 and 256.
	const unsigned char stored[] = {0, 1, 0x7F, 0xFF};
	for (int i = 0; i < 4; i++) {
		signed char* set = harmless(type(1 + i), 16);
		set[E_MOVEMENTSP] = (signed char)stored[i];
		place(1 + i, 6, 1 + i);
	}
	ASSERT_TRUE(start());
	run(1);
	fixed start[4];
	for (int i = 0; i < 4; i++) {
		ASSERT_TRUE(eventAt(6, 1 + i));
		start[i] = eventAt(6, 1 + i)->getX();
	}
	run(64);
	fixed moved[4];
	for (int i = 0; i < 4; i++) moved[i] = start[i] - eventAt(6, 1 + i)->getX();
	EXPECT_EQ(ITOF(80), moved[0]);
	EXPECT_EQ(ITOF(40), moved[1]);
	EXPECT_GT(moved[2], 0) << "never backwards";
	EXPECT_NEAR(ITOF(80) / 128.0, moved[2], 64 * 1.0);
	EXPECT_GE(moved[3], 0);
	EXPECT_LT(moved[3], moved[2]);
}

TEST_F(EventTest, FarTargetsKeepTheirDirection) {
	// A circler with the largest radius and slowness: the speed to reach
	// its target would overflow 32 bits; it still heads for it.
	signed char* set = harmless(type(1), 29);
	set[E_BRIDGELENGTH] = 127;
	set[E_CHAINLENGTH] = 127;
	set[E_MOVEMENTSP] = 0x7E;
	place(1, 6, 2);
	ASSERT_TRUE(start());
	run(1);
	Event* event = eventAt(6, 2);
	ASSERT_TRUE(event);
	// The target lies 2 x 16129 px below the cell at angle 0.
	fixed before = event->getY();
	run(1);
	event = eventAt(6, 2);
	if (event) {
		EXPECT_GT(event->getY(), before);
	}
}

TEST_F(EventTest, PathOutsideTheSixteenStaysPut) {
	signed char* set = harmless(type(1), 6);
	set[E_MULTIPURPOSE] = 16;
	world->level->paths[0][0] = 1;
	world->level->setPathNode(0, 0, 10, 10);
	place(1, 6, 2);
	ASSERT_TRUE(start());
	run(1);
	Event* event = eventAt(6, 2);
	ASSERT_TRUE(event);
	fixed x = event->getX(), y = event->getY();
	run(10);
	EXPECT_EQ(x, event->getX());
	EXPECT_EQ(y, event->getY());
}

TEST_F(EventTest, PathFollowerReachesItsNode) {
	// Path 3 has one node, 40 px right and 8 px up of the cell.
	signed char* set = harmless(type(1), 6);
	set[E_MULTIPURPOSE] = 3;
	world->level->paths[3][0] = 1;
	world->level->setPathNode(3, 0, 10, -8);
	place(1, 6, 2);
	ASSERT_TRUE(start());
	run(3);
	Event* event = eventAt(6, 2);
	ASSERT_TRUE(event);
	EXPECT_NEAR(ITOF(6 * 32 + 40), event->getX(), 1024);
	EXPECT_NEAR(ITOF(2 * 32 - 8), event->getY(), 1024);
}

TEST_F(EventTest, ShootingPoseFollowsTheFirePeriod) {
	// Period 40 x 25 = 1000 ms: the pose starts once ticks mod 1000 passes
	// 700 and lasts 300 ms. Period 10 (250 ms) never fires.
	signed char* turret = harmless(type(1), 11);
	turret[E_BULLETSP] = 40;
	turret[E_LSHOOTANIM] = EVENT_ANIM;
	turret[E_RSHOOTANIM] = EVENT_ANIM;
	signed char* quiet = harmless(type(2), 11);
	quiet[E_BULLETSP] = 10;
	place(1, 6, FLOOR_ROW - 1);
	place(2, 7, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	bool posed = false;
	for (int i = 0; i < 140; i++) {
		frame(16);
		Event* event = eventAt(6, FLOOR_ROW - 1);
		ASSERT_TRUE(event);
		unsigned int phase = play->getTicks() % 1000;
		bool shooting = event->getAnimType() == EA_SHOOT_L || event->getAnimType() == EA_SHOOT_R;
		if (shooting) posed = true;
		if (phase > 716 && phase < 990) {
			EXPECT_TRUE(shooting) << play->getTicks();
		}
		if (phase > 40 && phase < 690) {
			EXPECT_FALSE(shooting) << play->getTicks();
		}
		Event* other = eventAt(7, FLOOR_ROW - 1);
		ASSERT_TRUE(other);
		EXPECT_LT(other->getAnimType(), EA_SHOOT_L);
	}
	EXPECT_TRUE(posed);
}

} // namespace

namespace {

int countBullets(Level* level) {
	int count = 0;
	for (Bullet* bullet = level->getBullets(); bullet; bullet = bullet->getNext()) count++;
	return count;
}

TEST_F(EventTest, TurretFiresOncePerPeriodAtTheEndOfItsPose) {
	// Facing left (the player is to its left): bullet type 2 has a sprite
	// that way. The same turret with bullet type -1 (stored 0xFF) is quiet.
	world->level->bulletSet[2][0] = 2;
	world->level->bulletSet[2][4] = -1;
	for (int e = 1; e <= 2; e++) {
		signed char* turret = harmless(type(e), 11);
		turret[E_BULLETSP] = 40;
		turret[E_BULLET] = e == 1 ? 2 : -1;
		turret[E_LSHOOTANIM] = EVENT_ANIM;
		turret[E_RSHOOTANIM] = EVENT_ANIM;
	}
	place(1, 7, FLOOR_ROW - 1);
	ASSERT_TRUE(start());

	std::vector<unsigned int> shots;
	int before = 0;
	for (int i = 0; i < 200; i++) {
		frame(16);
		int now = countBullets(play.get());
		if (now > before) shots.push_back(play->getTicks());
		before = now;
	}
	ASSERT_GE(shots.size(), 2u);
	for (size_t i = 0; i < shots.size(); i++) {
		// The pose starts once ticks mod 1000 passes 700 and the shot comes
		// at its end, 300 ms later.
		EXPECT_LE(shots[i] % 1000, 40u) << shots[i];
		if (i) {
			// One step of 16 ms either way.
			EXPECT_NEAR(1000.0, (double)(shots[i] - shots[i - 1]), 16.0);
		}
	}

	// Now the quiet one.
	world->level->setEvent(7, FLOOR_ROW - 1, 2);
	ASSERT_TRUE(start());
	for (int i = 0; i < 200; i++) {
		frame(16);
		ASSERT_EQ(0, countBullets(play.get())) << play->getTicks();
	}
}

} // namespace
