// The whole program on the demo data: the specific-level prompt of the game
// menu suggests castle1.nxl; played holding right, it reaches its end sign,
// shows the tally and goes on to its next level.

#include "startup.h"

#include "clock.h"
#include "replay/framefeed.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/programrun.h"
#include "harness/screenruntime.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The levels' ends as the game reports them.
class LevelEnds : public FrameWatcher {
	public:
		std::vector<std::pair<int, std::string>> ends; // result, next ("-": none)
		void frameShown(int) override {}
		void levelEnded(int, int result, const char* next) override {
			ends.push_back(std::make_pair(result, std::string(next ? next : "-")));
		}
};

class CastleProgram : public ProgramTest {
	protected:
		CastleProgram() : ProgramTest("castle1.nxl") {}
};

TEST_F(CastleProgram, PlaysFromTheSpecificLevelPromptToItsNextLevel) {
	LevelEnds watcher;
	screenTestRuntime().feed.setFrameWatcher(&watcher);
	{
		InputScript script;
		script.frames(5).key(SDLK_ESCAPE).frames(5);          // start-up scene
		script.keys({SDLK_RETURN, SDLK_RETURN, SDLK_UP});     // new game, single player, specific level
		script.keys({SDLK_RETURN, SDLK_RETURN, SDLK_RETURN}); // the prompt as suggested, easy
		script.then([] { pushKey(SDLK_RIGHT, true); }).frames(1500);
		std::string out, err;
		int status = runProgram({demoDataDir()}, out, err);
		EXPECT_EQ(0, status) << err;
		EXPECT_EQ(out.find("Damaged"), std::string::npos) << out;
		EXPECT_EQ(err.find("Damaged"), std::string::npos) << err;
	}
	screenTestRuntime().feed.resetFrameFeed();
	ASSERT_FALSE(watcher.ends.empty());
	// Completed, on to the demo's first level (then left by closing the window).
	EXPECT_EQ(1, watcher.ends[0].first);
	EXPECT_EQ("LEVEL0.000", watcher.ends[0].second);
}

std::string fileText(const std::string& path) {
	std::vector<unsigned char> bytes = readBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

int runOnDemoData(std::vector<std::string> options) {
	std::vector<std::string> args = {demoDataDir()};
	args.insert(args.end(), options.begin(), options.end());
	std::string out, err;
	int status = runProgram(args, out, err);
	EXPECT_EQ(err.find("Damaged"), std::string::npos) << err;
	return status;
}

TEST_F(CastleProgram, ARecordedRunDumpsTheLevelAndReplaysIdentically) {
	{
		InputScript script;
		script.then([] { pushKey(SDLK_RIGHT, true); }).frames(1200);
		ASSERT_EQ(0, runOnDemoData({"--level=castle1.nxl", "--record=run.txt", "--dump=live.jsonl"}));
	}
	std::string live = fileText("live.jsonl");
	size_t playing = live.find("\"screen\":\"nvxlevel\",\"levelFile\":\"castle1.nxl\",\"ticks\":");
	ASSERT_NE(playing, std::string::npos) << live.substr(0, 1000);
	size_t end = live.find("\"stage\":2", playing);
	ASSERT_NE(end, std::string::npos);
	EXPECT_NE(live.find("\"gems\":[2,1,1,0]", end), std::string::npos);
	EXPECT_NE(live.find("\"screen\":\"loading\",\"levelFile\":\"LEVEL0.000\"", end), std::string::npos);
	ASSERT_EQ(0, runOnDemoData({"--replay=run.txt", "--dump=replay.jsonl"}));
	EXPECT_EQ(fileText("replay.jsonl"), live);
}

} // namespace
