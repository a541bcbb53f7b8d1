// The guardians: the medium one's phases, its shots and its energy bar, the
// deck guardian's parts, the last hit ending the level, and hostile bytes.

#include "level/event/eventfixture.h"
#include "level/event/guardians.h"

#include "level/bullet.h"
#include "util.h"

namespace {

#define GUARDIAN_COLUMN 6
#define GUARDIAN_ROW 3
// The energy bar's column and colour.
#define BAR_X (320 - 34)
#define BAR_COLOUR 32

struct Random {
		unsigned int state;
		explicit Random(unsigned int seed) : state(seed) {}
		unsigned int next() {
			state = state * 1103515245u + 12345u;
			return state >> 8;
		}
};

class GuardianTest : public EventTest {
	protected:
		// A guardian (kind 8: its last hit ends the level) of this behaviour
		// and strength that never shoots.
		signed char* guardian(int behaviour, int strength) {
			signed char* set = type(3);
			set[E_BEHAVIOUR] = (signed char)behaviour;
			set[E_MODIFIER] = 8;
			set[E_HITSTOKILL] = (signed char)strength;
			place(3, GUARDIAN_COLUMN, GUARDIAN_ROW);
			return set;
		}
		Guardian* live() { return dynamic_cast<Guardian*>(eventAt(GUARDIAN_COLUMN, GUARDIAN_ROW)); }
		GridElement& cell() { return play->gridRow(GUARDIAN_ROW)[GUARDIAN_COLUMN]; }
		// `count` hits 100 ms apart (a hit flashes for 100 ms); true when all
		// were taken.
		bool hits(Event* event, int count) {
			bool taken = true;
			for (int i = 0; i < count; i++) {
				taken = event->hit(avatar(), play->getTicks()) && taken;
				run(7);
			}
			return taken;
		}
		// The top of the energy bar, -1 when none is drawn.
		static int barTop() {
			for (int y = 0; y < 167; y++)
				if (pixelAt(BAR_X, y) == BAR_COLOUR) return y;
			return -1;
		}
		// Whether any bullet was alive after one of `frames` frames.
		bool fires(int frames) {
			for (int i = 0; i < frames; i++) {
				run(1);
				if (play->getBullets()) return true;
			}
			return false;
		}
};

TEST_F(GuardianTest, EnergyBarShrinksAndTheLastHitEndsTheLevel) {
	guardian(41, 4);
	ASSERT_TRUE(start());
	run(2);
	Event* boss = live();
	ASSERT_TRUE(dynamic_cast<MedGuardian*>(boss));
	// 100 pixels high, shrinking from the top by 25 a hit.
	EXPECT_EQ(40, barTop());
	EXPECT_EQ(100, countPixels(BAR_X, 0, 1, 167, BAR_COLOUR));
	// Hit, it flashes: for 100 ms the bar is drawn in colour 0.
	ASSERT_TRUE(boss->hit(avatar(), play->getTicks()));
	run(1);
	EXPECT_EQ(-1, barTop());
	EXPECT_EQ(0, pixelAt(BAR_X, 100));
	run(6);
	EXPECT_EQ(65, barTop());
	ASSERT_TRUE(hits(boss, 2));
	EXPECT_EQ(115, barTop());
	EXPECT_EQ(25, countPixels(BAR_X, 0, 1, 167, BAR_COLOUR));

	EXPECT_EQ(LS_NORMAL, play->getStage());
	EXPECT_TRUE(boss->hit(avatar(), play->getTicks()));
	EXPECT_EQ(LS_END, play->getStage()) << "the fourth hit is the last";
	EXPECT_EQ(4, cell().hits);
	run(7);
	EXPECT_EQ(-1, barTop());

	int frames = 0;
	EXPECT_EQ(1, runToEnd(2000, &frames)) << "the level is completed";
}

TEST_F(GuardianTest, MediumGuardianHopsFromHalfItsStrengthAndSinksWhenBeaten) {
	signed char* set = guardian(41, 20);
	set[E_MAGNITUDE] = 2; // the tile it smashes the floor into
	ASSERT_TRUE(start());
	run(2);
	Guardian* boss = live();
	ASSERT_TRUE(boss);
	// A figure of eight through both loops, 96 pixels either side of its
	// cell, every 2048 ms.
	fixed least = boss->getX(), most = least;
	for (int i = 0; i < 130; i++) {
		run(1);
		if (boss->getX() < least) least = boss->getX();
		if (boss->getX() > most) most = boss->getX();
		ASSERT_LE(boss->getY(), ITOF(GUARDIAN_ROW * 32 + 64));
		ASSERT_GE(boss->getY(), ITOF(GUARDIAN_ROW * 32 - 64));
	}
	EXPECT_LT(least, ITOF(GUARDIAN_COLUMN * 32 - 96));
	EXPECT_GT(most, ITOF(GUARDIAN_COLUMN * 32 + 96));

	ASSERT_TRUE(hits(boss, 9));
	EXPECT_EQ(0, boss->getStage());

	ASSERT_TRUE(hits(boss, 1));
	EXPECT_EQ(1, boss->getStage());
	EXPECT_NE(std::string::npos, dumpText().find("\"hits\":10,\"class\":\"medGuardian\",\"stage\":1}")) << dumpText();
	// It settles at its rest height and hops; landing smashes the floor.
	bool smashed = false;
	for (int i = 0; i < 400 && !smashed; i++) {
		run(1);
		for (int column = 0; column < 20; column++) smashed = smashed || play->gridRow(FLOOR_ROW)[column].tile == 2;
	}
	EXPECT_TRUE(smashed);
	EXPECT_GE(static_cast<MedGuardian*>(boss)->getDirection(), 8);

	ASSERT_TRUE(hits(boss, 9));
	EXPECT_EQ(1, boss->getStage());
	boss->hit(avatar(), play->getTicks());
	EXPECT_EQ(LS_END, play->getStage());
	run(1);
	EXPECT_EQ(2, boss->getStage());
	fixed y = boss->getY();
	run(1);
	EXPECT_EQ(y + ITOF(4), boss->getY()) << "it sinks 4 pixels a step";
}

TEST_F(GuardianTest, MediumGuardianFiresOnlyWithAPeriodAndABulletType) {
	struct Case {
			signed char period, bullet;
			bool fires;
	};
	// Property 13 = 0 used to be taken modulo; 10 is a period below the
	// 300 ms pose; bullet type 255 (stored -1) is past the table.
	const Case cases[] = {{40, 1, true}, {0, 1, false}, {10, 1, false}, {40, -1, false}, {40, 32, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE((int)c.period * 100 + c.bullet);
		signed char* set = guardian(41, 20);
		set[E_BULLETSP] = c.period;
		set[E_BULLET] = c.bullet;
		world->level->bulletSet[1][B_SPRITE] = 2;
		world->level->bulletSet[1][B_SPRITE + 1] = 2;
		ASSERT_TRUE(start());
		EXPECT_EQ(c.fires, fires(160));
	}
}

TEST_F(GuardianTest, DeckGuardianShowsAndExposesOnePartAtATime) {
	guardian(60, 24);
	for (int part = 0; part < 3; part++) {
		world->level->anims[29 + part].frames = 1;
		world->level->anims[29 + part].sprite[0] = 2;
	}
	ASSERT_TRUE(start());
	run(2);
	Guardian* boss = live();
	ASSERT_TRUE(dynamic_cast<DeckGuardian*>(boss));
	fixed x = boss->getX(), y = boss->getY();

	// Probes 2 pixels square inside part 0 (x - 64 .. x - 56), part 1
	// (x + 24 .. x + 32) and only part 2 (x + 32 .. x + 48), in the band
	// y + 32 .. y + 64.
	const int probe[3] = {-60, 28, 40};
	const bool open[4][3] = {{true, false, false}, {false, true, false}, {false, true, true}, {false, false, false}};
	const int hitsAt[] = {0, 7, 8, 15, 16, 23, 24};
	for (int h : hitsAt) {
		SCOPED_TRACE(h);
		cell().hits = (unsigned char)h;
		run(1);
		int stage = h / 8;
		EXPECT_EQ(stage, boss->getStage());
		EXPECT_NE(std::string::npos, dumpText().find("\"class\":\"deckGuardian\",\"stage\":" + std::to_string(stage) + "}"));
		for (int part = 0; part < 3; part++) {
			EXPECT_EQ(open[stage][part], boss->overlap(x + ITOF(probe[part]), y + ITOF(40), ITOF(2), ITOF(2)));
			EXPECT_FALSE(boss->overlap(x + ITOF(probe[part]), y + ITOF(20), ITOF(2), ITOF(2))) << "above the deck";
		}
		// Each part is drawn while it stands; nothing once all are gone.
		EXPECT_EQ(stage<3, countPixels(0, 0, 320, 167, EVENT_COLOUR)> 0);
		if (h == 23) {
			// The last hit ends the level.
			EXPECT_TRUE(boss->hit(avatar(), play->getTicks()));
			EXPECT_EQ(LS_END, play->getStage());
		}
	}
	// Destroyed, it goes 200 ms later and takes its cell's event along.
	run(15);
	EXPECT_FALSE(eventAt(GUARDIAN_COLUMN, GUARDIAN_ROW));
	EXPECT_EQ(0, cell().event);
}

TEST_F(GuardianTest, AnyPropertyBytesAreSafe) {
	const int behaviours[] = {28, 41, 60};
	for (unsigned int seed = 1; seed <= 6; seed++) {
		SCOPED_TRACE(seed);
		Random random(seed);
		LevelFile& file = *world->level;
		for (int e = 1; e < 10; e++) {
			for (int p = 0; p < EVENT_PROPERTIES; p++) file.eventSet[e][p] = (signed char)random.next();
			file.eventSet[e][E_DIFFICULTY] = 0;
			file.eventSet[e][E_BEHAVIOUR] = (signed char)behaviours[e % 3];
		}
		for (int b = 0; b < BULLET_TYPES; b++)
			for (int i = 0; i < BULLET_BYTES; i++) file.bulletSet[b][i] = (signed char)random.next();
		for (int a = 0; a < LEVEL_ANIMS; a++) {
			file.anims[a].frames = (unsigned char)(random.next() % 4);
			for (int f = 0; f < ANIM_RECORD_FRAMES; f++) file.anims[a].sprite[f] = (unsigned char)random.next();
			file.anims[a].yOffset = (signed char)random.next();
		}
		// At the grid's edges too: the far right and the bottom rows.
		file.startColumn = seed % 2 ? 1 : LEVEL_COLUMNS - 4;
		int first = seed % 2 ? 0 : LEVEL_COLUMNS - 14;
		for (int i = 0; i < 12; i++)
			file.setEvent(first + (int)(random.next() % 14), (int)(random.next() % LEVEL_ROWS), (unsigned char)(1 + random.next() % 9));
		ASSERT_TRUE(start());
		for (int row = 0; row < LEVEL_ROWS; row++)
			for (int column = 0; column < LEVEL_COLUMNS; column++)
				if (play->gridRow(row)[column].event) play->gridRow(row)[column].hits = (unsigned char)random.next();

		for (int i = 0; i < 300; i++) {
			if (frame(16)) break;
			for (Event* event = play->getEvents(); event; event = event->getNext()) {
				ASSERT_GE(event->getX(), -ITOF(1 << 20));
				ASSERT_LE(event->getX(), ITOF(1 << 20));
				ASSERT_GE(event->getY(), -ITOF(1 << 20));
				ASSERT_LE(event->getY(), ITOF(1 << 20));
			}
		}
	}
}

} // namespace
