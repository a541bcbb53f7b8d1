// Rope bridges: the sag under one player and under two, relaxing once they
// leave, and hostile lengths.

#include "level/event/bridge.h"
#include "level/event/eventfixture.h"

#include "harness/screenruntime.h"

#include <vector>

namespace {

// The bridge's cell: its rope hangs at the floor's top (y = 160 px), over a
// gap in the floor from its column to BRIDGE_COLUMN + 4.
#define BRIDGE_COLUMN 3
#define BRIDGE_X (BRIDGE_COLUMN * 32)
#define BRIDGE_Y (FLOOR_ROW * 32)
// Animation 2: a plank, sprite 0 (4 x 2 pixels of colour 20).
#define PLANK_ANIM 2
#define PLANK_COLOUR 20

// A game that a second player can join.
class TwoPlayerGame : public Game {
	public:
		explicit TwoPlayerGame(const char* level) : Game(screenTestRuntime(), (char*)level, 0) {}
		Player* join() {
			Player* player = addPlayer();
			if (player) player->init("GUEST", NULL, 0);
			return player;
		}
};

class BridgeTest : public EventTest {
	protected:
		Player* guest = NULL;

		// A bridge of `planks` planks `spacing` x 4 pixels apart, stored as
		// the file has them.
		void bridge(signed char planks, signed char spacing) {
			signed char* set = type(2);
			set[E_BEHAVIOUR] = 28;
			set[E_LEFTANIM] = PLANK_ANIM;
			set[E_MULTIPURPOSE] = planks;
			set[E_BRIDGELENGTH] = spacing;
			set[E_YAXIS] = 9;
			for (int column = BRIDGE_COLUMN; column < BRIDGE_COLUMN + 5; column++)
				world->level->setCell(column, FLOOR_ROW, 0, 0, false);
			place(2, BRIDGE_COLUMN, FLOOR_ROW);
			LevelFileAnim& plank = world->level->anims[PLANK_ANIM];
			plank.frames = 1;
			plank.sprite[0] = 0;
		}
		// Starts play in a game of two when `two`; no step has run yet.
		bool startGame(bool two) {
			if (!two) return start();
			std::string name = world->write(0);
			play.reset();
			TwoPlayerGame* game = new TwoPlayerGame(name.c_str());
			session.reset(game);
			play.reset(new TestLevel(session.get()));
			if (play->load((char*)name.c_str(), 0, false)) return false;
			session->setCheckpoint(play->getStartX(), play->getStartY());
			guest = game->join();
			session->resetPlayer(local(), play.get(), LT_LEVEL, play->getPlayerAnims());
			session->resetPlayer(guest, play.get(), LT_LEVEL, play->getPlayerAnims());
			delete play->font;
			play->font = makeColourFont(dir, "LEVELFNT.0FN");
			play->beginPlay();
			return true;
		}
		// Puts a player's centre `along` pixels along the bridge, on the rope;
		// it drops into its dip within a few steps.
		static void stand(LevelPlayer* player, int along) {
			player->setPosition(ITOF(BRIDGE_X + along - 16), ITOF(BRIDGE_Y));
		}
		Bridge* theBridge() { return dynamic_cast<Bridge*>(eventAt(BRIDGE_COLUMN, FLOOR_ROW)); }
		// The sag of each plank, in 1024ths of a pixel.
		std::vector<fixed> sags(Bridge* bridge, int spacing) {
			std::vector<fixed> result;
			for (fixed i = 0; i < bridge->getLength(); i += ITOF(spacing)) result.push_back(bridge->getSag(i));
			return result;
		}
		// The top row of plank colour in a canvas column, -1 without.
		static int plankTop(int x) {
			for (int y = 0; y < 200; y++)
				if (pixelAt(x, y) == PLANK_COLOUR) return y;
			return -1;
		}
};

TEST_F(BridgeTest, SagsPlankByPlankUnderAPlayer) {
	// 8 planks 16 pixels apart: 128 pixels; the player 48 pixels along.
	bridge(8, 4);
	ASSERT_TRUE(startGame(false));
	stand(avatar(), 48);
	run(4);
	Bridge* bridge = theBridge();
	ASSERT_TRUE(bridge);
	EXPECT_EQ(ITOF(128), bridge->getLength());
	EXPECT_EQ(ITOF(48), bridge->getLeftDipX());
	EXPECT_EQ(ITOF(48), bridge->getRightDipX());
	// It sinks 48 / 8 pixels, and the bridge holds it over the gap.
	EXPECT_EQ(ITOF(BRIDGE_Y + 6), avatar()->getY());
	EXPECT_EQ(LPE_PLATFORM, avatar()->getEvent());
	run(30);
	EXPECT_EQ(ITOF(BRIDGE_Y + 6), avatar()->getY());

	// Down to the player in a straight line, back up to the far end.
	std::vector<fixed> expected = {0, ITOF(2), ITOF(4), ITOF(6), 4915, 3686, 2457, 1228};
	EXPECT_EQ(expected, sags(bridge, 16));

	// On the canvas each plank hangs that far below the first.
	int viewX = FTOI(play->viewX);
	int first = plankTop(BRIDGE_X - viewX + 2);
	ASSERT_GE(first, 0);
	const int drop[8] = {0, 2, 4, 6, 4, 3, 2, 1};
	for (int plank = 0; plank < 8; plank++) {
		SCOPED_TRACE(plank);
		EXPECT_EQ(first + drop[plank], plankTop(BRIDGE_X - viewX + plank * 16 + 2));
	}
}

TEST_F(BridgeTest, TwoPlayersBendItStraightBetweenThem) {
	bridge(8, 4);
	ASSERT_TRUE(startGame(true));
	LevelPlayer* other = play->getAvatar(guest);
	ASSERT_TRUE(other);
	stand(avatar(), 32);
	stand(other, 80);
	run(4);
	Bridge* bridge = theBridge();
	ASSERT_TRUE(bridge);
	EXPECT_EQ(ITOF(32), bridge->getLeftDipX());
	EXPECT_EQ(ITOF(80), bridge->getRightDipX());
	EXPECT_EQ(ITOF(BRIDGE_Y + 4), avatar()->getY());
	EXPECT_EQ(ITOF(BRIDGE_Y + 6), other->getY());
	// 4 pixels deep under the first, 6 under the second (48 from the end).
	std::vector<fixed> expected = {0, ITOF(2), ITOF(4), 4778, 5461, ITOF(6), ITOF(4), ITOF(2)};
	EXPECT_EQ(expected, sags(bridge, 16));

	EXPECT_NE(std::string::npos, dumpText().find("\"class\":\"bridge\",\"dips\":[32768,81920]")) << dumpText();

	// The guest steps off onto the floor: the bridge forgets it at once.
	other->setPosition(ITOF(32), ITOF(BRIDGE_Y));
	run(1);
	EXPECT_EQ(LPE_NONE, other->getEvent());
	EXPECT_EQ(ITOF(32), bridge->getLeftDipX());
	// Its dip relaxes 5 pixels a step (320 x 16 fixed units) towards the
	// far end; the other player keeps the left one.
	EXPECT_EQ(ITOF(75), bridge->getRightDipX());
}

TEST_F(BridgeTest, RelaxesWithOneDipAfterThePlayerLeaves) {
	bridge(8, 4);
	ASSERT_TRUE(startGame(false));
	stand(avatar(), 48);
	run(4);
	Bridge* bridge = theBridge();
	ASSERT_TRUE(bridge);
	avatar()->setPosition(ITOF(32), ITOF(BRIDGE_Y));
	run(1);
	EXPECT_EQ(LPE_NONE, avatar()->getEvent());
	// 5 pixels a step back towards the ends; one dip between them, as deep
	// as the shallower side (43 / 8 px) at their middle.
	EXPECT_EQ(ITOF(53), bridge->getLeftDipX());
	EXPECT_EQ(ITOF(43), bridge->getRightDipX());
	EXPECT_EQ(ITOF(43) / 8, bridge->getSag(ITOF(48)));
	EXPECT_EQ(ITOF(43) / 8 / 2, bridge->getSag(ITOF(24)));

	run(20);
	EXPECT_EQ(ITOF(128), bridge->getLeftDipX());
	EXPECT_EQ(0, bridge->getRightDipX());
	for (fixed sag : sags(bridge, 16)) EXPECT_EQ(0, sag);
}

TEST_F(BridgeTest, HostileLengths) {
	struct Case {
			signed char planks, spacing;
			fixed length;
	};
	// Both negative: read unsigned, 255 x 255 x 4 pixels (it used to walk
	// its planks backwards for ever). No planks or no spacing: no bridge.
	const Case cases[] = {{-1, -1, ITOF(260100)}, {0, 4, 0}, {8, 0, 0}, {-128, 2, ITOF(1024)}};
	for (const Case& c : cases) {
		SCOPED_TRACE((int)c.planks * 1000 + c.spacing);
		bridge(c.planks, c.spacing);
		ASSERT_TRUE(startGame(false));
		stand(avatar(), 48);
		run(4);
		Bridge* bridge = theBridge();
		ASSERT_TRUE(bridge);
		EXPECT_EQ(c.length, bridge->getLength());
		if (!c.length) {
			// Nothing to stand on: the player falls into the gap.
			EXPECT_NE(LPE_PLATFORM, avatar()->getEvent());
			EXPECT_GT(avatar()->getY(), ITOF(BRIDGE_Y));
			continue;
		}
		EXPECT_EQ(ITOF(BRIDGE_Y + 6), avatar()->getY());
		// Past the player the rope rises back in a straight line; on a long
		// bridge that product needs 64 bits.
		fixed length = bridge->getLength();
		int64_t along = length / 2;
		EXPECT_EQ((fixed)(ITOF(6) * (length - along) / (length - ITOF(48))), bridge->getSag((fixed)along));
		EXPECT_EQ(0, bridge->getSag(length));
	}
}

} // namespace
