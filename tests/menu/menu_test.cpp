/*
 * Runs the list, text input and message screens of Menu against scripted input, and checks the
 * return code, the caller's variable and the pixels on the canvas. Each test queues keys and
 * callbacks in a MenuInput on the shared controls, then makes the blocking Menu call that plays
 * them. The callbacks therefore run while the screen is still up, which is the moment to look at
 * its pixels. The script has to be filled before the call and must end with a key or quit that
 * makes the screen return.
 */
#include "menu/menu.h"

#include "io/gfx/font.h"
#include "types.h"
#include "util.h"

#include "harness/inputscript.h"
#include "harness/menufixture.h"
#include "harness/menuruntime.h"

#include <SDL.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const int HIGHLIGHTED = 116; // the ink after mapPalette(240, 8, 114, 16)

class MenuPrimitives : public MenuRuntimeTest {};

// The choice goes in and comes out through the same variable, even when the list is left with
// Escape: in the last case it starts at 2, Down makes it 3, and ERR_BACK comes back with 3 still
// stored.
TEST_F(MenuPrimitives, GenericMovesWithWrapAroundAndConfirms) {
	struct Case {
			int options, chosen;
			std::vector<int> keys;
			int result, finalChoice;
	} cases[] = {
		{3, 5, {SDLK_RETURN}, 0, 0},            // out of range starts on 0
		{3, 0, {SDLK_UP, SDLK_RETURN}, 0, 2},   // up from the first wraps
		{3, 2, {SDLK_DOWN, SDLK_RETURN}, 0, 0}, // down from the last wraps
		{4, 1, {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 0, 3},
		{4, 2, {SDLK_DOWN, SDLK_ESCAPE}, ERR_BACK, 3},
	};
	// Cases with three options pass this same array, so "four" must then stay out of reach: Down
	// from 2 goes to 0, not to 3.
	const char* names[4] = {"one", "two", "three", "four"};
	for (const Case& c : cases) {
		MenuInput script(controls);
		for (int key : c.keys) script.key(key);
		// A copy, because generic writes the final choice back and the case is const.
		int chosen = c.chosen;
		Menu menu(runtime);
		EXPECT_EQ(menu.generic(names, c.options, chosen), c.result);
		EXPECT_EQ(chosen, c.finalChoice);
	}

	// Closing the window gives its own code, so a caller can tell it from Escape.
	MenuInput script(controls);
	script.quit();
	int chosen = 0;
	Menu menu(runtime);
	EXPECT_EQ(menu.generic(names, 3, chosen), ERR_QUIT);
}

TEST_F(MenuPrimitives, GenericDrawsTheListCentredWithTheChoiceHighlighted) {
	const char* names[3] = {"one", "two", "three"};
	int chosen = 1;
	bool looked = false;
	MenuInput script(controls);
	script.frames(2).then([&] {
						looked = true;
						int x = canvas.width / 4;
						// Entry i at y = canvas.height / 2 + 16 i - 8 x options, on index 0.
						for (int i = 0; i < 3; i++) {
							// The 24 is 8 x 3 options. On a canvas 200 high the entries start at
							// 76, 92 and 108.
							int y = canvas.height / 2 + 16 * i - 24;
							int ink = i == 1 ? HIGHLIGHTED : TEST_FONT_INK;
							EXPECT_EQ(countPixels(x, y, 6, 8, ink), 48) << "entry " << i;
						}
						EXPECT_EQ(pixelAt(x - 1, canvas.height / 2 - 24), 0);
						// Counted over the whole canvas: "two" has three letters of 6 x 8 pixels,
						// so 144 pixels and no more means that neither other entry is highlighted.
						EXPECT_EQ(countPixels(0, 0, canvas.width, canvas.height, HIGHLIGHTED), 3 * 48);
					})
		.key(SDLK_ESCAPE);
	Menu menu(runtime);
	EXPECT_EQ(menu.generic(names, 3, chosen), ERR_BACK);
	// Without this the test would pass if the callback never ran.
	EXPECT_TRUE(looked);
}

// The input leaves out the final Return, which the loop adds. The result is the text expected
// after it.
struct EditCase {
		const char* name;
		const char* start;
		std::function<void(InputScript&)> input;
		const char* result;
};

TEST_F(MenuPrimitives, TextInputOverwritesDeletesAndKeepsTo32Characters) {
	// These strings must outlive the cases below, which keep only their c_str() pointers.
	std::string full(32, 'a');
	std::string fullThenB = full.substr(0, 31) + "b";
	std::string fullLessOne = full.substr(0, 31);
	// The cursor starts behind the last character, so n presses put it at length - n: three on
	// "abc" reach index 0, and a fourth changes nothing.
	auto left = [](InputScript& s, int n) {
		for (int i = 0; i < n; i++) s.key(SDLK_LEFT);
	};
	// The limit counts characters, not key presses. After a backspace the full text has 31, "b"
	// makes it 32 again and "c" is dropped, which leaves 31 times "a" and one "b".
	EditCase cases[] = {
		{"capitals become lower case", "", [](InputScript& s) { s.type("HELLO"); }, "hello"},
		{"overwrite, not insert", "abc", [&](InputScript& s) { left(s, 3); s.type("x"); }, "xbc"},
		{"typing at the end extends", "ab", [](InputScript& s) { s.type("c"); }, "abc"},
		{"digits, dot and space", "", [](InputScript& s) { s.type("1.2 3"); }, "1.2 3"},
		{"other symbols are not typed", "a", [](InputScript& s) { s.keys({SDLK_KP1, SDLK_TAB, '/', '%'}); }, "a"},
		{"what addresses hold", "", [](InputScript& s) { s.keys({'[', ':', ':', '1', ']', ':', '9', SDLK_MINUS}); }, "[::1]:9-"},
		{"backspace at the end", "abc", [](InputScript& s) { s.key(SDLK_BACKSPACE); }, "ab"},
		{"backspace inside", "abc", [&](InputScript& s) { left(s, 1); s.key(SDLK_BACKSPACE); }, "ac"},
		{"backspace at 0 does nothing", "abc", [&](InputScript& s) { left(s, 4); s.key(SDLK_BACKSPACE); }, "abc"},
		{"delete at the end does nothing", "abc", [](InputScript& s) { s.key(SDLK_DELETE); }, "abc"},
		{"delete inside", "abc", [&](InputScript& s) { left(s, 2); s.key(SDLK_DELETE); }, "ac"},
		{"right stops at the end", "ab", [&](InputScript& s) { left(s, 1); s.keys({SDLK_RIGHT, SDLK_RIGHT}); s.type("c"); }, "abc"},
		{"full: letters ignored", full.c_str(), [](InputScript& s) { s.type("zz"); }, full.c_str()},
		{"full: arrows and overwrite", full.c_str(), [&](InputScript& s) { left(s, 1); s.type("b"); }, fullThenB.c_str()},
		{"full: backspace, then one more fits", full.c_str(), [](InputScript& s) { s.key(SDLK_BACKSPACE); s.type("bc"); },
			fullThenB.c_str()},
		{"full: delete", full.c_str(), [&](InputScript& s) { left(s, 1); s.key(SDLK_DELETE); }, fullLessOne.c_str()},
	};
	for (const EditCase& c : cases) {
		// Allocated anew for each case because the edit changes it. It is freed through the same
		// variable after the call, whatever that then points to.
		char* text = createString(c.start);
		{
			MenuInput script(controls);
			c.input(script);
			script.key(SDLK_RETURN);
			Menu menu(runtime);
			EXPECT_EQ(menu.textInput("prompt:", text), 0) << c.name;
		}
		EXPECT_STREQ(text, c.result) << c.name;
		delete[] text;
	}
}

// Typed at the end, "xyz" would give "abcxyz" if it were accepted. The pointer is compared as well
// as the characters, so replacing the string by an equal copy would also fail.
TEST_F(MenuPrimitives, TextInputEscapeAndQuitLeaveTheTextAlone) {
	for (bool quit : {false, true}) {
		char* text = createString("abc");
		char* before = text;
		MenuInput script(controls);
		script.type("xyz");
		if (quit) script.quit();
		else script.key(SDLK_ESCAPE);
		Menu menu(runtime);
		EXPECT_EQ(menu.textInput("prompt:", text), quit ? ERR_QUIT : ERR_BACK);
		EXPECT_EQ(text, before);
		EXPECT_STREQ(text, "abc");
		delete[] text;
	}
}

TEST_F(MenuPrimitives, TextInputDrawsPromptTextAndCursor) {
	char* text = createString("abc");
	bool looked = false;
	MenuInput script(controls);
	// The cursor starts at 3, behind "abc". One press of Left puts it under "c" at index 2, hence
	// the 2 x 8 in cursorX.
	script.key(SDLK_LEFT).then([&] {
							 looked = true;
							 int x = canvas.width / 4, y = canvas.height / 2;
							 // The prompt, plain, on index 15.
							 EXPECT_EQ(countPixels(x, y - 16, 6, 8, TEST_FONT_INK), 48);
							 EXPECT_EQ(pixelAt(x - 1, y - 16), 15);
							 // The text, highlighted, from x + 8; each character is 6 wide plus 2.
							 EXPECT_EQ(countPixels(x + 8, y, 22, 8, HIGHLIGHTED), 3 * 48);
							 // The cursor under the third character.
							 int cursorX = x + 8 + 2 * 8;
							 EXPECT_EQ(countPixels(cursorX, y + 10, 8, 2, 79), 16);
							 // The same 16 pixels (8 x 2) over the whole canvas: the cursor is
							 // drawn once and nothing else uses its colour.
							 EXPECT_EQ(countPixels(0, 0, canvas.width, canvas.height, 79), 16);
						 })
		.key(SDLK_ESCAPE);
	Menu menu(runtime);
	// A prompt of one letter, so that its ink is exactly one 6 x 8 glyph.
	EXPECT_EQ(menu.textInput("p", text), ERR_BACK);
	EXPECT_TRUE(looked);
	delete[] text;
}

// Both keys return 0 here, unlike the list and the text input, where Escape gives ERR_BACK. Only
// closing the window is told apart.
TEST_F(MenuPrimitives, MessageEndsOnEnterOrEscapeAndShowsItsText) {
	for (int key : {SDLK_RETURN, SDLK_ESCAPE}) {
		MenuInput script(controls);
		script.frames(2).then([&] {
							EXPECT_EQ(countPixels(canvas.width / 4, canvas.height / 2 - 16, 6, 8, TEST_FONT_INK), 48);
							EXPECT_EQ(pixelAt(0, 0), 15);
							// "hi\nyou": the second line one line height lower.
							EXPECT_EQ(countPixels(canvas.width / 4, canvas.height / 2, 6, 8, TEST_FONT_INK), 48);
						})
			.key(key);
		Menu menu(runtime);
		EXPECT_EQ(menu.message("hi\nyou"), 0);
	}
	MenuInput script(controls);
	script.quit();
	Menu menu(runtime);
	EXPECT_EQ(menu.message("hi"), ERR_QUIT);
}

} // namespace
