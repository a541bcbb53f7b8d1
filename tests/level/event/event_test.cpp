// Events meeting players: items taken, enemies shot to pieces, springs and
// platforms.

#include "level/event/eventfixture.h"

#include "level/bullet.h"

namespace {

TEST_F(EventTest, ItemTakenAddsItsPointsAndIsGoneForGood) {
	// An item (kind 11, 5 points) on the player's start cell.
	signed char* item = type(1);
	item[E_MODIFIER] = 11;
	item[E_ADDEDSCORE] = 5;
	place(1, 1, FLOOR_ROW - 1);
	ASSERT_TRUE(start());

	run(2);
	Event* event = eventAt(1, FLOOR_ROW - 1);
	ASSERT_TRUE(event);
	EXPECT_TRUE(event->getAnimType() == EA_EXPLODE_L || event->getAnimType() == EA_EXPLODE_R);
	EXPECT_EQ(50, local()->getScore());
	EXPECT_EQ(1, avatar()->getItems());

	// The explosion runs 200 ms; then the cell is empty and stays so.
	run(14);
	EXPECT_FALSE(eventAt(1, FLOOR_ROW - 1));
	EXPECT_EQ(0, play->gridRow(FLOOR_ROW - 1)[1].event);
	run(20);
	EXPECT_FALSE(eventAt(1, FLOOR_ROW - 1));
	EXPECT_EQ(50, local()->getScore());
}

TEST_F(EventTest, EnemyOfStrengthThreeTakesThreeHitsThenScoresAndGoes) {
	// A harmless sitter (kind 0, behaviour 11) far enough not to touch.
	signed char* enemy = type(1);
	enemy[E_BEHAVIOUR] = 11;
	enemy[E_HITSTOKILL] = 3;
	enemy[E_ADDEDSCORE] = 10;
	place(1, 6, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	run(1);
	Event* event = eventAt(6, FLOOR_ROW - 1);
	ASSERT_TRUE(event);
	unsigned int ticks = play->getTicks();

	EXPECT_FALSE(event->hit(NULL, ticks)) << "a shot needs a shooter";
	EXPECT_TRUE(event->hit(avatar(), ticks));
	EXPECT_FALSE(event->hit(avatar(), ticks + 99)) << "still flashing";
	EXPECT_TRUE(event->hit(avatar(), ticks + 100));
	EXPECT_EQ(2, play->gridRow(FLOOR_ROW - 1)[6].hits);
	EXPECT_EQ(0, local()->getScore());
	EXPECT_TRUE(event->hit(avatar(), ticks + 200));
	EXPECT_EQ(EA_EXPLODE_L, event->getAnimType());
	EXPECT_EQ(100, local()->getScore());
	EXPECT_EQ(1, avatar()->getEnemies());
	EXPECT_FALSE(event->hit(avatar(), ticks + 300)) << "already beaten";
	EXPECT_EQ(3, play->gridRow(FLOOR_ROW - 1)[6].hits);

	// Its explosion ends 200 ms after the last hit.
	run(30);
	EXPECT_FALSE(eventAt(6, FLOOR_ROW - 1));
	EXPECT_EQ(0, play->gridRow(FLOOR_ROW - 1)[6].event);
}

TEST_F(EventTest, StrengthIsReadUnsigned) {
	// Strength 200 is stored as -56: the enemy stands until its 200th hit.
	signed char* enemy = type(1);
	enemy[E_BEHAVIOUR] = 11;
	enemy[E_HITSTOKILL] = (signed char)200;
	place(1, 6, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	run(3);
	Event* event = eventAt(6, FLOOR_ROW - 1);
	ASSERT_TRUE(event);
	EXPECT_NE(EA_EXPLODE_L, event->getAnimType());
	unsigned int ticks = play->getTicks();
	for (int i = 0; i < 199; i++) ASSERT_TRUE(event->hit(avatar(), ticks + 100 * i));
	EXPECT_NE(EA_EXPLODE_L, event->getAnimType());
	EXPECT_TRUE(event->hit(avatar(), ticks + 100 * 199));
	EXPECT_EQ(EA_EXPLODE_L, event->getAnimType());
}

TEST_F(EventTest, SpringLiftsThePlayer) {
	// Behaviour 37 with property 23 set: an upward push of 20 x 20480.
	signed char* spring = type(1);
	spring[E_BEHAVIOUR] = 37;
	spring[E_MODIFIER] = 7;
	spring[E_MULTIPURPOSE] = 20;
	spring[E_YAXIS] = 1;
	place(1, 1, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	fixed standing = avatar()->getY();
	run(1);
	EXPECT_LT(avatar()->getYSpeed(), 0);
	run(10);
	EXPECT_LT(avatar()->getY(), standing - ITOF(16));
}

TEST_F(EventTest, PlatformCarriesThePlayer) {
	// A slow walker platform (kind 6) in the air, moving left at 80 px/s,
	// with the player put on its top.
	signed char* platform = type(1);
	platform[E_BEHAVIOUR] = 12;
	platform[E_MODIFIER] = 6;
	place(1, 4, 2);
	ASSERT_TRUE(start());
	run(1);
	Event* event = eventAt(4, 2);
	ASSERT_TRUE(event);
	fixed top = event->getY() - event->getHeight();
	avatar()->setPosition(event->getX() - ITOF(2), top + ITOF(4));
	run(1);
	EXPECT_EQ(LPE_PLATFORM, avatar()->getEvent());

	fixed platformX = event->getX(), playerX = avatar()->getX();
	run(20);
	EXPECT_EQ(LPE_PLATFORM, avatar()->getEvent());
	EXPECT_LT(event->getX(), platformX - ITOF(20));
	EXPECT_EQ(event->getX() - platformX, avatar()->getX() - playerX);
	// Put back on the top every step, less the step's fall that follows.
	EXPECT_GE(avatar()->getY(), top + ITOF(4));
	EXPECT_LT(avatar()->getY(), top + ITOF(8));

	// A platform that goes (its cell emptied over the network) lets go.
	play->gridRow(2)[4].event = 0;
	run(1);
	EXPECT_FALSE(eventAt(4, 2));
	EXPECT_EQ(LPE_NONE, avatar()->getEvent());
	fixed y = avatar()->getY();
	run(5);
	EXPECT_GT(avatar()->getY(), y);
}

TEST_F(EventTest, NoContactOnceTheLevelEnds) {
	signed char* item = type(1);
	item[E_MODIFIER] = 11;
	item[E_ADDEDSCORE] = 5;
	place(1, 1, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	play->setStage(LS_END);
	run(3);
	Event* event = eventAt(1, FLOOR_ROW - 1);
	ASSERT_TRUE(event);
	EXPECT_LT(event->getAnimType(), EA_EXPLODE_L);
	EXPECT_EQ(0, avatar()->getItems());
}

} // namespace

namespace {

TEST_F(EventTest, DrawnWhereItIsAndWhiteAfterAHit) {
	signed char* enemy = type(1);
	enemy[E_BEHAVIOUR] = 11;
	enemy[E_HITSTOKILL] = 5;
	place(1, 6, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	run(2);
	Event* event = eventAt(6, FLOOR_ROW - 1);
	ASSERT_TRUE(event);
	// The frame's image hangs from 30 px above the feet, 1 px to the right.
	int left = 6 * 32 + 1 - FTOI(play->viewX), top = FLOOR_ROW * 32 - 30 - FTOI(play->viewY);
	EXPECT_EQ(EVENT_SIZE * EVENT_SIZE, countPixels(left, top, EVENT_SIZE, EVENT_SIZE, EVENT_COLOUR));

	ASSERT_TRUE(event->hit(avatar(), play->getTicks()));
	run(1);
	EXPECT_EQ(0, countPixels(left, top, EVENT_SIZE, EVENT_SIZE, EVENT_COLOUR));
	EXPECT_EQ(EVENT_SIZE * EVENT_SIZE, countPixels(left, top, EVENT_SIZE, EVENT_SIZE, 0));
	run(7);
	EXPECT_EQ(EVENT_SIZE * EVENT_SIZE, countPixels(left, top, EVENT_SIZE, EVENT_SIZE, EVENT_COLOUR));
}

} // namespace

namespace {

TEST_F(EventTest, LeavesTheViewAndComesBackWithItsHits) {
	signed char* enemy = type(1);
	enemy[E_BEHAVIOUR] = 11;
	enemy[E_HITSTOKILL] = 3;
	place(1, 6, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	run(2);
	Event* event = eventAt(6, FLOOR_ROW - 1);
	ASSERT_TRUE(event);
	ASSERT_TRUE(event->hit(avatar(), play->getTicks()));
	ASSERT_TRUE(event->hit(avatar(), play->getTicks() + 100));

	// Far to the right, the view follows and the event goes; its cell
	// keeps the hits.
	fixed home = avatar()->getX();
	avatar()->setPosition(ITOF(100 * 32), avatar()->getY());
	run(5);
	EXPECT_FALSE(eventAt(6, FLOOR_ROW - 1));
	EXPECT_EQ(2, play->gridRow(FLOOR_ROW - 1)[6].hits);

	avatar()->setPosition(home, avatar()->getY());
	run(5);
	event = eventAt(6, FLOOR_ROW - 1);
	ASSERT_TRUE(event) << "spawned again";
	ASSERT_TRUE(event->hit(avatar(), play->getTicks() + 1000));
	EXPECT_EQ(EA_EXPLODE_L, event->getAnimType()) << "the third hit of three";
}

} // namespace

namespace {

TEST_F(EventTest, PlayerBulletsDestroyAnEnemyOfStrengthThree) {
	// The blaster (type 0) fires right at 1000 px/s with sprite 2.
	world->level->bulletSet[0][1] = 2;
	world->level->bulletSet[0][5] = 2;
	signed char* enemy = type(1);
	enemy[E_BEHAVIOUR] = 11;
	enemy[E_HITSTOKILL] = 3;
	enemy[E_ADDEDSCORE] = 10;
	place(1, 5, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	run(2);
	ASSERT_TRUE(eventAt(5, FLOOR_ROW - 1));

	for (int shot = 0; shot < 3; shot++) {
		play->setBullets(new Bullet(avatar(), false, play->getTicks()));
		run(13);
		EXPECT_FALSE(play->getBullets()) << "shot " << shot << " hit";
		EXPECT_EQ(shot + 1, play->gridRow(FLOOR_ROW - 1)[5].hits);
	}
	EXPECT_EQ(100, local()->getScore());
	EXPECT_EQ(1, avatar()->getEnemies());
	run(15);
	EXPECT_FALSE(eventAt(5, FLOOR_ROW - 1));
	EXPECT_EQ(0, play->gridRow(FLOOR_ROW - 1)[5].event);
}

} // namespace
