#ifndef QUILLBOX_BONUS_BONUSDUMP_H
#define QUILLBOX_BONUS_BONUSDUMP_H

// What the bonus stage tells the per-frame dump: its file, clock, stage,
// time left, the gems needed, and every player's position, direction,
// speed and gems.

#include "replay/dumpsource.h"

class Bonus;
class PlayerRoster;

class BonusDump : public DumpSource {
	private:
		const char* mapFile; // not owned; must outlive the dump
		Bonus* bonus;
		PlayerRoster* players; // may be NULL: no players to tell

	public:
		BonusDump(const char* fileName, Bonus* playing, PlayerRoster* roster) : mapFile(fileName), bonus(playing), players(roster) {}
		const char* getScreen() const override { return "bonus"; }
		void dump(JsonLine& line) const override;
};

#endif
