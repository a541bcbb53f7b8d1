#ifndef QUILLBOX_MENU_GAMESTARTER_H
#define QUILLBOX_MENU_GAMESTARTER_H

// Where the menus hand over to what they start but do not run themselves:
// game sessions and the idle demo. The game session implements it and
// start-up gives it to the main menu, so the menus stay below the session;
// they choose their messages from these results alone.

#include "menu/gamemodetype.h"

struct SavedGame;

// How a game the menus asked for went.
struct GameOutcome {
		bool made;           // false: it could not be made, and `result` says why
		int result;          // that code, or what the game's last play returned
		const char* failure; // what the user is told (NULL: nothing)
};

class GameStarter {
	public:
		virtual ~GameStarter() {}
		// A new game, played to its end: a single-player one for M_SINGLE,
		// else a hosted one (a failure to host comes with its text).
		virtual GameOutcome playNewGame(GameModeType mode, char* firstLevel, int difficulty) = 0;
		// Connects to the server at address, joins its game and plays it (a
		// failure to join comes with its text).
		virtual GameOutcome playJoinedGame(char* address) = 0;
		// A single-player game going on from a saved game; it is always made.
		virtual GameOutcome playSavedGame(const SavedGame& save) = 0;
		// The idle demo: the play result, or the code that kept it from being
		// built.
		virtual int playDemo() = 0;
};

#endif
