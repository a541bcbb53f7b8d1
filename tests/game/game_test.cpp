#include "game/game.h"
#include "game/gamemode.h"

#include "io/gfx/font.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/scoped.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

// A game whose players join and leave as in a network game.
class OpenGame : public Game {
	public:
		OpenGame() : Game(testRuntime, (char*)"LEVEL0.005", 0) {}
		Player* join(const char* name) {
			Player* player = addPlayer();
			if (player) player->init((char*)name, NULL, 0);
			return player;
		}
		void leave(int index) { removePlayer(index); }
};

TEST(Game, SinglePlayerGameHasTheLocalPlayer) {
	ScopedGlobal<char*> name(testRuntime.character.name, (char*)"Quill");
	Game game(testRuntime, (char*)"LEVEL1.003", 2);
	ASSERT_EQ(1, game.getPlayerCount());
	EXPECT_EQ(game.getPlayer(0), game.getLocalPlayer());
	EXPECT_STREQ("Quill", game.getLocalPlayer()->getName());
	EXPECT_STREQ("LEVEL1.003", game.getLevelFile());
	EXPECT_EQ(2, game.getDifficulty());
	EXPECT_FALSE(game.isMultiplayer());
	ASSERT_TRUE(game.getMode());
	EXPECT_EQ(M_SINGLE, game.getMode()->getMode());
	EXPECT_EQ(NULL, game.getCurrentLevel());
	EXPECT_EQ(NULL, game.getPlayer(1));
	EXPECT_EQ(NULL, game.getPlayer(-1));
}

TEST(Game, LeavingPlayersRenumberTheOthersWithoutMovingThem) {
	OpenGame game;
	Player* local = game.getLocalPlayer();
	Player* b = game.join("B");
	Player* c = game.join("C");
	Player* d = game.join("D");
	ASSERT_TRUE(b && c && d);
	// Pointers taken before any change keep pointing at their players.
	game.leave(1);
	EXPECT_EQ(3, game.getPlayerCount());
	EXPECT_EQ(local, game.getPlayer(0));
	EXPECT_EQ(c, game.getPlayer(1));
	EXPECT_EQ(d, game.getPlayer(2));
	EXPECT_STREQ("C", c->getName());
	EXPECT_STREQ("D", d->getName());
	EXPECT_EQ(local, game.getLocalPlayer());

	// A join after a leave takes the next number; nobody moves.
	Player* e = game.join("E");
	EXPECT_EQ(e, game.getPlayer(3));
	EXPECT_EQ(c, game.getPlayer(1));

	// Out-of-range leaves change nothing; the local player leaving clears it.
	game.leave(7);
	game.leave(-1);
	EXPECT_EQ(4, game.getPlayerCount());
	// C, D and E remain and each moves down by one, but none of them becomes the local player.
	game.leave(0);
	EXPECT_EQ(NULL, game.getLocalPlayer());
	EXPECT_EQ(c, game.getPlayer(0));
	EXPECT_STREQ("D", game.getPlayer(1)->getName());
}

TEST(Game, HoldsAtMost32Players) {
	OpenGame game;
	std::vector<Player*> joined;
	// Starts at 1 because the local player already has place 0: 31 joins fill the 32 places.
	for (int i = 1; i < MAX_PLAYERS; i++) joined.push_back(game.join("P"));
	EXPECT_EQ(MAX_PLAYERS, game.getPlayerCount());
	EXPECT_EQ(NULL, game.join("one too many"));
	EXPECT_EQ(MAX_PLAYERS, game.getPlayerCount());
	for (int i = 1; i < MAX_PLAYERS; i++) EXPECT_EQ(joined[i - 1], game.getPlayer(i));
	// A place freed is a place to join.
	game.leave(5);
	EXPECT_TRUE(game.join("again"));
}

class GameLoadTest : public ScreenTest {
	protected:
		std::string dir;
		std::unique_ptr<LevelWorld> world;
		std::unique_ptr<Font> menuFont;
		std::unique_ptr<ScopedGlobal<Font*>> menuFontSet;

		void SetUp() override {
			ScreenTest::SetUp();
			dir = makeTempDir();
			setSearchPaths({dir});
			world.reset(new LevelWorld(dir));
			menuFont.reset(makeColourFont(dir, "FONTMN2.0FN"));
			menuFontSet.reset(new ScopedGlobal<Font*>(testRuntime.fonts.fontmn2, menuFont.get()));
		}
		void TearDown() override {
			menuFontSet.reset();
			menuFont.reset();
			ScreenTest::TearDown();
		}
};

TEST_F(GameLoadTest, LoadingSpawnsEveryPlayerInTheLevel) {
	for (int i = 0; i < PLAYER_ANIMS; i++) world->level->playerAnims[i][0] = i + 1;
	std::string name = world->write(0);
	OpenGame game;
	Player* b = game.join("B");
	Player* c = game.join("C");
	std::unique_ptr<Level> loaded;
	ASSERT_EQ(0, game.loadLevel((char*)name.c_str(), false, loaded));
	ASSERT_TRUE(loaded);
	EXPECT_EQ(&game, loaded->getSession());
	for (Player* player : {game.getLocalPlayer(), b, c}) {
		LevelPlayer* avatar = loaded->getAvatar(player);
		ASSERT_TRUE(avatar) << player->getName();
		EXPECT_EQ(player, avatar->getPlayer());
		EXPECT_EQ(loaded.get(), avatar->getLevel());
		EXPECT_EQ(ITOF(3 * 32), avatar->getX());
		EXPECT_EQ(ITOF(5 * 32), avatar->getY());
		EXPECT_EQ(loaded->getAnim(1), avatar->getAnim(0));
	}

	// A player leaving the level leaves the others' avatars where they are.
	LevelPlayer* avatarOfC = loaded->getAvatar(c);
	game.leave(1);
	EXPECT_EQ(avatarOfC, loaded->getAvatar(game.getPlayer(1)));
	EXPECT_EQ(c, avatarOfC->getPlayer());
}

TEST_F(GameLoadTest, FailedLoadLeavesNoLevelAndNoAvatar) {
	world->write(0);
	Game game(testRuntime, (char*)"LEVEL0.005", 0);
	std::unique_ptr<Level> loaded(new Level(testRuntime, &game));
	EXPECT_EQ(ERR_FILE, game.loadLevel((char*)"LEVEL0.099", false, loaded));
	EXPECT_FALSE(loaded);
	// Avatars live in their level: none is left to be played.
	EXPECT_EQ(NULL, game.getCurrentLevel());
	EXPECT_EQ(0, game.getCheckX());

	// A quit on the loading screen stops before the level is read.
	pushQuit();
	EXPECT_EQ(ERR_QUIT, game.loadLevel((char*)world->levelName(0).c_str(), false, loaded));
	EXPECT_FALSE(loaded);
	EXPECT_EQ(NULL, game.getCurrentLevel());
}

TEST_F(GameLoadTest, LocalPlayersDepthReachesTheFrameView) {
	world->level->waterLevel = 100;
	std::string name = world->write(0);
	OpenGame game;
	std::unique_ptr<Level> loaded;
	ASSERT_EQ(0, game.loadLevel((char*)name.c_str(), false, loaded));
	// The player stands at row 5 (y 160); the surface is at 100 - 8.
	FrameView view = loaded->getFrameView();
	EXPECT_TRUE(view.hasWaterDepth);
	// The depth is measured down from the surface: 160 - 92 = 68 pixels, in fixed point.
	EXPECT_EQ(ITOF(160 - 92), view.waterDepth);
	// Without a local player the level knows no depth.
	game.leave(0);
	EXPECT_FALSE(loaded->getFrameView().hasWaterDepth);
}

} // namespace
