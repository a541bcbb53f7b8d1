#include "game/gamestart.h"

#include "game/game.h"
#include "level/demolevel.h"
#include "player/player.h"
#include "types.h"
#include "util.h"

#define DEMO_MACRO "MACRO.2"

// Network games are not part of the program yet: starting one fails (saying
// so in the log) and the menus report it as they would any failure.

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
	// The demo is a single-player game of its own: its hits, deaths, time
	// limit and exit follow the single-player rules, and its player record
	// goes with it.
	Game session(NULL, 0);
	DemoLevel demo(&session);
	int result = demo.loadDemo(DEMO_MACRO);
	if (result) {
		if (result != ERR_QUIT) log("Could not load the demo", DEMO_MACRO);
		return result;
	}
	session.setCheckpoint(demo.getStartX(), demo.getStartY());
	session.resetPlayer(session.getLocalPlayer(), &demo, LT_LEVEL, demo.getPlayerAnims());
	return demo.play();
}
