#include "game/gamestart.h"

#include "game/game.h"
#include "types.h"
#include "util.h"

// Game sessions, network games and the demo level are not part of the program
// yet: every start fails (saying so in the log) and the menus report it as
// they would any failure.

int createGame(GameModeType, char* firstLevel, int, std::unique_ptr<Game>& out) {
	out.reset();
	log("Games cannot be played yet", firstLevel);
	return ERR_FILE;
}

int createClientGame(char* address, std::unique_ptr<Game>& out) {
	out.reset();
	log("Network games cannot be joined yet", address);
	return ERR_CONNECT;
}

int playGame(std::unique_ptr<Game>& game) {
	game.reset();
	return 0;
}

int playDemo() {
	log("The demo cannot be played yet", "MACRO.2");
	return ERR_FILE;
}
