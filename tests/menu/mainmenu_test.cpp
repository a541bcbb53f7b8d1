#include "menu/mainmenu.h"

#include "clock.h"
#include "game/gamestart.h"
#include "io/gfx/video.h"
#include "types.h"

#include "harness/inputscript.h"
#include "harness/menufixture.h"
#include "harness/menuruntime.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Where the six entries lie in the title picture (x, y, w, h).
const int ENTRIES[6][4] = {
	{92, 35, 136, 22}, {92, 57, 140, 22}, {88, 83, 144, 22}, {86, 109, 150, 23}, {82, 137, 156, 26}, {78, 166, 166, 29}};

size_t occurrences(const std::string& text, const std::string& part) {
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
	return count;
}

class MainMenuTest : public MenuRuntimeTest {
	protected:
		SessionStarter starter{runtime};

		void SetUp() override {
			MenuRuntimeTest::SetUp();
			writeMenuFiles(dir, 6);
		}

		// The entry whose rectangle shows the lit picture, or -1 (-2 for several).
		int litEntry() {
			int lit = -1;
			for (int i = 0; i < 6; i++) {
				const int* r = ENTRIES[i];
				int count = countPixels(r[0], r[1], r[2], r[3], TEST_HIGHLIGHT);
				if (count == r[2] * r[3]) lit = lit == -1 ? i : -2;
				else EXPECT_EQ(count, 0) << "entry " << i << " partly lit";
			}
			return lit;
		}
};


TEST_F(MainMenuTest, DrawsPlasmaLogoPictureAndTheSelectedEntry) {
	std::unique_ptr<MainMenu> menu = MainMenu::load(runtime, starter);
	ASSERT_TRUE(menu);
	bool looked = false;
	MenuInput script(controls);
	script.frames(2).then([&] {
						looked = true;
						EXPECT_EQ(litEntry(), 0);
						EXPECT_EQ(countPixels(0, 0, 320, 200, TEST_HIGHLIGHT), 136 * 22);
						EXPECT_EQ(pixelAt(200, 10), TEST_BACKGROUND);
						// The logo at (canvasW / 4 - 72, canvasH * 3 / 4), seen through the
						// picture's transparent corner; its own transparent half shows plasma.
						EXPECT_EQ(countPixels(8 + 32, 150, 32, 40, TEST_LOGO), 32 * 40);
						EXPECT_EQ(pixelAt(8 + 31, 150) < 16, true);
						EXPECT_EQ(pixelAt(8 + 64, 150) < 16, true);
						EXPECT_EQ(pixelAt(8 + 32, 149) < 16, true);
					})
		.key(SDLK_ESCAPE)
		.key(SDLK_RETURN);
	EXPECT_EQ(menu->main(), 0);
	EXPECT_TRUE(looked);
}

class TallMainMenuTest : public MainMenuTest {
	protected:
		int canvasHeight() override { return 240; }
};

TEST_F(TallMainMenuTest, ThePictureIsCentredOnATallerCanvas) {
	std::unique_ptr<MainMenu> menu = MainMenu::load(runtime, starter);
	ASSERT_TRUE(menu);
	bool looked = false;
	MenuInput script(controls);
	script.key(SDLK_DOWN).then([&] {
							 looked = true;
							 const int* r = ENTRIES[1];
							 EXPECT_EQ(countPixels(r[0], r[1] + 20, r[2], r[3], TEST_HIGHLIGHT), r[2] * r[3]);
							 EXPECT_EQ(countPixels(0, 0, 320, 240, TEST_HIGHLIGHT), r[2] * r[3]);
							 EXPECT_EQ(pixelAt(200, 20), TEST_BACKGROUND);
							 EXPECT_LT(pixelAt(200, 19), 16);  // plasma above the picture
							 EXPECT_LT(pixelAt(200, 220), 16); // and below
							 // The logo at (8, 180): below the picture its left half shows plasma.
							 EXPECT_EQ(countPixels(40, 180, 32, 40, TEST_LOGO), 32 * 40);
						 })
		.key(SDLK_ESCAPE)
		.key(SDLK_RETURN);
	EXPECT_EQ(menu->main(), 0);
	EXPECT_TRUE(looked);
}

TEST_F(MainMenuTest, EntriesWrapAroundAndEscapeOnlySelectsQuit) {
	struct Step {
			int key, lit;
	} steps[] = {{SDLK_UP, 5}, {SDLK_DOWN, 0}, {SDLK_DOWN, 1}, {SDLK_ESCAPE, 5}, {SDLK_ESCAPE, 5}, {SDLK_DOWN, 0}};
	std::unique_ptr<MainMenu> menu = MainMenu::load(runtime, starter);
	ASSERT_TRUE(menu);
	MenuInput script(controls);
	int looked = 0;
	for (const Step& step : steps) {
		script.key(step.key).then([this, &looked, step] {
			looked++;
			EXPECT_EQ(litEntry(), step.lit) << "after key " << step.key;
		});
	}
	script.keys({SDLK_UP, SDLK_RETURN});
	EXPECT_EQ(menu->main(), 0);
	EXPECT_EQ(looked, 6);
}

TEST_F(MainMenuTest, TheDemoStartsAfterTwentyIdleSecondsAndTheMenuGoesOn) {
	// The menu starts at 1000 ms; the clock is moved on between frames.
	auto at = [](InputScript& s, unsigned int ticks) { s.then([ticks] { setTicks(ticks); }); };
	struct Case {
			const char* name;
			std::function<void(InputScript&)> input;
			size_t demos;
	} cases[] = {
		{"just before", [&](InputScript& s) { at(s, 20980); }, 0},
		{"at twenty seconds", [&](InputScript& s) { at(s, 21000); }, 1},
		{"not again at once", [&](InputScript& s) { at(s, 21000); at(s, 40980); }, 1},
		{"again twenty seconds later", [&](InputScript& s) { at(s, 21000); at(s, 41000); }, 2},
		// The press is seen at 1000 + 5 x 20 ms.
		{"a menu action restarts the count", [&](InputScript& s) { s.frames(4).key(SDLK_DOWN); at(s, 21080); }, 0},
		{"counted from the action", [&](InputScript& s) { s.frames(4).key(SDLK_DOWN); at(s, 21100); }, 1},
	};
	for (const Case& c : cases) {
		runtime.clock.ticks = 1000;
		setTicks(1000);
		std::unique_ptr<MainMenu> menu = MainMenu::load(runtime, starter);
		ASSERT_TRUE(menu);
		MenuInput script(controls);
		c.input(script);
		beginCapture();
		EXPECT_EQ(menu->main(), ERR_QUIT) << c.name;
		std::string out = endCapture();
		EXPECT_EQ(occurrences(out, "Could not load the demo: MACRO.2"), c.demos) << c.name;
	}
}

TEST_F(MainMenuTest, MissingCutscenesAreReportedAndTheMenuContinues) {
	struct Case {
			int entry;
			const char* file;
			int ink; // letters of the message times 48
	} cases[] = {{2, "INSTRUCT.0SC", 24 * 48}, {4, "ORDER.0SC", 21 * 48}};
	for (const Case& c : cases) {
		std::unique_ptr<MainMenu> menu = MainMenu::load(runtime, starter);
		ASSERT_TRUE(menu);
		MenuInput script(controls);
		int looked = 0;
		for (int i = 0; i < c.entry; i++) script.key(SDLK_DOWN);
		script.key(SDLK_RETURN).then([&] {
								   looked++;
								   EXPECT_EQ(pixelAt(0, 0), 15);
								   EXPECT_EQ(countPixels(0, 84, 320, 8, TEST_FONT_INK), c.ink);
							   })
			.key(SDLK_RETURN)
			.frames(2)
			.then([&] {
				looked++;
				// Back on the title screen, in its own colours again.
				EXPECT_EQ(litEntry(), c.entry);
				// (The menu palette has no green; the title's 100 is stored as 25 of 63.)
				EXPECT_EQ(video.getShownPalette()[100].g, 101);
			})
			.key(SDLK_ESCAPE)
			.key(SDLK_RETURN);
		beginCapture();
		EXPECT_EQ(menu->main(), 0);
		std::string out = endCapture();
		EXPECT_EQ(looked, 2);
		EXPECT_NE(out.find(std::string("Could not open file: ") + c.file), std::string::npos) << out;
	}
}

TEST_F(MainMenuTest, ClosingTheWindowAnywhereEndsTheMenu) {
	// Paths into the screens below the title (then the window is closed).
	std::vector<std::vector<int>> paths = {
		{},
		{SDLK_RETURN},                                  // game type list
		{SDLK_RETURN, SDLK_RETURN},                     // episode list
		{SDLK_RETURN, SDLK_RETURN, SDLK_RETURN},        // an unavailable episode
		{SDLK_RETURN, SDLK_UP, SDLK_RETURN},            // join: address prompt
		{SDLK_DOWN, SDLK_RETURN},                       // level chooser
		{SDLK_DOWN, SDLK_DOWN, SDLK_RETURN},            // instructions message
		{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, // setup list
	};
	for (size_t i = 0; i < paths.size(); i++) {
		std::unique_ptr<MainMenu> menu = MainMenu::load(runtime, starter);
		ASSERT_TRUE(menu);
		MenuInput script(controls);
		for (int key : paths[i]) script.key(key);
		script.quit();
		beginCapture();
		EXPECT_EQ(menu->main(), ERR_QUIT) << "path " << i;
		endCapture();
	}
}

} // namespace
