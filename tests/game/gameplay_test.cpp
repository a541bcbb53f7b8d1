// The level sequence: next level by name, a lost life again from the
// checkpoint while lives remain, and every other result passed up.

#include "harness/screenruntime.h"

#include "game/game.h"

#include "player/player.h"
#include "replay/framefeed.h"
#include "runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

// What a level does as it ends, in place of playing it.
struct Outcome {
		int result;
		const char* next; // for result 1: the level it names (NULL: the last one)
};

class ScriptedGame : public Game {
	public:
		std::vector<Outcome> outcomes;
		std::vector<std::pair<std::string, bool>> played; // file, from the checkpoint

		ScriptedGame(std::vector<Outcome> script) : Game(testRuntime, (char*)"LEVEL0.000", 1), outcomes(script) {}

	protected:
		int playLevel(char* fileName, bool checkpoint, int&) override {
			played.push_back(std::make_pair(std::string(fileName), checkpoint));
			if (played.size() > outcomes.size()) return ERR_QUIT;
			Outcome outcome = outcomes[played.size() - 1];
			if (outcome.result == 1) setLevel((char*)outcome.next);
			if (outcome.result == 2) getLocalPlayer()->loseLife();
			return outcome.result;
		}
};

class LevelEnds : public FrameWatcher {
	public:
		std::vector<std::pair<int, std::string>> ends; // result, next ("-": none)
		void frameShown(int) override {}
		void levelEnded(int, int result, const char* next) override {
			ends.push_back(std::make_pair(result, std::string(next ? next : "-")));
		}
};

class GamePlay : public ::testing::Test {
	protected:
		LevelEnds watcher;
		void SetUp() override { testRuntime.feed.setFrameWatcher(&watcher); }
		void TearDown() override { testRuntime.feed.resetFrameFeed(); }
};

typedef std::vector<std::pair<std::string, bool>> Played;
typedef std::vector<std::pair<int, std::string>> Ends;

TEST_F(GamePlay, NextLevelsByNameAndALostLifeFromTheCheckpoint) {
	ScriptedGame game({{1, "LEVEL0.001"}, {2, NULL}, {1, "LEVEL1.002"}, {1, NULL}});
	EXPECT_EQ(game.play(), 0);
	EXPECT_EQ(game.played, (Played{{"LEVEL0.000", false}, {"LEVEL0.001", false}, {"LEVEL0.001", true}, {"LEVEL1.002", false}}));
	EXPECT_EQ(game.getLocalPlayer()->getLives(), 2);
	EXPECT_EQ(watcher.ends, (Ends{{1, "LEVEL0.001"}, {2, "LEVEL0.001"}, {1, "LEVEL1.002"}, {1, "-"}}));
}

TEST_F(GamePlay, TheLastLifeLostEndsTheGame) {
	ScriptedGame game({{2, NULL}, {2, NULL}, {2, NULL}, {1, "LEVEL0.001"}});
	EXPECT_EQ(game.play(), 0);
	EXPECT_EQ(game.played.size(), 3u);
	EXPECT_TRUE(game.played[1].second && game.played[2].second);
	EXPECT_EQ(game.getLocalPlayer()->getLives(), 0);
	EXPECT_EQ(watcher.ends.back(), std::make_pair(2, std::string("-")));
}

TEST_F(GamePlay, OtherResultsArePassedUp) {
	for (int result : {0, (int)ERR_QUIT, (int)ERR_FILE, (int)ERR_DATA}) {
		ScriptedGame game({{1, "LEVEL0.001"}, {result, NULL}});
		EXPECT_EQ(game.play(), result);
		EXPECT_EQ(game.played.size(), 2u);
	}
	EXPECT_EQ(watcher.ends.back(), std::make_pair((int)ERR_DATA, std::string("-")));
}

} // namespace
