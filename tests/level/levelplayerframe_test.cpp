#include "io/controls.h"
#include "io/gfx/paletteeffects.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/avatarworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdint.h>

namespace {

const fixed PX = 1024;

class MovementTest : public AvatarTest {
	protected:
		// The floor's top is at 320 px.
		void SetUp() override {
			AvatarTest::SetUp();
			floor(10);
		}
		// Stands the avatar on the floor at a column.
		LevelPlayer* standing(int column) {
			if (!level) load();
			LevelPlayer* avatar = spawn(column, 9);
			hold({});
			EXPECT_TRUE(settle());
			return avatar;
		}
};

TEST_F(MovementTest, FallsAtMost350AndLandsOnTheFloor) {
	load();
	LevelPlayer* avatar = spawn(3, 2);
	hold({});
	fixed fastest = 0;
	int landedAfter = -1;
	for (int i = 0; i < 200 && landedAfter < 0; i++) {
		step(20);
		fastest = std::max(fastest, avatar->getYSpeed());
		if (i == 0) {
			EXPECT_EQ(2750 * 20, avatar->getYSpeed());
			EXPECT_EQ(LPA_FALL_R, avatar->getAnimType());
		}
		if (avatar->getYSpeed() == 0) landedAfter = i;
	}
	ASSERT_GE(landedAfter, 0);
	EXPECT_EQ(350 * PX, fastest);
	// The feet rest on the last unit above the floor.
	EXPECT_EQ(320 * PX - 1, avatar->getY());
	step(20);
	EXPECT_EQ(320 * PX - 1, avatar->getY());
	EXPECT_EQ(LPA_STAND_R, avatar->getAnimType());
}

TEST_F(MovementTest, RunningAcceleratesToTheTopSpeedAndStops) {
	LevelPlayer* avatar = standing(3);
	hold({CTRL_RIGHT});
	steps(5, 20);
	EXPECT_EQ(5 * 500 * 20, avatar->getXSpeed());
	EXPECT_EQ(LPA_WALK_R, avatar->getAnimType());
	fixed before = avatar->getX();
	step(20);
	EXPECT_EQ(before + (((5 * 500 * 20) + 500 * 20) * 20 >> 10), avatar->getX());

	// Slower above 300 px/s, never past 325 px/s.
	while (avatar->getXSpeed() < 300 * PX) step(20);
	fixed speed = avatar->getXSpeed();
	step(20);
	EXPECT_EQ(std::min(speed + 200 * 20, 325 * PX), avatar->getXSpeed());
	steps(20, 20);
	EXPECT_EQ(325 * PX, avatar->getXSpeed());
	EXPECT_EQ(LPA_RUN_R, avatar->getAnimType());
	EXPECT_EQ(320 * PX - 1, avatar->getY());

	// Turning round brakes hard, and skids while still moving right.
	hold({CTRL_LEFT});
	step(20);
	EXPECT_EQ(325 * PX - 900 * 20, avatar->getXSpeed());
	EXPECT_FALSE(avatar->getFacing());
	EXPECT_EQ(LPA_SKID_L, avatar->getAnimType());

	// Letting go: 1000 per ms down to 0 without crossing it.
	hold({});
	avatar->setSpeed(10240, 0);
	step(20);
	EXPECT_EQ(0, avatar->getXSpeed());
	EXPECT_EQ(LPA_STAND_L, avatar->getAnimType());
}

TEST_F(MovementTest, JumpRisesToItsHeightAndLands) {
	LevelPlayer* avatar = standing(3);
	fixed ground = avatar->getY();
	hold({CTRL_JUMP});
	step(20);
	// 256 + 4 x 92 px/s, held to 350 px/s.
	EXPECT_EQ(-350 * PX, avatar->getYSpeed());
	EXPECT_EQ(ground - 92 * PX, avatar->getJumpY());
	EXPECT_EQ(LPA_JUMP_R, avatar->getAnimType());

	fixed highest = ground, slowest = -350 * PX;
	for (int i = 0; i < 100 && avatar->getJumpY() != NO_RISE; i++) {
		slowest = std::max(slowest, avatar->getYSpeed());
		step(20);
		highest = std::min(highest, avatar->getY());
	}
	EXPECT_EQ(NO_RISE, avatar->getJumpY());
	// Near the top the rise slows toward 256 px/s.
	EXPECT_LT(slowest, -256 * PX);
	EXPECT_GT(slowest, -290 * PX);
	EXPECT_LE(ground - highest, 92 * PX + 8 * PX);
	EXPECT_GE(ground - highest, 92 * PX);
	hold({});
	EXPECT_TRUE(settle());
	EXPECT_EQ(ground, avatar->getY());
}

TEST_F(MovementTest, LettingGoOfJumpEndsTheRise) {
	LevelPlayer* avatar = standing(3);
	fixed ground = avatar->getY();
	hold({CTRL_JUMP});
	steps(3, 20);
	hold({});
	step(20);
	EXPECT_EQ(NO_RISE, avatar->getJumpY());
	EXPECT_GT(avatar->getYSpeed(), -350 * PX);
	EXPECT_GT(avatar->getY(), ground - 40 * PX);
}

TEST_F(MovementTest, RunningJumpsGoHigher) {
	LevelPlayer* avatar = standing(3);
	avatar->setSpeed(325 * PX, 0);
	hold({CTRL_RIGHT, CTRL_JUMP});
	fixed ground = avatar->getY();
	avatar->control(ticks + 20, 20);
	// 92 px plus dx / 8: about 132.6 px.
	EXPECT_EQ(ground - 92 * PX - 325 * PX / 8, avatar->getJumpY());
}

TEST_F(MovementTest, CeilingsStopTheRise) {
	fill(0, 6, 256, 1, T_SOLID); // ceiling bottom at 224 px: 96 px above the floor
	LevelPlayer* avatar = standing(3);
	hold({CTRL_JUMP});
	fixed highest = avatar->getY();
	for (int i = 0; i < 40; i++) {
		step(20);
		highest = std::min(highest, avatar->getY());
	}
	// The head is tested 24 px above the feet before each 4-pixel step: the
	// body (20 px high) stays below the ceiling.
	EXPECT_GE(highest - 20 * PX, 224 * PX);
	EXPECT_LT(highest - 20 * PX, 224 * PX + 8 * PX);
	hold({});
	EXPECT_TRUE(settle());
}

TEST_F(MovementTest, WallsStopTheBody) {
	fill(8, 8, 1, 2, T_SOLID); // a wall 256 px from the left edge
	fill(1, 8, 1, 2, T_SOLID); // and one ending at 64 px
	LevelPlayer* avatar = standing(4);
	// Walls are tested 4 px ahead of the body, which then snaps to its
	// 4-pixel band: it stops within 4 px of the wall.
	hold({CTRL_RIGHT});
	steps(100, 20);
	EXPECT_LT(avatar->getX() + 26 * PX, 260 * PX);
	EXPECT_GT(avatar->getX() + 26 * PX, 252 * PX);
	hold({CTRL_LEFT});
	steps(100, 20);
	EXPECT_GT(avatar->getX() + 6 * PX, 60 * PX);
	EXPECT_LT(avatar->getX() + 6 * PX, 68 * PX);
	EXPECT_EQ(320 * PX - 1, avatar->getY());
}

TEST_F(MovementTest, SlopesAreClimbedAndHalfStepsAreWalls) {
	// A gentle slope: 4 px up per 8 px, 16 px over the tile, as high as a half tile.
	for (int r = 0; r < 8; r++) {
		unsigned char bits = 0;
		for (int c = 0; c < 8; c++)
			if (r >= 7 - c / 2) bits |= 1 << c;
		world->level->masks[T_SLOPE * 8 + r] = bits;
	}
	struct Case {
			const char* what;
			bool withSlope;
	} cases[] = {{"slope up to a half step", true}, {"half step alone", false}};
	for (const Case& c : cases) {
		world->level->setCell(6, 9, c.withSlope ? T_SLOPE : T_HALF, 0, false);
		fill(7, 9, 10, 1, T_HALF); // a plateau 16 px up
		load();
		LevelPlayer* avatar = standing(3);
		hold({CTRL_RIGHT});
		steps(60, 20);
		if (c.withSlope) {
			EXPECT_GT(avatar->getX(), ITOF(8 * 32)) << c.what;
			EXPECT_EQ(304 * PX - 1, avatar->getY() | 0xFFF) << c.what;
			EXPECT_EQ(LPA_RUN_R, avatar->getAnimType()) << c.what;
		} else {
			EXPECT_LT(avatar->getX(), ITOF(6 * 32)) << c.what;
			EXPECT_EQ(320 * PX - 1, avatar->getY()) << c.what;
		}
	}

	// Walking back down the slope ends on the floor.
	world->level->setCell(6, 9, T_SLOPE, 0, false);
	load();
	LevelPlayer* avatar = spawn(9, 8);
	hold({});
	ASSERT_TRUE(settle());
	hold({CTRL_LEFT});
	steps(60, 20);
	EXPECT_LT(avatar->getX(), ITOF(5 * 32));
	EXPECT_EQ(320 * PX - 1, avatar->getY());
}

TEST_F(MovementTest, SwimmingSinksSlowlyAndRises) {
	world->level->waterLevel = 50; // 42 px at first
	load();
	LevelPlayer* avatar = spawn(3, 8);
	hold({});
	fixed fastest = 0;
	for (int i = 0; i < 20; i++) {
		step(20);
		fastest = std::max(fastest, avatar->getYSpeed());
	}
	EXPECT_EQ(150 * PX, fastest);
	EXPECT_EQ(LPA_SWIM_R, avatar->getAnimType());
	EXPECT_TRUE(settle());

	// Swimming up accelerates to at most 325 px/s and aims a rise.
	hold({CTRL_SWIM});
	fixed before = avatar->getY();
	step(20);
	EXPECT_EQ(-500 * 20, avatar->getYSpeed());
	EXPECT_EQ(before - 92 * PX, avatar->getJumpY());
	fixed highest = 0;
	for (int i = 0; i < 40; i++) {
		step(20);
		highest = std::min(highest, avatar->getYSpeed());
	}
	EXPECT_EQ(-325 * PX, highest);
	EXPECT_EQ(LPA_SWIM_R, avatar->getAnimType());
}

TEST_F(MovementTest, FloatingMovesFreelyUpAndDown) {
	LevelPlayer* avatar = standing(3);
	level->getEventSet(1)[E_MODIFIER] = 35;
	level->getCell(0, 0)->event = 1;
	ASSERT_TRUE(avatar->takeEvent(0, 0, ticks));
	hold({});
	step(20);
	EXPECT_EQ(0, avatar->getYSpeed());
	EXPECT_EQ(320 * PX - 1, avatar->getY());
	EXPECT_EQ(LPA_FLOAT_R, avatar->getAnimType());
	hold({CTRL_UP});
	steps(40, 20);
	EXPECT_EQ(-325 * PX, avatar->getYSpeed());
	hold({CTRL_DOWN});
	step(20);
	EXPECT_EQ(-325 * PX + 900 * 20, avatar->getYSpeed());
	hold({});
	steps(20, 20);
	EXPECT_EQ(0, avatar->getYSpeed());
}

TEST_F(MovementTest, SpikesHurtAndFallingOutKills) {
	fill(3, 10, 1, 1, T_SOLID, 126);
	load();
	LevelPlayer* avatar = spawn(3, 9);
	hold({});
	for (int i = 0; i < 20 && avatar->getEnergy() == 4; i++) step(20);
	EXPECT_EQ(3, avatar->getEnergy());
	EXPECT_EQ(PR_HURT, avatar->getReaction());

	// Through a hole in the floor and out of the level.
	world->level->setCell(3, 10, T_EMPTY, 0, false);
	load();
	avatar = spawn(3, 9);
	int steps = 0;
	while (avatar->getEnergy() && steps < 1000) {
		step(20);
		steps++;
	}
	EXPECT_EQ(0, avatar->getEnergy());
	EXPECT_GT(avatar->getY(), ITOF(2044));
	EXPECT_EQ(2, player.getLives());
	unsigned int killed = ticks;
	// Dying: falling on, the dying animation, and the reaction ends after 2 s.
	step(20);
	EXPECT_EQ(LPA_DIE_R, avatar->getAnimType());
	EXPECT_EQ(0, avatar->getXSpeed());
	EXPECT_EQ(PR_NONE, avatar->reacted(killed + 2000));
	EXPECT_EQ(PR_KILLED, avatar->reacted(killed + 2001));
}

TEST_F(MovementTest, NothingHurtsOnceTheLevelHasEnded) {
	fill(3, 10, 1, 1, T_SOLID, 126);
	fill(6, 10, 1, 1, T_EMPTY);
	load();
	level->setStage(LS_END);
	LevelPlayer* avatar = spawn(3, 9);
	hold({});
	steps(30, 20);
	EXPECT_EQ(4, avatar->getEnergy());
	avatar = spawn(6, 9);
	steps(300, 20);
	EXPECT_EQ(4, avatar->getEnergy());
	EXPECT_GT(avatar->getY(), ITOF(2044));
}

TEST_F(MovementTest, HeldKeysAreLetGoOnceTheLevelHasEnded) {
	LevelPlayer* avatar = standing(3);
	hold({CTRL_RIGHT});
	steps(10, 20);
	ASSERT_GT(avatar->getXSpeed(), 0);
	// The tally: the avatar runs out its speed and stands; jump and fire do
	// nothing.
	level->setStage(LS_END);
	hold({CTRL_RIGHT, CTRL_JUMP, CTRL_FIRE});
	fixed x = avatar->getX();
	steps(30, 20);
	EXPECT_EQ(0, avatar->getXSpeed());
	EXPECT_LT(avatar->getX() - x, ITOF(64));
	EXPECT_EQ(320 * PX - 1, avatar->getY());
	EXPECT_EQ(LPA_STAND_R, avatar->getAnimType());
	EXPECT_FALSE(level->getBullets());
}

TEST_F(MovementTest, TheRiddenCellEmptiedMidRide) {
	load();
	LevelPlayer* avatar = standing(3);
	signed char* set = level->getEventSet(1);
	set[E_MODIFIER] = 29;
	set[E_MAGNITUDE] = -4;
	set[E_MULTIPURPOSE] = 20;
	level->getCell(3, 9)->event = 1;
	avatar->touchEvent(3, 9, ticks, 20);
	ASSERT_EQ(LPE_SPRING, avatar->getEvent());
	step(20);
	EXPECT_EQ(-400 * PX, avatar->getYSpeed());
	// The spring is gone: its power reads 0, the rise goes on at 350 px/s.
	level->getCell(3, 9)->event = 0;
	step(20);
	EXPECT_EQ(-350 * PX, avatar->getYSpeed());
	EXPECT_EQ(LPA_SPRING_R, avatar->getAnimType());
}

TEST_F(MovementTest, UpdraftsLiftUntilTheHeadMeetsACeiling) {
	fill(0, 5, 256, 1, T_SOLID); // ceiling bottom at 192 px
	load();
	LevelPlayer* avatar = standing(3);
	signed char* set = level->getEventSet(1);
	set[E_MODIFIER] = 32;
	set[E_YAXIS] = 1;
	set[E_MULTIPURPOSE] = 60;
	level->getCell(3, 8)->event = 1;
	for (int i = 0; i < 10; i++) {
		avatar->touchEvent(3, 8, ticks, 20);
		step(20);
	}
	// control keeps the updraft going against the ceiling; move ends it.
	EXPECT_EQ(LPE_NONE, avatar->getEvent());
	EXPECT_EQ(NO_RISE, avatar->getJumpY());
	EXPECT_GE(avatar->getY() - 20 * PX, 192 * PX);
}

TEST_F(MovementTest, AnUpdraftsSpeedMovesIn64Bits) {
	load();
	LevelPlayer* avatar = spawn(3, 4);
	// Far past the usual limits, with fast feet (1.5 times as far).
	level->getEventSet(1)[E_MODIFIER] = 26;
	level->getCell(0, 0)->event = 1;
	ASSERT_TRUE(avatar->takeEvent(0, 0, ticks));
	avatar->setSpeed(0, ITOF(1) * 8000);
	avatar->move(ticks + 20, 100);
	// 8000 px/s for 100 ms x 1.5 is about 1172 px, not a wrapped negative.
	EXPECT_GT(avatar->getY(), ITOF(128));
}

// The animation each state shows.
TEST_F(MovementTest, AnimationForEachState) {
	fill(20, 10, 3, 1, T_EMPTY); // a gap from 640 to 736 px
	load();
	struct Case {
			const char* what;
			int column;
			std::vector<int> held;
			std::function<void(LevelPlayer*, unsigned int)> prepare;
			int steps; // 0: one control of 0 ms
			int expected;
	} cases[] = {
		{"standing", 3, {}, nullptr, 1, LPA_STAND_R},
		{"standing left", 3, {CTRL_LEFT}, nullptr, 0, LPA_STAND_L},
		{"shooting", 3, {CTRL_FIRE}, nullptr, 1, LPA_SHOOT_R},
		{"crouching", 3, {CTRL_DOWN}, nullptr, 10, LPA_CROUCH_R},
		{"looking down", 3, {CTRL_DOWN}, nullptr, 60, LPA_LOOK_DOWN},
		{"up, not yet", 3, {CTRL_UP}, nullptr, 10, LPA_STAND_R},
		{"looking up", 3, {CTRL_UP}, nullptr, 60, LPA_LOOK_UP},
		{"walking left", 3, {CTRL_LEFT}, nullptr, 3, LPA_WALK_L},
		{"running left", 3, {CTRL_LEFT}, [](LevelPlayer* a, unsigned int) { a->setSpeed(-325 * PX, 0); }, 1, LPA_RUN_L},
		{"skidding", 3, {CTRL_RIGHT}, [](LevelPlayer* a, unsigned int) { a->setSpeed(-200 * PX, 0); }, 1, LPA_SKID_R},
		{"left part over a drop", 23, {}, [](LevelPlayer* a, unsigned int) { a->setPosition(ITOF(722), a->getY()); }, 1, LPA_EDGE_L},
		{"right part over a drop", 19, {}, [](LevelPlayer* a, unsigned int) { a->setPosition(ITOF(622), a->getY()); }, 1, LPA_EDGE_R},
		{"jumping", 3, {CTRL_JUMP}, nullptr, 2, LPA_JUMP_R},
		{"falling", 21, {}, nullptr, 3, LPA_FALL_R},
		{"hurt", 3, {}, [](LevelPlayer* a, unsigned int t) { a->hit(NULL, t); }, 1, LPA_HURT_R},
		{"hurt, later", 3, {}, [](LevelPlayer* a, unsigned int t) { a->hit(NULL, t); }, 60, LPA_STAND_R},
	};
	for (const Case& c : cases) {
		player.init("P", NULL, 0);
		LevelPlayer* avatar = spawn(c.column, 9);
		hold({});
		if (c.column != 21) {
			ASSERT_TRUE(settle()) << c.what;
		}
		if (c.prepare) c.prepare(avatar, ticks);
		for (int control : c.held) player.setControl(control, true);
		if (!c.steps) avatar->control(ticks, 0);
		steps(c.steps, 20);
		EXPECT_EQ(c.expected, avatar->getAnimType()) << c.what;
	}
}

TEST_F(MovementTest, FiringUsesRoundsAndWeaponsCycle) {
	world->level->bulletSet[0][0] = 1;
	world->level->bulletSet[2][0] = 1;
	world->level->bulletSet[4][0] = 1;
	load();
	LevelPlayer* avatar = standing(3);
	player.addAmmo(1, 3);
	player.addAmmo(3, 5);
	ASSERT_EQ(3, player.getAmmo(false));

	// Without rapid fire one shot per press; weapon 3 falls back after it.
	hold({CTRL_FIRE});
	steps(10, 20);
	EXPECT_EQ(4, player.getAmmoCount(3));
	EXPECT_EQ(1, player.getAmmo(false));
	steps(10, 20);
	EXPECT_EQ(3, player.getAmmoCount(1));
	hold({});
	step(20);
	hold({CTRL_FIRE});
	step(20);
	EXPECT_EQ(2, player.getAmmoCount(1));

	// Four rapid-fire items: a shot every 250 ms.
	for (int i = 0; i < 4; i++) player.addFireSpeed();
	player.addAmmo(1, 98);
	hold({});
	step(20);
	hold({CTRL_FIRE});
	steps(50, 20); // 1000 ms
	EXPECT_EQ(100 - 4, player.getAmmoCount(1));

	// A weapon without a sprite does not fire.
	player.addAmmo(2, 3);
	ASSERT_EQ(2, player.getAmmo(false));
	hold({CTRL_FIRE});
	steps(20, 20);
	EXPECT_EQ(3, player.getAmmoCount(2));

	// Changing weapons skips the empty ones: -1, 0, 1, 2, 3, -1.
	struct Change {
			int fromType;
			int expected;
	} changes[] = {{2, 3}, {3, -1}, {-1, 1}, {1, 2}};
	for (const Change& c : changes) {
		player.setAmmoType(c.fromType);
		hold({CTRL_WEAPON});
		step(20);
		EXPECT_EQ(c.expected, player.getAmmo(false)) << c.fromType;
	}
	Player empty;
	empty.init("e", NULL, 0);
	level->createAvatar(&empty, NULL, 3, 9);
	empty.setControl(CTRL_WEAPON, true);
	level->getAvatar(&empty)->control(ticks, 20);
	EXPECT_EQ(-1, empty.getAmmo(false));
	(void)avatar;
}

// The camera: the target, the look shift, the lag and the view height.
TEST_F(MovementTest, CameraFollowsWithLagAndLooks) {
	LevelPlayer* avatar = standing(10);
	fixed vx = 0, vy = 0;
	int vh = 0;
	avatar->view(ticks, 20, vx, vy, vh);
	EXPECT_EQ(167, vh);
	EXPECT_EQ(avatar->getX() + 8 * PX - 160 * PX, vx);
	EXPECT_EQ(avatar->getY() - 24 * PX - 83 * PX, vy);

	// Fast movement: only part of the way (s = speed / 16 px/s).
	fixed targetX = vx;
	avatar->setSpeed(325 * PX, 0);
	int s = (325 * PX) >> 14;
	fixed oldX = vx - ITOF(100);
	vx = oldX;
	avatar->view(ticks, 5, vx, vy, vh);
	EXPECT_EQ((fixed)(((int64_t)oldX * (s - 5) + (int64_t)targetX * 5) / s), vx);
	// A frame longer than s goes all the way; a paused one (0 ms) stays.
	vx = oldX;
	avatar->view(ticks, s, vx, vy, vh);
	EXPECT_EQ(targetX, vx);
	vx = oldX;
	avatar->view(ticks, 0, vx, vy, vh);
	EXPECT_EQ(oldX, vx);

	// A speed and a view far out do not wrap in 32 bits.
	avatar->setSpeed(6000 * PX, 0);
	vx = ITOF(8000);
	avatar->view(ticks, 20, vx, vy, vh);
	EXPECT_GT(vx, targetX);
	EXPECT_LT(vx, ITOF(8000));

	// Looking down: after a second the view moves 64 units per ms, at most 64 px.
	avatar->setSpeed(0, 0);
	hold({CTRL_DOWN});
	step(20);
	unsigned int since = ticks;
	fixed level0 = avatar->getY() - 24 * PX - 83 * PX;
	struct Look {
			unsigned int after;
			fixed shift;
	} looks[] = {{1000, 0}, {1500, 500 * 64}, {1999, 999 * 64}, {2000, 64 * PX}, {5000, 64 * PX}};
	for (const Look& l : looks) {
		avatar->view(since + l.after, 20, vx, vy, vh);
		EXPECT_EQ(level0 + l.shift, vy) << l.after;
	}
	hold({});
	step(20);
	hold({CTRL_UP});
	step(20);
	avatar->view(ticks + 1500, 20, vx, vy, vh);
	EXPECT_EQ(level0 - 500 * 64, vy);

	// Wide canvases have no panel below the view; tiny ones keep a row.
	Canvas& screen = screenTestRuntime().display.canvas;
	int w = screen.width, h = screen.height;
	screen.width = 400;
	screen.height = 300;
	avatar->view(ticks, 20, vx, vy, vh);
	EXPECT_EQ(300, vh);
	screen.width = 320;
	screen.height = 20;
	avatar->view(ticks, 20, vx, vy, vh);
	EXPECT_EQ(1, vh);
	screen.width = w;
	screen.height = h;
}

TEST_F(MovementTest, DrawingShowsTheColoursAndFlashesWhenHurt) {
	// Sprite 0, shown by every animation: 8 x 4 pixels of colour 50.
	SpriteRecord& record = world->sprites.sprites[0].record;
	record.width = 2;
	record.height = 4;
	record.pixels.assign(32, 50);
	unsigned char cols[4] = {5, 3, 2, 8};
	player.init("P", cols, 0);
	LevelPlayer* avatar = standing(3);
	ASSERT_EQ(320 * PX - 1, avatar->getY());

	// At (96, 320) in the level, a view at (0, 200): the frame's top-left at
	// (97, 89) on the canvas (animations stand 31 px above the feet).
	struct Frame {
			const char* what;
			unsigned int ticks;
			bool hurt;
			int colour;
	} frames[] = {
		// Colour 5 spreads 64-74 over entries 48-63: entry 50 shows 65.
		{"player colours", 5000, false, 65},
		{"hurt, flashing", 5040, true, 36},
		{"hurt, between flashes", 5070, true, 65},
	};
	// Drawn ahead of the stepped position by the time since the step: 100
	// px/s for 102 ms is 9.96 px.
	fillCanvas(0);
	avatar->setSpeed(ITOF(100), 0);
	avatar->draw(5000, 102, 0, ITOF(200));
	EXPECT_EQ(65, pixelAt(106, 90));
	EXPECT_EQ(0, pixelAt(105, 90));

	for (const Frame& f : frames) {
		fillCanvas(0);
		if (f.hurt && avatar->getReaction() != PR_HURT) avatar->hit(NULL, f.ticks);
		avatar->setSpeed(0, 0);
		avatar->draw(f.ticks, 0, 0, ITOF(200));
		EXPECT_EQ(f.colour, pixelAt(100, 90)) << f.what;
		EXPECT_EQ(0, pixelAt(96, 90)) << f.what;
		EXPECT_EQ(32, countPixels(97, 89, 8, 4, f.colour)) << f.what;
	}
}

} // namespace
