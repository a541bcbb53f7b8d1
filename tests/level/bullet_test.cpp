#include "level/bulletfixture.h"

#include "io/controls.h"
#include "io/gfx/sprite.h"
#include "level/leveldump.h"
#include "replay/jsonline.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// Horizontal speed units of the table: 500 px/s.
const fixed X_UNIT = ITOF(500);

class BulletTest : public ShotTest {
	protected:
		void SetUp() override {
			ShotTest::SetUp();
			// The blaster: 1000 px/s left or right, sprite 2; the second
			// bullet of a pair (when a test gives it a speed) sprite 0.
			row(0)[0] = 2;
			row(0)[1] = 2;
			row(0)[4] = -2;
			row(0)[5] = 2;
		}
		Bullet* shoot() { return fire(new Bullet(avatar(), false, ticks)); }
};

TEST_F(BulletTest, PlayerShotStartsAtTheShootPointAndFliesWithTheRow) {
	ASSERT_TRUE(load(4, 10));
	Bullet* bullet = shoot();
	EXPECT_EQ(1, count());
	EXPECT_EQ(avatar(), bullet->getSource());
	EXPECT_EQ(0, bullet->getType());
	EXPECT_EQ(1, bullet->getDirection());
	EXPECT_EQ(level->getSprite(2), bullet->getSprite());
	EXPECT_EQ(ITOF(4 * 32 + 12), bullet->getX());
	EXPECT_EQ(ITOF(10 * 32 - 4), bullet->getY());
	EXPECT_EQ(2 * X_UNIT, bullet->getXSpeed());
	EXPECT_EQ(ticks + BULLET_LIFE, bullet->getTime());

	// It passes through its own player and flies on.
	step(16);
	ASSERT_EQ(1, count());
	EXPECT_EQ(ITOF(4 * 32 + 12) + (2 * X_UNIT * 16 >> 10), bullets()->getX());
	EXPECT_EQ(4, avatar()->getEnergy());
}

TEST_F(BulletTest, PairsFireTwoBulletsWithTheSecondColumns) {
	row(0)[6] = -1; // a speed for the second bullet: the weapon fires pairs
	row(0)[7] = 1;
	row(0)[3] = 1;
	row(0)[11] = 3; // the right-hand second bullet also falls
	ASSERT_TRUE(load());
	Bullet* first = shoot();
	ASSERT_EQ(2, count());
	Bullet* second = first->getNext();
	EXPECT_EQ(1, first->getDirection());
	EXPECT_EQ(3, second->getDirection());
	EXPECT_EQ(level->getSprite(1), second->getSprite());
	EXPECT_EQ(X_UNIT, second->getXSpeed());
	EXPECT_EQ(3 * ITOF(250), second->getYSpeed());
	EXPECT_EQ(0, first->getYSpeed());

	// A weapon without that speed fires one.
	row(0)[6] = 0;
	ASSERT_TRUE(load());
	shoot();
	EXPECT_EQ(1, count());
}

TEST_F(BulletTest, StraightBulletEndsAtAWall) {
	fill(8, 0, 1, 64, TILE_SOLID); // a wall from x = 256 px
	ASSERT_TRUE(load(4, 10));
	shoot();
	int stepsAlive = 0;
	while (count() && stepsAlive < 100) {
		EXPECT_LT(bullets()->getX(), ITOF(256 + 16));
		step(16);
		stepsAlive++;
	}
	EXPECT_EQ(0, count());
	// 116 px at about 15.6 px a step.
	EXPECT_GE(stepsAlive, 8);
	EXPECT_LE(stepsAlive, 9);

	// One made inside the wall goes at its first step.
	ASSERT_TRUE(load(8, 10));
	shoot();
	step(16);
	EXPECT_EQ(0, count());
}

TEST_F(BulletTest, BouncingBulletBouncesOnTheFloorAndKeepsItsSpeed) {
	row(0)[18] = BULLET_BOUNCING;
	row(0)[12] = 1;                  // gravity: 100 px/s more each 16 ms step
	fill(0, 11, 256, 1, TILE_SOLID); // the floor's top at y = 352 px
	ASSERT_TRUE(load(4, 10));
	shoot();
	int bounces = 0;
	fixed previous = bullets()->getYSpeed();
	for (int i = 0; i < 55 && count(); i++) {
		step(16);
		ASSERT_EQ(1, count()) << "step " << i;
		Bullet* bullet = bullets();
		if (bullet->getYSpeed() == -ITOF(600) && previous != -ITOF(600)) bounces++;
		previous = bullet->getYSpeed();
		EXPECT_LT(bullet->getY(), ITOF(352 + 8));
		EXPECT_EQ(2 * X_UNIT, bullet->getXSpeed());
	}
	EXPECT_GE(bounces, 2);

	// A wall does not end it: it waits there for its time.
	fill(8, 0, 1, 11, TILE_SOLID);
	ASSERT_TRUE(load(4, 10));
	shoot();
	steps(40);
	EXPECT_EQ(1, count());
}

TEST_F(BulletTest, BulletsExpireAfterTheirTime) {
	struct Case {
			int weapon; // ammoType; 3 fires the explosive
			unsigned int life;
	} cases[] = {{-1, BULLET_LIFE}, {3, BULLET_EXPLOSIVE_LIFE}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.weapon);
		ASSERT_TRUE(load(4, 10));
		if (c.weapon >= 0) {
			record()->addAmmo(c.weapon, 1);
			record()->setAmmoType(c.weapon);
		}
		unsigned int fired = ticks;
		shoot();
		while (ticks < fired + c.life) {
			step(10);
			ASSERT_EQ(1, count()) << "at " << ticks - fired;
		}
		step(10);
		EXPECT_EQ(0, count());
	}
}

TEST_F(BulletTest, ExplosiveStaysWithoutTheTableAndHurtsNoPlayer) {
	// A row 4 that would move a bullet and fire pairs.
	row(4)[5] = 5;
	row(4)[6] = -5;
	row(4)[12] = 10;
	ASSERT_TRUE(load(4, 10));
	Player* other = session->join("B", 1);
	place(other, 4, 10);
	record()->addAmmo(3, 1);
	record()->setAmmoType(3);
	Bullet* bullet = shoot();
	ASSERT_EQ(1, count());
	EXPECT_EQ(BULLET_EXPLOSIVE, bullet->getType());
	// Sprite 130 is past this level's sprites: the empty one.
	EXPECT_EQ(level->getSprite((unsigned char)level->getSpriteCount()), bullet->getSprite());
	fixed x = bullet->getX(), y = bullet->getY();
	steps(15, 16);
	ASSERT_EQ(1, count());
	EXPECT_EQ(x, bullets()->getX());
	EXPECT_EQ(y, bullets()->getY());
	EXPECT_EQ(4, level->getAvatar(other)->getEnergy());
}

TEST_F(BulletTest, EnemyShotCostsThePlayerOneEnergy) {
	row(5)[0] = 1;
	row(5)[1] = 1;
	row(5)[4] = -1;
	row(5)[5] = 1;
	ASSERT_TRUE(load(8, 10));
	LevelPlayer* target = avatar();
	// From 40 px left of the player, flying right.
	fire(new Bullet(level.get(), target->getX() - ITOF(40), target->getY() - ITOF(10), 5, true, ticks));
	EXPECT_EQ(NULL, bullets()->getSource());
	for (int i = 0; i < 10 && count(); i++) step(16);
	EXPECT_EQ(0, count());
	EXPECT_EQ(3, target->getEnergy());
}

TEST_F(BulletTest, PlayersOfOtherTeamsAreHitAndTeamMatesAreNot) {
	ASSERT_TRUE(load(4, 10));
	Player* mate = session->join("Mate", 0);
	Player* rival = session->join("Rival", 1);
	place(mate, 5, 10);
	place(rival, 9, 10);
	shoot();
	for (int i = 0; i < 20 && count(); i++) step(16);
	EXPECT_EQ(0, count());
	EXPECT_EQ(4, level->getAvatar(mate)->getEnergy());
	EXPECT_EQ(3, level->getAvatar(rival)->getEnergy());
}

TEST_F(BulletTest, SpriteBytesAreUnsigned) {
	row(0)[1] = (signed char)200; // past the sprites, not below the first
	ASSERT_TRUE(load());
	Bullet* bullet = shoot();
	EXPECT_EQ(level->getSprite((unsigned char)level->getSpriteCount()), bullet->getSprite());
}

TEST_F(BulletTest, TypesOutsideTheTableFlyAsEmptyRows) {
	ASSERT_TRUE(load());
	row(0)[0] = 0;
	for (int type : {-1, 32, 255, 100000}) {
		SCOPED_TRACE(type);
		Bullet* bullet = fire(new Bullet(level.get(), ITOF(100), ITOF(100), type, false, ticks));
		EXPECT_NE(BULLET_EXPLOSIVE, bullet->getType());
		EXPECT_EQ(0, bullet->getXSpeed());
		EXPECT_EQ(level->getSprite(0), bullet->getSprite());
	}
	steps(3);
	EXPECT_EQ(4, count());
}

TEST_F(BulletTest, AtTheLevelEndBulletsHitNothingButStillExpireAndEndAtWalls) {
	fill(12, 0, 1, 64, TILE_SOLID);
	ASSERT_TRUE(load(8, 10));
	level->setStage(LS_END);
	// A shot across the player, one into the wall, and one in the open.
	row(5)[5] = 1;
	LevelPlayer* target = avatar();
	fire(new Bullet(level.get(), target->getX() - ITOF(20), target->getY() - ITOF(10), 5, true, ticks));
	fire(new Bullet(level.get(), ITOF(12 * 32 + 4), ITOF(100), 0, true, ticks));
	fire(new Bullet(level.get(), ITOF(1000), ITOF(100), 5, true, ticks));
	step(16);
	EXPECT_EQ(2, count());
	steps(5);
	EXPECT_EQ(4, target->getEnergy());
	EXPECT_EQ(2, count());
	// Shooters that keep firing cannot grow the list without bound.
	for (int i = 0; i < 200; i++) {
		fire(new Bullet(level.get(), ITOF(1000), ITOF(100), 5, true, ticks));
		step(16);
	}
	EXPECT_LE(count(), BULLET_LIFE / 16 + 2);
}

TEST_F(BulletTest, StepKeepsTheOrderAndDrawsTheHeadLast) {
	// Types 2, 3 and 4 stand still with sprites 1, 2 and 0 (colours 21, 22
	// and 20); three in the open, two of type 0 in a wall between them.
	row(2)[1] = 1;
	row(3)[1] = 2;
	row(4)[1] = 0;
	fill(10, 3, 1, 1, TILE_SOLID);
	ASSERT_TRUE(load(20, 20));
	std::vector<Bullet*> order;
	fire(new Bullet(level.get(), ITOF(100), ITOF(50), 2, true, ticks));
	fire(new Bullet(level.get(), ITOF(10 * 32 + 4), ITOF(3 * 32 + 4), 0, true, ticks));
	fire(new Bullet(level.get(), ITOF(100), ITOF(50), 3, true, ticks));
	fire(new Bullet(level.get(), ITOF(10 * 32 + 8), ITOF(3 * 32 + 8), 0, true, ticks));
	fire(new Bullet(level.get(), ITOF(200), ITOF(50), 4, true, ticks));
	for (Bullet* b = bullets(); b; b = b->getNext()) order.push_back(b);
	ASSERT_EQ(5u, order.size());
	ASSERT_FALSE(level->checkMaskUp(ITOF(100), ITOF(50)));
	step(16);
	// The ones in the wall are gone; the others keep their order.
	ASSERT_EQ(3, count());
	EXPECT_EQ(order[0], bullets());
	EXPECT_EQ(order[2], bullets()->getNext());
	EXPECT_EQ(order[4], bullets()->getNext()->getNext());

	// The head (sprite 2 at 100, 50) is drawn over the tail (sprite 1).
	fillCanvas(0);
	bullets()->draw(level->getRuntime().display.canvas, 0, 0, 0);
	EXPECT_EQ(22, pixelAt(100, 50));
	EXPECT_EQ(20, pixelAt(200, 50));
	EXPECT_EQ(3, count());
}

TEST_F(BulletTest, ALongListIsSteppedDrawnAndFreedWithoutDeepRecursion) {
	ASSERT_TRUE(load());
	for (int i = 0; i < 200000; i++) fire(new Bullet(level.get(), ITOF(300), ITOF(50), 0, true, ticks));
	step(16);
	EXPECT_EQ(200000, count());
	bullets()->draw(level->getRuntime().display.canvas, 0, 0, 0);
	level->bullets = bullets()->remove();
	EXPECT_EQ(199999, count());
	// The level frees the rest.
	level.reset();
}


// Enemy 1 of strength 3 in cell (10, 9): its body is x 320-352, y 288-320.
class BulletEventTest : public BulletTest {
	protected:
		void SetUp() override {
			BulletTest::SetUp();
			eventSet(1)[E_HITSTOKILL] = 3;
			eventSet(1)[E_ADDEDSCORE] = 5;
			file().setEvent(10, 9, 1);
		}
		// Steps until no bullet is left (at most n steps).
		void flyOut(int n = 40) {
			for (int i = 0; i < n && count(); i++) step(16);
		}
};

TEST_F(BulletEventTest, PlayerBulletHitsAnEnemyOfStrength3ThreeTimes) {
	ASSERT_TRUE(load(4, 10));
	spawn(10, 9);
	for (int shot = 1; shot <= 3; shot++) {
		SCOPED_TRACE(shot);
		ticks += 200; // past the last hit's flash
		shoot();
		flyOut();
		EXPECT_EQ(0, count());
		EXPECT_EQ(shot, level->getEventHits(10, 9));
	}
	// The last hit destroys it for the shooter.
	EXPECT_EQ(1, avatar()->getEnemies());
	EXPECT_EQ(50, record()->getScore());
}

TEST_F(BulletEventTest, HitsWithinTheFlashAndEnemyShotsPassThrough) {
	ASSERT_TRUE(load(4, 10));
	spawn(10, 9);
	// Two shots 48 ms apart: the second comes within the first one's flash
	// and flies on past the enemy.
	shoot();
	step(16);
	step(16);
	step(16);
	shoot();
	flyOut(14);
	EXPECT_EQ(1, level->getEventHits(10, 9));
	EXPECT_EQ(1, count());
	EXPECT_GT(bullets()->getX(), ITOF(352));

	// Without a source a bullet does not hit events.
	ASSERT_TRUE(load(4, 20));
	spawn(10, 9);
	fire(new Bullet(level.get(), ITOF(200), ITOF(316), 0, true, ticks));
	flyOut(20);
	EXPECT_EQ(0, level->getEventHits(10, 9));
}

TEST_F(BulletEventTest, ExplosiveHitsEveryEventNearItTwice) {
	eventSet(2)[E_HITSTOKILL] = 5;
	file().setEvent(30, 9, 2); // far outside the blast
	ASSERT_TRUE(load(8, 10));
	spawn(10, 9);
	spawn(30, 9);
	record()->addAmmo(3, 1);
	record()->setAmmoType(3);
	shoot();
	flyOut(40);
	EXPECT_EQ(2, level->getEventHits(10, 9));
	EXPECT_EQ(0, level->getEventHits(30, 9));

	// Nothing is hit once the level has ended.
	ASSERT_TRUE(load(8, 10));
	spawn(10, 9);
	record()->addAmmo(3, 1);
	record()->setAmmoType(3);
	shoot();
	level->setStage(LS_END);
	flyOut(40);
	EXPECT_EQ(0, count());
	EXPECT_EQ(0, level->getEventHits(10, 9));
}

TEST_F(BulletEventTest, EnemyShotsStartFromTheOtherFacingsShootPoint) {
	// Left shots start from the right shooting pose (animation 61), right
	// shots from the left one (62).
	eventSet(1)[E_BULLET] = 6;
	eventSet(1)[E_RSHOOTANIM] = 61;
	eventSet(1)[E_LSHOOTANIM] = 62;
	file().anims[61].shootX = 3;
	file().anims[61].shootY = -10;
	file().anims[62].shootX = 20;
	row(6)[0] = BODY_SPRITE; // 32 px high
	row(6)[1] = 0;           // 2 px high
	row(6)[4] = -1;
	ASSERT_TRUE(load(8, 10));
	Event* enemy = spawn(10, 9);
	Bullet* left = fire(new Bullet(enemy, false, ticks));
	EXPECT_EQ(NULL, left->getSource());
	EXPECT_EQ(6, left->getType());
	EXPECT_EQ(ITOF(320 + 3), left->getX());
	EXPECT_EQ(ITOF(320 - 10 - 14), left->getY());
	Bullet* right = fire(new Bullet(enemy, true, ticks));
	EXPECT_EQ(ITOF(320 + 20), right->getX());
	EXPECT_EQ(ITOF(320 + 1), right->getY());
	delete level->bullets;
	level->bullets = NULL;

	// The left shot flies into the player and costs one energy.
	fire(new Bullet(enemy, false, ticks));
	flyOut(30);
	EXPECT_EQ(0, count());
	EXPECT_EQ(3, avatar()->getEnergy());

	// A bullet type byte of -1 is row 255: no row at all, never the explosive.
	eventSet(1)[E_BULLET] = -1;
	ASSERT_TRUE(load(8, 10));
	Bullet* none = fire(new Bullet(spawn(10, 9), false, ticks));
	EXPECT_EQ(255, none->getType());
	EXPECT_EQ(0, none->getXSpeed());
}

TEST_F(BulletTest, ALeavingPlayersBulletsLoseTheirSource) {
	ASSERT_TRUE(load(4, 10));
	Player* rival = session->join("Rival", 1);
	place(rival, 4, 20);
	LevelPlayer* leaving = level->getAvatar(rival);
	fire(new Bullet(leaving, false, ticks));
	shoot();
	session->setCurrentLevel(level.get());
	session->leave(1);
	ASSERT_EQ(2, count());
	EXPECT_EQ(avatar(), bullets()->getSource());
	EXPECT_EQ(NULL, bullets()->getNext()->getSource());
	steps(3);
	EXPECT_EQ(2, count());
	session->setCurrentLevel(NULL);
}

TEST_F(BulletTest, FiringFromTheAvatarPutsItsShotAtTheHead) {
	ASSERT_TRUE(load(4, 10));
	record()->setControl(CTRL_FIRE, true);
	ticks += 16;
	avatar()->control(ticks, 16);
	ASSERT_EQ(1, count());
	EXPECT_EQ(avatar(), bullets()->getSource());
	// Held: no second shot without rapid fire; pressed again: one more.
	ticks += 16;
	avatar()->control(ticks, 16);
	EXPECT_EQ(1, count());
	record()->setControl(CTRL_FIRE, false);
	ticks += 16;
	avatar()->control(ticks, 16);
	record()->setControl(CTRL_FIRE, true);
	ticks += 16;
	avatar()->control(ticks, 16);
	EXPECT_EQ(2, count());
}

TEST_F(BulletTest, TheLevelDumpListsEachBullet) {
	ASSERT_TRUE(load(4, 10));
	fire(new Bullet(level.get(), ITOF(100), ITOF(50), 7, true, ticks));
	shoot();
	char* text = NULL;
	size_t size = 0;
	FILE* out = open_memstream(&text, &size);
	ASSERT_TRUE(out);
	{
		LevelDump dump("LEVEL0.005", level.get(), session.get());
		JsonLine line(out);
		dump.dump(line);
	}
	fclose(out);
	std::string json(text, size);
	free(text);
	char expected[128];
	snprintf(expected, sizeof(expected), "\"bullets\":[{\"x\":%d,\"y\":%d,\"type\":0},{\"x\":102400,\"y\":51200,\"type\":7}]",
		ITOF(4 * 32 + 12), ITOF(10 * 32 - 4));
	EXPECT_NE(json.find(expected), std::string::npos) << json;
}

} // namespace
