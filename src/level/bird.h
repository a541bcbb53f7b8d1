#ifndef QUILLBOX_LEVEL_BIRD_H
#define QUILLBOX_LEVEL_BIRD_H

// The companion bird a player frees from a cage. It follows its player,
// keeps above the water and shoots pairs of bullets at enemies in front of
// the player. When the player is hurt it flies away and is gone once well
// above the view. The player's avatar owns it.

#include "level/movable.h"

class LevelPlayer;

// Level animations of the bird facing left and right.
#define BIRD_ANIM_L 51
#define BIRD_ANIM_R 52

class Bird : public Movable {
	private:
		LevelPlayer* player; // not owned
		bool fleeing;
		unsigned int fireTime; // no shot before this level time

		bool enemyAhead();

	public:
		Bird(LevelPlayer* rescuer, unsigned char gX, unsigned char gY);
		~Bird();

		LevelPlayer* getPlayer() { return player; }
		bool isFleeing() const { return fleeing; }
		fixed getXSpeed() const { return dx; }
		fixed getYSpeed() const { return dy; }
		// The player was hurt: fly away.
		void hit();
		// Moves and shoots; true when the bird has gone and must be destroyed.
		bool step(unsigned int ticks, int msps);
		void draw(unsigned int ticks, int change, fixed viewX, fixed viewY);
};

#endif
