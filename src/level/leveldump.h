#ifndef QUILLBOX_LEVEL_LEVELDUMP_H
#define QUILLBOX_LEVEL_LEVELDUMP_H

// What a primary-format level tells the per-frame dump: its file, clock,
// stage and camera, every player with its avatar, the live events and the
// bullets. The game adds where it stands in its level sequence.

#include "replay/dumpsource.h"

class Bullet;
class Event;
class Level;
class LevelPlayer;
class Player;
class PlayerRoster;

class LevelDump : public DumpSource {
	private:
		const char* levelFile; // not owned; must outlive the dump
		Level* level;
		PlayerRoster* players; // may be NULL: no players to tell

	public:
		LevelDump(const char* fileName, Level* playing, PlayerRoster* roster)
			: levelFile(fileName), level(playing), players(roster) {}
		const char* getScreen() const override { return "level"; }
		void dump(JsonLine& line) const override;
};

// One player record and, when it has one, its avatar in a primary level;
// `number` is its place in the game.
void dumpPlayer(JsonLine& line, Player* player, LevelPlayer* avatar, int number);
// One live event: its cell's event number, kind and behaviour, the cell, its
// position, animation and the hits its cell has taken.
void dumpEvent(JsonLine& line, Level* level, Event* event);
// One bullet: its position and type.
void dumpBullet(JsonLine& line, Bullet* bullet);

#endif
