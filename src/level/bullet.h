#ifndef QUILLBOX_LEVEL_BULLET_H
#define QUILLBOX_LEVEL_BULLET_H

// Projectiles of a primary-format level: the players' shots, the explosive
// weapon, the companion bird's shots and the shots of enemies and guardians.
//
// All live bullets form one singly linked list headed by the level's
// `bullets`. A new bullet links the current head behind it; its creator
// stores it as the new head (Level::setBullets). Appearance and flight come
// from the level's bullet table, one row per type.

#include "level/movable.h"

class Bird;
struct Canvas;
class Event;
class Level;
class LevelPlayer;
class Sprite;

// Row bytes of the bullet table.
#define B_SPRITE 0 // 0-3: sprite for each direction
#define B_XSPEED 4 // 4-7: horizontal speed, units of 500 px/s
#define B_YSPEED 8 // 8-11: vertical speed, units of 250 px/s
#define B_GRAVITY 12
#define B_WALLSOUND 17
#define B_MOTION 18
#define B_FIRESOUND 19

// B_MOTION of a bullet that bounces along the ground.
#define BULLET_BOUNCING 4
// The explosive weapon's type, and the player type that becomes it.
#define BULLET_EXPLOSIVE (-1)
#define BULLET_EXPLOSIVE_WEAPON 4
#define BULLET_EXPLOSIVE_SPRITE 130
// The bird's bullet type.
#define BULLET_BIRD 30

// Lifetimes in ms.
#define BULLET_LIFE 1000
#define BULLET_EXPLOSIVE_LIFE 300

class Bullet : public Movable {
	private:
		Bullet* next;        // owned: destroying a bullet destroys the rest of its list
		LevelPlayer* source; // who fired it (also the bird's shots); NULL for enemies
		Sprite* sprite;
		int type;               // bullet table row; BULLET_EXPLOSIVE for the explosive
		int direction;          // 0 left, 1 right; 2, 3 the second bullet of a pair
		unsigned int time;      // level time at which it expires
		unsigned int blastTime; // when the explosive's first blast went off; 0 = not yet
		Level* level;           // not owned

		Bullet(const Bullet&);
		Bullet& operator=(const Bullet&);

		// Reverses a list in place; returns the new head.
		static Bullet* reverse(Bullet* head);
		// Sprite, speeds, lifetime and firing sound from the table row.
		void fromRow(unsigned int ticks);
		// One bullet's step; false when it is gone.
		bool stepOne(unsigned int ticks, int msps);
		// The explosive's blasts; false when it is gone.
		bool stepExplosive(unsigned int ticks, bool hits);
		bool hitPlayers(unsigned int ticks);
		bool hitEvents(unsigned int ticks);
		void explode(unsigned int ticks);
		bool fly(int msps);

	public:
		// A player's shot; `lower` for the second bullet of a pair.
		Bullet(LevelPlayer* sourcePlayer, bool lower, unsigned int ticks);
		// A bird's shot, always one of a pair.
		Bullet(Bird* sourceBird, bool lower, unsigned int ticks);
		// An enemy's shot, to the right when `facing`.
		Bullet(Event* sourceEvent, bool facing, unsigned int ticks);
		// A shot at an explicit position (guardians).
		Bullet(Level* owner, fixed startX, fixed startY, int bulletType, bool facing, unsigned int ticks);
		~Bullet();

		// Detaches the rest of the list, destroys this bullet alone and
		// returns the rest.
		Bullet* remove();
		// Steps this bullet and all after it (from the tail towards the head);
		// returns what takes this bullet's place: the new head.
		Bullet* step(unsigned int ticks, int msps);
		// Draws the bullets after this one, then this one, for the view at
		// (viewX, viewY) on the canvas.
		void draw(const Canvas& canvas, int change, fixed viewX, fixed viewY);
		// Forgets `avatar` wherever it is a bullet's source in this list.
		void clearSource(LevelPlayer* avatar);

		LevelPlayer* getSource() { return source; }
		Bullet* getNext() { return next; }
		int getType() const { return type; }
		int getDirection() const { return direction; }
		unsigned int getTime() const { return time; }
		Sprite* getSprite() { return sprite; }
		fixed getXSpeed() const { return dx; }
		fixed getYSpeed() const { return dy; }
};

#endif
