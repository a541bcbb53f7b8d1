// What events, bullets and players change in a level: the state of event
// cells, tiles and the water, told to the other players in a network game.
// The collision tests themselves are the collision map's.

#include "level/level.h"

#include "game/protocol.h"
#include "io/gfx/paletteeffects.h"
#include "level/levelplayer.h"
#include "level/levelsession.h"

unsigned char Level::getEventHits(unsigned char gridX, unsigned char gridY) {
	GridElement* cell = getCell(gridX, gridY);
	return cell ? cell->hits : 0;
}

unsigned int Level::getEventTime(unsigned char gridX, unsigned char gridY) {
	GridElement* cell = getCell(gridX, gridY);
	return cell ? cell->time : 0;
}

void Level::setEventTime(unsigned char gridX, unsigned char gridY, unsigned int time) {
	GridElement* cell = getCell(gridX, gridY);
	if (cell) cell->time = time;
}

void Level::limitMessages(MessageLimits& limits) {
	limits.gridWidth = LEVEL_COLUMNS;
	limits.gridHeight = LEVEL_ROWS;
	limits.tiles = getTileCount();
	limits.events = EVENT_SETS;
	limits.anims = LEVEL_ANIMS;
}

void Level::sendGridChange(unsigned char gridX, unsigned char gridY, unsigned char field, unsigned char value) {
	if (!multiplayer || !game) return;
	unsigned char buffer[MESSAGE_MAX];
	game->send(buffer, encodeLevelGrid(buffer, gridX, gridY, field, value));
}

void Level::clearEvent(unsigned char gridX, unsigned char gridY) {
	GridElement* cell = getCell(gridX, gridY);
	if (!cell || !cell->event) return;
	// A number without a property set (a damaged message) has no strength.
	signed char* set = getEventSet(cell->event);
	if (!cell->hits && set && set[E_HITSTOKILL]) return;
	cell->event = 0;
	sendGridChange(gridX, gridY, GRID_FIELD_EVENT, 0);
}

int Level::hitEvent(unsigned char gridX, unsigned char gridY, LevelPlayer* source) {
	GridElement* cell = getCell(gridX, gridY);
	signed char* set = cell ? getEventSet(cell->event) : NULL;
	if (!set) return -1;
	int strength = (unsigned char)set[E_HITSTOKILL];
	if (!strength) return -1;

	cell->hits++;
	// The last hit is only taken when the shooter collects the event; a hit
	// without a shooter destroys it.
	if (cell->hits == strength && source && !source->takeEvent(gridX, gridY, ticks)) {
		cell->hits--;
		return 1;
	}
	sendGridChange(gridX, gridY, GRID_FIELD_HITS, cell->hits);
	return strength - cell->hits;
}

void Level::setTile(unsigned char gridX, unsigned char gridY, unsigned char tile) {
	if (collisionMap.setTile(gridX, gridY, tile)) sendGridChange(gridX, gridY, GRID_FIELD_TILE, tile);
}

void Level::setWaterLevel(unsigned char gridY) {
	waterLevelTarget = ITOF(gridY * 32);
	if (multiplayer && game) {
		unsigned char buffer[MESSAGE_MAX];
		game->send(buffer, encodeLevelProperty(buffer, PROPERTY_WATER, gridY, 0));
	}
}

void Level::flash(unsigned char red, unsigned char green, unsigned char blue, int duration) {
	paletteEffects = new FlashPaletteEffect(red, green, blue, duration, paletteEffects);
}
