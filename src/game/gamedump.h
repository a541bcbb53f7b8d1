#ifndef QUILLBOX_GAME_GAMEDUMP_H
#define QUILLBOX_GAME_GAMEDUMP_H

// The game's part of the per-frame dump: where it stands in its level
// sequence, after what the level kind being played tells, and on the screens
// of the game between levels.

#include "replay/dumpsource.h"

class Game;

// A level kind's source followed by the object "game"; the screen is the
// level kind's.
class GameLevelDump : public DumpSource {
	private:
		const DumpSource& level; // not owned; must outlive the dump
		Game* game;              // not owned; may be NULL

	public:
		GameLevelDump(const DumpSource& playing, Game* session) : level(playing), game(session) {}
		const char* getScreen() const override { return level.getScreen(); }
		void dump(JsonLine& line) const override;
};

// A screen of the game between levels ("loading", "planet"): the level file
// it belongs to and the game's state.
class GameScreenDump : public DumpSource {
	private:
		const char* screen;
		const char* levelFile; // not owned
		Game* game;            // not owned; may be NULL

	public:
		GameScreenDump(const char* name, const char* fileName, Game* session = nullptr)
			: screen(name), levelFile(fileName), game(session) {}
		const char* getScreen() const override { return screen; }
		void dump(JsonLine& line) const override;
};

// The object "game": levels begun so far, the level file it goes on with,
// the checkpoint, the local player's lives and number. Nothing for a NULL
// game.
void dumpGame(JsonLine& line, Game* game);

#endif
