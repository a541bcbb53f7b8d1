/*
 * Drives SetupMenu with scripted keys, buttons and axes and checks what it leaves in the video
 * size, the volume, the controls, the character and the encoded configuration. A test builds its
 * whole MenuInput script first and then calls the menu, which returns once the script has led it
 * out. Checks inside then() run in the middle of that call, while the screen in question is still
 * drawn, and flags or counters set there prove that they ran. The assignKey cases need no menu and
 * work on fresh Controls.
 */
#include "menu/setupmenu.h"

#include "clock.h"
#include "config.h"
#include "io/controls.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "level/levelplayer.h"
#include "runtime.h"
#include "types.h"
#include "util.h"

#include "harness/inputscript.h"
#include "harness/levelworld.h"
#include "harness/menufixture.h"
#include "harness/menuruntime.h"

#include <SDL.h>
#include <string.h>

#include <vector>

namespace {

// The keyboard screen: every control and "reset to defaults", in rows of 12
// pixels on a 200-line canvas.
const int KEY_ROWS = CTRL_COUNT + 1;
// The keyboard tests work out the top of the centred list from these two values, so they have to
// match the rows the menu draws.
const int KEY_ROW = 12;

// Starts each test from the same character and volume, which the expected results build on: 25 and
// two steps of 4 give the 33 checked in the configuration.
class SetupMenuTest : public MenuRuntimeTest {
	protected:
		void SetUp() override {
			MenuRuntimeTest::SetUp();
			// Allocated because the name screen edits it; TearDown releases it with delete[].
			runtime.character.name = createEditableString("brio");
			const unsigned char colours[4] = {4, 3, 2, 8};
			memcpy(runtime.character.colours, colours, 4);
			soundsVolume = 25;
		}
		void TearDown() override {
			delete[] runtime.character.name;
			// Cleared before the base class tears down, so that no freed pointer is left in the
			// runtime.
			runtime.character.name = NULL;
			MenuRuntimeTest::TearDown();
		}
};

TEST_F(SetupMenuTest, ResolutionOffersOnly320By200And320By240) {
	// The cursor starts on the width, and left and right both move it to the other number. Right
	// and up therefore raise 200 to 240, a second up finds nothing larger, and left followed by
	// right is back on the width, where up changes nothing.
	struct Case {
			std::vector<int> keys;
			int width, height;
	} cases[] = {
		{{SDLK_RIGHT, SDLK_UP}, 320, 240},
		{{SDLK_RIGHT, SDLK_UP, SDLK_UP}, 320, 240},
		{{SDLK_RIGHT, SDLK_UP, SDLK_DOWN}, 320, 200},
		{{SDLK_RIGHT, SDLK_DOWN}, 320, 200},
		{{SDLK_UP, SDLK_DOWN}, 320, 200}, // the width stays
		{{SDLK_LEFT, SDLK_UP}, 320, 240}, // each press toggles
		{{SDLK_LEFT, SDLK_RIGHT, SDLK_UP}, 320, 200},
	};
	for (const Case& c : cases) {
		// Sets the size again for each case, as the one before may have left 240 lines.
		ASSERT_TRUE(video.create(320, 200));
		MenuInput script(controls);
		for (int key : c.keys) script.key(key);
		script.key(SDLK_RETURN);
		SetupMenu menu(runtime);
		EXPECT_EQ(menu.setupResolution(), 0);
		EXPECT_EQ(video.getWidth(), c.width);
		EXPECT_EQ(video.getHeight(), c.height);
		// The canvas has to follow the new video size, since the menus place their text by its
		// width and height.
		EXPECT_EQ(canvas.width, c.width);
		EXPECT_EQ(canvas.height, c.height);
	}
}

TEST_F(SetupMenuTest, ResolutionStepsFromSizesOutsideTheOffer) {
	// Only a hand-written configuration gives such sizes.
	struct Case {
			// The starting size. One that is not on offer steps down to the nearest smaller entry:
			// 500 goes to 400, 640 to 512 and a height of 1300 to 1200. In the third case the
			// width step and the first height step leave the video at 300 x 150, and the second
			// height step applies 320 x 240.
			int width, height;
			std::vector<int> keys;
			int newWidth, newHeight;
	} cases[] = {
		{300, 150, {SDLK_UP}, 300, 150}, // raised to 320 but not applied
		{300, 150, {SDLK_UP, SDLK_RIGHT, SDLK_UP}, 300, 150},
		{300, 150, {SDLK_UP, SDLK_RIGHT, SDLK_UP, SDLK_UP}, 320, 240}, // applied with the next step
		{640, 480, {SDLK_DOWN}, 512, 480},                             // next smaller
		{2000, 1300, {SDLK_RIGHT, SDLK_DOWN}, 2000, 1200},
		{500, 480, {SDLK_DOWN}, 400, 480},
	};
	for (const Case& c : cases) {
		ASSERT_TRUE(video.create(c.width, c.height));
		MenuInput script(controls);
		for (int key : c.keys) script.key(key);
		// Escape does not undo a size that was already applied: 640 x 480 is left at 512 x 480.
		script.key(SDLK_ESCAPE);
		SetupMenu menu(runtime);
		EXPECT_EQ(menu.setupResolution(), 0);
		EXPECT_EQ(video.getWidth(), c.newWidth) << c.width << " x " << c.height;
		EXPECT_EQ(video.getHeight(), c.newHeight) << c.width << " x " << c.height;
	}
}

TEST_F(SetupMenuTest, ResolutionMarksTheCanvasCorners) {
	bool looked = false;
	MenuInput script(controls);
	// Two frames go by first, so that the screen has been drawn when its pixels are counted.
	script.frames(2).then([&] {
						looked = true;
						EXPECT_EQ(countPixels(0, 0, 32, 32, 79), 32 * 32);
						EXPECT_EQ(countPixels(288, 0, 32, 32, 79), 32 * 32);
						EXPECT_EQ(countPixels(288, 168, 32, 32, 79), 32 * 32);
						EXPECT_EQ(countPixels(0, 168, 32, 32, 79), 32 * 32);
						// The total equals the four corner blocks, 4096 pixels, so colour 79
						// appears nowhere else.
						EXPECT_EQ(countPixels(0, 0, 320, 240, 79), 4 * 32 * 32);
						// 320 highlighted, ending at canvas.width / 4 + 32; 200 plain, ending at + 104.
						EXPECT_EQ(countPixels(80 + 32 - 18, 100, 18, 8, 116), 3 * 48);
						// Digits of the test font fill their cells of 6 x 8 pixels, so three of
						// them make 18 x 8 = 144. Colour 116 marks the highlighted number and
						// TEST_FONT_INK a plain one.
						EXPECT_EQ(countPixels(80 + 104 - 18, 100, 18, 8, TEST_FONT_INK), 3 * 48);
					})
		.key(SDLK_ESCAPE);
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setupResolution(), 0);
	EXPECT_TRUE(looked);
}

TEST_F(SetupMenuTest, VolumeMovesInFoursWithinZeroTo100) {
	// Steps that would pass an end stop there: 98 + 4 gives 100, and 2 - 4 gives 0.
	struct Case {
			int volume, key, result;
	} cases[] = {{98, SDLK_RIGHT, 100}, {100, SDLK_RIGHT, 100}, {2, SDLK_LEFT, 0}, {0, SDLK_LEFT, 0},
		{50, SDLK_RIGHT, 54}, {50, SDLK_LEFT, 46}, {4, SDLK_LEFT, 0}, {96, SDLK_RIGHT, 100}};
	for (const Case& c : cases) {
		soundsVolume = c.volume;
		// Starts at -1 so that a callback that did not run cannot pass for the empty bar of volume
		// 0.
		int bar = -1;
		MenuInput script(controls);
		// The frame after the key lets the bar be redrawn with the new volume before it is
		// counted.
		script.key(c.key).frames(1).then([&] { bar = countPixels(0, 0, 320, 240, 175); }).key(SDLK_RETURN);
		SetupMenu menu(runtime);
		EXPECT_EQ(menu.setupSound(), 0);
		EXPECT_EQ(soundsVolume, c.result) << c.volume;
		// The bar has 11 pixels for every 2 of volume: 54 gives 27 * 11 = 297.
		EXPECT_EQ(bar, (c.result / 2) * 11) << c.volume;
	}
}

TEST_F(SetupMenuTest, JoystickKeepsTheMenuControlsUsable) {
	// The script relies on this default: button 5 must belong to enter for the first press to be
	// refused.
	ASSERT_EQ(controls.getButton(CTRL_ENTER), 5);
	MenuInput script(controls);
	// The screen asks for up, down, left, right, jump, swim and fire in turn. A refused input
	// leaves the same question open, so the next entry in the script answers it again. After fire
	// the screen returns by itself, without Escape.
	script.button(5)     // enter's button, refused for up
		.button(20)      // up
		.button(20)      // up's, refused for down
		.axis(1, -30000) // up's axis direction, refused for down
		.axis(1, 30000)  // down's own: accepted
		.axis(3, -30000) // left
		.button(21)      // right
		.button(5)       // enter's button is fine for jump
		.button(22)      // swim
		.axis(2, 30000); // fire: done
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setupJoystick(), 0);
	EXPECT_EQ(controls.getButton(CTRL_UP), 20);
	EXPECT_EQ(controls.getAxis(CTRL_DOWN), 1);
	// The direction is 1 for a positive axis value and 0 for a negative one, so 30000 gives 1 here
	// and -30000 gives 0 for left.
	EXPECT_EQ(controls.getAxisDirection(CTRL_DOWN), 1);
	EXPECT_EQ(controls.getButton(CTRL_DOWN), 12); // unchanged default
	EXPECT_EQ(controls.getAxis(CTRL_LEFT), 3);
	EXPECT_EQ(controls.getAxisDirection(CTRL_LEFT), 0);
	EXPECT_EQ(controls.getButton(CTRL_RIGHT), 21);
	EXPECT_EQ(controls.getButton(CTRL_JUMP), 5);
	EXPECT_EQ(controls.getButton(CTRL_SWIM), 22);
	EXPECT_EQ(controls.getAxis(CTRL_FIRE), 2);
	EXPECT_EQ(controls.getAxisDirection(CTRL_FIRE), 1);
}

TEST_F(SetupMenuTest, JoystickEscapeKeepsWhatWasAssigned) {
	bool looked = false;
	MenuInput script(controls);
	script.button(30).button(31).button(32).frames(1).then([&] {
														 looked = true;
														 // Top of the list, 44 on a canvas of 200 lines. Rows
														 // are 16 apart, so the fourth is at 44 + 48 = 92.
														 int y = canvas.height / 2 - 56;
														 // Three rows done ("okay"), the fourth asked and highlighted.
														 for (int k = 0; k < 3; k++) EXPECT_EQ(countPixels(80 + 176, y + 16 * k, 6, 8, TEST_FONT_INK), 48) << k;
														 EXPECT_EQ(countPixels(80, y + 48, 6, 8, 116), 48);
														 EXPECT_EQ(countPixels(80 + 112, y + 48, 6, 8, 116), 48);
														 // The fifth row shows nothing in this column yet,
														 // because its question has not come up.
														 EXPECT_EQ(countPixels(80 + 112, y + 64, 100, 8, TEST_FONT_INK), 0);
													 })
		.key(SDLK_ESCAPE);
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setupJoystick(), 0);
	EXPECT_TRUE(looked);
	EXPECT_EQ(controls.getButton(CTRL_UP), 30);
	EXPECT_EQ(controls.getButton(CTRL_DOWN), 31);
	EXPECT_EQ(controls.getButton(CTRL_LEFT), 32);
	// Escape at the fourth question leaves right with the button it had.
	EXPECT_EQ(controls.getButton(CTRL_RIGHT), 14);
}

TEST_F(SetupMenuTest, CharacterNameAndColours) {
	MenuInput script(controls);
	// The character screen lists name, fur, bandana and gun in this order, and the cursor stays on
	// an entry after its list closes. Two downs therefore lead from fur to gun, one up to the
	// bandana and two more to the name.
	script.key(SDLK_RETURN) // character
		.key(SDLK_DOWN)
		.key(SDLK_RETURN)
		.key(SDLK_DOWN)
		.key(SDLK_RETURN) // fur: red
		.key(SDLK_DOWN)
		.key(SDLK_DOWN)
		.key(SDLK_RETURN)
		.key(SDLK_UP)
		.key(SDLK_RETURN) // gun: animation 2
		.key(SDLK_UP)
		.key(SDLK_RETURN)
		.key(SDLK_DOWN)
		.key(SDLK_ESCAPE) // bandana: left alone
		.keys({SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_BACKSPACE})
		.type("dy")
		.key(SDLK_RETURN) // name
		.key(SDLK_ESCAPE)
		.key(SDLK_ESCAPE);
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setup(), 0);
	EXPECT_EQ(runtime.character.colours[0], 3);
	// Moving the cursor in the bandana's list changes nothing until Return, so the 3 from SetUp is
	// still there.
	EXPECT_EQ(runtime.character.colours[1], 3);
	// A colour list opens on its first entry, so one up wraps round to the last, whose value is
	// 12.
	EXPECT_EQ(runtime.character.colours[2], 12);
	EXPECT_EQ(runtime.character.colours[3], 8);
	// "brio" loses its last letter to Backspace and gains "dy".
	EXPECT_STREQ(runtime.character.name, "bridy");
}

TEST_F(SetupMenuTest, ColourListShowsEachPartInEveryColour) {
	// The first level's tile set holds the colours of the levels' sprites.
	LevelWorld world(dir);
	world.world = 0;
	world.level->worldNum = 0;
	ASSERT_EQ("LEVEL0.000", world.write(0));
	// The colour values in the order of the list's rows; the second row, for example, stands for
	// 3.
	static const unsigned char choices[8] = {0, 3, 8, 6, 4, 2, 11, 12};
	int checked = 0;
	// Reads the sample cells beside the eight colour names and compares the shown colours with the
	// level's palette. It compares colours rather than indices, so the menu may put them at other
	// places in its own palette.
	auto preview = [&](int part) {
		const SDL_Color* shown = video.getPalette();
		for (int k = 0; k < 8; k++) {
			// Rows are 16 pixels apart and the 4 reaches the middle of the text line: on 200 lines
			// the samples are read at 40, 56 and so on to 152.
			int y = canvas.height / 2 + 16 * k - 64 + 4;
			for (int i = 0; i < characterPartSize(part); i++) {
				// A cell is 3 pixels wide and the 1 picks its middle column.
				int index = pixelAt(canvas.width / 4 + 104 + 3 * i + 1, y);
				const SDL_Color& stored = world.tiles.palette[characterPartIndex(part, choices[k], i)];
				// Stored in 6 bits a component.
				auto read = [](int c) { return (c >> 2) * 4 + (c >> 2) / 16; };
				// The expected value keeps the upper 6 bits and repeats the top two below them:
				// 200 is stored as 50 and read back as 50 * 4 + 3 = 203.
				EXPECT_TRUE(shown[index].r == read(stored.r) && shown[index].g == read(stored.g) &&
					shown[index].b == read(stored.b))
					<< "part " << part << " colour " << k << " cell " << i << ": index " << index;
				checked++;
			}
			// Nothing beyond the part's cells.
			EXPECT_EQ(0, pixelAt(canvas.width / 4 + 104 + 3 * characterPartSize(part) + 1, y));
		}
	};
	MenuInput script(controls);
	script.key(SDLK_RETURN).key(SDLK_DOWN).key(SDLK_RETURN) // fur
		.then([&] { preview(0); })
		.key(SDLK_ESCAPE)
		.keys({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) // gun
		.then([&] { preview(2); })
		.keys({SDLK_DOWN, SDLK_RETURN}) // blue
		.keys({SDLK_ESCAPE, SDLK_ESCAPE});
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setup(), 0);
	// Eight rows with 16 cells for the fur and 9 for the gun make 200 checks, which also shows
	// that both previews ran.
	EXPECT_EQ(8 * (16 + 9), checked);
	// The fur list was left with Escape, so the colour from SetUp stays.
	EXPECT_EQ(runtime.character.colours[0], 4);
	EXPECT_EQ(runtime.character.colours[2], 3);
}

TEST_F(SetupMenuTest, KeysAreRemappedSwappedAndEscapeCancels) {
	bool looked = false;
	MenuInput script(controls);
	// Rows follow the order of the controls: four downs lead from up to jump, one more to swim up
	// and another to fire.
	script.key(SDLK_DOWN).key(SDLK_RETURN) // keyboard
		.key(SDLK_RETURN)
		.key(SDLK_w) // up: w
		.keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN})
		.then([&] {
			// The jump row (the fifth) asks for its key.
			looked = true;
			int top = (canvas.height - KEY_ROW * KEY_ROWS) / 2;
			// The right half holds the keys, and colour 116 there marks the row that is waiting
			// for one. The row below must stay plain.
			EXPECT_GT(countPixels(canvas.width / 2, top + KEY_ROW * 4, 100, 8, 116), 0);
			EXPECT_EQ(countPixels(canvas.width / 2, top + KEY_ROW * 5, 100, 8, 116), 0);
		})
		.key(SDLK_LALT) // jump: fire's key, fire gets space, swim up follows jump
		.key(SDLK_DOWN)
		.key(SDLK_RETURN)
		.key(SDLK_ESCAPE) // swim up: cancelled
		.key(SDLK_DOWN)
		.key(SDLK_RETURN)
		.key(SDLK_RETURN) // fire: enter's key, enter gets space
		.key(SDLK_ESCAPE)
		.key(SDLK_ESCAPE);
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setup(), 0);
	EXPECT_TRUE(looked);
	EXPECT_EQ(controls.getKey(CTRL_UP), SDLK_w);
	EXPECT_EQ(controls.getKey(CTRL_JUMP), SDLK_LALT);
	EXPECT_EQ(controls.getKey(CTRL_SWIM), SDLK_LALT);
	EXPECT_EQ(controls.getKey(CTRL_FIRE), SDLK_RETURN);
	// Space has changed hands twice: jump gave it to fire in exchange for left alt, and fire gave
	// it to enter in exchange for Return.
	EXPECT_EQ(controls.getKey(CTRL_ENTER), SDLK_SPACE);
	EXPECT_EQ(controls.getKey(CTRL_ESCAPE), SDLK_ESCAPE);
}

// Checks assignKey directly. A key that belongs to another control is swapped for the old one, and
// jump and swim up move together while they share a key, unless the new key is free.
TEST(AssignKey, NoKeyIsLostAndJumpMayShareWithSwimUp) {
	FrameClock clock;
	struct Step {
			int control, key;
	};
	// By default jump and swim up share space, fire has left alt and pause has p. In the seventh
	// case jump first takes the free q and leaves space to swim up; then it takes p from pause,
	// which gets q in return.
	struct Case {
			const char* what;
			std::vector<Step> steps;
			int jump, swim, fire, pause;
	} cases[] = {
		{"another control's key: jump and swim up both give it theirs", {{CTRL_FIRE, SDLK_SPACE}},
			SDLK_LALT, SDLK_LALT, SDLK_SPACE, SDLK_p},
		{"jump leaves the shared key for fire's: swim up goes along", {{CTRL_JUMP, SDLK_LALT}},
			SDLK_LALT, SDLK_LALT, SDLK_SPACE, SDLK_p},
		{"swim up does the same", {{CTRL_SWIM, SDLK_LALT}}, SDLK_LALT, SDLK_LALT, SDLK_SPACE, SDLK_p},
		{"a free key parts them", {{CTRL_JUMP, SDLK_q}}, SDLK_q, SDLK_SPACE, SDLK_LALT, SDLK_p},
		{"and the other's key joins them again", {{CTRL_JUMP, SDLK_q}, {CTRL_JUMP, SDLK_SPACE}},
			SDLK_SPACE, SDLK_SPACE, SDLK_LALT, SDLK_p},
		{"from either side", {{CTRL_JUMP, SDLK_q}, {CTRL_SWIM, SDLK_q}}, SDLK_q, SDLK_q, SDLK_LALT, SDLK_p},
		{"parted, each swaps alone", {{CTRL_JUMP, SDLK_q}, {CTRL_JUMP, SDLK_p}}, SDLK_p, SDLK_SPACE, SDLK_LALT, SDLK_q},
		{"a free key for another control: nothing else moves", {{CTRL_PAUSE, SDLK_q}, {CTRL_PAUSE, SDLK_q}},
			SDLK_SPACE, SDLK_SPACE, SDLK_LALT, SDLK_q},
		{"the own key: nothing moves", {{CTRL_SWIM, SDLK_SPACE}}, SDLK_SPACE, SDLK_SPACE, SDLK_LALT, SDLK_p},
	};
	for (const Case& c : cases) {
		// New controls for each case, so the steps start from the defaults.
		Controls controls(clock);
		for (const Step& step : c.steps) assignKey(controls, step.control, step.key);
		EXPECT_EQ(controls.getKey(CTRL_JUMP), c.jump) << c.what;
		EXPECT_EQ(controls.getKey(CTRL_SWIM), c.swim) << c.what;
		EXPECT_EQ(controls.getKey(CTRL_FIRE), c.fire) << c.what;
		EXPECT_EQ(controls.getKey(CTRL_PAUSE), c.pause) << c.what;
		// Apart from jump and swim up, no two controls share a key.
		for (int a = 0; a < CTRL_COUNT; a++) {
			for (int b = a + 1; b < CTRL_COUNT; b++) {
				// As b is above a, the pair turns up in this order only, which relies on CTRL_JUMP
				// being below CTRL_SWIM.
				if (a == CTRL_JUMP && b == CTRL_SWIM) continue;
				EXPECT_NE(controls.getKey(a), controls.getKey(b)) << c.what << ": " << a << " and " << b;
			}
		}
	}
}

TEST_F(SetupMenuTest, KeyboardResetsToTheDefaults) {
	bool shown = false;
	MenuInput script(controls);
	// Once jump has moved to q, swim up holds space alone, so fire taking space leaves swim up
	// with left alt. Fire is the seventh row: six ups reach the top and the seventh wraps to the
	// last row.
	script.key(SDLK_DOWN).key(SDLK_RETURN) // keyboard
		.keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN})
		.key(SDLK_q) // jump: q
		.keys({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN})
		.key(SDLK_SPACE)                                                       // fire: space, swim up gets left alt
		.keys({SDLK_UP, SDLK_UP, SDLK_UP, SDLK_UP, SDLK_UP, SDLK_UP, SDLK_UP}) // from the top to the last row
		.then([&] {
			// The last row, below the controls, is lit.
			shown = true;
			int top = (canvas.height - KEY_ROW * KEY_ROWS) / 2;
			EXPECT_GT(countPixels(canvas.width / 8, top + KEY_ROW * CTRL_COUNT, 120, 8, 116), 0);
			// The row above must be plain, so the highlight is on the reset entry and not on the
			// last control.
			EXPECT_EQ(countPixels(canvas.width / 8, top + KEY_ROW * (CTRL_COUNT - 1), 120, 8, 116), 0);
			// Shows that the keys really had changed before the reset, without which the checks at
			// the end would prove little.
			EXPECT_EQ(controls.getKey(CTRL_SWIM), SDLK_LALT);
		})
		.key(SDLK_RETURN)
		.key(SDLK_ESCAPE)
		.key(SDLK_ESCAPE);
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setup(), 0);
	EXPECT_TRUE(shown);
	for (int c = 0; c < CTRL_COUNT; c++) EXPECT_EQ(controls.getKey(c), Controls::defaultKey(c)) << c;
	// These three are spelled out because the loop above compares with defaultKey() alone and
	// would accept a changed default.
	EXPECT_EQ(controls.getKey(CTRL_JUMP), SDLK_SPACE);
	EXPECT_EQ(controls.getKey(CTRL_SWIM), SDLK_SPACE);
	EXPECT_EQ(controls.getKey(CTRL_FIRE), SDLK_LALT);
}

TEST_F(SetupMenuTest, ScalingOffersFullScreenAndEveryWindowThatFits) {
	int largest = video.maxScale();
	// The script chooses the 2x window, so at least two factors must fit.
	ASSERT_GE(largest, 2);
	MenuInput script(controls);
	script.keys({SDLK_UP, SDLK_UP, SDLK_RETURN}) // scaling: the 1x window is chosen
		.then([&] {
			// Full screen and one window per factor, in a list.
			int rows = 0;
			// Counts the pixel lines that hold ink in the first letter's column. A text row has 8
			// such lines, and the highlighted row, drawn in 116, adds its 8 below. With two
			// factors that makes 40 lines, or 5 rows: full screen, two windows and two switches.
			for (int y = 0; y < canvas.height; y++) rows += countPixels(canvas.width / 4, y, 6, 1, TEST_FONT_INK) ? 1 : 0;
			rows += countPixels(canvas.width / 4, 0, 6, canvas.height, 116) ? 8 : 0;
			// ... and the aspect and acceleration switches after them.
			EXPECT_EQ(rows / 8, largest + 3);
		})
		.keys({SDLK_DOWN, SDLK_RETURN});                       // the 2x window
	// The list opens on the window in use, so two ups lead from 2x past 1x to full screen.
	script.keys({SDLK_RETURN, SDLK_UP, SDLK_UP, SDLK_RETURN}); // again: full screen
	// The last entry switches aspect correction off and stays in the list.
	script.keys({SDLK_RETURN, SDLK_UP, SDLK_UP, SDLK_RETURN})
		.then([&] { EXPECT_FALSE(video.getAspect()); })
		.keys({SDLK_RETURN})
		.then([&] { EXPECT_TRUE(video.getAspect()); })
		.key(SDLK_ESCAPE);
	script.key(SDLK_ESCAPE);
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setup(), 0);
	EXPECT_TRUE(video.isFullscreen());
	// Full screen keeps the chosen factor, and leaving it brings back the window of twice the
	// size.
	EXPECT_EQ(video.getScale(), 2);
	video.setFullscreen(false);
	EXPECT_EQ(video.getDisplay()->w, 640);
	EXPECT_EQ(video.getDisplay()->h, 480);
	// Back to the 1x window, which the script above expects as the starting choice.
	video.setScale(1);
}

TEST_F(SetupMenuTest, ClosingTheWindowInAnySubScreenEndsTheProgram) {
	// The empty path closes the window in the setup menu itself; the others do so in a screen it
	// opens, down to the name entry, a colour list and the question for a key.
	std::vector<std::vector<int>> paths = {
		{}, {SDLK_RETURN}, {SDLK_RETURN, SDLK_RETURN}, {SDLK_RETURN, SDLK_DOWN, SDLK_RETURN},
		{SDLK_DOWN, SDLK_RETURN}, {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, {SDLK_UP, SDLK_UP, SDLK_UP, SDLK_RETURN},
		{SDLK_UP, SDLK_RETURN}, {SDLK_UP, SDLK_UP, SDLK_RETURN}, {SDLK_DOWN, SDLK_RETURN, SDLK_RETURN}};
	for (size_t i = 0; i < paths.size(); i++) {
		MenuInput script(controls);
		for (int key : paths[i]) script.key(key);
		script.quit();
		SetupMenu menu(runtime);
		// The result has to pass up through every open screen. One that dropped it would leave the
		// menu running after the window was closed.
		EXPECT_EQ(menu.setup(), ERR_QUIT) << "path " << i;
	}
}

TEST_F(SetupMenuTest, ChangesReachTheConfiguration) {
	MenuInput script(controls);
	// The setup menu wraps round and keeps its cursor: one up from character reaches sound, two
	// more resolution and another the joystick.
	script.key(SDLK_RETURN).key(SDLK_DOWN).key(SDLK_RETURN).keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) // fur yellow
		.key(SDLK_ESCAPE)
		.keys({SDLK_UP, SDLK_RETURN, SDLK_RIGHT, SDLK_RIGHT, SDLK_ESCAPE})       // sound: 33
		.keys({SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_RIGHT, SDLK_UP, SDLK_RETURN}) // resolution: 320 x 240
		.keys({SDLK_UP, SDLK_RETURN})
		.button(40) // joystick: up
		.keys({SDLK_ESCAPE, SDLK_ESCAPE});
	SetupMenu menu(runtime);
	EXPECT_EQ(menu.setup(), 0);

	unsigned char bytes[CONFIG_SIZE];
	// The configuration is built from the live objects after the menu has returned, so a change
	// that stayed inside a menu screen would not show up in the bytes.
	encodeConfig(currentConfig(controls, runtime.character, video.getWidth(), video.getHeight()), bytes);
	// The height is stored with its low byte first: 240 is 240 in byte 3 and 0 in byte 4.
	EXPECT_EQ(bytes[3] | bytes[4] << 8, 240);
	EXPECT_EQ(createInt(bytes + 46), 40);
	// The name was not edited here and must come through unchanged, ended by a zero byte.
	EXPECT_STREQ((const char*)bytes + 214, "brio");
	// Three downs in the fur list reach its fourth row, whose value is 6.
	EXPECT_EQ(bytes[246], 6);
	EXPECT_EQ(bytes[250], 33);
}

} // namespace
