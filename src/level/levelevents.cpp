/*
 * Holds a level's event property sets, the list of event objects and a count of live ones per
 * cell. spawn makes objects for the cells of a grid window whose count is zero. step, draw and
 * drawEnergy call only the list's head, which has to pass the call on.
 */
#include "level/levelevents.h"

#include "level/collisionmap.h"
#include "level/event/bridge.h"
#include "level/event/event.h"
#include "level/event/guardians.h"

#include <string.h>

// Event numbers that become event objects; the ones above are tile effects.
#define LAST_SPAWNED_EVENT 120
// Behaviours with classes of their own.
#define BEHAVIOUR_BRIDGE 28
#define BEHAVIOUR_MED_GUARDIAN 41
#define BEHAVIOUR_DECK_GUARDIAN 60

LevelEvents::LevelEvents() : head(NULL) {
	memset(sets, 0, sizeof(sets));
	memset(live, 0, sizeof(live));
}

LevelEvents::~LevelEvents() {
	deleteEvents();
}

void LevelEvents::setSets(const signed char stored[EVENT_SETS][EVENT_PROPERTIES]) {
	memcpy(sets, stored, sizeof(sets));
}

void LevelEvents::deleteEvents() {
	delete head;
	head = NULL;
}

// A column is an unsigned char: every one is inside the 256 columns.
void LevelEvents::addLiveEvent(unsigned char gridX, unsigned char gridY) {
	// Stops at 255, as a wrap to 0 would make an occupied cell look free to spawn.
	if (gridY < LEVEL_ROWS && live[gridY][gridX] < 255) live[gridY][gridX]++;
}

void LevelEvents::removeLiveEvent(unsigned char gridX, unsigned char gridY) {
	if (gridY < LEVEL_ROWS && live[gridY][gridX]) live[gridY][gridX]--;
}

bool LevelEvents::isEventLive(unsigned char gridX, unsigned char gridY) const {
	return gridY < LEVEL_ROWS && live[gridY][gridX];
}

// The end column and row are excluded, and the window must already lie inside the grid, as no
// bound is checked here.
void LevelEvents::spawn(Level* level, const CollisionMap& map, int firstColumn, int firstRow, int endColumn,
	int endRow) {
	for (int row = firstRow; row < endRow; row++) {
		const GridElement* cells = map.row(row);
		const unsigned char* liveInRow = live[row];
		for (int column = firstColumn; column < endColumn; column++) {
			unsigned char event = cells[column].event;
			if (!event || event > LAST_SPAWNED_EVENT || liveInRow[column]) continue;
			// The constructor has to link the old head behind the new object, since this
			// assignment overwrites it.
			head = spawnEvent(level, (unsigned char)column, (unsigned char)row, event);
		}
	}
}

Event* LevelEvents::spawnEvent(Level* level, unsigned char gridX, unsigned char gridY, unsigned char event) {
	signed char* set = getSet(event);
	// An event without a set counts as behaviour 0 and becomes a plain Event.
	switch (set ? set[E_BEHAVIOUR] : 0) {
		case BEHAVIOUR_BRIDGE:
			return new Bridge(level, gridX, gridY);
		case BEHAVIOUR_MED_GUARDIAN:
			return new MedGuardian(level, gridX, gridY);
		case BEHAVIOUR_DECK_GUARDIAN:
			return new DeckGuardian(level, gridX, gridY);
		default:
			return new Event(level, gridX, gridY);
	}
}

void LevelEvents::step(unsigned int ticks, int msps) {
	// The first object may change during a step, so the returned head replaces the old one.
	if (head) head = head->step(ticks, msps);
}

void LevelEvents::draw(unsigned int ticks, int change) {
	if (head) head->draw(ticks, change);
}

void LevelEvents::drawEnergy(unsigned int ticks) {
	if (head) head->drawEnergy(ticks);
}
