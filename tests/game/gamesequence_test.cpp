// The level sequence with real level files: worlds on planets (the planet
// screen once for each new planet), a lost life again from the checkpoint
// with the players placed there, game over, bonus-map names and second-format
// names.

#include "game/game.h"

#include "clock.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "records/levelname.h"
#include "replay/dumpsource.h"
#include "replay/framefeed.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

// Which screens the game showed, by the level they belong to.
class ScreenLog : public FrameWatcher {
	public:
		Game* game = NULL;
		std::vector<int> planets; // levels begun when each planet screen started
		std::string last;
		void frameShown(int) override {
			DumpSource* source = game->getRuntime().feed.dumpSources().get();
			std::string screen = source ? source->getScreen() : "none";
			if (screen == "planet" && last != "planet") planets.push_back(game->getLevelsBegun());
			last = screen;
		}
		void levelEnded(int, int, const char*) override { last = ""; }
};

// Each loaded level ends at once as the script says, with the level's own
// state there to look at.
class SequenceGame : public Game {
	public:
		struct Run {
				std::string file;
				int avatarCellX, avatarCellY;
		};
		std::vector<Run> runs;
		std::function<int(SequenceGame&, Level*)> script;
		std::vector<std::string> bonusStages;
		std::vector<int> bonusResults;

		SequenceGame(const std::string& first) : Game(testRuntime, (char*)first.c_str(), 0) {}
		using Game::setLevel;

	protected:
		int runLevel(Level* playing) override {
			LevelPlayer* avatar = playing->getAvatar(getLocalPlayer());
			runs.push_back({getLevelFile(), FTOI(avatar->getX()) / 32, FTOI(avatar->getY()) / 32});
			return script(*this, playing);
		}
		int playBonusStage(char* fileName) override {
			bonusStages.push_back(fileName);
			if (bonusStages.size() > bonusResults.size()) return ERR_QUIT;
			return bonusResults[bonusStages.size() - 1];
		}
};

class GameSequence : public ScreenDirTest {
	protected:
		ScreenLog screens;
		void SetUp() override {
			ScreenDirTest::SetUp();
			testRuntime.feed.setFrameWatcher(&screens);
		}
		void TearDown() override {
			testRuntime.feed.resetFrameFeed();
			ScreenDirTest::TearDown();
		}
		// Level `digit` of `world`, whose planet file holds planet `planetId`.
		std::string writeLevel(int digit, int world, int planetId) {
			LevelWorld files(dir);
			files.world = world;
			files.level->worldNum = world;
			files.planet.id = planetId;
			return files.write(digit);
		}
};

TEST_F(GameSequence, APlanetScreenForEachNewPlanetAndNoneOnAReplay) {
	// Worlds 5 and 6 lie on one planet, world 7 on another.
	std::vector<std::string> order = {writeLevel(0, 5, 5), writeLevel(1, 5, 5), writeLevel(0, 6, 5),
		writeLevel(0, 7, 7), writeLevel(1, 7, 7), writeLevel(2, 5, 5)};
	SequenceGame game(order[0]);
	screens.game = &game;
	size_t next = 1;
	bool lost = false;
	game.script = [&](SequenceGame& g, Level*) {
		// One life lost on the second level of world 7.
		if (next == 5 && !lost) {
			lost = true;
			g.getLocalPlayer()->loseLife();
			return 2;
		}
		g.setLevel(next < order.size() ? (char*)order[next++].c_str() : NULL);
		return 1;
	};
	EXPECT_EQ(0, game.play());
	ASSERT_EQ(7u, game.runs.size());
	EXPECT_EQ(order[4], game.runs[5].file);
	// Levels begun: 1 (planet 5), 4 (planet 7), 7 (planet 5 again).
	EXPECT_EQ(std::vector<int>({1, 4, 7}), screens.planets);
}

// A world without a planet file (a custom level's) has no planet screen and
// the generic name on its loading screen; looking for the file is no failure.
TEST_F(GameSequence, AWorldWithoutAPlanetFileIsNoFailure) {
	LevelWorld files(dir);
	files.withPlanet = false;
	std::string level = files.write(0);
	SequenceGame game(level);
	screens.game = &game;
	game.script = [](SequenceGame& g, Level*) {
		g.setLevel(NULL);
		return 1;
	};
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	EXPECT_EQ(0, game.play());
	std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
	EXPECT_EQ(1u, game.runs.size());
	EXPECT_TRUE(screens.planets.empty());
	EXPECT_EQ(said.find("Could not open file"), std::string::npos) << said;
	char name[PLANET_NAME_MAX];
	readPlanetNameFor(game.getRuntime().searchPath, level.c_str(), name);
	EXPECT_STREQ(name, "CUSTOM");
}

TEST_F(GameSequence, ALostLifeStartsAgainAtTheCheckpointAndTheLastOneEndsTheGame) {
	std::string first = writeLevel(0, 5, 5);
	std::string second = writeLevel(1, 5, 5);
	SequenceGame game(first);
	screens.game = &game;
	game.script = [&](SequenceGame& g, Level*) {
		if (g.runs.size() == 1) {
			g.setLevel((char*)second.c_str());
			return 1;
		}
		// A checkpoint taken, then the player dies.
		g.setCheckpoint(9, 2);
		g.getLocalPlayer()->loseLife();
		return 2;
	};
	EXPECT_EQ(0, game.play());
	// The second level three times: from its start, then twice from the
	// checkpoint; the third death was the last life.
	ASSERT_EQ(4u, game.runs.size());
	// The start cell (3, 5): the feet at the top of the cell below the
	// stored row; a checkpoint's cell the same way.
	EXPECT_EQ(3, game.runs[1].avatarCellX);
	EXPECT_EQ(5, game.runs[1].avatarCellY);
	for (int i = 2; i < 4; i++) {
		EXPECT_EQ(second, game.runs[i].file);
		EXPECT_EQ(9, game.runs[i].avatarCellX) << i;
		EXPECT_EQ(2, game.runs[i].avatarCellY) << i;
	}
	EXPECT_EQ(0, game.getLocalPlayer()->getLives());
}

TEST_F(GameSequence, BonusMapsFollowOneAnotherUntilTheLast) {
	for (const char* name : {"bonusmap.006", "bonusmap.007", "bonusmap.100"}) writeBytes(dir + "/" + name, {0});
	// Won, lost (the same map again), won, won: BONUSMAP.008 does not exist,
	// so the game ends normally.
	SequenceGame game("bonusmap.005");
	game.bonusResults = {1, 2, 1, 1};
	EXPECT_EQ(0, game.play());
	EXPECT_EQ(std::vector<std::string>({"bonusmap.005", "BONUSMAP.006", "BONUSMAP.006", "BONUSMAP.007"}),
		game.bonusStages);
	EXPECT_TRUE(game.runs.empty());

	SequenceGame fromMenu("BONUSMAP.099");
	fromMenu.bonusResults = {1, 0};
	EXPECT_EQ(0, fromMenu.play());
	EXPECT_EQ(std::vector<std::string>({"BONUSMAP.099", "BONUSMAP.100"}), fromMenu.bonusStages);

	SequenceGame failing("BonusMap.001");
	failing.bonusResults = {ERR_FILE};
	EXPECT_EQ(ERR_FILE, failing.play());
}

TEST(LevelName, KindsAndBonusNumbers) {
	EXPECT_TRUE(isBonusMapName("bonusmap.005"));
	EXPECT_TRUE(isBonusMapName("BONUSMAPX"));
	EXPECT_FALSE(isBonusMapName("BONUSMA"));
	EXPECT_FALSE(isBonusMapName("LEVEL0.000"));
	EXPECT_TRUE(isNvxLevelName("castle1.NXL"));
	EXPECT_FALSE(isNvxLevelName("nxl"));
	EXPECT_FALSE(isNvxLevelName("castle1.nxb"));
	struct Case {
			const char* name;
			int number;
	} cases[] = {
		{"BONUSMAP.001", 1},
		{"BONUSMAP.123", 123},
		{"BONUSMAP.7", 7},
		{"BONUSMAP", -1},
		{"BONUSMAP.", -1},
		{"BONUSMAP.0A1", -1},
		{"BONUS.MAP.042", 42},
		{"BONUSMAP.99999999999999", 1000},
	};
	for (const Case& c : cases) EXPECT_EQ(c.number, bonusMapNumber(c.name)) << c.name;
	// No map after 999, whatever exists.
	EXPECT_EQ(NULL, nextBonusMap(SearchPath(), "BONUSMAP.999"));
	EXPECT_EQ(NULL, nextBonusMap(SearchPath(), "BONUSMAP"));
}

TEST_F(GameSequence, SecondFormatLevelsAreRefusedWithALogLine) {
	SequenceGame game("CASTLE1.NXL");
	testing::internal::CaptureStdout();
	EXPECT_EQ(ERR_FILE, game.play());
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, out.find("CASTLE1.NXL")) << out;
}

} // namespace
