/*
 * Builds game sessions, runs them to their end and turns result codes into texts for the user. The
 * create functions hand a game over through `out`, playGame() takes it from there and destroys it,
 * and SessionStarter joins the two steps for the menus. A failure before play is worded by the
 * host or join texts, one during play by gameFailureText(). The demo goes its own way, with a
 * session and a level that live on the stack.
 */
#include "game/gamestart.h"

#include "game/clientgame.h"
#include "game/game.h"
#include "game/servergame.h"
#include "io/file.h"
#include "level/demolevel.h"
#include "menu/scoremenu.h"
#include "player/player.h"
#include "runtime.h"
#include "types.h"
#include "util.h"

#define DEMO_MACRO "MACRO.2"

int createGame(Runtime& runtime, GameModeType mode, char* firstLevel, int difficulty, std::unique_ptr<Game>& out) {
	out.reset();
	if (mode == M_SINGLE) {
		out.reset(new Game(runtime, firstLevel, difficulty));
		return 0;
	}
	// The server stays in a local pointer until hosting has worked, so a failure destroys it and
	// leaves `out` empty.
	std::unique_ptr<ServerGame> server(new ServerGame(runtime, mode, difficulty));
	int code = server->host(firstLevel);
	if (code < 0) {
		log("Could not host the game", code);
		return code;
	}
	out = std::move(server);
	return 0;
}

int createClientGame(Runtime& runtime, char* address, std::unique_ptr<Game>& out) {
	out.reset();
	std::unique_ptr<ClientGame> client(new ClientGame(runtime));
	int code = client->join(address);
	if (code < 0) return code;
	out = std::move(client);
	return 0;
}

const char* joinFailureText(int code) {
	switch (code) {
		case ERR_DATA: return "INCORRECT DATA\nRECEIVED";
		case ERR_VERSION: return "WRONG SERVER VERSION";
		case ERR_TIMEOUT: return "OPERATION TIMED OUT";
		case ERR_CONNECT: return "COULD NOT CONNECT";
		case ERR_ADDRESS: return "INVALID ADDRESS";
		case ERR_SOCKET: return "SOCKET ERROR";
		// Backing out and quitting are the user's own choice, so there is nothing to tell.
		case ERR_BACK:
		case ERR_QUIT: return NULL;
		default: return "COULD NOT COMPLETE CONNECTION";
	}
}

const char* hostFailureText(int code) {
	switch (code) {
		case ERR_FILE: return "FILE NOT FOUND";
		case ERR_LEVEL_SIZE: return "LEVEL TOO LARGE FOR\nA NETWORK GAME";
		case ERR_LEVEL_KIND: return "BONUS STAGES ARE FOR\nONE PLAYER ONLY";
		case ERR_BIND: return "COULD NOT CREATE SERVER\nPORT IN USE";
		case ERR_QUIT: return NULL;
		default: return "COULD NOT CREATE SERVER";
	}
}

const char* gameFailureText(int code, const char* levelFile, bool network) {
	switch (code) {
		case ERR_FILE:
			// A network game's level is there but would not load (damaged, or
			// a tile set or sprite file missing on this machine).
			if (network && levelFile && fileExists(levelFile)) return "LEVEL COULD NOT\nBE LOADED";
			return "FILE NOT FOUND";
		// A level reached later in the sequence can fail for the same reasons as the first one, so
		// the wording is shared with hosting.
		case ERR_LEVEL_SIZE:
		case ERR_LEVEL_KIND: return hostFailureText(code);
		default: return NULL;
	}
}

void createSavedGame(Runtime& runtime, const SavedGame& save, std::unique_ptr<Game>& out) {
	out.reset(new Game(runtime, save));
}

// One round per game: play it, take what is still needed from it, destroy it, and go on only if a
// saved game was chosen. The order matters, since the failure text, the saved game and the score
// all come from the game that reset() destroys.
int playGame(std::unique_ptr<Game>& game, const char** failure) {
	int result = 0;
	if (failure) *failure = NULL;
	while (game) {
		Runtime& runtime = game->getRuntime();
		result = game->play();
		// Set anew each round, so the caller sees the text of the last game played. The texts are
		// literals and outlive the game.
		if (failure) *failure = gameFailureText(result, game->getLevelFile(), game->isMultiplayer());
		SavedGame next;
		// Quitting wins over a chosen saved game: takeLoad() is then not even asked.
		bool load = result != ERR_QUIT && game->takeLoad(next);
		if (result != ERR_QUIT && game->isOver()) {
			Player* player = game->getLocalPlayer();
			// Quitting from the high-score screen replaces the game's own result, so the caller
			// learns of it.
			if (player && offerHighScore(runtime, game->getDifficulty(), player->getScore()) == ERR_QUIT) result = ERR_QUIT;
		}
		game.reset();
		if (load) createSavedGame(runtime, next, game);
	}
	return result;
}

int playDemo(Runtime& runtime) {
	// The demo is a single-player game of its own: its hits, deaths, time
	// limit and exit follow the single-player rules, and its player record
	// goes with it. Its hero wears the default colours.
	Game session(runtime, NULL, 0, NULL);
	// Declared after the session it points to, so it is destroyed first.
	DemoLevel demo(runtime, &session);
	int result = demo.loadDemo(DEMO_MACRO);
	if (result) {
		if (result != ERR_QUIT) log("Could not load the demo", DEMO_MACRO);
		return result;
	}
	// This session never runs Game::play(), so the start position and the player's tie to the
	// level are set up here by hand, after loading and before play.
	session.setCheckpoint(demo.getStartX(), demo.getStartY());
	session.resetPlayer(session.getLocalPlayer(), &demo, LT_LEVEL, demo.getPlayerAnims());
	return demo.play();
}

// A game that was made, played to its end.
static GameOutcome played(std::unique_ptr<Game>& game) {
	// The first field tells a game that was played from one that could not be made; the callers
	// below return false there with the code and its text.
	GameOutcome outcome = {true, 0, NULL};
	outcome.result = playGame(game, &outcome.failure);
	return outcome;
}

GameOutcome SessionStarter::playNewGame(GameModeType mode, char* firstLevel, int difficulty) {
	std::unique_ptr<Game> game;
	int code = createGame(runtime, mode, firstLevel, difficulty, game);
	if (code) return GameOutcome{false, code, hostFailureText(code)};
	return played(game);
}

GameOutcome SessionStarter::playJoinedGame(char* address) {
	std::unique_ptr<Game> game;
	int code = createClientGame(runtime, address, game);
	if (code) return GameOutcome{false, code, joinFailureText(code)};
	return played(game);
}

GameOutcome SessionStarter::playSavedGame(const SavedGame& save) {
	std::unique_ptr<Game> game;
	createSavedGame(runtime, save, game);
	return played(game);
}

int SessionStarter::playDemo() {
	// The :: is needed: inside the class the plain name finds this method, which takes no
	// argument.
	return ::playDemo(runtime);
}
