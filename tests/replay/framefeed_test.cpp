// The frame seam of runtime.loop(): a recording holds each frame's time and held
// controls, and its replay gives the screens exactly the same clock, held
// states and one-shot presses as the recorded keys did.

#include "replay/framefeed.h"

#include "clock.h"
#include "io/controls.h"
#include "replay/recording.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/testruntime.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

class FrameFeedTest : public RuntimeTest {
	protected:
		std::string dir;
		void SetUp() override {
			RuntimeTest::SetUp();
			dir = makeTempDir();
		}
};

// One frame of a scripted run: the milliseconds before it and the keys
// pressed (+) and let go (-) just before it.
struct ScriptFrame {
		unsigned int ms;
		std::vector<int> keys;
};

// What a screen sees in one frame.
struct Seen {
		unsigned int sinceStart;
		bool enter, jump, swim, left, right;
		bool enterPress;
		bool operator==(const Seen& o) const {
			return sinceStart == o.sinceStart && enter == o.enter && jump == o.jump && swim == o.swim &&
				left == o.left && right == o.right && enterPress == o.enterPress;
		}
};

Seen look(Runtime& runtime, unsigned int start) {
	Seen seen;
	seen.sinceStart = runtime.clock.ticks - start;
	seen.enter = runtime.controls.getState(CTRL_ENTER);
	seen.jump = runtime.controls.getState(CTRL_JUMP);
	seen.swim = runtime.controls.getState(CTRL_SWIM);
	seen.left = runtime.controls.getState(CTRL_LEFT);
	seen.right = runtime.controls.getState(CTRL_RIGHT);
	seen.enterPress = runtime.controls.release(CTRL_ENTER); // the menus' one-shot reading
	return seen;
}

const std::vector<ScriptFrame> SCRIPT = {
	{16, {SDLK_RETURN}}, {16, {}}, {0, {}}, {100, {}}, {80, {}}, {30, {}}, // held Enter repeats after 200 ms
	{16, {-SDLK_RETURN, SDLK_SPACE}}, {1500, {SDLK_LEFT}}, {16, {-SDLK_SPACE}}, {5, {-SDLK_LEFT, SDLK_RETURN}},
	{16, {-SDLK_RETURN}}, {16, {}}, {16, {SDLK_RIGHT, -SDLK_RIGHT}}, {16, {}}, // a press let go before the frame
};

std::vector<Seen> playLive(Runtime& runtime, const std::string& recording) {
	runtime.feed.recordNextGame(recording.c_str());
	EXPECT_TRUE(runtime.feed.gameStarts("LEVEL0.005", 2));
	unsigned int start = runtime.clock.ticks;
	std::vector<Seen> seen;
	for (const ScriptFrame& frame : SCRIPT) {
		advanceTicks(frame.ms);
		for (int key : frame.keys) pushKey(key < 0 ? -key : key, key > 0);
		EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), 0);
		seen.push_back(look(runtime, start));
	}
	runtime.feed.gameEnds();
	return seen;
}

std::vector<Seen> replay(Runtime& runtime, const std::string& recording, bool timedemo) {
	RecordingReader reader;
	RecordingHeader header;
	EXPECT_TRUE(reader.open(recording.c_str(), header)) << reader.getError();
	EXPECT_STREQ(header.level, "LEVEL0.005");
	EXPECT_EQ(header.difficulty, 2);
	runtime.feed.feedFromRecording(&reader, timedemo);
	EXPECT_TRUE(runtime.feed.gameStarts(header.level, header.difficulty));
	unsigned int start = runtime.clock.ticks;
	std::vector<Seen> seen;
	// Keys pressed during a replay do not reach it.
	pushKey(SDLK_LEFT, true);
	while (runtime.loop(NORMAL_LOOP, NULL) == 0) seen.push_back(look(runtime, start));
	EXPECT_EQ(runtime.feed.getFrameCount(), (int)seen.size());
	runtime.feed.gameEnds();
	drainEvents();
	return seen;
}

TEST_F(FrameFeedTest, AReplayShowsTheScreensWhatTheRecordedKeysDid) {
	std::string path = dir + "/run.txt";
	unsigned char colours[4] = {7, 3, 2, 8};
	memcpy(runtime.character.colours, colours, 4);
	std::vector<Seen> live = playLive(runtime, path);
	ASSERT_EQ(live.size(), SCRIPT.size());
	// The recorded run itself: Enter once, again after 200 ms; space is jump
	// and swim; a frame takes at least 1 ms and at most 1000.
	EXPECT_TRUE(live[0].enter && live[0].enterPress);
	EXPECT_FALSE(live[4].enterPress);
	EXPECT_TRUE(live[5].enterPress);
	EXPECT_TRUE(live[6].jump && live[6].swim);
	EXPECT_EQ(live[2].sinceStart, 33u);
	EXPECT_EQ(live[3].sinceStart, 132u) << "the clock catches up after a 0 ms frame";
	EXPECT_EQ(live[7].sinceStart - live[6].sinceStart, 1000u);
	EXPECT_TRUE(live[12].right && !live[13].right) << "a press let go before the frame is seen once";

	std::vector<unsigned char> bytes = readBytes(path);
	std::string text(bytes.begin(), bytes.end());
	EXPECT_EQ(text.substr(0, text.find("16 ")),
		"quillbox-replay 1\nlevel LEVEL0.005\ndifficulty 2\ncanvas 320 200\ncolours 7 3 2 8\n");
	EXPECT_NE(text.find("\n16 0100\n16 0100\n1 0100\n99 0100\n80 0100\n30 0100\n16 0030\n1000 0034\n16 0004\n5 0100\n"
						"16 0000\n16 0000\n16 0008\n16 0000\n"),
		std::string::npos)
		<< text;

	unsigned int before = getTicks();
	EXPECT_TRUE(replay(runtime, path, false) == live);
	// Paced to the recorded times (on the test clock, the waits add up).
	EXPECT_EQ(getTicks() - before, live.back().sinceStart);

	before = getTicks();
	EXPECT_TRUE(replay(runtime, path, true) == live);
	EXPECT_EQ(getTicks(), before) << "a timedemo never waits";
	delayTicks(5);
	EXPECT_EQ(getTicks(), before + 5) << "waits are back after the timedemo";
}

TEST_F(FrameFeedTest, AFaultyLineEndsTheReplayWithItsMessage) {
	std::string path = dir + "/bad.txt";
	std::string text = "quillbox-replay 1\nlevel L\ndifficulty 1\ncanvas 320 200\n16 0000\n16 0000\n16 zz\n16 0000\n";
	writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
	RecordingReader reader;
	RecordingHeader header;
	ASSERT_TRUE(reader.open(path.c_str(), header));
	runtime.feed.feedFromRecording(&reader, true);
	ASSERT_TRUE(runtime.feed.gameStarts(header.level, header.difficulty));
	testing::internal::CaptureStderr();
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), 0);
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), 0);
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), ERR_QUIT);
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), ERR_QUIT) << "and stays over";
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(runtime.feed.getFrameCount(), 2);
	ASSERT_NE(runtime.feed.getReplayError(), nullptr);
	EXPECT_EQ(std::string(runtime.feed.getReplayError()).find(path + ":7: "), 0u) << runtime.feed.getReplayError();
	EXPECT_NE(err.find(path + ":7: "), std::string::npos) << err;
	runtime.feed.gameEnds();
}

// Fed controls (a scripted network player): the clock is the real one, and
// each recorded line's controls are held from its time in the recording on.
TEST_F(FrameFeedTest, FedControlsFollowTheRecordingsTimeOnTheLiveClock) {
	std::string path = dir + "/runtime.controls.txt";
	std::string text = "quillbox-replay 1\nlevel ANY.LEV\ndifficulty 3\ncanvas 64 64\n"
					   "200 0008\n300 0010\n100 0004\n16 zz\n";
	writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
	RecordingReader reader;
	RecordingHeader header;
	ASSERT_TRUE(reader.open(path.c_str(), header));
	runtime.feed.feedControlsFrom(&reader);
	ASSERT_TRUE(runtime.feed.gameStarts("LEVEL0.000", 1));
	unsigned int start = getTicks();
	struct Case {
			unsigned int at; // ms since the game's start
			bool right, jump, left;
	} cases[] = {
		{100, false, false, false},
		{200, true, false, false},
		{499, true, false, false},
		{500, false, true, false},
		// Frames far apart skip what lay between them.
		{650, false, false, true},
		{900, false, false, false},
		{2000, false, false, false},
	};
	testing::internal::CaptureStderr();
	for (const Case& c : cases) {
		advanceTicks(start + c.at - getTicks());
		// The keyboard does not reach the scripted player.
		pushKey(SDLK_LEFT, c.at == 100);
		EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), 0) << c.at;
		EXPECT_EQ(runtime.clock.ticks, getTicks()) << c.at;
		EXPECT_EQ(runtime.controls.getState(CTRL_RIGHT), c.right) << c.at;
		EXPECT_EQ(runtime.controls.getState(CTRL_JUMP), c.jump) << c.at;
		EXPECT_EQ(runtime.controls.getState(CTRL_LEFT), c.left) << c.at;
	}
	std::string err = testing::internal::GetCapturedStderr();
	// The damaged last line stops the controls, not the game, and is told.
	EXPECT_EQ(runtime.feed.getFrameCount(), 7);
	ASSERT_NE(runtime.feed.getReplayError(), nullptr);
	EXPECT_EQ(std::string(runtime.feed.getReplayError()).find(path + ":8: "), 0u) << runtime.feed.getReplayError();
	EXPECT_NE(err.find("Controls stopped"), std::string::npos) << err;
	runtime.feed.gameEnds();
	drainEvents();
}

TEST_F(FrameFeedTest, LiveFramesWaitForTheFrameCap) {
	runtime.feed.setFrameCap(FRAME_CAP_MS);
	runtime.loop(NORMAL_LOOP, NULL);
	struct Case {
			unsigned int ms; // passed before the frame
			unsigned int waited;
	} cases[] = {{0, 10}, {3, 7}, {10, 0}, {25, 0}, {9, 1}};
	for (const Case& c : cases) {
		advanceTicks(c.ms);
		unsigned int before = getTicks();
		runtime.loop(NORMAL_LOOP, NULL);
		EXPECT_EQ(getTicks() - before, c.waited) << c.ms;
		EXPECT_EQ(runtime.clock.ticks, getTicks());
	}
	runtime.feed.setFrameCap(0);
	unsigned int before = getTicks();
	runtime.loop(NORMAL_LOOP, NULL);
	EXPECT_EQ(getTicks(), before) << "uncapped";
}

// At a display's rate the frames keep to its schedule in whole milliseconds:
// 60 a second, each 16 or 17 ms after the last; a frame a little late is made
// up by the next, a stall starts the schedule again.
TEST_F(FrameFeedTest, LiveFramesKeepToTheDisplaysRate) {
	runtime.feed.setFrameRate(60);
	EXPECT_EQ(runtime.feed.getFramePeriod(), 16666u);
	runtime.loop(NORMAL_LOOP, NULL);
	unsigned int start = getTicks();
	for (int frame = 1; frame <= 60; frame++) {
		unsigned int before = getTicks();
		runtime.loop(NORMAL_LOOP, NULL);
		unsigned int waited = getTicks() - before;
		EXPECT_TRUE(waited == 16 || waited == 17) << "frame " << frame << ": " << waited;
	}
	EXPECT_EQ(getTicks() - start, 1000u);

	// 5 ms late: the next frame comes 5 ms sooner.
	unsigned int due = getTicks();
	advanceTicks(16 + 5);
	runtime.loop(NORMAL_LOOP, NULL);
	EXPECT_EQ(getTicks(), due + 21);
	unsigned int before = getTicks();
	runtime.loop(NORMAL_LOOP, NULL);
	EXPECT_LE(getTicks() - before, 13u);
	EXPECT_GE(getTicks() - before, 11u);
	// 12 ms late (more than half a frame): a whole frame from now.
	advanceTicks(16 + 12);
	runtime.loop(NORMAL_LOOP, NULL);
	before = getTicks();
	runtime.loop(NORMAL_LOOP, NULL);
	EXPECT_GE(getTicks() - before, 16u);
	EXPECT_LE(getTicks() - before, 17u);
	runtime.feed.setFrameRate(0);
	EXPECT_EQ(runtime.feed.getFramePeriod(), 0u);
}

TEST_F(FrameFeedTest, FramesCountOnlyDuringAGameAndAClosedWindowIsNoFrame) {
	runtime.loop(NORMAL_LOOP, NULL);
	EXPECT_EQ(runtime.feed.getFrameCount(), 0);
	ASSERT_TRUE(runtime.feed.gameStarts("L", 1));
	advanceTicks(16);
	runtime.loop(NORMAL_LOOP, NULL);
	pushQuit();
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), ERR_QUIT);
	EXPECT_EQ(runtime.feed.getFrameCount(), 1);
	runtime.feed.gameEnds();
}

TEST_F(FrameFeedTest, ARecordingThatCannotBeCreatedStopsTheGame) {
	runtime.feed.recordNextGame((dir + "/no/such/dir/run.txt").c_str());
	testing::internal::CaptureStderr();
	EXPECT_FALSE(runtime.feed.gameStarts("LEVEL0.000", 1));
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("Could not create the recording"), std::string::npos) << err;
	// Only the next game was to be recorded.
	EXPECT_TRUE(runtime.feed.gameStarts("LEVEL0.000", 1));
	runtime.feed.gameEnds();
}

} // namespace
