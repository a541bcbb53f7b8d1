#include "game/gamestart.h"

#include "game/game.h"
#include "types.h"
#include "util.h"

// Network games and the demo level are not part of the program yet: starting
// one fails (saying so in the log) and the menus report it as they would any
// failure.

int createGame(GameModeType mode, char* firstLevel, int difficulty, std::unique_ptr<Game>& out) {
	out.reset();
	if (mode != M_SINGLE) {
		log("Network games cannot be hosted yet", firstLevel);
		return ERR_FILE;
	}
	out.reset(new Game(firstLevel, difficulty));
	return 0;
}

int createClientGame(char* address, std::unique_ptr<Game>& out) {
	out.reset();
	log("Network games cannot be joined yet", address);
	return ERR_CONNECT;
}

int playGame(std::unique_ptr<Game>& game) {
	int result = game ? game->play() : 0;
	game.reset();
	return result;
}

int playDemo() {
	log("The demo cannot be played yet", "MACRO.2");
	return ERR_FILE;
}
