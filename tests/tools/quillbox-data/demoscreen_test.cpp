// The demo meadow as a player sees it: the panel's clock at any time, the
// hero in the character's colours, and the frames after the exit is reached.

#include "quillbox-data/demo/demo.h"

#include "level/levelplayfixture.h"

#include "harness/inputscript.h"
#include "harness/screenruntime.h"

#include "io/bytereader.h"
#include "io/controls.h"
#include "level/panelfile.h"
#include "runtime.h"

#include <string.h>

#include <vector>

namespace {

const int VIEW_H = 167; // a 320 x 200 canvas above the panel

class DemoScreen : public ScreenTest {
	protected:
		Runtime& runtime = screenTestRuntime();
		unsigned char (&characterCols)[4] = runtime.character.colours;
		static std::string dir;
		std::unique_ptr<Game> session;
		std::unique_ptr<TestLevel> play;
		std::unique_ptr<PanelFile> panel;
		Font* menuFont = NULL;
		Font* smallFont = NULL;
		unsigned char savedCols[4];

		static void SetUpTestSuite() {
			dir = makeTempDir();
			makeDemoData(dir);
		}
		void SetUp() override {
			ScreenTest::SetUp();
			setSearchPaths({dir});
			memcpy(savedCols, characterCols, 4);
			menuFont = Font::load(runtime.display.video, runtime.searchPath, "FONTMN2.0FN").release();
			runtime.fonts.fontmn2 = menuFont;
			ByteReader file = readDataFile("PANEL.000");
			panel = readPanel(file);
			ASSERT_TRUE(panel);
			smallFont = new Font(runtime.display.video, panel->data + PANEL_SMALL_FONT_AT, false);
			runtime.fonts.panelSmallFont = smallFont;
		}
		void TearDown() override {
			play.reset();
			session.reset();
			runtime.controls.clearStates();
			memcpy(characterCols, savedCols, 4);
			runtime.fonts.panelSmallFont = NULL;
			runtime.fonts.fontmn2 = NULL;
			delete smallFont;
			delete menuFont;
			clearSearchPaths();
			ScreenTest::TearDown();
		}

		// The meadow in a new game, in the character's colours as they are
		// now, its player at the start (or at a cell).
		void load(int column = -1, int row = -1) {
			play.reset();
			session.reset(new Game(runtime, (char*)"LEVEL0.000", 0));
			play.reset(new TestLevel(session.get()));
			ASSERT_EQ(0, play->load((char*)"LEVEL0.000", 0, false));
			session->setCheckpoint(play->getStartX(), play->getStartY());
			Player* local = session->getLocalPlayer();
			session->resetPlayer(local, play.get(), LT_LEVEL, play->getPlayerAnims());
			if (column >= 0) play->respawnAvatar(local, (unsigned char)column, (unsigned char)row);
			play->beginPlay();
		}
		bool frame(int* result = NULL) {
			advanceTicks(16);
			int ret = 0;
			bool done = play->playFrame(ret);
			if (result) *result = ret;
			return done;
		}

		// The digit of the panel's small font drawn at (x, y), '?' for
		// anything else and ' ' for the well's black.
		std::string digitAt(int x, int y) {
			for (int d = 0; d <= 10; d++) {
				bool same = true;
				for (int r = 0; r < 7 && same; r++) {
					for (int c = 0; c < 8 && same; c++) {
						int glyph = d < 10 ? panel->data[PANEL_SMALL_FONT_AT + r * PANEL_W + (d + 1) * 8 + c] : 0;
						same = pixelAt(x + c, y + r) == glyph;
					}
				}
				if (same) return d < 10 ? std::string(1, (char)('0' + d)) : " ";
			}
			return "?";
		}
		// The clock as it reads: minutes, colon, seconds, point, tenths.
		std::string clock() {
			int top = runtime.display.canvas.height - 27, panelTop = runtime.display.canvas.height - 33;
			bool colon = pixelAt(117, panelTop + 8) && pixelAt(117, panelTop + 11) && !pixelAt(117, panelTop + 10);
			bool point = pixelAt(137, panelTop + 11) && !pixelAt(137, panelTop + 8);
			return digitAt(100, top) + digitAt(108, top) + (colon ? ":" : " ") + digitAt(120, top) +
				digitAt(128, top) + (point ? "." : " ") + digitAt(140, top);
		}
};

std::string DemoScreen::dir;

TEST_F(DemoScreen, PanelClockReadsAtEveryTime) {
	struct Case {
			unsigned int left; // ms
			const char* shown;
	} cases[] = {
		{7 * 60000 + 10900, " 7:10.9"},
		{7 * 60000 + 9900, " 7:09.9"},
		{7 * 60000 + 4900, " 7:04.9"},
		{6 * 60000 + 6300, " 6:06.3"},
		{59 * 1000, " 0:59.0"},
		{0, " 0:00.0"},
	};
	load();
	for (const Case& c : cases) {
		play->endTime = play->ticks + 16 + c.left;
		ASSERT_FALSE(frame());
		EXPECT_EQ(c.shown, clock()) << c.left;
	}
}

// Counts pixels of the view with indices first..last and their columns.
struct Spot {
		int count = 0, left = 1000, right = -1;
};
Spot findColours(int first, int last) {
	Spot spot;
	for (int y = 0; y < VIEW_H; y++) {
		for (int x = 0; x < 320; x++) {
			int index = pixelAt(x, y);
			if (index < first || index > last) continue;
			spot.count++;
			if (x < spot.left) spot.left = x;
			if (x > spot.right) spot.right = x;
		}
	}
	return spot;
}

std::vector<int> viewPixels() {
	std::vector<int> pixels;
	for (int y = 0; y < VIEW_H; y++)
		for (int x = 0; x < 320; x++) pixels.push_back(pixelAt(x, y));
	return pixels;
}

TEST_F(DemoScreen, TheHeroWearsTheCharacterColours) {
	const unsigned char defaults[4] = {4, 3, 2, 8};
	memcpy(characterCols, defaults, 4);
	load();
	ASSERT_FALSE(frame());
	std::vector<int> plain = viewPixels();

	// The sprite's runs of each part, as the default colours leave them.
	const struct {
			int first, count;
	} parts[4] = {{48, 16}, {32, 16}, {23, 9}, {88, 8}};
	const unsigned char choices[][4] = {{0, 2, 6, 3}, {3, 4, 8, 2}, {12, 11, 3, 6}};
	for (const auto& cols : choices) {
		memcpy(characterCols, cols, 4);
		load();
		ASSERT_FALSE(frame());
		std::vector<int> worn = viewPixels();
		int changed[4] = {0, 0, 0, 0};
		for (size_t p = 0; p < plain.size(); p++) {
			if (plain[p] == worn[p]) continue;
			int part = -1;
			for (int k = 0; k < 4; k++)
				if (plain[p] >= parts[k].first && plain[p] < parts[k].first + parts[k].count) part = k;
			ASSERT_GE(part, 0) << "pixel " << p << " changed from " << plain[p];
			EXPECT_EQ(characterPartIndex(part, cols[part], plain[p] - parts[part].first), worn[p]) << p;
			changed[part]++;
		}
		// Every part of the hero is drawn in its new colour.
		for (int k = 0; k < 4; k++) EXPECT_GT(changed[k], 3) << "part " << k << " colour " << (int)cols[k];
		EXPECT_GT(changed[0], 150) << "the fur";
	}
}

TEST_F(DemoScreen, ColoursChosenInThePauseMenuAreWornAtOnce) {
	const unsigned char defaults[4] = {4, 3, 2, 8};
	memcpy(characterCols, defaults, 4);
	load();
	ASSERT_FALSE(frame());
	play->draw();
	std::vector<int> plain = viewPixels();

	// Escape, up twice to "setup options", enter; there: the character's fur
	// in red, and out again.
	auto press = [&](int key) {
		advanceTicks(250);
		pushKey(key, true);
		ASSERT_FALSE(frame());
		pushKey(key, false);
	};
	press(SDLK_ESCAPE);
	press(SDLK_UP);
	press(SDLK_UP);
	{
		InputScript script;
		script.then([] { pushKey(SDLK_RETURN, false); }).frames(10).keys({SDLK_RETURN, SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE, SDLK_ESCAPE});
		advanceTicks(250);
		pushKey(SDLK_RETURN, true);
		ASSERT_FALSE(frame());
	}
	ASSERT_EQ(3, characterCols[0]);
	play->draw();
	std::vector<int> worn = viewPixels();
	int changed = 0;
	for (size_t p = 0; p < plain.size(); p++) {
		if (plain[p] == worn[p]) continue;
		ASSERT_TRUE(plain[p] >= 48 && plain[p] < 64) << "pixel " << p << " changed from " << plain[p];
		EXPECT_EQ(characterPartIndex(0, 3, plain[p] - 48), worn[p]) << p;
		changed++;
	}
	EXPECT_GT(changed, 150);
}

TEST_F(DemoScreen, OneHeroStaysOnScreenFromTheExitToTheHandOver) {
	// Fur, gun and wristband in the sand colours, which nothing else near the
	// exit uses; the sprites' own gun and wristband colours (blue and orange)
	// then show only where a hero is drawn without the character's colours.
	const unsigned char cols[4] = {7, 3, 7, 7};
	memcpy(characterCols, cols, 4);
	load();
	int exitX = -1, exitY = -1;
	for (int row = 0; row < 64; row++) {
		for (int column = 0; column < 256; column++) {
			int event = play->getCell(column, row)->event;
			if (event && event <= 120 && play->getEventSet(event)[E_MODIFIER] == 27) exitX = column, exitY = row;
		}
	}
	ASSERT_GE(exitX, 4);
	load(exitX - 3, exitY);

	// Running right into the exit.
	runtime.controls.held(1 << CTRL_RIGHT);
	int frames = 0, largest = 0;
	for (; frames < 300 && play->getStage() != LS_END; frames++) {
		ASSERT_FALSE(frame());
		Spot hero = findColours(80, 87);
		if (hero.count > largest) largest = hero.count;
		EXPECT_EQ(0, findColours(23, 31).count + findColours(88, 95).count) << "frame " << frames;
	}
	ASSERT_EQ(LS_END, play->getStage());
	ASSERT_GT(largest, 150);

	// Through the tally and the white-out, the keys still held (with jump
	// now): one hero, all of him on the screen.
	runtime.controls.held((1 << CTRL_RIGHT) | (1 << CTRL_JUMP));
	int tally = 0;
	while (!(play->returnTime && play->returnTime < play->ticks + 16) && tally < 5000) {
		ASSERT_FALSE(frame());
		Spot hero = findColours(80, 87);
		ASSERT_GT(hero.count, largest / 3) << "tally frame " << tally;
		ASSERT_LE(hero.count, largest) << "tally frame " << tally;
		ASSERT_GT(hero.left, 0) << "tally frame " << tally;
		ASSERT_LT(hero.right, 319) << "tally frame " << tally;
		ASSERT_EQ(0, findColours(23, 31).count + findColours(88, 95).count) << "a second hero, tally frame " << tally;
		tally++;
	}
	EXPECT_GT(tally, 60);
	EXPECT_LT(tally, 5000);
}

} // namespace
