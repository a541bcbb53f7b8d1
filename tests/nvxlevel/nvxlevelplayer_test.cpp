// The second-format avatar: its colours, jumping and springs, launchers,
// coin warps, pickups, firing, damage and its reactions, water, drawing and
// messages.

#include "../nvxlevel/nvxlevelfixture.h"

#include "game/protocol.h"
#include "io/gfx/anim.h"
#include "io/gfx/sprite.h"

namespace {

// Tests call load() before standAt(), because avatar() returns null until a level exists and
// standAt() uses the result at once.
class NvxPlayerTest : public NvxLevelTest {
	protected:
		// On the floor of the test world (row 9 solid) in column `x`.
		NVXLevelPlayer* standAt(int x) {
			NVXLevelPlayer* player = avatar();
			// Cells are 32 px, so the feet go one fixed-point unit above y = 288 px. That keeps
			// them in row 8, where these tests put their events, and not inside the solid row 9.
			player->setPosition(ITOF(x * 32), ITOF(9 * 32) - 1);
			return player;
		}
};

TEST_F(NvxPlayerTest, ColoursMapFourRangesOfEight) {
	ASSERT_TRUE(load());
	const SDL_Color* palette = avatar()->getPalette();
	for (int k = 0; k < 16; k++) EXPECT_EQ(16 + k, palette[16 + k].r) << k; // {4, 3} keep 16-31
	// Eight entries share five shades, so palette[32] and palette[33] both read 35 while
	// palette[39] still reads 39.
	const int blue[8] = {35, 35, 36, 36, 37, 38, 38, 39};
	const int orange[8] = {43, 43, 44, 44, 45, 46, 46, 47};
	for (int j = 0; j < 8; j++) {
		EXPECT_EQ(blue[j], palette[32 + j].r);
		EXPECT_EQ(orange[j], palette[40 + j].g);
	}
	// Entry 200 lies outside the four ranges (16 to 47) and must come through unchanged.
	EXPECT_EQ(200, palette[200].b);

	// All four colours 13 give 208, 210, ..., 222 in each range; colours the
	// table does not have are the slot's default.
	unsigned char thirteen[4] = {13, 13, 13, 13};
	local()->init("x", thirteen, 0);
	// The new colours are checked only after this reset, and the palette is then fetched again so
	// that no pointer from before the reset is used.
	session->resetPlayer(local(), level.get(), LT_NVXLEVEL, level->getPlayerAnims());
	palette = avatar()->getPalette();
	// k % 8 is the place within a range: k = 13 is place 5 of the second range, so palette[29]
	// reads 208 + 10 = 218.
	for (int k = 0; k < 32; k++) EXPECT_EQ(208 + 2 * (k % 8), palette[16 + k].r) << k;
	// Colours 14 and 255 fall back to the defaults of slots 0 and 1, which are 4 and 3. The valid
	// 13 in slot 2 still applies, so one bad colour does not spoil the others.
	unsigned char wrong[4] = {14, 255, 13, 2};
	local()->init("x", wrong, 0);
	session->resetPlayer(local(), level.get(), LT_NVXLEVEL, level->getPlayerAnims());
	palette = avatar()->getPalette();
	EXPECT_EQ(16, palette[16].r); // colour 4's range
	EXPECT_EQ(24, palette[24].r); // colour 3's range
	EXPECT_EQ(208, palette[32].r);
}

TEST_F(NvxPlayerTest, EveryAnimationIsDrawnInTheCharactersColours) {
	// Standing and walking frames in the four ranges the colours replace.
	for (int anim : {NVXA_STAND, NVXA_WALK}) {
		// The frames are changed before load(), since load() writes the world out and reads it
		// back; a later change would not reach the level.
		NvxFrame& frame = world->anims.sets[NVXA_PLAYER_SET].anims[anim].frames[0];
		// Three rows hold 16, 23, 32 and 47, which touch the first, third and fourth ranges. The
		// bottom row is 60, outside all four, to show that other colours are left alone.
		frame.pixels = {16, 23, 32, 47, 16, 23, 32, 47, 16, 23, 32, 47, 60, 60, 60, 60};
	}
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = avatar();
	player->setPosition(ITOF(100), ITOF(100));
	// With the view at 0, level pixels and canvas pixels coincide, so the positions below need no
	// offset.
	level->viewX = level->viewY = 0;
	for (bool walking : {false, true}) {
		SCOPED_TRACE(walking);
		if (walking) {
			hold(CTRL_RIGHT);
			// Walking needs the floor, so the avatar stands there for one step. It then goes back
			// to (100, 100), keeping the walk animation because no further step runs, and the same
			// pixel checks serve both passes.
			player->setPosition(ITOF(100), ITOF(9 * 32) - 1);
			level->prevStepTicks = 16;
			stepAt(32);
			ASSERT_EQ(NVXA_WALK, player->getAnimType());
			player->setPosition(ITOF(100), ITOF(100));
		}
		fillCanvas(0);
		player->draw(screen(), nameFont(), 1000, 0);
		// Drawn at (x + 16 px + 1, feet + 16 px + 1 - 31); colours {4, 3, 2, 8}.
		int x = 100 + 17, y = 100 + 16 + 1 - 31;
		EXPECT_EQ(16, pixelAt(x, y));
		EXPECT_EQ(23, pixelAt(x + 1, y));
		// Stored colour 32 is the first of the third range, which colour 2 turns into 35; 47 is
		// the last of the fourth and stays 47.
		EXPECT_EQ(35, pixelAt(x + 2, y));
		EXPECT_EQ(47, pixelAt(x + 3, y));
		EXPECT_EQ(60, pixelAt(x, y + 3));
	}
	// Other colours: all four 13.
	unsigned char thirteen[4] = {13, 13, 13, 13};
	local()->init("x", thirteen, 0);
	session->resetPlayer(local(), level.get(), LT_NVXLEVEL, level->getPlayerAnims());
	player = avatar();
	player->setPosition(ITOF(100), ITOF(100));
	fillCanvas(0);
	player->draw(screen(), nameFont(), 1000, 0);
	EXPECT_EQ(208, pixelAt(100 + 17, 100 + 16 + 1 - 31));
	// Stored colour 47 is place 7 of its range, so it becomes 208 + 2 x 7 = 222.
	EXPECT_EQ(222, pixelAt(100 + 17 + 3, 100 + 16 + 1 - 31));
}

TEST_F(NvxPlayerTest, JumpsAimAtTheirHeightAndRiseNoFasterThanTheLimit) {
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = standAt(5);
	hold(CTRL_JUMP);
	// Puts the previous step at 16, one 16 ms step before the one at 32.
	level->prevStepTicks = 16;
	stepAt(32);
	fixed feet = ITOF(9 * 32) - 1;
	// getThrowY() is the height the rise aims at, not a distance: 92 px above the feet, or 196 px
	// less one unit.
	EXPECT_EQ(feet - ITOF(92), player->getThrowY());
	// 256 + 4 x 92 = 624 px/s, limited to 350.
	EXPECT_LT(player->getY(), feet);
	EXPECT_EQ(NVXA_RISE, player->getAnimType());
	// Letting go of jump ends the rise.
	hold(CTRL_JUMP, false);
	stepAt(48);
	EXPECT_EQ(NVX_NO_RISE, player->getThrowY());
}

TEST_F(NvxPlayerTest, HeldKeysAreLetGoOnceTheLevelHasEnded) {
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = standAt(5);
	hold(CTRL_RIGHT);
	run(160);
	// Without speed here, the zero expected after the end would prove nothing.
	ASSERT_GT(player->getXSpeed(), 0);
	level->setStage(LS_END);
	// Right is still held and jump is pressed only after the end, so both an old and a new key
	// must be ignored.
	hold(CTRL_JUMP);
	fixed feet = player->getY();
	run(800);
	EXPECT_EQ(0, player->getXSpeed());
	EXPECT_EQ(feet, player->getY());
	EXPECT_EQ(NVX_NO_RISE, player->getThrowY());
}

TEST_F(NvxPlayerTest, ASpringThrowsFasterAndOnWithoutTheJumpKey) {
	world->event(5, 8, 62);
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = standAt(5);
	level->prevStepTicks = 16;
	stepAt(32);
	fixed feet = ITOF(9 * 32) - 1;
	// 576 px above the floor is y = -288 px, above the top of the level, so the rise is still
	// under way at the next step.
	EXPECT_EQ(feet - ITOF(576), player->getThrowY());
	EXPECT_EQ(0, player->getXSpeed());
	// The next step rises at the 500 px/s cap (no 350 px/s limit).
	stepAt(48);
	EXPECT_EQ(-ITOF(500), player->getYSpeed());
	EXPECT_EQ(NVXA_SPRING, player->getAnimType());
	EXPECT_NE(NVX_NO_RISE, player->getThrowY());
}

TEST_F(NvxPlayerTest, ALauncherFreezesInTheMiddleOfItsCellThenLaunches) {
	world->event(6, 8, 6);
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = avatar();
	// Starts 10 px right of the column's edge at x = 202, so the move to x = 192 shows that the
	// launcher places the avatar itself.
	player->setPosition(ITOF(6 * 32 + 10), ITOF(9 * 32) - 1);
	player->setSpeed(-ITOF(100), 0);
	hold(CTRL_LEFT);
	level->prevStepTicks = 16;
	stepAt(32);
	// The freeze lasts 1000 ms from the step at 32.
	EXPECT_EQ(1032u, player->getStopTime());
	EXPECT_EQ(ITOF(6 * 32), player->getX());
	EXPECT_EQ(ITOF(8 * 32 + 26), player->getY());
	fixed frozenY = player->getY();
	// 1024 is the last step before 1032. The step at 1040 clears the stop time, and movement is
	// checked one step later.
	for (unsigned int t = 48; t <= 1024; t += 16) stepAt(t);
	EXPECT_EQ(ITOF(6 * 32), player->getX());
	EXPECT_EQ(frozenY, player->getY());
	stepAt(1040);
	EXPECT_EQ(0u, player->getStopTime());
	stepAt(1056);
	EXPECT_LT(player->getX(), ITOF(6 * 32));
	// It does not freeze again in the same cell.
	EXPECT_EQ(0u, player->getStopTime());
}

TEST_F(NvxPlayerTest, ACoinWarpNeedsItsPriceAndATarget) {
	// The low byte is the target's number and the next byte the price: target 3 for 5 coins. Event
	// 240 below carries the matching 3.
	world->event(6, 8, 230, 3 | 5 << 8);
	world->event(14, 4, 240, 3);
	world->event(9, 8, 230, 4 | 1 << 8); // no target 4
	world->event(11, 8, 230, 3);         // free
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = standAt(6);
	// One coin short of the price. The 1500 ms run outlasts a 1000 ms freeze, so a warp begun by
	// mistake would have finished and shown.
	player->setCoins(4);
	level->prevStepTicks = 16;
	run(1500);
	EXPECT_EQ(0u, player->getStopTime());
	EXPECT_EQ(4, player->getCoins());
	EXPECT_EQ(ITOF(6 * 32), player->getX());

	player->setCoins(7);
	stepAt(level->ticks + 16);
	unsigned int frozen = player->getStopTime();
	EXPECT_EQ(level->ticks + 1000, frozen);
	// Steps are 16 ms, so this runs 63 of them, 1008 ms, and passes the stop time. The price comes
	// off then: 7 - 5 = 2.
	run(1000);
	EXPECT_EQ(2, player->getCoins());
	EXPECT_EQ(ITOF(14 * 32), player->getX());

	// Without a target: no freeze, no charge, ever; at price 0 no freeze.
	player = standAt(9);
	run(3000);
	EXPECT_EQ(0u, player->getStopTime());
	EXPECT_EQ(2, player->getCoins());
	player = standAt(11);
	stepAt(level->ticks + 16);
	// The free warp does freeze the avatar, on its first step; only the coin count stays as it
	// was.
	EXPECT_NE(0u, player->getStopTime());
	run(1100);
	EXPECT_EQ(2, player->getCoins());
	EXPECT_EQ(ITOF(14 * 32), player->getX());
}

TEST_F(NvxPlayerTest, PickupsAndTheirScores) {
	struct Case {
			int type;
			int energyBefore;
			bool taken;
			int score;
	};
	const Case cases[] = {
		{44, 5, true, 500},
		{45, 5, true, 1000},
		{63, 5, true, 100},
		{66, 5, true, 100},
		{72, 5, false, 0},
		{72, 4, true, 200},
		{73, 2, true, 0},
		{141, 5, true, 50},
		{182, 5, true, 50},
		{192, 5, true, 0},
		{34, 5, true, 100},
		{80, 5, true, 0},
		{60, 5, false, 0},
		{200, 5, false, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.type);
		// A fresh world for each case leaves a single event in the list, so getEvents() is the
		// pickup under test. load() also starts a new game, so scores do not add up across cases.
		world.reset(new NvxWorld(dir));
		world->event(5, 8, c.type);
		ASSERT_TRUE(load());
		NVXLevelPlayer* player = standAt(5);
		player->setEnergy(c.energyBefore);
		// Read before the step, because the case for 80 compares against it.
		int lives = local()->getLives();
		level->prevStepTicks = 16;
		stepAt(32);
		EXPECT_EQ(c.taken, level->getEvents()->isCollected());
		EXPECT_EQ(c.score, local()->getScore());
		if (c.type == 72 && c.taken) {
			EXPECT_EQ(5, player->getEnergy());
		}
		if (c.type == 73) {
			EXPECT_EQ(5, player->getEnergy());
		}
		// At full energy 72 stays uncollected, so it remains for later.
		if (c.type == 72 && !c.taken) {
			EXPECT_EQ(5, player->getEnergy());
		}
		if (c.type == 192) {
			EXPECT_EQ(8, player->getGems(0));
		}
		if (c.type == 66) {
			EXPECT_EQ(1, player->getGems(3));
		}
		if (c.type == 45) {
			EXPECT_EQ(5, player->getCoins());
		}
		if (c.type == 34) {
			EXPECT_EQ(3, local()->getAmmoCount(2));
		}
		if (c.type == 80) {
			EXPECT_EQ(lives + 1, local()->getLives());
		}
	}
}

TEST_F(NvxPlayerTest, FiringSpendsRoundsAndFallsBackToLowerWeapons) {
	ASSERT_TRUE(load());
	standAt(5);
	local()->addAmmo(0, 1);
	local()->addAmmo(2, 1);
	ASSERT_EQ(2, local()->getAmmo(false));
	hold(CTRL_FIRE);
	level->prevStepTicks = 16;
	stepAt(32);
	EXPECT_EQ(0, local()->getAmmoCount(2));
	// The shot empties weapon 2, and the choice falls past the empty weapon 1 to weapon 0.
	EXPECT_EQ(0, local()->getAmmo(false)); // weapon 1 is empty: weapon 0
	// One shot a press while fire speed is 0.
	stepAt(48);
	EXPECT_EQ(1, local()->getAmmoCount(0));
	hold(CTRL_FIRE, false);
	// A step with the key up is needed between shots; without it the next hold would count as the
	// same press.
	stepAt(64);
	hold(CTRL_FIRE);
	stepAt(80);
	EXPECT_EQ(0, local()->getAmmoCount(0));
	EXPECT_EQ(-1, local()->getAmmo(false));
	// Weapon changes skip empty weapons.
	local()->addAmmo(3, 2);
	// Starting from -1 makes the change pass the empty weapons 0, 1 and 2 to reach 3. The next
	// step, with the key still down, goes on from 3 to -1.
	local()->setAmmoType(-1);
	hold(CTRL_FIRE, false);
	hold(CTRL_WEAPON);
	stepAt(96);
	EXPECT_EQ(3, local()->getAmmo(false));
	stepAt(112);
	EXPECT_EQ(-1, local()->getAmmo(false));
}

TEST_F(NvxPlayerTest, AHitHurtsAndKnocksBackAndAModifierHurtsOnTheGround) {
	world->event(8, 8, 2);
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = standAt(5);
	// Moving left makes the knock-back go right, hence the positive 325.
	player->setSpeed(-ITOF(100), 0);
	EXPECT_TRUE(player->hit(NULL, 1000));
	EXPECT_EQ(4, player->getEnergy());
	EXPECT_EQ(NVXPR_HURT, player->getReaction());
	EXPECT_EQ(ITOF(325), player->getXSpeed());
	EXPECT_EQ(-ITOF(350), player->getYSpeed());
	EXPECT_FALSE(player->hit(NULL, 1500)); // nothing while hurt
	EXPECT_EQ(NVXPR_NONE, player->reacted(2000));
	// The hurt lasts until more than 1000 ms after the hit: 2000 is too early, 2001 reports it,
	// and later calls report nothing.
	EXPECT_EQ(NVXPR_HURT, player->reacted(2001));
	EXPECT_EQ(NVXPR_NONE, player->reacted(2002));
	// A team-mate cannot hurt.
	EXPECT_FALSE(player->hit(local(), 3000));

	player = standAt(8);
	level->ticks = 3000;
	level->prevStepTicks = 2984;
	stepAt(3016);
	EXPECT_EQ(3, player->getEnergy());
}

TEST_F(NvxPlayerTest, InARaceAHitKnocksBackWithoutCostingEnergy) {
	ASSERT_TRUE(load());
	// The mode is set after load(), which makes a new session and would drop an earlier choice.
	session->useMode(M_RACE);
	NVXLevelPlayer* player = standAt(5);
	EXPECT_TRUE(player->hit(NULL, 1000));
	EXPECT_EQ(5, player->getEnergy());
	EXPECT_EQ(NVXPR_HURT, player->getReaction());
	EXPECT_EQ(-ITOF(325), player->getXSpeed());
}

TEST_F(NvxPlayerTest, TheHurtAvatarBlinksAndTheDeadOneIsReportedOnce) {
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = avatar();
	player->setPosition(ITOF(5 * 32), ITOF(5 * 32));
	level->viewX = level->viewY = 0;
	player->hit(NULL, 1000);
	player->control(1000, 16);
	ASSERT_EQ(NVXA_HURT, player->getAnimType());
	// Test frames are 4 x 4 blocks in colour 100 + their animation number.
	fillCanvas(0);
	player->draw(screen(), nameFont(), 1020, 0); // 1020 / 60 = 17: shown
	EXPECT_EQ(16, countPixels(0, 0, 320, 200, 100 + NVXA_HURT));
	fillCanvas(0);
	player->draw(screen(), nameFont(), 1080, 0); // 18: hidden
	EXPECT_EQ(0, countPixels(0, 0, 320, 200, 100 + NVXA_HURT));

	// Time alone does not end the hurt: at 5000 the kill is still refused, because reacted() has
	// not yet been called to clear it.
	player->kill(NULL, 5000); // still hurt: refused
	EXPECT_EQ(4, player->getEnergy());
	player->reacted(3000);
	player->kill(NULL, 5000);
	EXPECT_EQ(0, player->getEnergy());
	EXPECT_EQ(NVXPR_NONE, player->reacted(7000));
	// Death is reported later than a hurt, once more than 2000 ms have passed since the kill at
	// 5000.
	EXPECT_EQ(NVXPR_KILLED, player->reacted(7001));
	EXPECT_EQ(NVXPR_NONE, player->reacted(7002));
}

TEST_F(NvxPlayerTest, AWaterModifierPutsTheAvatarUnderWater) {
	world->event(5, 8, 208, 3 | 1 << 8);
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = standAt(5);
	level->prevStepTicks = 16;
	stepAt(32);
	// The event's low byte is a row: 3 x 32 = 96 px.
	EXPECT_EQ(ITOF(96), level->getWaterLevelTarget());
	EXPECT_NEAR(ITOF(96) - ITOF(8), level->getWaterLevel(), 64); // set at once, then swinging
	EXPECT_EQ(NVXA_SWIM, player->getAnimType());
	FrameView view = level->getFrameView();
	EXPECT_TRUE(view.hasWaterDepth);
	// The depth is measured from the current, swinging level, not from the target.
	EXPECT_EQ(player->getY() - level->getWaterLevel(), view.waterDepth);
	// Swimming up.
	hold(CTRL_SWIM);
	fixed before = player->getY();
	run(200);
	EXPECT_LT(player->getY(), before);
}

TEST_F(NvxPlayerTest, MessagesKeepEveryValueInRange) {
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = standAt(5);
	unsigned char state[MESSAGE_MAX];
	ASSERT_EQ(PLAYER_STATE_LENGTH, encodePlayerState(state, 0, session->playerStateOf(local())));
	// A second avatar for the same player, built at (0, 0), so matching positions can only have
	// come from the message.
	NVXLevelPlayer copy(local(), level.get(), 0, 0, false);
	copy.receive(state, PLAYER_STATE_LENGTH);
	EXPECT_EQ(player->getX(), copy.getX());
	EXPECT_EQ(player->getY(), copy.getY());
	EXPECT_EQ(5, copy.getEnergy());
	state[23] = 200; // energy
	copy.receive(state, PLAYER_STATE_LENGTH);
	EXPECT_EQ(5, copy.getEnergy());
	copy.receive(state, PLAYER_STATE_LENGTH - 1); // too short: ignored
	const unsigned char anims[4] = {4, MSG_PLAYER_ANIMS, 0, 250};
	copy.receive(anims, 4);
	EXPECT_EQ(NULL, copy.getAnim()); // a set the library lacks draws nothing
	// No expectation follows: the check is that drawing returns although the animation is null.
	copy.draw(screen(), nameFont(), 100, 0);
}

}
