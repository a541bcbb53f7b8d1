#ifndef QUILLBOX_REPLAY_LEVELDUMP_H
#define QUILLBOX_REPLAY_LEVELDUMP_H

// What a primary-format level tells the per-frame dump: its file, clock,
// stage and camera, every player with its avatar, and the live bullets.

#include "replay/dumpsource.h"

class Bullet;
class Game;
class Level;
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
// it belongs to.
class GameScreenDump : public DumpSource {
	private:
		const char* screen;
		const char* levelFile; // not owned

	public:
		GameScreenDump(const char* name, const char* fileName) : screen(name), levelFile(fileName) {}
		const char* getScreen() const override { return screen; }
		void dump(JsonLine& line) const override;
};

// One player record and, when it has one, its avatar in a primary level.
void dumpPlayer(JsonLine& line, Player* player);
// One bullet: its position and type.
void dumpBullet(JsonLine& line, Bullet* bullet);

#endif
