#ifndef QUILLBOX_MENU_SAVEMENU_H
#define QUILLBOX_MENU_SAVEMENU_H

// The saved-game lists of the pause menu and the main menu, drawn with the
// menu fonts: a heading, then two lines a slot (what it holds, then the
// difficulty, lives, score and when it was saved), scrolling with the
// selection.

#include "menu/menu.h"
#include "records/savegame.h"

class SaveSlots;

// Results of SaveMenu::load.
#define SAVE_MENU_BACK 0
#define SAVE_MENU_CHOSEN 1
#define SAVE_MENU_EXTRA 2

// Rows of the lists.
#define SAVE_LIST_TOP 28
#define SAVE_ROW_HEIGHT 32
#define SAVE_DETAIL_OFFSET 14

class SaveMenu : public Menu {
	private:
		// Yes (the yes key) or no (the no key, Escape): 1, 0 or ERR_QUIT.
		int ask(const char* question);

	public:
		using Menu::Menu;

		// The nine slots; choosing one saves there (asking first when it is
		// not empty) and shows "GAME SAVED". 0 when done or backed out,
		// ERR_QUIT.
		int save(const SavedGame& game);
		// The saved games, most recent first (the automatic one marked), then
		// the damaged ones, then the `extra` entry when there is one. Choosing
		// a save whose level file is missing says "FILE NOT FOUND" and stays;
		// with askAbandon the player confirms leaving the running game first.
		// SAVE_MENU_CHOSEN with the save in `chosen`, SAVE_MENU_EXTRA,
		// SAVE_MENU_BACK, or ERR_QUIT.
		int load(SavedGame& chosen, bool askAbandon, const char* extra);
};

// The two lines the lists show for a slot (`label` is "1".."9" or "auto"):
// "<label> <title> <planet>" or "<label> empty" / "<label> damaged", and for
// a save "<difficulty> <lives> lives <score> <yyyy-mm-dd hh:mm>" (local time).
void describeSlot(const SaveSlots& slots, int slot, char* first, char* second, int size);

#endif
