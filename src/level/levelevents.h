#ifndef QUILLBOX_LEVEL_LEVELEVENTS_H
#define QUILLBOX_LEVEL_LEVELEVENTS_H

// The events of a primary-format level: the property set of every event
// number, the live event objects (a list owned by its head, see Event) and
// per cell the live events that came from it, with the spawning of new ones
// from the cells near the view, their step and their drawing.

#include "level/levelfile.h"

class CollisionMap;
class Event;
class Level;

// Indices of an event property set.
#define E_DIFFICULTY 0
#define E_BEHAVIOUR 4
#define E_LEFTANIM 5
#define E_RIGHTANIM 6
#define E_MAGNITUDE 8
#define E_HITSTOKILL 9
#define E_MODIFIER 10
#define E_ADDEDSCORE 11
#define E_BULLET 12
#define E_BULLETSP 13
#define E_MOVEMENTSP 15
#define E_ANIMSP 17
#define E_SOUND 21
#define E_MULTIPURPOSE 22
#define E_YAXIS 23
#define E_BRIDGELENGTH 24
#define E_CHAINLENGTH 25
#define E_CHAINANGLE 26
#define E_LEFTFINISHANIM 28
#define E_RIGHTFINISHANIM 29
#define E_LSHOOTANIM 30
#define E_RSHOOTANIM 31

class LevelEvents {
	private:
		signed char sets[EVENT_SETS][EVENT_PROPERTIES];
		Event* head;
		// Live event objects per cell, so that spawning needs no list walk.
		unsigned char live[LEVEL_ROWS][LEVEL_COLUMNS];

		LevelEvents(const LevelEvents&);
		LevelEvents& operator=(const LevelEvents&);

		// The event object of a cell's event: bridges and guardians have
		// their own kinds.
		Event* spawnEvent(Level* level, unsigned char gridX, unsigned char gridY, unsigned char event);

	public:
		// Every property set 0, no live events.
		LevelEvents();
		// Deletes the live events (the level deletes them first: they tell
		// it they go).
		~LevelEvents();

		// The property sets as a level file stores them.
		void setSets(const signed char stored[EVENT_SETS][EVENT_PROPERTIES]);
		// The property set of an event number; 0 is no event and 127 has no
		// set: NULL.
		signed char* getSet(unsigned char event) {
			if (!event || event >= EVENT_SETS) return NULL;
			return sets[event];
		}
		// Any row of the table (0 .. EVENT_SETS - 1), unchecked.
		signed char* properties(int event) { return sets[event]; }
		const signed char* properties(int event) const { return sets[event]; }

		// Head of the live list. A new event links the old head behind it;
		// its creator stores it here.
		Event* getHead() { return head; }
		void setHead(Event* newHead) { head = newHead; }
		void deleteEvents();

		// The cells that have a live event, kept by the events themselves;
		// rows outside the grid have none.
		void addLiveEvent(unsigned char gridX, unsigned char gridY);
		void removeLiveEvent(unsigned char gridX, unsigned char gridY);
		bool isEventLive(unsigned char gridX, unsigned char gridY) const;

		// New events of the level for the cells of columns firstColumn ..
		// endColumn - 1 and rows firstRow .. endRow - 1 (inside the grid)
		// that have none live, row by row, left to right; each new event
		// becomes the head.
		void spawn(Level* level, const CollisionMap& map, int firstColumn, int firstRow, int endColumn, int endRow);
		void step(unsigned int ticks, int msps);
		void draw(unsigned int ticks, int change);
		void drawEnergy(unsigned int ticks);
};

#endif
