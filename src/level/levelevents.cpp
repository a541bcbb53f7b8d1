// The level's side of its events: spawning them from the cells near the view
// and the per-cell record of which cells have a live event.

#include "level/level.h"

#include "globals.h"
#include "level/event/bridge.h"
#include "level/event/event.h"
#include "level/event/guardians.h"

// Cells beyond the view on every side whose events are spawned.
#define SPAWN_MARGIN 5
// Event numbers that become event objects; the ones above are tile effects.
#define LAST_SPAWNED_EVENT 120
// Behaviours with classes of their own.
#define BEHAVIOUR_BRIDGE 28
#define BEHAVIOUR_MED_GUARDIAN 41
#define BEHAVIOUR_DECK_GUARDIAN 60

// A column is an unsigned char: every one is inside the 256 columns.
void Level::addLiveEvent(unsigned char gridX, unsigned char gridY) {
	if (gridY < LEVEL_ROWS && liveEvents[gridY][gridX] < 255) liveEvents[gridY][gridX]++;
}

void Level::removeLiveEvent(unsigned char gridX, unsigned char gridY) {
	if (gridY < LEVEL_ROWS && liveEvents[gridY][gridX]) liveEvents[gridY][gridX]--;
}

bool Level::isEventLive(unsigned char gridX, unsigned char gridY) const {
	return gridY < LEVEL_ROWS && liveEvents[gridY][gridX];
}

void Level::spawnEvents() {
	int firstRow = FTOI(viewY) / 32 - SPAWN_MARGIN;
	int endRow = (viewH + FTOI(viewY)) / 32 + SPAWN_MARGIN;
	int firstColumn = FTOI(viewX) / 32 - SPAWN_MARGIN;
	int endColumn = (canvasW + FTOI(viewX)) / 32 + SPAWN_MARGIN;
	if (firstRow < 0) firstRow = 0;
	if (endRow > LEVEL_ROWS) endRow = LEVEL_ROWS;
	if (firstColumn < 0) firstColumn = 0;
	if (endColumn > LEVEL_COLUMNS) endColumn = LEVEL_COLUMNS;

	// Row by row, left to right; each new event becomes the head.
	for (int row = firstRow; row < endRow; row++) {
		const GridElement* cells = collisionMap.row(row);
		const unsigned char* live = liveEvents[row];
		for (int column = firstColumn; column < endColumn; column++) {
			unsigned char event = cells[column].event;
			if (!event || event > LAST_SPAWNED_EVENT || live[column]) continue;
			events = spawnEvent((unsigned char)column, (unsigned char)row, event);
		}
	}
}

Event* Level::spawnEvent(unsigned char gridX, unsigned char gridY, unsigned char event) {
	signed char* set = getEventSet(event);
	switch (set ? set[E_BEHAVIOUR] : 0) {
		case BEHAVIOUR_BRIDGE:
			return new Bridge(this, gridX, gridY);
		case BEHAVIOUR_MED_GUARDIAN:
			return new MedGuardian(this, gridX, gridY);
		case BEHAVIOUR_DECK_GUARDIAN:
			return new DeckGuardian(this, gridX, gridY);
		default:
			return new Event(this, gridX, gridY);
	}
}
