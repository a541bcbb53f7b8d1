#ifndef QUILLBOX_NVXLEVEL_NVXLEVELDUMP_H
#define QUILLBOX_NVXLEVEL_NVXLEVELDUMP_H

// What a second-format level tells the per-frame dump: its file, clock,
// stage, camera, water and things left, and every player with its avatar.
// The game adds where it stands in its level sequence.

#include "replay/dumpsource.h"

class NVXLevel;
class NVXLevelPlayer;
class Player;
class PlayerRoster;

class NvxLevelDump : public DumpSource {
	private:
		const char* levelFile; // not owned; must outlive the dump
		NVXLevel* level;
		PlayerRoster* players; // may be NULL: no players to tell

	public:
		NvxLevelDump(const char* fileName, NVXLevel* playing, PlayerRoster* roster)
			: levelFile(fileName), level(playing), players(roster) {}
		const char* getScreen() const override { return "nvxlevel"; }
		void dump(JsonLine& line) const override;
};

// One player record and, when it has one, its second-format avatar;
// `number` is its place in the game.
void dumpNvxPlayer(JsonLine& line, Player* player, NVXLevelPlayer* avatar, int number);

#endif
