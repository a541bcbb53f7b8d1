#include "game/gamestart.h"

#include "game/clientgame.h"
#include "game/game.h"
#include "game/servergame.h"
#include "types.h"
#include "util.h"

// The demo level is not part of the program yet: starting it fails (saying
// so in the log) and the menu goes on as it would after any failure.

int createGame(GameModeType mode, char* firstLevel, int difficulty, std::unique_ptr<Game>& out) {
	out.reset();
	try {
		if (mode == M_SINGLE) out.reset(new Game(firstLevel, difficulty));
		else out.reset(new ServerGame(mode, firstLevel, difficulty));
	} catch (int code) {
		if (mode != M_SINGLE) log("Could not host the game", code);
		return code;
	}
	return 0;
}

int createClientGame(char* address, std::unique_ptr<Game>& out) {
	out.reset();
	try {
		out.reset(new ClientGame(address));
	} catch (int code) {
		return code;
	}
	return 0;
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
