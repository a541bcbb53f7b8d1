/*
 * Provides the screens that other menus are built from: a message, a line of text input and a list
 * of options. They block in a loop of their own until the user confirms, backs out or closes the
 * window, and report this as 0, ERR_BACK or ERR_QUIT; a message gives 0 for both keys. They set
 * the runtime's menu palette and leave it set, so a caller with another palette has to restore its
 * own.
 */
#include "menu/menu.h"

#include "clock.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "runtime.h"
#include "util.h"

#include <SDL.h>

// Longest text the user can edit; the buffers are one byte longer.
#define EDIT_LENGTH 32

// The mapping stays in the font until restorePalette, so callers pair the two around the
// highlighted text.
void highlightMenuFont(Font& menuFont) {
	menuFont.mapPalette(240, 8, 114, 16);
}

int Menu::message(const char* text) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	video.setPalette(runtime.menuPalette);

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ENTER) || controls.release(CTRL_ESCAPE)) return 0;

		delayTicks(20);
		video.clearScreen(15);
		fontmn2->showString(canvas, text, canvas.width >> 2, (canvas.height >> 1) - 16);
	}
}

// The symbols that are typed: ".", space, digits, letters (capitals are
// stored in lower case) and what host names and addresses hold besides ("-",
// ":", "[" and "]"). Everything else, keypad digits included, is not.
static char typedCharacter(int symbol) {
	if (symbol == '.' || symbol == ' ' || (symbol >= '0' && symbol <= '9') || (symbol >= 'a' && symbol <= 'z'))
		return (char)symbol;
	if (symbol == '-' || symbol == ':' || symbol == '[' || symbol == ']') return (char)symbol;
	if (symbol >= 'A' && symbol <= 'Z') return (char)(symbol - 'A' + 'a');
	return 0;
}

int Menu::textInput(const char* request, char*& text) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	video.setPalette(runtime.menuPalette);

	// Editing works on a copy, so `text` is untouched if the user backs out. A NULL text starts as
	// an empty line.
	char* input = new char[EDIT_LENGTH + 1];
	copyString(input, text ? text : "", EDIT_LENGTH + 1);
	int cursor = 0;
	while (input[cursor]) cursor++;

	while (true) {
		int symbol = runtime.loop(TYPING_LOOP, NULL);
		if (symbol == ERR_QUIT) {
			delete[] input;
			return ERR_QUIT;
		}

		// Typing overwrites the character under the cursor.
		char typed = cursor < EDIT_LENGTH ? typedCharacter(symbol) : 0;
		if (typed) {
			// At the end of the text the terminator moves on first. The cursor is below
			// EDIT_LENGTH here, so it lands at index 32 at most, the last byte of the buffer.
			if (!input[cursor]) input[cursor + 1] = 0;
			input[cursor++] = typed;
		}

		if (symbol == SDLK_DELETE && input[cursor]) {
			// Moves the rest left, terminator included: "abc" with the cursor on "b" becomes "ac".
			for (int i = cursor; i < EDIT_LENGTH; i++) input[i] = input[i + 1];
		} else if (symbol == SDLK_BACKSPACE && cursor > 0) {
			// Starts at the cursor so that the character before it is overwritten: "abc" with the
			// cursor on "c" becomes "ac", and the cursor follows to 1.
			for (int i = cursor; i <= EDIT_LENGTH; i++) input[i - 1] = input[i];
			cursor--;
		}

		if (controls.release(CTRL_ESCAPE)) {
			delete[] input;
			return ERR_BACK;
		}

		delayTicks(20);
		video.clearScreen(15);
		int y = canvas.height >> 1;
		fontmn2->showString(canvas, request, canvas.width >> 2, y - 16);

		highlightMenuFont(*fontmn2);
		// The text before the cursor gives the cursor's place.
		char atCursor = input[cursor];
		// Ends the string at the cursor for one call, whose result is the x where the rest goes
		// on. The character must be back before that rest is drawn.
		input[cursor] = 0;
		int cursorX = fontmn2->showString(canvas, input, (canvas.width >> 2) + 8, y);
		input[cursor] = atCursor;
		drawRect(canvas, cursorX, y + 10, 8, 2, 79);
		fontmn2->showString(canvas, input + cursor, cursorX, y);
		fontmn2->restorePalette();

		// The cursor stays between the first character and the terminator, which the edits above
		// rely on.
		if (controls.release(CTRL_LEFT) && cursor > 0) cursor--;
		if (controls.release(CTRL_RIGHT) && input[cursor]) cursor++;

		if (controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			// The caller's buffer is freed and replaced, so it must come from new[] or be NULL.
			// The caller then owns the new one.
			delete[] text;
			text = input;
			return 0;
		}
	}
}

int Menu::generic(const char** optionNames, int options, int& chosen) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	video.setPalette(runtime.menuPalette);
	// An empty list counts as backing out; it would otherwise divide by zero in the wrapping
	// below.
	if (options <= 0) return ERR_BACK;
	if (chosen < 0 || chosen >= options) chosen = 0;

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return ERR_BACK;

		delayTicks(20);
		video.clearScreen(0);
		for (int i = 0; i < options; i++) {
			if (i == chosen) highlightMenuFont(*fontmn2);
			// Rows are 16 pixels high and the list is centred: seven options start 56 pixels above
			// the middle.
			fontmn2->showString(canvas, optionNames[i], canvas.width >> 2, (canvas.height >> 1) + (i << 4) - (options << 3));
			if (i == chosen) fontmn2->restorePalette();
		}

		// `chosen` is the caller's variable, so a move is kept even when the user then backs out.
		if (controls.release(CTRL_UP)) chosen = (chosen + options - 1) % options;
		if (controls.release(CTRL_DOWN)) chosen = (chosen + 1) % options;

		if (controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			return 0;
		}
	}
}
