#ifndef QUILLBOX_LEVEL_LEVELRULES_H
#define QUILLBOX_LEVEL_LEVELRULES_H

// What a level and its avatars ask of the kind of game being played: whether
// a hit costs energy, what a death and the end-of-level sign do, what
// happens when time runs out and the score the level shows. The game's mode
// answers; a level without one plays by the single-player rules.

class Font;
class Player;

class LevelRules {
	public:
		virtual ~LevelRules() {}

		// The single-player game's rules (saving, lives and the like).
		virtual bool isSinglePlayerRules() = 0;
		// An unshielded hit on victim: true when it costs one energy.
		virtual bool hit(Player* source, Player* victim) = 0;
		// True lets the death happen; source is NULL when the level killed.
		virtual bool kill(Player* source, Player* victim) = 0;
		// A player with energy reached the end-of-level sign at the cell:
		// true when the sign is taken.
		virtual bool endOfLevel(Player* player, unsigned char gridX, unsigned char gridY) = 0;
		// A multiplayer level's time has run out.
		virtual void outOfTime() = 0;
		// The local player's team score, in multiplayer levels.
		virtual void drawScore(Font* font) = 0;
};

#endif
