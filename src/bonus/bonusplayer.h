#ifndef QUILLBOX_BONUS_BONUSPLAYER_H
#define QUILLBOX_BONUS_BONUSPLAYER_H

// A player's avatar in the bonus stage: a point on the floor with a view
// angle and a forward speed, and the gems it has collected.

#include "types.h"

#include <SDL.h>

class Anim;
class Bonus;
class Player;
struct Canvas;

#define BONUS_PLAYER_ANIMS 7
// Animations: moving (or a movement key held), turning left and right, idle.
#define BPA_MOVE 0
#define BPA_LEFT 1
#define BPA_RIGHT 2
#define BPA_IDLE 6

class BonusPlayer {
	private:
		Player* player; // the owner
		Anim* anims[BONUS_PLAYER_ANIMS];
		SDL_Color palette[256];
		fixed x, y;
		fixed direction;
		fixed dr; // forward speed; negative goes back
		unsigned char animType;
		int gems;

		BonusPlayer(const BonusPlayer&);
		BonusPlayer& operator=(const BonusPlayer&);

	public:
		// At the centre of the start cell, facing increasing x. anims may be
		// NULL or hold NULL entries: those draw nothing.
		BonusPlayer(Player* parent, Anim** newAnims, unsigned char startX, unsigned char startY);

		void addGem() { gems++; }
		fixed getDirection() const { return direction; }
		int getGems() const { return gems; }
		fixed getX() const { return x; }
		fixed getY() const { return y; }
		fixed getSpeed() const { return dr; }
		unsigned char getAnimType() const { return animType; }
		Player* getPlayer() { return player; }

		// One step of msps milliseconds with the owner's controls.
		void step(unsigned int ticks, int msps, Bonus* bonus);
		void draw(const Canvas& canvas, unsigned int ticks);
};

#endif
