#ifndef QUILLBOX_NVXLEVEL_NVXLEVELPLAYER_H
#define QUILLBOX_NVXLEVEL_NVXLEVELPLAYER_H

// A player's avatar in a second-format level: a body that runs, jumps,
// swims, floats and rides springs through the main layer one pixel at a
// time, obeys the cell modifiers (launchers, pushers, water setters, coin
// warps, the level end), collects what the level's things offer, takes
// damage and draws itself in its owner's colours.
//
// nvxlevelplayer.cpp holds the state, touches, damage and messages,
// nvxlevelplayerframe.cpp the control, movement, modifiers, camera and
// drawing.

#include "game/protocol.h"
#include "level/levelplayer.h"
#include "level/movable.h"

#include <SDL.h>

class Anim;
class Font;
class LevelRules;
class NVXEvent;
class NVXLevel;
class Player;
struct Canvas;
struct NVXModifier;

enum NVXShield {
	NVXS_NONE = 0,
	NVXS_FLAME = 1,
	NVXS_BUBBLE = 2,
	NVXS_PLASMA = 3,
	NVXS_LASER = 4
};

enum NVXPlayerReaction {
	NVXPR_NONE = 0,
	NVXPR_HURT = 1,
	NVXPR_KILLED = 2,
	NVXPR_INVINCIBLE = 3
};

// Animation numbers in the player animation set.
enum NVXPlayerAnim {
	NVXA_FLOAT = 1,
	NVXA_DEAD = 5,
	NVXA_LOOK_DOWN_LONG = 6,
	NVXA_LOOK_DOWN = 7,
	NVXA_FALL = 13,
	NVXA_SHOOT = 16,
	NVXA_HURT = 32,
	NVXA_SPRING = 40,
	NVXA_EDGE = 43,
	NVXA_LOOK_UP = 47,
	NVXA_RISE = 63,
	NVXA_RUN = 70,
	NVXA_SKID = 72,
	NVXA_STAND = 76,
	NVXA_SWIM = 82,
	NVXA_WALK = 101
};

// throwY while no rise is in progress: below any level (layers may be
// 65535 tiles high, so beyond every position).
#define NVX_NO_RISE ((fixed)0x7FFFFFFF)
#define NVX_ENERGY 5

// The cell of a position, rounded down (-1 just above or left of the level).
inline int cellOf(fixed v) {
	return v >= 0 ? v >> 15 : -1 - ((-1 - v) >> 15);
}

// A cell as the game's checkpoint holds it (8 bits; above the level: row 0).
inline unsigned char checkpointCell(fixed v) {
	int cell = cellOf(v);
	return (unsigned char)(cell < 0 ? 0 : cell);
}

class NVXLevelPlayer : public Movable, public PlayerMessageHandler {
	private:
		NVXLevel* level;        // not owned
		Player* player;         // the owner
		bool bird;              // carried for the owner; never drawn here
		int animSet;            // the level's animation set of this avatar
		NVXModifier* mod;       // the cell the last step ended in (NULL after reset)
		SDL_Color palette[256]; // index map of the character's colours
		int energy;
		NVXShield shield; // received and sent only
		int floating;
		bool facing; // true = right
		unsigned char animType;
		PlayerEvent event;
		int lookTime; // +t: down held since t, -t: up held since t
		NVXPlayerReaction reaction;
		unsigned int reactionTime;
		unsigned int fireTime;
		fixed jumpHeight;
		fixed throwY;
		unsigned int stopTime; // when a freeze on a launcher or warp ends; 0 = none
		int gems[4];
		int coins;

		bool isLocal() const;
		LevelRules* getRules() const;
		// The game mode's rules; without a mode the single-player ones.
		bool modeHit(Player* source);
		bool modeKill(Player* source);
		bool modeEndOfLevel(unsigned char gridX, unsigned char gridY);

		// Collision helpers at pixel offsets from the body (x left edge, y feet).
		bool solid(int px, int py) const;
		bool ground(fixed atX, fixed atY, bool drop) const;
		bool groundUnder(fixed atY, bool drop) const;
		bool underWater() const;
		void modify(NVXModifier* nextMod, unsigned int ticks);
		void centreX();
		void centreY();
		void moveUp(fixed py);
		void moveDown(fixed py, bool drop);
		void moveLeft(fixed px);
		void moveRight(fixed px);
		void fire(unsigned int ticks);
		void changeWeapon();
		// Whether the owner holds a control; once the level has ended nothing
		// is held, so the avatar comes to rest for the tally.
		bool holds(int control);
		void chooseAnim(unsigned int ticks, bool platform, bool drop);

	public:
		NVXLevelPlayer(Player* parent, NVXLevel* newLevel, int startX, int startY, bool hasBird);

		void reset(int startX, int startY);
		// The sprites' colour map from the owner's colours (again when they
		// change).
		void buildPalette();
		void control(unsigned int ticks, int msps);
		void move(unsigned int ticks, int msps);
		// The camera for this avatar on a canvas of that size: reads the
		// previous view, sets the new one.
		void view(const Canvas& canvas, unsigned int ticks, int mspf, fixed& viewX, fixed& viewY);
		// On the canvas, the player's name above it in nameFont (NULL: none)
		// when the game has more than one player.
		void draw(const Canvas& canvas, Font* nameFont, unsigned int ticks, int change);

		bool touchEvent(NVXEvent* touched, unsigned int ticks, int msps);
		bool overlap(fixed left, fixed top, fixed width, fixed height) const;
		bool hit(Player* source, unsigned int ticks);
		void kill(Player* source, unsigned int ticks);
		NVXPlayerReaction reacted(unsigned int ticks);

		void addGem(int colour);
		int getGems(int colour) const { return colour >= 0 && colour < 4 ? gems[colour] : 0; }
		int getCoins() const { return coins; }
		int getEnergy() const { return energy; }
		bool getFacing() const { return facing; }
		bool hasBird() const { return bird; }
		unsigned char getAnimType() const { return animType; }
		NVXPlayerReaction getReaction() const { return reaction; }
		fixed getXSpeed() const { return dx; }
		fixed getYSpeed() const { return dy; }
		fixed getThrowY() const { return throwY; }
		unsigned int getStopTime() const { return stopTime; }
		const SDL_Color* getPalette() const { return palette; }
		// The current animation (NULL when the library lacks it).
		Anim* getAnim() const;
		Player* getPlayer() { return player; }

		void setPosition(fixed newX, fixed newY);
		// dy only when newDy is non-zero.
		void setSpeed(fixed newDx, fixed newDy);
		void setEnergy(int newEnergy) { energy = newEnergy < 0 ? 0 : (newEnergy > NVX_ENERGY ? NVX_ENERGY : newEnergy); }
		void setCoins(int newCoins) { coins = newCoins; }

		// The avatar's share of a player-state message.
		void send(PlayerState& state);
		void receive(const unsigned char* data, int length);
		void receiveAnims(const PlayerAnims& message) override;
		void receiveState(const PlayerState& state) override;
};

#endif
