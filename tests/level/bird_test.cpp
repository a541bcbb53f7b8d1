/*
 * Checks how the bird follows its player, shoots, flees and is drawn. Most tests build a Bird
 * beside the fixture's avatar and step it by hand, while the cage test lets the player's control()
 * move it. Map events and the water level go into the level file before load(), and spawn() then
 * brings the enemies in. Positions are fixed point, with 32 px to a tile.
 */
#include "level/bird.h"

#include "game/protocol.h"
#include "io/controls.h"
#include "level/bulletfixture.h"

namespace {

// Adds the bird's targets and bullets to the shooting fixture, and a step function that moves the
// shared clock along.
class BirdTest : public ShotTest {
	protected:
		void SetUp() override {
			ShotTest::SetUp();
			// Enemy 1 (can be shot, kind 0) and item 2 (no strength).
			eventSet(1)[E_HITSTOKILL] = 1;
			eventSet(2)[E_ADDEDSCORE] = 1;
			// The bird's bullets: 1000 px/s, the second of a pair slower.
			row(BULLET_BIRD)[1] = 1;
			row(BULLET_BIRD)[3] = 1;
			row(BULLET_BIRD)[5] = 2;
			// Entry 4 + direction is the horizontal speed in units of 500 px/s. The pair flies in
			// directions 1 and 3, so entry 5 gives the first bullet 1000 and entry 7 the second
			// 500.
			row(BULLET_BIRD)[7] = 1;
		}
		// The bird's steps, on the fixture's clock.
		bool stepBird(Bird& bird, int msps = 16) {
			// The clock moves first, because the pause between shots is measured on it.
			ticks += msps;
			return bird.step(ticks, msps);
		}
};

TEST_F(BirdTest, CatchesUpWithAPlayerFarAwayInAboutASecond) {
	ASSERT_TRUE(load(4, 10));
	Bird bird(avatar(), 4, 8);
	EXPECT_EQ(ITOF(128), bird.getX());
	EXPECT_EQ(ITOF(256), bird.getY());
	avatar()->setPosition(avatar()->getX() + ITOF(300), avatar()->getY());
	stepBird(bird);
	// A gap of 300 px gives a speed of 300 px/s.
	EXPECT_EQ(ITOF(300), bird.getXSpeed());
	int steps = 1;
	// The limit of 200 steps, 3.2 s, keeps a bird that falls behind from hanging the test.
	while (bird.getX() < avatar()->getX() && steps < 200) {
		stepBird(bird);
		steps++;
	}
	// The speed shrinks with the gap while it is wide, then holds.
	EXPECT_GE(steps * 16, 1000);
	EXPECT_LE(steps * 16, 2000);

	// Nearby it drifts towards the player at no more than cruising speed.
	Bird near(avatar(), 4, 8);
	avatar()->setPosition(ITOF(128 + 100), ITOF(320));
	for (int i = 0; i < 40; i++) {
		stepBird(near);
		// Cruising speed is 80 px/s; the rest leaves room for one 16 ms step of acceleration.
		EXPECT_LE(near.getXSpeed(), ITOF(80) + 400 * 16);
	}
	EXPECT_GT(near.getX(), ITOF(128));
}

TEST_F(BirdTest, StaysAboveTheWater) {
	file().waterLevel = 500;
	ASSERT_TRUE(load(4, 20)); // the player's feet at 640 px, under water
	// The lowest place allowed is 24 px above the surface, although the player the bird follows is
	// far below.
	fixed ceiling = level->getWaterLevel() - ITOF(24);
	Bird bird(avatar(), 4, 18);
	for (int i = 0; i < 100; i++) {
		stepBird(bird);
		EXPECT_LE(bird.getY(), ceiling + ITOF(2)) << "step " << i;
	}
	// It also has to stay close to that limit, not merely somewhere above it.
	EXPECT_GE(bird.getY(), ceiling - ITOF(2));
}


TEST_F(BirdTest, FiresPairsAtEnemiesAheadAtMostEvery500Ms) {
	file().setEvent(7, 9, 1);
	ASSERT_TRUE(load(4, 10));
	spawn(7, 9);
	Bird bird(avatar(), 4, 8);
	stepBird(bird);
	ASSERT_EQ(2, count());
	Bullet* first = bullets();
	EXPECT_EQ(BULLET_BIRD, first->getType());
	EXPECT_EQ(avatar(), first->getSource());
	EXPECT_EQ(1, first->getDirection());
	EXPECT_EQ(3, first->getNext()->getDirection());
	EXPECT_EQ(ITOF(128 + 26), first->getX());
	EXPECT_EQ(2 * ITOF(500), first->getXSpeed());
	EXPECT_EQ(ITOF(500), first->getNext()->getXSpeed());

	// Empties the level's list so that count() sees just the shots still to come.
	level->bullets = NULL;
	delete first;
	int shots = 0;
	// With 16 ms steps the first moment past 500 ms is 512, and the next shot follows at 1024. So
	// 1100 ms has room for exactly two pairs.
	for (int ms = 16; ms <= 1100; ms += 16) {
		stepBird(bird);
		if (count()) {
			EXPECT_EQ(2, count());
			EXPECT_GE(ms, 500);
			shots++;
			delete level->bullets;
			level->bullets = NULL;
		}
	}
	EXPECT_EQ(2, shots);
}

TEST_F(BirdTest, HoldsFireWithoutAnEnemyInFront) {
	struct Case {
			const char* what;
			int column, event;
			bool facingRight;
	} cases[] = {
		{"enemy behind", 1, 1, true},
		{"item ahead", 7, 2, true},
		{"enemy ahead but facing away", 7, 1, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		file().setEvent(c.column, 9, (unsigned char)c.event);
		ASSERT_TRUE(load(4, 10));
		spawn((unsigned char)c.column, 9);
		if (!c.facingRight) {
			// A step walking left turns the player round.
			record()->setControl(CTRL_LEFT, true);
			avatar()->control(ticks, 16);
			record()->setControl(CTRL_LEFT, false);
			ASSERT_FALSE(avatar()->getFacing());
		}
		Bird bird(avatar(), 4, 8);
		// 640 ms is longer than the pause between shots, so a bird that was willing to fire would
		// have done so.
		for (int i = 0; i < 40; i++) stepBird(bird);
		EXPECT_EQ(0, count());
		// The file is shared by the cases; an enemy left in it would be there for the next one.
		file().setEvent(c.column, 9, 0);
	}
}


TEST_F(BirdTest, AHurtPlayersBirdFliesOffAndIsGoneAboveTheView) {
	fill(0, 11, 256, 1, TILE_SOLID);
	eventSet(3)[E_MODIFIER] = 34; // the cage
	file().setEvent(5, 9, 3);
	ASSERT_TRUE(load(4, 10));
	LevelPlayer* player = avatar();
	ASSERT_TRUE(player->takeEvent(5, 9, ticks));
	ASSERT_TRUE(player->hasBird());
	Bird* bird = player->getBird();
	// The bird appears at the cage, column 5, and not at the player.
	EXPECT_EQ(ITOF(5 * 32), bird->getX());
	// A second cage brings no second bird.
	player->takeEvent(5, 9, ticks);
	EXPECT_EQ(bird, player->getBird());

	ASSERT_TRUE(player->hit(NULL, ticks));
	EXPECT_TRUE(bird->isFleeing());
	fixed viewTop = level->getFrameView().viewY;
	int steps = 0;
	while (player->hasBird() && steps < 1000) {
		// Kept from before the step, because the bird may be gone after it and its pointer must
		// not be used then.
		fixed lastY = bird->getY();
		ticks += 16;
		player->control(ticks, 16);
		steps++;
		if (!player->hasBird()) {
			EXPECT_LT(lastY, viewTop - ITOF(160));
			break;
		}
		EXPECT_EQ(ITOF(80), bird->getXSpeed());
		EXPECT_EQ(-ITOF(80), bird->getYSpeed());
	}
	// The way is 288 + 160 = 448 px, which takes 448 * 1024 / 80 = 5734 ms. The tolerance of 40 ms
	// covers two and a half steps.
	EXPECT_FALSE(player->hasBird());
	// From 288 px up to 160 px above the view at 80 px per 1024 ms.
	EXPECT_NEAR(steps * 16, (9 * 32 + 160) * 1024 / 80, 40);
}

TEST_F(BirdTest, ComesAlongWithItsPlayerAndFacesWithIt) {
	file().anims[BIRD_ANIM_L].sprite[0] = 1;
	// The two sprites are told apart by colour: 21 is the left one, 22 the right one.
	file().anims[BIRD_ANIM_R].sprite[0] = 2;
	ASSERT_TRUE(load(4, 10));
	// The flag a record keeps between levels gives the new avatar its bird.
	Player* other = session->join("B", 0);
	unsigned char state[PLAYER_STATE_LENGTH] = {PLAYER_STATE_LENGTH, MSG_PLAYER_STATE, 1};
	place(other, 6, 10);
	// Byte 9 of the state message says whether the player has a bird.
	state[9] = 1;
	level->getAvatar(other)->receive(state, sizeof(state));
	ASSERT_TRUE(level->getAvatar(other)->hasBird());
	place(other, 6, 10);
	// Placing the player again gives it a new avatar, so the avatar has to be looked up afresh.
	LevelPlayer* next = level->getAvatar(other);
	ASSERT_TRUE(next->hasBird());
	// The bird starts two tiles above its player: row 10 - 2 = 8.
	EXPECT_EQ(ITOF(8 * 32), next->getBird()->getY());
	state[9] = 0;
	next->receive(state, sizeof(state));
	EXPECT_FALSE(next->hasBird());

	Bird bird(avatar(), 1, 1);
	fillCanvas(0);
	bird.draw(ticks, 0, 0, 0);
	EXPECT_GT(countPixels(0, 0, 100, 100, 22), 0);
	EXPECT_EQ(0, countPixels(0, 0, 100, 100, 21));
	record()->setControl(CTRL_LEFT, true);
	avatar()->control(ticks, 16);
	fillCanvas(0);
	bird.draw(ticks, 0, 0, 0);
	EXPECT_GT(countPixels(0, 0, 100, 100, 21), 0);
	// A fleeing bird flies right, so it shows the right sprite although its player still faces
	// left.
	bird.hit();
	fillCanvas(0);
	bird.draw(ticks, 0, 0, 0);
	EXPECT_GT(countPixels(0, 0, 100, 100, 22), 0);
}

} // namespace
