// The demo data as a player sees it, by the pixels of the whole program's
// screens: the difficulty list beside its picture, the meadow's energy bar,
// the bonus stage's counters and runner, the castle's counters and tally.

#include "startup.h"

#include "clock.h"

#include "quillbox-data/png.h"

#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/programrun.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

int luminance(const SDL_Color& c) {
	return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

class DemoScreens : public ProgramTest {
	protected:
		void SetUp() override {
			ProgramTest::SetUp();
			if (IsSkipped() || HasFatalFailure()) return;
			setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
		}
		int run(std::vector<std::string> options) {
			std::vector<std::string> args = {demoDataDir()};
			args.insert(args.end(), options.begin(), options.end());
			std::string out, err;
			int status = runProgram(args, out, err);
			EXPECT_EQ("", err);
			return status;
		}
		// Replays `frames` still frames of 20 ms of a level and returns the
		// snapshot of frame `snap`.
		Image snapOf(const char* level, int frames, int snap) {
			std::ofstream recording("run.txt");
			recording << "quillbox-replay 1\nlevel " << level << "\ndifficulty 1\ncanvas 320 200\n";
			for (int i = 0; i < frames; i++) recording << "20 0000\n";
			recording.close();
			EXPECT_EQ(0, run({"--replay=run.txt", "--snap=" + std::to_string(snap)}));
			return readPng("snap-" + std::to_string(snap) + ".png");
		}
};

// "medium" stays whole beside the difficulty picture: the ink of its last
// letters, right of where the picture is placed, and the picture's first
// coloured column right of it.
TEST_F(DemoScreens, TheDifficultyListIsWholeBesideItsPicture) {
	int covered = -1, pictureLeft = -1;
	InputScript script;
	script.frames(5).key(SDLK_ESCAPE).frames(10);
	script.keys({SDLK_RETURN, SDLK_RETURN, SDLK_RETURN}).frames(5).then([&] {
		// The second entry's row, from 84 on a 200-line canvas.
		std::set<int> text;
		for (int y = 84; y < 96; y++)
			for (int x = 80; x < 100; x++)
				if (pixelAt(x, y)) text.insert(pixelAt(x, y));
		covered = 0;
		for (int y = 84; y < 96; y++)
			for (int x = 121; x < 140; x++) covered += text.count(pixelAt(x, y)) > 0;
		// Above the list (from row 68) the picture alone.
		for (int x = 319; x >= 0; x--)
			if (pixelAt(x, 60)) pictureLeft = x;
	});
	script.quit();
	run({});
	EXPECT_GT(covered, 4) << "the end of \"medium\" is hidden";
	EXPECT_GE(pictureLeft, 136);
}

// Early in the meadow the bar is still filling: its filled part (left) is
// brighter than its empty part (right) in the colours shown.
TEST_F(DemoScreens, TheEnergyBarIsBrighterWhereItIsFull) {
	Image shot = snapOf("LEVEL0.000", 270, 260);
	ASSERT_EQ(200, shot.height);
	int y = 200 - 13 + 3;
	unsigned char filled = shot.at(20, y), empty = shot.at(20 + 63, y);
	ASSERT_NE(filled, empty) << "the bar is not partly filled";
	EXPECT_GT(luminance(shot.palette[filled]), luminance(shot.palette[empty]) + 40);
}

// The bonus counters sit below the top edge, with the gem sign at the left;
// the runner is drawn in the hero's fur colours.
TEST_F(DemoScreens, TheBonusStageShowsItsCountersAndItsRunner) {
	Image shot = snapOf("BONUSMAP.000", 60, 50);
	ASSERT_EQ(200, shot.height);
	// The font's colours (240-247) and the gem's (32-47).
	auto count = [&](int x0, int y0, int w, int h, int first, int last) {
		int n = 0;
		for (int y = y0; y < y0 + h; y++)
			for (int x = x0; x < x0 + w; x++) n += shot.at(x, y) >= first && shot.at(x, y) <= last;
		return n;
	};
	EXPECT_EQ(0, count(0, 0, 320, 2, 240, 247)) << "counters drawn at the very top";
	EXPECT_GT(count(0, 2, 20, 18, 32, 47), 40) << "no gem sign";
	for (int end : {50, 68, 124, 250, 274, 291}) EXPECT_GT(count(end - 17, 2, 17, 20, 240, 247), 20) << end;
	EXPECT_GT(count(130, 120, 60, 80, 48, 63), 150) << "no runner";
}

// The castle's score is drawn over the wall without a black box, and the
// tally's text stands out.
TEST_F(DemoScreens, TheCastleCountersAndTallyRead) {
	Image shot = snapOf("castle1.nxl", 100, 90);
	ASSERT_EQ(200, shot.height);
	int black = 0, digits = 0;
	for (int y = 8; y < 15; y++) {
		for (int x = 16; x < 64; x++) {
			black += shot.at(x, y) == 0;
			digits += shot.at(x, y) >= 64 && shot.at(x, y) < 72;
		}
	}
	EXPECT_EQ(0, black);
	EXPECT_GT(digits, 5);
}

// A game started from the command line has not been through the main menu,
// yet what its pause menu opens is drawn in the menu's colours: the slot
// list's text is seen, not black on black.
TEST_F(DemoScreens, ThePauseMenusSlotListIsSeenInAGameFromTheCommandLine) {
	std::ofstream recording("run.txt");
	recording << "quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 1\ncanvas 320 200\n";
	// The level, Escape for the pause menu, down to "save game", Enter.
	const struct {
			int frames;
			const char* held;
	} steps[] = {{300, "0000"}, {2, "0200"}, {5, "0000"}, {2, "0002"}, {5, "0000"}, {2, "0100"}, {20, "0000"}};
	for (const auto& step : steps)
		for (int i = 0; i < step.frames; i++) recording << "20 " << step.held << "\n";
	recording.close();
	ASSERT_EQ(0, run({"--replay=run.txt", "--snap=335"}));
	Image shot = readPng("snap-335.png");
	ASSERT_EQ(200, shot.height);
	std::set<unsigned char> used;
	for (int y = 0; y < shot.height; y++)
		for (int x = 0; x < shot.width; x++) used.insert(shot.at(x, y));
	int brightest = 0;
	for (unsigned char index : used) brightest = std::max(brightest, luminance(shot.palette[index]));
	EXPECT_GT(brightest, 100) << "the slot list is black on black";
}

} // namespace
