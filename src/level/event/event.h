#ifndef QUILLBOX_LEVEL_EVENT_EVENT_H
#define QUILLBOX_LEVEL_EVENT_EVENT_H

// A live object of a primary-format level: an enemy, an item, a platform, a
// spring, a turret. What it is and does comes from the property set of its
// origin cell's event number, read afresh every step; what must outlive the
// object (hits taken, the timer, whether it is still there) lives in that
// cell, so an event can be deleted off-screen and spawned again.
//
// Events form a singly linked list owned by its head (LevelEvents). The
// list is stepped from its tail to its head and drawn the same way, the head
// last; both walks are loops, never one call per event.
//
// event.cpp holds the construction, the list, sizes, hits and destruction;
// eventframe.cpp the step, the behaviours, contact and drawing.

#include "level/movable.h"

class Anim;
class Level;
class LevelPlayer;
struct GridElement;

// animType values: the property number of the animation shown.
#define EA_NONE 0
#define EA_LEFT 5
#define EA_RIGHT 6
#define EA_EXPLODE_L 28
#define EA_EXPLODE_R 29
#define EA_SHOOT_L 30
#define EA_SHOOT_R 31

class Event : public Movable {
	private:
		Event(const Event&);
		Event& operator=(const Event&);

		// Steps the behaviour's movement and turning rules.
		void move(signed char* set, unsigned int ticks, int msps, fixed width, fixed height);
		void turn(signed char* set, unsigned int ticks, fixed width, fixed height);
		// The shooting pose, in the last 300 ms of every fire period.
		void takeAim(signed char* set, unsigned int ticks);
		// An enemy bullet, when the event's bullet type has one that way.
		void shoot(signed char* set, bool right, unsigned int ticks);
		// Players standing on this event stand on it no more.
		void releasePlayers();
		// Springs: every player inside gets the spring's speed.
		void pushPlayers(signed char* set, fixed width, fixed height);
		void touchPlayers(signed char* set, unsigned int ticks, int msps, fixed width, fixed height);

	protected:
		Level* level; // not owned
		Event* next;  // owned: the rest of the list
		unsigned char gridX, gridY;
		GridElement* cell; // the origin cell in the level's grid
		unsigned char animType;
		unsigned char frame;
		unsigned int flashTime;
		bool noAnimOffset;
		bool onlyLAnimOffset;
		bool onlyRAnimOffset;

		// The common start of every event's step, once the rest of the list
		// has been stepped: the property set, or NULL when the event must go
		// (its cell has no event any more, or it is far off-screen).
		signed char* prepareStep(unsigned int ticks, int msps);
		// Recomputes frame from the time.
		void updateFrame(signed char* set, unsigned int ticks);
		bool isExploding() const { return animType == EA_EXPLODE_L || animType == EA_EXPLODE_R; }
		// The property set of the cell's event, NULL when it has none.
		signed char* getSet();
		// The size (getWidth, getHeight) and the vertical offset contact
		// tests use, from the cell's property set.
		void measure(signed char* set, fixed& width, fixed& height);
		fixed getContactOffset(signed char* set);
		Anim* getAnim(signed char* set, unsigned char property);

		void useLeftAnimOffset();
		void useRightAnimOffset();
		void dontUseAnimOffset();

		// This event's own step, called with `next` already stepped: returns
		// this event, or remove() (what follows it) when it has gone.
		virtual Event* stepEvent(unsigned int ticks, int msps);
		// This event's own drawing.
		virtual void drawEvent(unsigned int ticks, int change);

	public:
		// A new event for cell (gX, gY), linked in front of the level's list;
		// the caller stores it as the new head.
		Event(Level* owner, unsigned char gX, unsigned char gY);
		// Deletes the rest of the list too.
		virtual ~Event();

		// Detaches the rest of the list, releases the players standing on
		// this event, deletes it alone and returns the rest.
		Event* remove();
		Event* getNext() { return next; }
		Level* getLevel() { return level; }
		bool isFrom(unsigned char gX, unsigned char gY) const { return gridX == gX && gridY == gY; }
		unsigned char getGridX() const { return gridX; }
		unsigned char getGridY() const { return gridY; }
		unsigned char getAnimType() const { return animType; }

		// Property n of the cell's event, 0 when the cell has none any more.
		signed char getProperty(unsigned char n);
		// Can be shot and is no item or platform (the bird aims at these).
		bool isEnemy();
		fixed getWidth();
		fixed getHeight();
		// The level animation named by property 5, 6 or 28-31; NULL otherwise.
		Anim* getAnim(unsigned char property);

		virtual bool overlap(fixed left, fixed top, fixed width, fixed height);
		// A bullet of source's: false when refused (no shooter, exploding,
		// still flashing from the last hit, or not destructible).
		bool hit(LevelPlayer* source, unsigned int ticks);
		// Starts the explosion.
		void destroy(unsigned int ticks);

		// Steps the list from this event on; returns its new head.
		Event* step(unsigned int ticks, int msps);
		// Draws the list from this event on, this one last.
		void draw(unsigned int ticks, int change);
		// The energy bar of the list's first guardian (a level end that can
		// be shot).
		void drawEnergy(unsigned int ticks);
};

#endif
