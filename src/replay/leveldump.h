#ifndef QUILLBOX_REPLAY_LEVELDUMP_H
#define QUILLBOX_REPLAY_LEVELDUMP_H

// What a primary-format level tells the per-frame dump: its file, clock,
// stage and camera, every player with its avatar, the live events and the
// bullets, and where the game stands in its level sequence.

#include "replay/dumpsource.h"

class Bullet;
class Event;
class Game;
class Level;
class LevelPlayer;
class Player;

class LevelDump : public DumpSource {
	private:
		const char* levelFile; // not owned; must outlive the dump
		Level* level;
		Game* game;

	public:
		LevelDump(const char* fileName, Level* playing, Game* session)
			: levelFile(fileName), level(playing), game(session) {}
		const char* getScreen() const override { return "level"; }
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

// One player record and, when it has one, its avatar in a primary level;
// `number` is its place in the game.
void dumpPlayer(JsonLine& line, Player* player, LevelPlayer* avatar, int number);
// One live event: its cell's event number, kind and behaviour, the cell, its
// position, animation and the hits its cell has taken.
void dumpEvent(JsonLine& line, Level* level, Event* event);
// The object "game": levels begun so far, the level file it goes on with,
// the checkpoint, the local player's lives and number. Nothing for a NULL
// game.
void dumpGame(JsonLine& line, Game* game);
// One bullet: its position and type.
void dumpBullet(JsonLine& line, Bullet* bullet);

#endif
