#include "menu/gamestart.h"

#include "game/game.h"
#include "globals.h"
#include "types.h"
#include "util.h"

// Network games and the demo level are not part of the program yet: starting
// one fails (saying so in the log) and the menus report it as they would any
// failure.

int createGame(GameModeType mode, char* firstLevel, int difficulty) {
	game = NULL;
	if (mode != M_SINGLE) {
		log("Network games cannot be hosted yet", firstLevel);
		return ERR_FILE;
	}
	game = new Game(firstLevel, difficulty);
	return 0;
}

int createClientGame(char* address) {
	game = NULL;
	log("Network games cannot be joined yet", address);
	return ERR_CONNECT;
}

int playGame() {
	if (!game) return 0;
	int result = game->play();
	delete game;
	game = NULL;
	return result;
}

int playDemo() {
	log("The demo cannot be played yet", "MACRO.2");
	return ERR_FILE;
}
