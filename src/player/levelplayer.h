#ifndef QUILLBOX_PLAYER_LEVELPLAYER_H
#define QUILLBOX_PLAYER_LEVELPLAYER_H

// A player's avatar in a primary-format level.
//
// So far this holds the start position and the character's animations as
// the level loader hands them over; state, items, damage, movement and
// drawing are added with the player code.

#include "level/movable.h"

#include <stddef.h>

class Anim;
class Level;
class Player;

#define LEVEL_PLAYER_ANIMS 38

enum PlayerReaction {
	PR_NONE = 0,
	PR_HURT = 1,
	PR_KILLED = 2,
	PR_INVINCIBLE = 3
};

class LevelPlayer : public Movable {
	private:
		Player* player;
		Level* level; // the level it plays in (not owned)
		Anim* anims[LEVEL_PLAYER_ANIMS]; // not owned: the level's animations
		bool bird;
		int energy;
		int shield;
		bool facing; // true = right
		unsigned char animType;
		int enemies;
		int items;

	public:
		LevelPlayer(Player* parent, Level* newLevel, Anim** newAnims, unsigned char startX, unsigned char startY, bool hasBird);

		void reset(unsigned char startX, unsigned char startY);
		bool hasBird() const { return bird; }
		unsigned char getAnimType() const { return animType; }
		int getEnergy() const { return energy; }
		int getShield() const { return shield; }
		bool getFacing() const { return facing; }
		int getEnemies() const { return enemies; }
		int getItems() const { return items; }
		fixed getXSpeed() const { return dx; }
		fixed getYSpeed() const { return dy; }
		Player* getPlayer() { return player; }
		Level* getLevel() { return level; }
		Anim* getAnim(int slot) { return slot >= 0 && slot < LEVEL_PLAYER_ANIMS ? anims[slot] : NULL; }

		// What the level calls every step and frame; the movement, the camera
		// and the drawing come with the player code. Until then the avatar
		// stands still, full of energy, and the camera centres on it.
		void control(unsigned int, int) {}
		void move(unsigned int, int) {}
		PlayerReaction reacted(unsigned int) { return PR_NONE; }
		void view(unsigned int ticks, int mspf, fixed& viewX, fixed& viewY, int& viewH);
		void draw(unsigned int, int, fixed, fixed) {}
		void kill(Player*, unsigned int) {}
		int getEnergy() { return 4; }
		int getEnemies() { return 0; }
		int getItems() { return 0; }
		bool hasGem() { return false; }
};

#endif
