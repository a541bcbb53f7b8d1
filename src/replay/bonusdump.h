#ifndef QUILLBOX_REPLAY_BONUSDUMP_H
#define QUILLBOX_REPLAY_BONUSDUMP_H

// What the bonus stage tells the per-frame dump: its file, clock, stage,
// time left, the gems needed, and every player's position, direction,
// speed and gems.

#include "replay/dumpsource.h"

class Bonus;
class Game;

class BonusDump : public DumpSource {
	private:
		const char* mapFile; // not owned; must outlive the dump
		Bonus* bonus;
		Game* game;

	public:
		BonusDump(const char* fileName, Bonus* playing, Game* session) : mapFile(fileName), bonus(playing), game(session) {}
		const char* getScreen() const override { return "bonus"; }
		void dump(JsonLine& line) const override;
};

#endif
