#ifndef QUILLBOX_PLAYER_PLAYER_H
#define QUILLBOX_PLAYER_PLAYER_H

// The record of one participant of a game, kept for the whole game: name,
// colours, the eight game control states, score and team, and the avatar of
// the current level.
//
// So far this holds what the levels need while loading; ammunition, lives,
// items and the network messages are added with the player code.

#include "level/baselevel.h"

class Anim;
class BaseLevel;
class LevelPlayer;

#define PCONTROLS 8
#define PLAYER_ANIM_SLOTS 38

class Player {
	private:
		LevelPlayer* levelPlayer; // owned
		char* name;
		bool pcontrols[PCONTROLS];
		unsigned char cols[4];
		int score;
		bool bird;
		unsigned char team;
		int teamScore;
		int lives;
		int ammo[4];
		int ammoType; // -1 the blaster

		Player(const Player&);
		Player& operator=(const Player&);

	public:
		Player();
		~Player();

		void init(char* playerName, unsigned char* playerCols, unsigned char newTeam);
		void deinit();
		// A new avatar in `level` (of the kind levelType), at grid cell
		// (gridX, gridY).
		void reset(BaseLevel* level, LevelType levelType, Anim** anims, unsigned char gridX, unsigned char gridY);
		// The avatar back to a start cell.
		void reset(unsigned char x, unsigned char y);

		void setControl(int control, bool state);
		bool getControl(int control);

		char* getName() { return name; }
		unsigned char* getCols() { return cols; }
		int getScore() const { return score; }
		void addScore(int addedScore) { score += addedScore; }
		int getLives() const { return lives; }
		void loseLife() { lives--; }
		// The weapon (false: -1 the blaster, 0-3) or its count (true).
		int getAmmo(bool amount) const { return amount ? getAmmoCount(ammoType) : ammoType; }
		int getAmmoCount(int type) const { return type >= 0 && type < 4 ? ammo[type] : 0; }
		unsigned char getTeam() { return team; }
		int getTeamScore() { return teamScore; }
		LevelPlayer* getLevelPlayer() { return levelPlayer; }
};

#endif
