// The whole program on the demo data: a game started from the command line,
// recorded, then replayed and timed from the recording.

#include "startup.h"

#include "clock.h"
#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "level/level.h"
#include "level/levelfile.h"

#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/programrun.h"
#include "harness/smalldisk.h"
#include "harness/toolrun.h"

#include <SDL.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string fileText(const std::string& path) {
	std::vector<unsigned char> bytes = readBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

class ReplayProgram : public ProgramTest {
	protected:
		std::string out, err;
		int run(std::vector<std::string> options) {
			std::vector<std::string> args = {demoDataDir()};
			args.insert(args.end(), options.begin(), options.end());
			return runProgram(args, out, err);
		}
};

TEST_F(ReplayProgram, ARecordedGameReplaysAndTimesIdentically) {
	{
		InputScript script;
		// Past the planet screen, a few moves, the pause menu.
		script.frames(5).key(SDLK_ESCAPE).frames(10).key(SDLK_RIGHT).key(SDLK_SPACE).frames(5).key(SDLK_ESCAPE).frames(40);
		ASSERT_EQ(run({"--level=LEVEL0.000", "--difficulty=2", "--record=run.txt", "--dump=live.jsonl", "--snap=2,60"}),
			0)
			<< err;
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
				  &ms, &fps),
		3)
		<< out;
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

// A recording whose canvas is not the configured one: the display is made
// again at its end, after the level and its palette are gone.
TEST_F(ReplayProgram, AReplayOnAnotherCanvasEndsCleanly) {
	std::string text = "quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 1\ncanvas 640 480\n";
	for (int frame = 0; frame < 300; frame++) text += frame % 50 < 25 ? "16 0008\n" : "16 0018\n";
	writeBytes(dir + "/wide.txt", std::vector<unsigned char>(text.begin(), text.end()));
	EXPECT_EQ(run({"--timedemo=wide.txt"}), 0) << err;
	EXPECT_EQ(run({"--replay=wide.txt"}), 0) << err;
}

// Outputs that cannot be written whole fail the run and leave no file.
TEST_F(ReplayProgram, OutputsThatCannotBeWrittenFailTheRunAndLeaveNothing) {
	SMALL_DISK(disk, 65536);
	ASSERT_EQ(chdir(disk.path().c_str()), 0);
	ASSERT_TRUE(disk.leave("filler", 0));
	struct {
			const char* option;
			const char* file;
	} cases[] = {
		{"--record=run.txt", "run.txt"},
		{"--snap=2", "snap-2.png"},
		{"--dump=run.jsonl", "run.jsonl"},
	};
	for (const auto& c : cases) {
		InputScript script;
		script.frames(5).key(SDLK_ESCAPE).frames(30);
		EXPECT_EQ(run({"--level=LEVEL0.000", c.option}), 1) << c.option << ": " << err;
		EXPECT_NE(err.find(c.file), std::string::npos) << err;
		EXPECT_EQ(access(c.file, F_OK), -1) << c.file << " was left behind";
	}
	EXPECT_EQ(filesIn(disk.path()), std::vector<std::string>({"filler"}));
	ASSERT_EQ(chdir(dir.c_str()), 0);
}

// A recording that cannot even be created is the one fault said: the level
// itself was fine.
TEST_F(ReplayProgram, ARecordingThatCannotBeCreatedIsTheOnlyFaultSaid) {
	EXPECT_EQ(run({"--level=LEVEL0.000", "--record=no/such/folder/run.txt"}), 1) << err;
	EXPECT_NE(err.find("Could not create the recording: no/such/folder/run.txt"), std::string::npos) << err;
	EXPECT_EQ(err.find("could not be played"), std::string::npos) << err;
}

// A run that reaches the end of the meadow in a data folder without the lake:
// the game ends there as after an episode's last level, and the log names the
// missing level, not the first one.
TEST_F(ReplayProgram, AMissingNextLevelIsNamed) {
	std::string data = dir + "/data";
	ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
	DIR* demo = opendir(demoDataDir().c_str());
	ASSERT_TRUE(demo);
	while (dirent* entry = readdir(demo)) {
		std::string name = entry->d_name;
		if (name[0] == '.' || name == "level1.000") continue;
		writeBytes(data + "/" + name, readBytes(demoDataDir() + "/" + name));
	}
	closedir(demo);
	std::string text = "quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 0\ncanvas 320 200\n";
	for (int frame = 0; frame < 41; frame++) text += frame == 20 ? "16 0100\n" : "16 0000\n";
	for (int frame = 0; frame < 2400; frame++) text += frame % 40 < 20 ? "16 0018\n" : "16 0008\n";
	writeBytes(dir + "/run.txt", std::vector<unsigned char>(text.begin(), text.end()));
	std::string out, err;
	int status = runProgram({data, "--timedemo=run.txt"}, out, err);
	std::string said = out + err;
	EXPECT_EQ(status, 0);
	EXPECT_NE(said.find("The next level cannot be opened; the episode ends here: LEVEL1.000"), std::string::npos)
		<< said;
	EXPECT_EQ(said.find("LEVEL0.000"), std::string::npos) << said;
	EXPECT_EQ(said.find("Could not open file"), std::string::npos) << said;
}

// The meadow as the last level of an episode, its exit two cells from the
// start: run into it with the right key held throughout, and the episode's
// closing scene plays to its end (the held key turns no page), then the
// program ends. Replayed and timed, the recording shows the same ending.
TEST_F(ReplayProgram, AnEpisodeEndPlaysItsSceneToTheEnd) {
	std::vector<unsigned char> bytes = readBytes(demoDataDir() + "/level0.000");
	ByteReader file(bytes.data(), bytes.size(), "level0.000");
	std::unique_ptr<LevelFile> level = readLevelFile(file, -1);
	ASSERT_TRUE(level);
	for (int column = 0; column < LEVEL_COLUMNS; column++) {
		for (int row = 0; row < LEVEL_ROWS; row++) {
			int event = level->event(column, row);
			if (event && level->eventSet[event][E_MODIFIER] == 27) {
				level->setEvent(level->startColumn + 2, level->startRow() - 1, (unsigned char)event);
				level->setEvent(column, row, 0);
			}
		}
	}
	level->nextLevel = LEVEL_EPISODE_END;
	level->sceneFile = "EPISODE.0SC";
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeLevelFile(*level, out, error)) << error;
	writeBytes(dir + "/level0.000", out.bytes);

	{
		InputScript script;
		script.frames(5).key(SDLK_ESCAPE).then([] { pushKey(SDLK_RIGHT, true); }).frames(20000);
		ASSERT_EQ(run({"--level=LEVEL0.000", "--record=end.txt", "--dump=live.jsonl"}), 0) << err;
	}
	std::string live = fileText("live.jsonl");
	size_t first = live.find("\"screen\":\"scene\"");
	ASSERT_NE(first, std::string::npos) << live.substr(live.size() > 2000 ? live.size() - 2000 : 0);
	size_t end = live.find("\"result\":1,\"next\":null", first);
	ASSERT_NE(end, std::string::npos);
	int sceneFrames = 0;
	for (size_t at = first; (at = live.find("\"screen\":\"scene\"", at)) < end; at++) sceneFrames++;
	// Its one page of 4 seconds, in frames of at most 40 ms.
	EXPECT_GT(sceneFrames, 100);
	// The right key was held to the end.
	std::string recording = fileText("end.txt");
	EXPECT_EQ(recording.rfind("0008\n"), recording.size() - 5);

	ASSERT_EQ(run({"--replay=end.txt", "--dump=replay.jsonl"}), 0) << err;
	EXPECT_EQ(fileText("replay.jsonl"), live);
	ASSERT_EQ(run({"--timedemo=end.txt", "--dump=timedemo.jsonl"}), 0) << err;
	EXPECT_EQ(fileText("timedemo.jsonl"), live);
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
			const char* held;  // from the first frame of the level on
			bool planet;       // a planet screen comes first (escape ends it)
			const char* speed; // the first player's field that grows
			int gainPerMs;     // per millisecond of the step, from rest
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

// A replay shows the hero in the recorded colours; a recording without them
// (as older ones are) in the default colours.
TEST_F(ReplayProgram, AReplayWearsTheRecordedColours) {
	std::vector<std::string> snaps;
	for (const char* colours : {"colours 4 3 2 8\n", "", "colours 3 6 12 4\n"}) {
		std::string text = std::string("quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 1\ncanvas 320 200\n") + colours;
		text += "16 0000\n16 0000\n16 0200\n";
		for (int frame = 0; frame < 30; frame++) text += "16 0000\n";
		writeBytes(dir + "/run.txt", std::vector<unsigned char>(text.begin(), text.end()));
		ASSERT_EQ(run({"--timedemo=run.txt", "--snap=30"}), 0) << err;
		snaps.push_back(fileText("snap-30.png"));
		ASSERT_FALSE(snaps.back().empty());
	}
	EXPECT_EQ(snaps[0], snaps[1]);
	EXPECT_NE(snaps[0], snaps[2]);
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
