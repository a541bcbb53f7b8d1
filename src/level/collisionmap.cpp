/*
 * Empties the level's cells and masks, changes single tiles and tests points for spikes.
 */
#include "level/collisionmap.h"

#include <string.h>

CollisionMap::CollisionMap() {
	clear();
}

void CollisionMap::clear() {
	memset(mask, 0, sizeof(mask));
	memset(grid, 0, sizeof(grid));
}

bool CollisionMap::setTile(int gridX, int gridY, unsigned char tile) {
	GridElement* cell = getCell(gridX, gridY);
	if (!cell) return false;
	cell->tile = tile;
	return true;
}

bool CollisionMap::checkSpikes(fixed x, fixed y) const {
	if (outsideGrid(x, y)) return false;
	// With 32768 fixed units to a cell, x = 40960 falls in column 1.
	const GridElement& cell = grid[y >> 15][x >> 15];
	return cell.event == EVENT_SPIKES && maskAt(cell.tile, x, y);
}
