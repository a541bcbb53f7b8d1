/*
 * Exercises the avatar's rules for damage, item collection, cell contact and colour mapping by
 * calling its methods directly, without running whole frames. Tests that need a level call load(),
 * then spawn() an avatar, then write a kind into event set 1 and point a cell at it before calling
 * takeEvent() or touchEvent(). Time passes where a test raises ticks or hands in a later value, so
 * reactions and warps are checked to the exact millisecond. Positions and speeds are fixed point,
 * 1024 units to the pixel.
 */
#include "game/game.h"
#include "io/gfx/paletteeffects.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/avatarworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

class LevelPlayerTest : public AvatarTest {};

TEST_F(LevelPlayerTest, HitsAreRefusedDuringReactionsAndFromTeamMates) {
	load();
	LevelPlayer* avatar = spawn(4, 5);
	Player mate, enemy;
	mate.init("mate", NULL, 0);
	enemy.init("enemy", NULL, 1);

	// Both sources share the avatar's team, the last argument of init(), so the refusal comes from
	// the team check; no reaction is running yet.
	EXPECT_FALSE(avatar->hit(&mate, ticks));
	EXPECT_FALSE(avatar->hit(&player, ticks));
	EXPECT_EQ(4, avatar->getEnergy());

	EXPECT_TRUE(avatar->hit(&enemy, ticks));
	EXPECT_EQ(3, avatar->getEnergy());
	EXPECT_EQ(PR_HURT, avatar->getReaction());
	// Knocked back against the movement, upward.
	EXPECT_EQ(-ITOF(325), avatar->getXSpeed());
	EXPECT_EQ(-ITOF(350), avatar->getYSpeed());
	// A NULL source belongs to no team, so what refuses this hit is the hurt reaction, 500 ms old.
	// The same call is accepted once reacted() has reported the end of the reaction.
	EXPECT_FALSE(avatar->hit(NULL, ticks + 500));
	EXPECT_EQ(3, avatar->getEnergy());

	// The hurt reaction ends once, after its 1000 ms.
	EXPECT_EQ(PR_NONE, avatar->reacted(ticks + 1000));
	EXPECT_EQ(PR_HURT, avatar->reacted(ticks + 1001));
	EXPECT_EQ(PR_NONE, avatar->reacted(ticks + 1002));
	EXPECT_TRUE(avatar->hit(NULL, ticks + 1002));
}

TEST_F(LevelPlayerTest, ShieldsAbsorbHitsButStillKnockBack) {
	load();
	LevelPlayer* avatar = spawn(4, 5);
	struct Case {
			int shieldKind; // 33 small, 36 large
			// Shield left after each successive hit. The small one starts at 2 and loses one per
			// hit; the large one starts at 6 and goes 5, 4, 3, then straight to 0. Energy stays at
			// 4 even for the hit that uses up the shield.
			std::vector<int> shields;
	} cases[] = {{33, {1, 0}}, {36, {5, 4, 3, 0}}};
	for (const Case& c : cases) {
		eventSet(1)[E_MODIFIER] = (signed char)c.shieldKind;
		level->getEventSet(1)[E_MODIFIER] = (signed char)c.shieldKind;
		level->getCell(1, 1)->event = 1;
		ASSERT_TRUE(avatar->takeEvent(1, 1, ticks));
		for (int expected : c.shields) {
			// A shielded hit starts the hurt reaction too, so the clock must pass its 1000 ms and
			// reacted() must retire it, or the next hit would be refused.
			ticks += 2000;
			avatar->reacted(ticks);
			ASSERT_TRUE(avatar->hit(NULL, ticks));
			EXPECT_EQ(expected, avatar->getShield());
			EXPECT_EQ(4, avatar->getEnergy());
			EXPECT_EQ(PR_HURT, avatar->getReaction());
		}
	}
}

TEST_F(LevelPlayerTest, TheLastHitKillsOnceAndTheDeathRunsTwoSeconds) {
	load();
	LevelPlayer* avatar = spawn(4, 5);
	// Energy goes 4, 3, 2, 1. The step of 1001 ms is the shortest after which reacted() reports
	// the end and the next hit can land.
	for (int i = 0; i < 3; i++) {
		ASSERT_TRUE(avatar->hit(NULL, ticks));
		ticks += 1001;
		EXPECT_EQ(PR_HURT, avatar->reacted(ticks));
	}
	EXPECT_EQ(1, avatar->getEnergy());
	ASSERT_TRUE(avatar->hit(NULL, ticks));
	EXPECT_EQ(0, avatar->getEnergy());
	EXPECT_EQ(PR_KILLED, avatar->getReaction());
	EXPECT_EQ(2, player.getLives());
	// Single player: the screen fades to black.
	EXPECT_EQ(typeid(FlashPaletteEffect), typeid(*level->getPaletteEffects()));
	// A dying avatar cannot be hit or killed again.
	EXPECT_FALSE(avatar->hit(NULL, ticks + 10));
	avatar->kill(NULL, ticks + 10);
	EXPECT_EQ(2, player.getLives());
	// The clock has stood still since the fatal hit, so these offsets count from the death: at
	// exactly 2000 ms it still runs, at 2001 it ends.
	EXPECT_EQ(PR_NONE, avatar->reacted(ticks + 2000));
	EXPECT_EQ(PR_KILLED, avatar->reacted(ticks + 2001));
	// The invincibility item cannot be collected while dead.
	eventSet(1)[E_MODIFIER] = 1;
	level->getEventSet(1)[E_MODIFIER] = 1;
	level->getCell(1, 1)->event = 1;
	// The death reaction is already over at this point, so the refusal has to outlast it.
	EXPECT_FALSE(avatar->takeEvent(1, 1, ticks + 2002));
}

// Collecting by kind: what it returns and what it changes.
TEST_F(LevelPlayerTest, CollectingByKind) {
	load();
	struct Case {
			int kind;
			bool taken;
			std::function<bool(LevelPlayer*, Player&, Level*)> check;
			const char* what;
	} cases[] = {
		{0, true, [](LevelPlayer* a, Player&, Level*) { return a->getEnemies() == 1 && a->getItems() == 0; }, "enemy counted"},
		{1, true, [](LevelPlayer* a, Player&, Level*) { return a->getReaction() == PR_INVINCIBLE; }, "invincible"},
		{2, true, [](LevelPlayer* a, Player&, Level*) { return a->getEnergy() == 4 && a->getItems() == 1; }, "energy capped"},
		{4, true, [](LevelPlayer*, Player& p, Level*) { return p.getLives() == 4; }, "extra life"},
		{5, true, [](LevelPlayer* a, Player&, Level*) { return a->getJumpHeight() == ITOF(108); }, "high jump"},
		{8, true, [](LevelPlayer*, Player&, Level* l) { return l->getStage() == LS_END; }, "end of level"},
		{41, true, [](LevelPlayer*, Player&, Level* l) { return l->getStage() == LS_END && l->getNextLevel() == 7 && l->getNextWorld() == 9; }, "end with next level"},
		{9, true, [](LevelPlayer*, Player&, Level* l) { return l->getEndTime() == 600000 + 120000; }, "more time"},
		{12, true, [](LevelPlayer*, Player& p, Level*) { return p.getFireSpeed() == 1; }, "rapid fire"},
		{16, true, [](LevelPlayer*, Player& p, Level*) { return p.getAmmo(false) == 1 && p.getAmmo(true) == 15; }, "weapon 1"},
		{20, true, [](LevelPlayer*, Player& p, Level*) { return p.getAmmo(false) == 2 && p.getAmmo(true) == 2; }, "weapon 2 rounds"},
		{30, true, [](LevelPlayer*, Player& p, Level*) { return p.getAmmo(false) == 3 && p.getAmmo(true) == 1; }, "weapon 3"},
		{31, true, [](LevelPlayer*, Player&, Level* l) { return l->getWaterLevelTarget() == ITOF(32); }, "water level"},
		{33, true, [](LevelPlayer* a, Player&, Level*) { return a->getShield() == 2; }, "small shield"},
		{34, true, [](LevelPlayer* a, Player&, Level*) { return a->hasBird(); }, "bird"},
		{35, true, [](LevelPlayer* a, Player&, Level*) { return a->isFloating(); }, "floating"},
		{36, true, [](LevelPlayer* a, Player&, Level*) { return a->getShield() == 6; }, "large shield"},
		{37, true, [](LevelPlayer* a, Player&, Level*) { return a->hasGem(); }, "gem"},
		{6, false, [](LevelPlayer* a, Player& p, Level*) { return p.getScore() == 0 && a->getItems() == 0; }, "platform is no item"},
		{99, false, [](LevelPlayer*, Player& p, Level*) { return p.getScore() == 0; }, "unknown kind"},
	};
	// Level, player and avatar start afresh for each kind; otherwise score, ammo, lives or an
	// ended level would leak into the next case.
	for (const Case& c : cases) {
		load();
		player.init("P", NULL, 0);
		LevelPlayer* avatar = spawn(4, 5);
		signed char* set = level->getEventSet(1);
		set[E_MODIFIER] = (signed char)c.kind;
		set[E_HITSTOKILL] = c.kind == 0 ? 1 : 0;
		// Each unit is worth ten points: 3 gives the 30 checked below.
		set[E_ADDEDSCORE] = 3;
		// Kind 41 reads these two back as the next level, 7, and the next world, 9.
		set[E_MULTIPURPOSE] = 7;
		set[E_YAXIS] = 9;
		level->getCell(2, 1)->event = 1;
		EXPECT_EQ(c.taken, avatar->takeEvent(2, 1, ticks)) << c.what;
		if (c.taken) {
			EXPECT_EQ(30, player.getScore()) << c.what;
		}
		EXPECT_TRUE(c.check(avatar, player, level.get())) << c.what;
	}
	// An empty cell gives nothing.
	EXPECT_FALSE(avatar()->takeEvent(3, 1, ticks));
	EXPECT_FALSE(avatar()->touchEvent(3, 1, ticks, 20));
}

TEST_F(LevelPlayerTest, CheckpointItemMovesTheGamesCheckpoint) {
	Game session(screenTestRuntime(), (char*)"LEVEL0.005", 0);
	load(&session);
	LevelPlayer* avatar = spawn(4, 5);
	level->getEventSet(1)[E_MODIFIER] = 10;
	level->getCell(12, 13)->event = 1;
	EXPECT_TRUE(avatar->takeEvent(12, 13, ticks));
	// The checkpoint is the position of the collected cell, not a value from its event set.
	EXPECT_EQ(12, session.getCheckX());
	EXPECT_EQ(13, session.getCheckY());
	// The session is a local and dies at the end of this body, while player and level belong to
	// the fixture and would outlive it. They are released here, while the game they were loaded
	// with still exists.
	player.deinit();
	level.reset();
}

TEST_F(LevelPlayerTest, TouchingByKind) {
	// Column 6 puts the wall's left edge at 192 px, and rows 4 and 5 cover the height of an avatar
	// spawned at row 5.
	fill(6, 4, 1, 2, T_SOLID); // a wall right of the avatar
	load();
	signed char* set = level->getEventSet(1);
	level->getCell(2, 1)->event = 1;

	// An enemy hurts, unless it is one of the harmless behaviours.
	LevelPlayer* avatar = spawn(4, 5);
	set[E_MODIFIER] = 0;
	set[E_BEHAVIOUR] = 37;
	// The result tells whether something was collected, not whether it hurt: it is false for the
	// harmless enemy and for the harmful one below.
	EXPECT_FALSE(avatar->touchEvent(2, 1, ticks, 20));
	EXPECT_EQ(4, avatar->getEnergy());
	set[E_BEHAVIOUR] = 36;
	EXPECT_FALSE(avatar->touchEvent(2, 1, ticks, 20));
	EXPECT_EQ(3, avatar->getEnergy());

	// A warp waits a second; a second warp meanwhile is ignored.
	avatar = spawn(4, 5);
	set[E_MODIFIER] = 13;
	set[E_MULTIPURPOSE] = 20;
	set[E_YAXIS] = 7;
	avatar->touchEvent(2, 1, ticks, 20);
	// The destination is fixed by the first touch: the avatar still lands in column 20 although
	// the set now says 30.
	set[E_MULTIPURPOSE] = 30;
	avatar->touchEvent(2, 1, ticks + 100, 20);
	// A frame of 0 ms adds no movement of its own, so a change of position can come only from the
	// warp, which is due after more than 1000 ms.
	avatar->move(ticks + 1000, 0);
	EXPECT_EQ(ITOF(4 * 32), avatar->getX());
	avatar->move(ticks + 1001, 0);
	EXPECT_EQ(ITOF(20 * 32), avatar->getX());
	// The feet go to the bottom of the target row: (7 + 1) * 32 = 256 px.
	EXPECT_EQ(ITOF(8 * 32), avatar->getY());

	// A belt carries.
	avatar = spawn(4, 5);
	set[E_MODIFIER] = 28;
	set[E_MAGNITUDE] = -3;
	avatar->touchEvent(2, 1, ticks, 20);
	// Four units per ms for each unit of magnitude: 3 * 20 * 4 = 240 units, about a quarter of a
	// pixel to the left.
	EXPECT_EQ(ITOF(128) - 3 * 20 * 4, avatar->getX());

	// A sideways push, stopped by the wall.
	avatar = spawn(4, 5);
	set[E_MODIFIER] = 32;
	set[E_YAXIS] = 0;
	set[E_MAGNITUDE] = -5;
	avatar->touchEvent(2, 1, ticks, 20);
	// A push is five times as strong as a belt, 20 units per ms and magnitude: 5 * 20 * 20 = 2000
	// units, just under 2 px.
	EXPECT_EQ(ITOF(128) - 20 * 20 * 5, avatar->getX());
	// At 192 - 27 = 165 px the same push to the right would meet the wall. It is dropped whole,
	// not shortened, so x stays exactly as set.
	avatar->setPosition(ITOF(6 * 32 - 27), avatar->getY());
	set[E_MAGNITUDE] = 5;
	avatar->touchEvent(2, 1, ticks, 20);
	EXPECT_EQ(ITOF(6 * 32 - 27), avatar->getX());

	// An updraft lifts toward 128 pixels up.
	avatar = spawn(4, 5);
	// The kind is still 32; a nonzero E_YAXIS turns the sideways push into an updraft, whose
	// strength comes from E_MULTIPURPOSE: 10 * 20 * 320 = 64000 units, or 62.5 px/s upward.
	set[E_YAXIS] = 1;
	set[E_MULTIPURPOSE] = 10;
	avatar->touchEvent(2, 1, ticks, 20);
	EXPECT_EQ(LPE_FLOAT, avatar->getEvent());
	EXPECT_EQ(-10 * 20 * 320, avatar->getYSpeed());
	EXPECT_EQ(ITOF(160 - 128), avatar->getJumpY());

	// A spring aims 21 pixels per unit of its (negative) magnitude.
	avatar = spawn(4, 5);
	set[E_MODIFIER] = 29;
	set[E_MAGNITUDE] = -4;
	avatar->touchEvent(2, 1, ticks, 20);
	EXPECT_EQ(LPE_SPRING, avatar->getEvent());
	EXPECT_EQ(ITOF(160 - 84), avatar->getJumpY());
	// Clearing names a cell, and the ride ends only if it is the cell that started it, so leaving
	// a neighbour does not cut a spring short.
	avatar->clearEvent(3, 1);
	EXPECT_EQ(LPE_SPRING, avatar->getEvent());
	avatar->clearEvent(2, 1);
	EXPECT_EQ(LPE_NONE, avatar->getEvent());

	// Other kinds that cannot be shot are collected by touch.
	avatar = spawn(4, 5);
	set[E_MODIFIER] = 2;
	set[E_HITSTOKILL] = 0;
	EXPECT_TRUE(avatar->touchEvent(2, 1, ticks, 20));
	set[E_HITSTOKILL] = 1;
	EXPECT_FALSE(avatar->touchEvent(2, 1, ticks, 20));
}

// Each slot recolours one run of palette entries: the first from 48, the second from 32, the third
// from 23 and the fourth from 88. An entry's index is the colour's start plus offset * indices /
// entries, rounded down. For colour 5, entry 63 gives 64 + 15 * 11 / 16 = 74; for colour 13, entry
// 95 gives 124 + 7 * 132 / 8 = 239, so index 255 is not reached.
TEST_F(LevelPlayerTest, ColoursMapTheFourRanges) {
	struct Case {
			unsigned char cols[4];
			int entry, index;
	} cases[] = {
		// The default colours leave the sprites as they are.
		{{4, 3, 2, 8}, 48, 48},
		{{4, 3, 2, 8}, 63, 63},
		{{4, 3, 2, 8}, 32, 32},
		{{4, 3, 2, 8}, 23, 23},
		{{4, 3, 2, 8}, 31, 31},
		{{4, 3, 2, 8}, 95, 95},
		// Colour 5 (64-74, 11 indices) spread over 16 entries.
		{{5, 3, 2, 8}, 48, 64},
		{{5, 3, 2, 8}, 49, 64},
		{{5, 3, 2, 8}, 50, 65},
		{{5, 3, 2, 8}, 63, 74},
		// Colour 13 (124-255) over the 8 entries from 88.
		{{4, 3, 2, 13}, 88, 124},
		{{4, 3, 2, 13}, 89, 140},
		{{4, 3, 2, 13}, 95, 239},
		// Colour 0 over the 9 entries from 23.
		{{4, 3, 0, 8}, 23, 0},
		{{4, 3, 0, 8}, 31, 14},
		// Past the table: the slot's default.
		{{14, 255, 200, 99}, 50, 50},
		{{14, 255, 200, 99}, 40, 40},
		{{14, 255, 200, 99}, 25, 25},
		{{14, 255, 200, 99}, 90, 90},
		// Entries outside the ranges stay.
		{{0, 0, 0, 0}, 22, 22},
		{{0, 0, 0, 0}, 64, 64},
		{{0, 0, 0, 0}, 87, 87},
		{{0, 0, 0, 0}, 96, 96},
	};
	for (const Case& c : cases) {
		Player owner;
		owner.init("c", c.cols, 0);
		LevelPlayer avatar(&owner, NULL, NULL, 0, 0, false);
		// The checks read the mapped index from the red channel, which relies on a base palette
		// where index i is the grey (i, i, i).
		const SDL_Color& entry = avatar.getPalette()[c.entry];
		EXPECT_EQ(c.index, entry.r) << "colours " << int(c.cols[0]) << " entry " << c.entry;
		EXPECT_EQ(entry.r, entry.g);
		EXPECT_EQ(entry.r, entry.b);
	}
}

TEST_F(LevelPlayerTest, AnimationsMessageReplacesTheSlots) {
	load();
	LevelPlayer* avatar = spawn(4, 5);
	// Three header bytes, the first holding the length, then one animation number for each of the
	// 38 slots: 3 + 38 = 41.
	unsigned char message[41] = {41, 0x20, 0};
	for (int i = 0; i < 38; i++) message[3 + i] = (unsigned char)(100 + i);
	// One byte short of a full message, so it must be ignored whole: slot 0 keeps animation 0
	// instead of taking 100.
	avatar->receive(message, 40);
	EXPECT_EQ(level->getAnim(0), avatar->getAnim(0));
	avatar->receive(message, 41);
	EXPECT_EQ(level->getAnim(100), avatar->getAnim(0));
	EXPECT_EQ(level->getAnim(137), avatar->getAnim(37));
}

} // namespace
