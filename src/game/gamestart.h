#ifndef QUILLBOX_GAME_GAMESTART_H
#define QUILLBOX_GAME_GAMESTART_H

// Making and playing game sessions and the idle demo: what the menus and
// start-up start but do not run themselves. Every game is made on the
// runtime it is given, which outlives it.

#include "menu/gamemodetype.h"
#include "menu/gamestarter.h"

#include <memory>

class Game;
class Runtime;
struct SavedGame;

// Makes the game for a new game into `out`: a single-player game for
// M_SINGLE, else a hosted one. 0, or the code that prevented it (`out` is
// then empty).
int createGame(Runtime& runtime, GameModeType mode, char* firstLevel, int difficulty, std::unique_ptr<Game>& out);

// Connects to the server at address and joins its game, into `out`. 0, or
// the code that prevented it.
int createClientGame(Runtime& runtime, char* address, std::unique_ptr<Game>& out);

// What the user is told when joining failed with the code (NULL: nothing,
// for Escape and a closed window).
const char* joinFailureText(int code);

// What the user is told when hosting failed with the code.
const char* hostFailureText(int code);
// What the user is told when a game ended with the code (NULL: nothing);
// `levelFile` is the level it was playing, `network` whether it was a
// network game.
const char* gameFailureText(int code, const char* levelFile, bool network);

// A single-player game going on from a saved game.
void createSavedGame(Runtime& runtime, const SavedGame& save, std::unique_ptr<Game>& out);

// Plays the game, then destroys it (`game` is empty afterwards); a saved game
// chosen in its pause menu is played next in the same way, and a game lost
// with its last life offers its score to the high-score table. Returns what
// the last play returned.
// With `failure`, what the user is told about how it ended (see
// gameFailureText; NULL: nothing).
int playGame(std::unique_ptr<Game>& game, const char** failure = NULL);

// Plays the demo recorded in "MACRO.2" in a single-player game of its own,
// then frees the level, the game and its player. Returns the play result, or
// the code that kept the demo from being built.
int playDemo(Runtime& runtime);

// The menus' way to the above.
class SessionStarter : public GameStarter {
	private:
		Runtime& runtime;

	public:
		explicit SessionStarter(Runtime& runtime) : runtime(runtime) {}
		GameOutcome playNewGame(GameModeType mode, char* firstLevel, int difficulty) override;
		GameOutcome playJoinedGame(char* address) override;
		GameOutcome playSavedGame(const SavedGame& save) override;
		int playDemo() override;
};

#endif
