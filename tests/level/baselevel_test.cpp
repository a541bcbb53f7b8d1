/*
 * Runs the level base class frame by frame on a simulated clock and checks what each frame does to
 * time, pause, menu, palette, overlay and network state. TestLevel opens up the base's protected
 * fields and passes its own menu variables to loop(), whose result the tests read: 1 goes on, 0
 * leaves, an error code ends the level. Timed tests call start() first, then frame() or press().
 * RecordingGame stands in for a network session and ViewRecorder for a palette effect. The tests
 * share one screen runtime, so a test that swaps in a font does so through a scoped guard.
 */
#include "level/baselevel.h"

#include "clock.h"
#include "game/game.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/video.h"
#include "level/panelfile.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/levelworld.h"
#include "harness/scoped.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string.h>
#include <vector>

namespace {

// A level kind that only runs the base's frame housekeeping.
class TestLevel : public BaseLevel {
	public:
		// loop() changes these three in place and reads them again in the next frame, so they have
		// to live as long as the level.
		bool menu = false;
		bool message = false;
		int option = 0;

		// With a session the level runs on that game's runtime. Without one it uses the shared
		// screen runtime and counts as a single-player level.
		explicit TestLevel(Game* session = NULL)
			: BaseLevel(session ? session->getRuntime() : screenTestRuntime(), session) {}
		explicit TestLevel(Runtime& runtime) : BaseLevel(runtime, NULL) {}
		void receiveGrid(const LevelGrid&) override {}
		void receiveProperty(const LevelProperty&) override {}
		LevelType levelType() const override { return LT_LEVEL; }
		bool playFrame(int& result) override {
			result = 0;
			return true;
		}

		// Ties the level's clock to the runtime's present time. The next frame measures from
		// tickOffset, not from the 16 set here: frame(20) right after start() gives a clock of 20,
		// not 36.
		void start() {
			tickOffset = runtime.clock.ticks;
			ticks = 16;
			prevTicks = 16;
			prevStepTicks = 0;
		}
		// One frame that took ms milliseconds.
		int frame(unsigned int ms) {
			// Time has to move before loop() runs, because loop() reads the clock to find out how
			// long the frame took.
			advanceTicks(ms);
			return loop(menu, option, message);
		}
		// One frame with a key pressed (released again in the next frame).
		int press(int key, unsigned int ms = 250) {
			// The release is queued after the frame has run, so it waits for whoever reads events
			// next. The default of 250 ms is above the longest step the level's clock takes, so
			// such a press advances it by 100 at most.
			pushKey(key, true);
			int result = frame(ms);
			pushKey(key, false);
			return result;
		}
		unsigned int clock() const { return ticks; }
		float fps() const { return smoothfps; }
		int statistics() const { return stats; }
		bool isPaused() const { return paused; }
		// Sets the inputs of timeCalcs() directly, so calculate() can be tested without a frame
		// overwriting them.
		void setClock(unsigned int newTicks, unsigned int newPrevTicks, float fps) {
			ticks = newTicks;
			prevTicks = newPrevTicks;
			smoothfps = fps;
		}
		void calculate() { timeCalcs(); }
		void draw(unsigned char bg) { drawStats(bg); }
		void setStats(int newStats) { stats = newStats; }
		void setEnd(unsigned int time) { endTime = time; }
		// The tests pass an effect made with new and do not delete it themselves.
		void setEffects(PaletteEffect* effects) { paletteEffects = effects; }
		PaletteEffect* effects() { return paletteEffects; }
		int scene(const char* file) { return playScene((char*)file); }
		// The position is fixed point, the height whole pixels.
		void setView(fixed x, fixed y, int h) {
			viewX = x;
			viewY = y;
			viewH = h;
		}
};

// A network game that records what its level sends and counts its steps.
class RecordingGame : public Game {
	public:
		// One entry for each message, copied byte by byte, so it stays valid whatever the sender
		// does with its buffer afterwards.
		std::vector<std::vector<unsigned char>> sent;
		// What the next step() calls return; a test changes it to play a network event.
		int stepResult = 0;
		int steps = 0;
		// Setting multiplayer is what makes a level of this session follow the network rules: no
		// pause, a longer F9 cycle and messages for its changes.
		RecordingGame() : Game(screenTestRuntime(), (char*)"LEVEL0.000", 0) { multiplayer = true; }
		void send(const unsigned char* message, int length) override {
			sent.push_back(std::vector<unsigned char>(message, message + length));
		}
		int step(unsigned int) override {
			steps++;
			return stepResult;
		}
};

// Remembers the view of the last frame it was applied in.
class ViewRecorder : public PaletteEffect {
	public:
		FrameView seen = {0, 0, 0, false, 0};
		int calls = 0;
		ViewRecorder() : PaletteEffect(NULL) {}
		// The base effect still does its work first; the view is only noted on top. The call count
		// shows whether a frame applied the effect exactly once.
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override {
			PaletteEffect::apply(video, shownPalette, direct, mspf, view);
			seen = view;
			calls++;
		}
};

using BaseLevelTest = ScreenTest;

TEST_F(BaseLevelTest, StartsNormalAt50FramesPerSecond) {
	TestLevel level;
	EXPECT_EQ(LS_NORMAL, level.getStage());
	EXPECT_FLOAT_EQ(50.0f, level.fps());
	EXPECT_EQ(0, level.statistics());
	EXPECT_FALSE(level.isPaused());
	EXPECT_EQ(NULL, level.effects());
}

TEST_F(BaseLevelTest, SlowFrameAdvancesTheClockBy100) {
	TestLevel level;
	level.start();
	EXPECT_EQ(1, level.frame(20));
	EXPECT_EQ(20u, level.clock());
	// Of the 350 ms only 100 count: 20 + 100 = 120. The other 250 are dropped for good.
	EXPECT_EQ(1, level.frame(350));
	EXPECT_EQ(120u, level.clock());
	// The lost time is not caught up later.
	EXPECT_EQ(1, level.frame(20));
	EXPECT_EQ(140u, level.clock());
	// A frame of exactly 100 ms still counts in full: 140 + 100 = 240.
	EXPECT_EQ(1, level.frame(100));
	EXPECT_EQ(240u, level.clock());
}

TEST_F(BaseLevelTest, PauseFreezesTheClockUntilResumed) {
	TestLevel level;
	level.start();
	level.frame(50);
	EXPECT_EQ(50u, level.clock());
	level.press(SDLK_p, 30);
	EXPECT_TRUE(level.message);
	EXPECT_TRUE(level.isPaused());
	// Read after the pausing frame, so the test does not depend on how much of that frame's 30 ms
	// was counted.
	unsigned int frozen = level.clock();
	// 1500 ms pass while paused, and none of it may show in the clock.
	for (int i = 0; i < 5; i++) level.frame(300);
	EXPECT_EQ(frozen, level.clock());
	level.press(SDLK_p, 40);
	EXPECT_FALSE(level.isPaused());
	// The frame that resumes continues from the frozen value.
	EXPECT_EQ(frozen + 40, level.clock());

	// The open menu pauses as well.
	level.press(SDLK_ESCAPE, 20);
	EXPECT_TRUE(level.menu);
	EXPECT_TRUE(level.isPaused());
	frozen = level.clock();
	level.frame(500);
	EXPECT_EQ(frozen, level.clock());
}

TEST_F(BaseLevelTest, FrameRateEstimateStaysWithinBounds) {
	// The expected values follow old + 1 - old * ms / 1000, held between 1 and 9999. At 100 ms, 50
	// loses 5 and gains 1. In the third case no time passes, so 9998.5 would become 9999.5. In the
	// last one 10 - 16 wraps round as unsigned to a huge time, which pushes the estimate down to
	// the lower bound.
	struct Case {
			float fps;
			unsigned int ticks, prevTicks;
			float expected;
	} cases[] = {
		{50.0f, 120, 100, 50.0f},     // 20 ms: 50 fps stays
		{50.0f, 200, 100, 46.0f},     // 50 + 1 - 5
		{9998.5f, 100, 100, 9999.0f}, // capped above
		{50.0f, 10, 16, 1.0f},        // a clock that went back: capped below
	};
	for (const Case& c : cases) {
		TestLevel level;
		level.setClock(c.ticks, c.prevTicks, c.fps);
		level.calculate();
		EXPECT_FLOAT_EQ(c.expected, level.fps()) << c.fps << " " << c.ticks << " " << c.prevTicks;
	}
}

TEST_F(BaseLevelTest, PauseMenuKeys) {
	TestLevel level;
	level.start();
	level.press(SDLK_ESCAPE);
	EXPECT_TRUE(level.menu);
	EXPECT_EQ(0, level.option);
	// The menu has five entries, 0 to 4. Up from the first wraps to the last, and down from the
	// last wraps to the first.
	level.press(SDLK_UP);
	EXPECT_EQ(4, level.option);
	level.press(SDLK_DOWN);
	EXPECT_EQ(0, level.option);
	level.press(SDLK_DOWN);
	level.press(SDLK_DOWN);
	EXPECT_EQ(2, level.option);
	// Save and load game do nothing.
	EXPECT_EQ(1, level.press(SDLK_RETURN));
	EXPECT_TRUE(level.menu);
	// Escape closes the menu and resets the choice.
	level.press(SDLK_ESCAPE);
	EXPECT_FALSE(level.menu);
	EXPECT_EQ(0, level.option);
	// Up and down do nothing while the menu is closed.
	level.press(SDLK_DOWN);
	EXPECT_EQ(0, level.option);

	// Continue closes it.
	level.press(SDLK_ESCAPE);
	// The menu opens on entry 0, so Return alone picks Continue. The result 1 keeps the level
	// running.
	EXPECT_EQ(1, level.press(SDLK_RETURN));
	EXPECT_FALSE(level.menu);

	// Quit game leaves for the menu.
	level.press(SDLK_ESCAPE);
	level.press(SDLK_UP);
	EXPECT_EQ(4, level.option);
	// 0 tells the caller to leave the level, unlike the 1 of an ordinary frame.
	EXPECT_EQ(0, level.press(SDLK_RETURN));
}

TEST_F(BaseLevelTest, PauseMenuSetupReturnsWithTheLevelPalette) {
	// The session runs the setup menu.
	Game session(screenTestRuntime(), (char*)"LEVEL0.000", 0);
	TestLevel level(&session);
	level.start();
	SDL_Color levelPalette[256];
	// Red falls from 255 to 0 along the palette, so a single entry is enough to recognise it
	// later.
	for (int i = 0; i < 256; i++) levelPalette[i] = {(Uint8)(255 - i), 1, 2, 0};
	memcpy(level.getPalette(), levelPalette, sizeof(levelPalette));
	level.press(SDLK_ESCAPE);
	// Up twice from entry 0: first to 4, then to 3, the setup entry.
	level.press(SDLK_UP);
	level.press(SDLK_UP);
	EXPECT_EQ(3, level.option);
	{
		// The setup menu runs its own frames (with the menu font); Escape
		// leaves it.
		std::string dir = makeTempDir();
		setSearchPaths({dir});
		std::unique_ptr<Font> font(makeColourFont(dir, "menu.0fn"));
		// Puts the font into the shared runtime for this block. It is declared after the font's
		// owner, so the old pointer is back before the font is deleted.
		ScopedGlobal<Font*> menuFont(screenTestRuntime().fonts.fontmn2, font.get());
		InputScript script;
		// press() cannot queue the release of Return until the setup menu has returned, so the
		// script does it from inside. Ten frames later Escape closes the menu; without it the call
		// would not come back.
		script.then([] { pushKey(SDLK_RETURN, false); }).frames(10).key(SDLK_ESCAPE);
		EXPECT_EQ(1, level.press(SDLK_RETURN));
		// More than ten frames can only come from the menu's own loop, as press() runs a single
		// level frame.
		EXPECT_GT(script.frameCount(), 10);
	}
	// Entry 77 has red 178 in the level's palette, so the level's colours are on screen again
	// after the menu.
	EXPECT_EQ(255 - 77, screenTestRuntime().display.video.getPalette()[77].r);
}

TEST_F(BaseLevelTest, StatisticsKey) {
	TestLevel single;
	single.start();
	int seen[4];
	for (int i = 0; i < 4; i++) {
		// Without a network game F9 switches between 0 and 2 and skips the odd values. In the
		// network game below it counts through 1, 2, 3 and back to 0.
		single.press(SDLK_F9);
		seen[i] = single.statistics();
	}
	EXPECT_EQ(std::vector<int>({2, 0, 2, 0}), std::vector<int>(seen, seen + 4));

	// Declared before the level so that it is destroyed after it; a level's destructor still
	// reaches its game.
	RecordingGame recording;
	TestLevel multi(&recording);
	multi.start();
	std::vector<int> cycle;
	for (int i = 0; i < 5; i++) {
		multi.press(SDLK_F9);
		cycle.push_back(multi.statistics());
	}
	EXPECT_EQ(std::vector<int>({1, 2, 3, 0, 1}), cycle);
}

TEST_F(BaseLevelTest, MultiplayerNeverPausesAndHasNoSetup) {
	RecordingGame recording;
	TestLevel level(&recording);
	level.start();
	level.press(SDLK_ESCAPE, 30);
	EXPECT_TRUE(level.menu);
	EXPECT_FALSE(level.isPaused());
	unsigned int before = level.clock();
	level.frame(40);
	EXPECT_EQ(before + 40, level.clock());
	// Makes the shown palette differ from the level's. Had Return on entry 3 run the setup menu,
	// the level's palette with red 200 in entry 5 would be shown afterwards.
	screenTestRuntime().display.video.setPalette(screenTestRuntime().menuPalette);
	level.getPalette()[5].r = 200;
	level.press(SDLK_UP);
	level.press(SDLK_UP);
	EXPECT_EQ(1, level.press(SDLK_RETURN));
	EXPECT_NE(200, screenTestRuntime().display.video.getPalette()[5].r);
	// Five frames have run by now: Escape, the plain one, Up twice and Return. Each has to step
	// the network at least once.
	EXPECT_GE(recording.steps, 5);
}

TEST_F(BaseLevelTest, NetworkStepResults) {
	RecordingGame recording;
	TestLevel level(&recording);
	level.start();
	EXPECT_EQ(1, level.frame(20));
	// ERR_BACK becomes the ordinary leave result 0, while a lost connection is passed on unchanged
	// so the caller can tell them apart.
	recording.stepResult = ERR_BACK;
	EXPECT_EQ(0, level.frame(20));
	recording.stepResult = ERR_DISCONNECTED;
	EXPECT_EQ(ERR_DISCONNECTED, level.frame(20));
	// Cleared so that the result below comes from the quit event and not from the network step.
	recording.stepResult = 0;
	pushQuit();
	EXPECT_EQ(ERR_QUIT, level.frame(20));
}

TEST_F(BaseLevelTest, ExtraTimeAndStageMessages) {
	RecordingGame recording;
	TestLevel level(&recording);
	level.setEnd(1000);
	level.addTimer();
	// One call adds 120000 ms: 1000 + 120000 = 121000. The message sent with it carries its own
	// length in the first byte, here 5.
	EXPECT_EQ(121000u, level.getEndTime());
	ASSERT_EQ(1u, recording.sent.size());
	EXPECT_EQ(std::vector<unsigned char>({5, 0x10, 2, 0, 0}), recording.sent[0]);

	// Setting the stage the level is already in sends nothing.
	level.setStage(LS_NORMAL);
	EXPECT_EQ(1u, recording.sent.size());
	level.setStage(LS_SUDDENDEATH);
	ASSERT_EQ(2u, recording.sent.size());
	EXPECT_EQ(std::vector<unsigned char>({3, 0x12, 1}), recording.sent[1]);
	// Outside the normal stage extra time is ignored: the end time stays and no message goes out.
	// The three messages counted below are one for the time and two for the stages.
	level.addTimer();
	EXPECT_EQ(121000u, level.getEndTime());
	level.setStage(LS_END);
	level.addTimer();
	EXPECT_EQ(121000u, level.getEndTime());
	EXPECT_EQ(3u, recording.sent.size());
	EXPECT_EQ(LS_END, level.getStage());

	// A single-player level sends nothing.
	TestLevel single;
	single.addTimer();
	single.setStage(LS_END);
	EXPECT_EQ(120000u, single.getEndTime());
	EXPECT_EQ(3u, recording.sent.size());
}

TEST_F(BaseLevelTest, StatisticsOverlayBoxes) {
	// Panel fonts cut from an empty panel: characters of colour 0.
	PanelFile panel;
	// Both boxes need this font; the scoped guard puts it into the runtime just for this test.
	Font big(screenTestRuntime().display.video, panel.data + PANEL_BIG_FONT_AT, true);
	ScopedGlobal<Font*> font(screenTestRuntime().fonts.panelBigFont, &big);
	Game session(screenTestRuntime(), (char*)"LEVEL0.000", 0);
	session.getPlayer(0)->init((char*)"Al", NULL, 0);

	TestLevel level(&session);
	// A background other than 31 means that each pixel of 31 counted below was drawn by the
	// overlay.
	fillCanvas(7);
	level.setStats(S_SCREEN | S_PLAYERS);
	level.draw(31);
	// The resolution box: 80 x 25 at (canvasW - 84, 11).
	EXPECT_EQ(80 + 96, countPixels(0, 11, 320, 1, 31));
	// The box starts at x = 236. Its 25 rows run from 11 to 35, so row 36 is background again.
	EXPECT_EQ(31, pixelAt(320 - 84, 11));
	EXPECT_EQ(31, pixelAt(320 - 84, 35));
	EXPECT_EQ(7, pixelAt(320 - 84, 36));
	// The player box: the name is narrower than 39, so 39 + 57 wide, one row of 12 + 1.
	EXPECT_EQ(31, pixelAt(160 - 48, 11));
	// The box is centred on x = 160: 96 pixels from 112 to 207. Its 13 rows end at 23.
	EXPECT_EQ(31, pixelAt(160 - 48 + 95, 11));
	EXPECT_EQ(7, pixelAt(160 - 48 + 96, 11));
	EXPECT_EQ(31, pixelAt(160 - 48, 23));
	EXPECT_EQ(7, pixelAt(160 - 48, 24));

	fillCanvas(7);
	level.setStats(0);
	level.draw(31);
	EXPECT_EQ(0, countPixels(0, 0, 320, 200, 31));

	// A level of its own has no players to list.
	TestLevel alone;
	fillCanvas(7);
	alone.setStats(S_PLAYERS);
	alone.draw(31);
	EXPECT_EQ(0, countPixels(0, 0, 320, 200, 31));
}

TEST_F(BaseLevelTest, FramesHandTheLevelsViewToThePaletteEffects) {
	TestLevel level;
	ViewRecorder* recorder = new ViewRecorder;
	level.setEffects(recorder);
	level.start();
	level.setView(ITOF(640), ITOF(96), 168);
	// A single frame must apply the effect once, with the view set just before it.
	level.frame(20);
	ASSERT_EQ(1, recorder->calls);
	EXPECT_EQ(ITOF(640), recorder->seen.viewX);
	EXPECT_EQ(ITOF(96), recorder->seen.viewY);
	EXPECT_EQ(168, recorder->seen.viewH);
	// The base knows no water.
	EXPECT_FALSE(recorder->seen.hasWaterDepth);

	// A view left of the level's edge is handed on as it is, not clamped to 0.
	level.setView(-ITOF(3), 0, 200);
	level.frame(20);
	EXPECT_EQ(-ITOF(3), recorder->seen.viewX);
}

TEST_F(BaseLevelTest, ALevelDrawsOnTheCanvasOfTheRuntimeItIsHanded) {
	PanelFile panel;
	Font big(screenTestRuntime().display.video, panel.data + PANEL_BIG_FONT_AT, true);
	Runtime other;
	// The overlay takes its font from the level's own runtime, so this one needs it too.
	other.fonts.panelBigFont = &big;
	SDL_Surface* surface = createSurface(screenTestRuntime().display.video, NULL, 200, 100);
	ASSERT_TRUE(surface);
	SDL_FillRect(surface, NULL, 7);
	other.display.canvas.surface = surface;
	other.display.canvas.width = 200;
	other.display.canvas.height = 100;

	TestLevel level(other);
	EXPECT_EQ(&other, &level.getRuntime());
	// The shared screen gets the same background, so a box drawn there by mistake would show up in
	// the count below.
	fillCanvas(7);
	level.setStats(S_SCREEN);
	level.draw(31);
	// The resolution box at (200 - 84, 11) of that canvas; the screen's stays as it was.
	EXPECT_EQ(31, ((unsigned char*)surface->pixels)[11 * surface->pitch + 200 - 84]);
	EXPECT_EQ(0, countPixels(0, 0, 320, 200, 31));
	SDL_FreeSurface(surface);

	// A level of a game runs on the game's runtime.
	Game session(screenTestRuntime(), (char*)"LEVEL0.000", 0);
	TestLevel played(&session);
	EXPECT_EQ(&screenTestRuntime(), &played.getRuntime());
}

TEST_F(BaseLevelTest, GameForgetsItsCurrentLevelWhenTheLevelGoes) {
	Game session(screenTestRuntime(), (char*)"LEVEL0.000", 0);
	{
		// The inner block destroys the level while the session lives on, which is when the session
		// has to drop its pointer.
		TestLevel level(&session);
		EXPECT_EQ(&session, level.getSession());
		EXPECT_FALSE(level.isMultiplayer());
		session.setCurrentLevel(&level);
		EXPECT_EQ(&level, session.getCurrentLevel());
	}
	EXPECT_EQ(NULL, session.getCurrentLevel());

	// Another level going leaves the current one alone.
	TestLevel current(&session);
	// The pointer is cleared only if the level being destroyed is the current one.
	session.setCurrentLevel(&current);
	{ TestLevel other(&session); }
	EXPECT_EQ(&current, session.getCurrentLevel());
}

TEST_F(BaseLevelTest, CutsceneFromALevel) {
	std::string dir = makeTempDir();
	setSearchPaths({dir});
	TestLevel level;
	// The effect must be gone after the scene call even though the scene could not be opened.
	level.setEffects(new FadeInPaletteEffect(100, NULL));
	EXPECT_EQ(ERR_FILE, level.scene("MISSING.0SC"));
	EXPECT_EQ(NULL, level.effects());
	// A name with a path and a null name end in the same error as a missing file.
	EXPECT_EQ(ERR_FILE, level.scene("../END.0SC"));
	EXPECT_EQ(ERR_FILE, level.scene(NULL));
}

} // namespace
