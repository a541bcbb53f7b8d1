// The whole program on the demo data: a game started from the command line,
// recorded, then replayed and timed from the recording.

#include "startup.h"

#include "clock.h"

#include "harness/harness.h"
#include "harness/inputscript.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string demoDir() {
#ifdef QUILLBOX_DEMO_DIR
	if (*QUILLBOX_DEMO_DIR) return QUILLBOX_DEMO_DIR;
#endif
	std::string binary = QUILLBOX_GAME_BINARY;
	return binary.substr(0, binary.rfind('/')) + "/demo-data";
}

std::string fileText(const std::string& path) {
	std::vector<unsigned char> bytes = readBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

class ReplayProgram : public ::testing::Test {
	protected:
		std::string dir;
		char previous[4096];
		std::string out, err;
		void SetUp() override {
			if (access((demoDir() + "/menu.000").c_str(), R_OK) != 0) GTEST_SKIP() << "no demo data in " << demoDir();
			dir = makeTempDir();
			ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
			ASSERT_EQ(chdir(dir.c_str()), 0);
			useManualClock(1000);
		}
		void TearDown() override {
			useSystemClock();
			if (!dir.empty() && chdir(previous)) {
			}
		}
		int run(std::vector<std::string> options) {
			std::vector<std::string> args = {"quillbox", demoDir()};
			args.insert(args.end(), options.begin(), options.end());
			std::vector<char*> argv;
			for (std::string& arg : args) argv.push_back(&arg[0]);
			testing::internal::CaptureStdout();
			testing::internal::CaptureStderr();
			int status = runMain((int)argv.size(), argv.data());
			out = testing::internal::GetCapturedStdout();
			err = testing::internal::GetCapturedStderr();
			return status;
		}
};

TEST_F(ReplayProgram, ARecordedGameReplaysAndTimesIdentically) {
	{
		InputScript script;
		// Past the planet screen, a few moves, the pause menu.
		script.frames(5).key(SDLK_ESCAPE).frames(10).key(SDLK_RIGHT).key(SDLK_SPACE).frames(5).key(SDLK_ESCAPE).frames(40);
		ASSERT_EQ(run({"--level=LEVEL0.000", "--difficulty=2", "--record=run.txt", "--dump=live.jsonl", "--snap=2,60"}),
			0) << err;
	}
	std::string recording = fileText("run.txt");
	EXPECT_EQ(recording.find("quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 2\ncanvas 320 200\ncolours 4 3 2 8\n"), 0u)
		<< recording;
	std::string live = fileText("live.jsonl");
	ASSERT_NE(live.find("{\"frame\":1,\"screen\":\"loading\",\"levelFile\":\"LEVEL0.000\",\"game\":{\"levels\":1,"), std::string::npos)
		<< live;
	ASSERT_NE(live.find("\"result\":"), std::string::npos) << live;
	ASSERT_NE(live.find("{\"frame\":60,\"screen\":\"level\",\"levelFile\":\"LEVEL0.000\",\"ticks\":"), std::string::npos)
		<< live;
	EXPECT_NE(live.find("\"players\":[{\"x\":"), std::string::npos) << live;
	std::string liveSnap = fileText("snap-60.png");
	ASSERT_FALSE(liveSnap.empty());
	ASSERT_EQ(rename("snap-60.png", "live-60.png"), 0);

	ASSERT_EQ(run({"--replay=run.txt", "--dump=replay.jsonl", "--snap=60"}), 0) << err;
	EXPECT_EQ(fileText("replay.jsonl"), live);
	EXPECT_EQ(fileText("snap-60.png"), liveSnap);

	ASSERT_EQ(run({"--timedemo=run.txt", "--dump=timedemo.jsonl"}), 0) << err;
	EXPECT_EQ(fileText("timedemo.jsonl"), live);
	int frames = 0, ms = -1;
	double fps = -1;
	ASSERT_NE(out.find(" frames in "), std::string::npos) << out;
	ASSERT_EQ(sscanf(out.c_str() + out.rfind('\n', out.find(" frames in ")) + 1, "%d frames in %d ms (%lf fps)", &frames,
		&ms, &fps), 3) << out;
	int lastFrame = 0;
	sscanf(live.c_str() + live.rfind("{\"frame\":"), "{\"frame\":%d", &lastFrame);
	EXPECT_EQ(frames, lastFrame);
}

// A game on the bonus map, played live with turns and runs, replays to the
// same dump and the same picture.
TEST_F(ReplayProgram, ABonusStageRecordedLiveReplaysIdentically) {
	{
		InputScript script;
		script.frames(5);
		for (int i = 0; i < 6; i++) script.key(SDLK_UP).frames(3).key(i % 2 ? SDLK_LEFT : SDLK_RIGHT).frames(4);
		script.frames(30);
		ASSERT_EQ(run({"--level=BONUSMAP.000", "--record=bonus.txt", "--dump=live.jsonl", "--snap=60"}), 0) << err;
	}
	std::string live = fileText("live.jsonl");
	ASSERT_NE(live.find("\"screen\":\"bonus\""), std::string::npos) << live.substr(0, 2000);
	// The runs and turns moved the player.
	EXPECT_NE(atoi(live.c_str() + live.find("\"x\":") + 4), atoi(live.c_str() + live.rfind("\"x\":") + 4));
	std::string liveSnap = fileText("snap-60.png");
	ASSERT_FALSE(liveSnap.empty());
	ASSERT_EQ(rename("snap-60.png", "live-60.png"), 0);

	ASSERT_EQ(run({"--replay=bonus.txt", "--dump=replay.jsonl", "--snap=60"}), 0) << err;
	EXPECT_EQ(fileText("replay.jsonl"), live);
	EXPECT_EQ(fileText("snap-60.png"), liveSnap);
}

// A newcomer's run through the meadow: run right, jumping in a steady rhythm,
// past the planet screen, items and enemies, to the exit sign; the tally
// counts and the game goes on to the lake.
TEST_F(ReplayProgram, TheFirstDemoLevelIsPlayedToItsExit) {
	std::string text = "quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 0\ncanvas 320 200\n";
	for (int frame = 0; frame < 41; frame++) text += frame == 20 ? "16 0100\n" : "16 0000\n";
	for (int frame = 0; frame < 2400; frame++) text += frame % 40 < 20 ? "16 0018\n" : "16 0008\n";
	writeBytes(dir + "/run.txt", std::vector<unsigned char>(text.begin(), text.end()));
	ASSERT_EQ(run({"--timedemo=run.txt", "--dump=run.jsonl"}), 0) << err;

	std::string dump = fileText("run.jsonl");
	size_t end = dump.find("\"result\":1,\"next\":\"LEVEL1.000\"");
	ASSERT_NE(end, std::string::npos) << dump.substr(dump.size() > 2000 ? dump.size() - 2000 : 0);
	// Before the hand-over: the tally ran (the level's end stage) and the
	// run scored.
	std::string played = dump.substr(0, end);
	EXPECT_NE(played.find("\"stage\":2"), std::string::npos);
	size_t score = played.rfind("\"score\":");
	ASSERT_NE(score, std::string::npos);
	EXPECT_GT(atoi(played.c_str() + score + 8), 1000);
	// The lake is loaded next.
	EXPECT_NE(dump.find("\"screen\":\"loading\",\"levelFile\":\"LEVEL1.000\"", end), std::string::npos);
}

// The number after "name": in a dump line, from `from` on (-1: none).
long long dumpNumber(const std::string& line, const std::string& name, size_t from = 0) {
	size_t at = line.find("\"" + name + "\":", from);
	return at == std::string::npos ? -1 : atoll(line.c_str() + at + name.size() + 3);
}

// With frames of F ms every level kind makes its first step at level time F,
// F ms long, and the next one F ms later: a speed gained from rest by holding
// a key tells how long the step was.
TEST_F(ReplayProgram, EveryLevelKindStepsFirstWithItsFirstFrameAndAsLong) {
	struct Case {
		const char* level;
		const char* screen;
		const char* held;     // from the first frame of the level on
		bool planet;          // a planet screen comes first (escape ends it)
		const char* speed;    // the first player's field that grows
		int gainPerMs;        // per millisecond of the step, from rest
	} cases[] = {
		{"LEVEL0.000", "level", "0008", true, "dx", 500},
		{"BONUSMAP.000", "bonus", "0001", false, "speed", 100},
		{"castle1.nxl", "nvxlevel", "0008", false, "dx", 500},
	};
	for (const Case& c : cases) {
		for (int f : {16, 20}) {
			SCOPED_TRACE(std::string(c.level) + " at " + std::to_string(f) + " ms");
			std::string text = std::string("quillbox-replay 1\nlevel ") + c.level + "\ndifficulty 1\ncanvas 320 200\n";
			std::string ms = std::to_string(f);
			if (c.planet) text += ms + " 0000\n" + ms + " 0000\n" + ms + " 0200\n";
			for (int i = 0; i < 8; i++) text += ms + " " + c.held + "\n";
			writeBytes(dir + "/first.txt", std::vector<unsigned char>(text.begin(), text.end()));
			ASSERT_EQ(run({"--timedemo=first.txt", "--dump=first.jsonl"}), 0) << err;

			std::vector<std::string> frames;
			std::string dump = fileText("first.jsonl");
			for (size_t at = 0; at < dump.size();) {
				size_t end = dump.find('\n', at);
				if (end == std::string::npos) end = dump.size();
				std::string line = dump.substr(at, end - at);
				if (line.find(std::string("\"screen\":\"") + c.screen + "\"") != std::string::npos) frames.push_back(line);
				at = end + 1;
			}
			ASSERT_GE(frames.size(), 4u) << dump;
			// The level as it begins, then as each step left it.
			EXPECT_EQ(16, dumpNumber(frames[0], "ticks")) << frames[0];
			EXPECT_EQ(0, dumpNumber(frames[0], c.speed, frames[0].find("\"players\""))) << frames[0];
			for (int step = 1; step <= 3; step++) {
				const std::string& line = frames[step];
				EXPECT_EQ(step * f, dumpNumber(line, "ticks")) << line;
				EXPECT_EQ(step * f * c.gainPerMs, dumpNumber(line, c.speed, line.find("\"players\""))) << line;
			}
		}
	}
}

TEST_F(ReplayProgram, BadOptionsAndRecordingsEndWithAMessage) {
	EXPECT_EQ(run({"--difficulty=9", "--level=LEVEL0.000"}), 2);
	EXPECT_NE(err.find("--difficulty=9"), std::string::npos) << err;

	EXPECT_EQ(run({"--replay=missing.txt"}), 1);
	EXPECT_NE(err.find("missing.txt: cannot be opened"), std::string::npos) << err;

	std::string text = "quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 1\ncanvas 320 200\n16 0000\n16 nonsense\n";
	writeBytes(dir + "/bad.txt", std::vector<unsigned char>(text.begin(), text.end()));
	EXPECT_EQ(run({"--timedemo=bad.txt"}), 1);
	EXPECT_NE(err.find("bad.txt:6: "), std::string::npos) << err;

	// A level that is nowhere to be found is told before any window opens.
	EXPECT_EQ(run({"--level=NOSUCH.LEV"}), 1);
	EXPECT_NE(err.find("Cannot find the game's data: NOSUCH.LEV"), std::string::npos) << err;
}

} // namespace
