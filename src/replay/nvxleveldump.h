#ifndef QUILLBOX_REPLAY_NVXLEVELDUMP_H
#define QUILLBOX_REPLAY_NVXLEVELDUMP_H

// What a second-format level tells the per-frame dump: its file, clock,
// stage, camera, water and things left, and every player with its avatar.

#include "replay/dumpsource.h"

class Game;
class NVXLevel;
class NVXLevelPlayer;
class Player;

class NvxLevelDump : public DumpSource {
	private:
		const char* levelFile; // not owned; must outlive the dump
		NVXLevel* level;
		Game* game;

	public:
		NvxLevelDump(const char* fileName, NVXLevel* playing, Game* session)
			: levelFile(fileName), level(playing), game(session) {}
		const char* getScreen() const override { return "nvxlevel"; }
		void dump(JsonLine& line) const override;
};

// One player record and, when it has one, its second-format avatar;
// `number` is its place in the game.
void dumpNvxPlayer(JsonLine& line, Player* player, NVXLevelPlayer* avatar, int number);

#endif
