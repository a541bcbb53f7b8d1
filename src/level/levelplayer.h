#ifndef QUILLBOX_LEVEL_LEVELPLAYER_H
#define QUILLBOX_LEVEL_LEVELPLAYER_H

// A player's avatar in a primary-format level: a body with a position and
// speed, energy, shields, timed power-ups, the character's colours and 38
// animations, the jump and ridden-event state the movement works on, and the
// counters of the end-of-level tally.
//
// levelplayer.cpp holds the state, items, damage and messages,
// levelplayerframe.cpp the per-step control and movement, the camera and
// the drawing.

#include "game/protocol.h"
#include "io/playerlimits.h"
#include "level/movable.h"

#include <SDL.h>
#include <stddef.h>

class Anim;
class Bird;
class Level;
class LevelSession;
class LevelRules;
class Player;

#define LEVEL_PLAYER_ANIMS 38

// A character part (0 fur, 1 bandana, 2 gun, 3 wristband) is drawn in a run
// of palette indices of the sprites; in a colour, entry i of the part's run
// is drawn with the returned index (i from 0 to the part's size - 1).
int characterPartSize(int part);
int characterPartIndex(int part, int colour, int i);

enum PlayerEvent {
	LPE_NONE = 0,
	LPE_SPRING = 1,  // rising on a spring
	LPE_FLOAT = 2,   // lifted by an updraft
	LPE_PLATFORM = 3 // standing on a moving platform or bridge
};

enum PlayerReaction {
	PR_NONE = 0,
	PR_HURT = 1,
	PR_KILLED = 2,
	PR_INVINCIBLE = 3
};

// Animation slots; left/right pairs are chosen by the facing.
enum LevelPlayerAnim {
	LPA_WALK_L = 0,
	LPA_WALK_R = 1,
	LPA_JUMP_L = 2,
	LPA_JUMP_R = 3,
	LPA_SHOOT_L = 6,
	LPA_SHOOT_R = 7,
	LPA_CROUCH_L = 8,
	LPA_CROUCH_R = 9,
	LPA_FALL_L = 10,
	LPA_FALL_R = 11,
	LPA_HURT_L = 12,
	LPA_HURT_R = 13,
	LPA_FLOAT_L = 16,
	LPA_FLOAT_R = 17,
	LPA_STAND_L = 18,
	LPA_STAND_R = 19,
	LPA_EDGE_L = 22,
	LPA_EDGE_R = 23,
	LPA_LOOK_UP = 24,
	LPA_LOOK_DOWN = 25,
	LPA_SWIM_L = 26,
	LPA_SWIM_R = 27,
	LPA_RUN_L = 28,
	LPA_RUN_R = 29,
	LPA_DIE_L = 30,
	LPA_DIE_R = 31,
	LPA_SKID_R = 32,
	LPA_SKID_L = 33,
	LPA_SPRING_R = 36,
	LPA_SPRING_L = 37
};

// Reaction lengths in ms.
#define PR_HURT_TIME 1000
#define PR_KILLED_TIME 2000
#define PR_INVINCIBLE_TIME 10000

// jumpY when no rise is in progress: the bottom of the level.
#define NO_RISE ITOF(2048)

class LevelPlayer : public Movable, public PlayerMessageHandler {
	private:
		Bird* bird;                      // the companion, owned; NULL without one
		SDL_Color palette[256];          // index map of the character's colours
		Anim* anims[LEVEL_PLAYER_ANIMS]; // not owned: the level's animations
		int energy;                      // 0-4, 0 = dead
		int shield;                      // 0 none, 1-2 small, 3-6 large
		bool floating;
		bool facing; // true = right
		unsigned char animType;
		unsigned char eventX, eventY;
		PlayerEvent event;
		int lookTime; // +t down held since t, -t up held since t
		PlayerReaction reaction;
		unsigned int reactionTime;
		unsigned int fireTime;
		fixed jumpHeight;
		fixed jumpY;
		unsigned int fastFeetTime;
		unsigned char warpX, warpY;
		unsigned int warpTime; // 0 = no warp pending
		int enemies;
		int items;
		bool gem;
		Player* player;
		Level* level;

		LevelPlayer(const LevelPlayer&);
		LevelPlayer& operator=(const LevelPlayer&);

		LevelSession* getSession();
		LevelRules* getRules();
		bool isLocal();
		// The game mode's rules; single player's without a game or mode.
		bool modeHit(Player* source);
		bool modeKill(Player* source);
		bool modeEndOfLevel(unsigned char gridX, unsigned char gridY);
		bool isSinglePlayer();
		// Property p of the event in a cell, 0 when the cell has none.
		int getProperty(unsigned char gridX, unsigned char gridY, int p);
		// A rise of jumpHeight plus |dx| / divisor.
		void startRise(int divisor);
		void endRise();
		bool onGround();
		void chooseAnim(unsigned int ticks, bool platform);
		void fire(unsigned int ticks, bool platform);
		void changeWeapon();
		// Whether the owner holds a control; once the level has ended nothing
		// is held, so the avatar comes to rest for the tally.
		bool holds(int control);
		void moveVertical(fixed py);
		void moveHorizontal(fixed px);

	public:
		LevelPlayer(Player* parent, Level* owner, Anim** newAnims, unsigned char startX, unsigned char startY, bool hasBird);
		~LevelPlayer();

		void reset(unsigned char startX, unsigned char startY);
		// The sprites' colour map from the owner's colours (again when they
		// change).
		void buildPalette();

		// Items and events (called by the events, bullets and the level).
		bool takeEvent(unsigned char gridX, unsigned char gridY, unsigned int ticks);
		bool touchEvent(unsigned char gridX, unsigned char gridY, unsigned int ticks, int msps);
		void setEvent(unsigned char gridX, unsigned char gridY);
		void clearEvent(unsigned char gridX, unsigned char gridY);
		// Damage from source (NULL: the level); false when refused.
		bool hit(Player* source, unsigned int ticks);
		void kill(Player* source, unsigned int ticks);
		// A reaction that has just run out (once), else PR_NONE.
		PlayerReaction reacted(unsigned int ticks);
		bool overlap(fixed left, fixed top, fixed width, fixed height);
		void setPosition(fixed newX, fixed newY);
		void setSpeed(fixed newDx, fixed newDy);

		// Once per step: input into speeds, then movement through the masks.
		void control(unsigned int ticks, int msps);
		void move(unsigned int ticks, int msps);
		// The camera for this avatar: reads the previous view and sets the new
		// one (not yet limited to the level); mspf is the frame's length, 0
		// while paused.
		void view(unsigned int ticks, int mspf, fixed& viewX, fixed& viewY, int& viewH);
		// Draws the avatar moved ahead by `change` ms, for a view at (viewX, viewY).
		void draw(unsigned int ticks, int change, fixed viewX, fixed viewY);

		// The player-state message's avatar fields, and the player messages.
		void send(PlayerState& state);
		void receive(const unsigned char* data, int length);
		void receiveAnims(const PlayerAnims& message) override;
		void receiveState(const PlayerState& state) override;

		Anim* getAnim() { return anims[animType]; }
		Anim* getAnim(int slot) { return slot >= 0 && slot < LEVEL_PLAYER_ANIMS ? anims[slot] : NULL; }
		unsigned char getAnimType() const { return animType; }
		int getEnergy() const { return energy; }
		int getShield() const { return shield; }
		bool isFloating() const { return floating; }
		bool getFacing() const { return facing; }
		int getEnemies() const { return enemies; }
		int getItems() const { return items; }
		// A fleeing bird still counts until it has gone.
		bool hasBird() const { return bird != NULL; }
		Bird* getBird() { return bird; }
		bool hasGem() const { return gem; }
		fixed getXSpeed() const { return dx; }
		fixed getYSpeed() const { return dy; }
		fixed getJumpHeight() const { return jumpHeight; }
		fixed getJumpY() const { return jumpY; }
		PlayerEvent getEvent() const { return event; }
		PlayerReaction getReaction() const { return reaction; }
		const SDL_Color* getPalette() const { return palette; }
		Player* getPlayer() { return player; }
		Level* getLevel() { return level; }
};

#endif
