#ifndef QUILLBOX_MENU_MENU_H
#define QUILLBOX_MENU_MENU_H

class Font;
class Runtime;

// Sound effect played when a menu choice is confirmed.
#define MENU_CONFIRM_SOUND 10

// The three full-screen interactions every menu is built from. Each runs its
// own frame loop on the menu palette (which it installs and leaves installed)
// with the menu font, and returns 0, ERR_BACK (Escape where that means
// "back") or ERR_QUIT (the window was closed).
class Menu {
	protected:
		// What the menu shows on and reads from (it must outlive the menu).
		Runtime& runtime;

	public:
		explicit Menu(Runtime& menuRuntime) : runtime(menuRuntime) {}

		// Shows text until Enter or Escape (both give 0).
		int message(const char* text);
		// Edits text (at most 32 characters, overwriting) under the prompt
		// request. On Enter the old buffer is freed and text points to a new
		// 33-byte one. On Escape text is left as it was.
		int textInput(const char* request, char*& text);
		// A vertical list; chosen is the selected entry on entry (0 when out of
		// range) and on exit.
		int generic(const char** optionNames, int options, int& chosen);
};

// Highlights the menu font (the runtime's fontmn2) for the selected entry
// (restore with its restorePalette()).
void highlightMenuFont(Font& menuFont);

#endif
