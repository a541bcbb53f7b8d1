/*
 * Tells whether a point of the level is solid by reading one byte from unpacked tile masks, and
 * keeps one modifier for each main-layer cell. setMasks unpacks the masks and setLayer sizes and
 * zeroes the modifier grid, so both must come before a collision check that lands inside the
 * layer. The layer is borrowed and has to outlive its use here, while the masks and modifiers are
 * owned and freed by clear.
 */
#include "nvxlevel/nvxcollisionmap.h"

#include "nvxlevel/nvxtilesetfile.h"

#include <string.h>

NVXCollisionMap::NVXCollisionMap() : mask(NULL), flippedMask(NULL), layer(NULL), mods(NULL) {
	memset(warpTargets, 0, sizeof(warpTargets));
}

NVXCollisionMap::~NVXCollisionMap() {
	clear();
}

void NVXCollisionMap::clear() {
	delete[] mods;
	mods = NULL;
	layer = NULL;
	delete[] mask;
	delete[] flippedMask;
	mask = flippedMask = NULL;
}

void NVXCollisionMap::setMasks(const NvxTileSetFile& data, int tiles) {
	delete[] mask;
	delete[] flippedMask;
	// One byte a pixel: the collision test is a single read.
	size_t bytes = (size_t)tiles * 1024;
	mask = new unsigned char[bytes];
	flippedMask = new unsigned char[bytes];
	for (int t = 0; t < tiles; t++) {
		for (int y = 0; y < 32; y++) {
			for (int x = 0; x < 32; x++) {
				mask[(size_t)t * 1024 + y * 32 + x] = data.maskBit(data.masks, t, x, y);
				flippedMask[(size_t)t * 1024 + y * 32 + x] = data.maskBit(data.flippedMasks, t, x, y);
			}
		}
	}
}

void NVXCollisionMap::setLayer(const NVXLayer* mainLayer) {
	delete[] mods;
	layer = mainLayer;
	int width = layer->getWidth();
	int height = layer->getHeight();
	mods = new NVXModifier[(size_t)width * height];
	memset(mods, 0, sizeof(NVXModifier) * (size_t)width * height);
	memset(warpTargets, 0, sizeof(warpTargets));
}

void NVXCollisionMap::setModifier(int gridX, int gridY, unsigned char type, int properties) {
	NVXModifier* mod = getModifier(gridX, gridY);
	if (!mod) return;
	mod->type = type;
	mod->properties = properties;
	// Only the low byte names a target: properties 0x105 marks identifier 5.
	if (type == NVXM_WARP_TARGET) warpTargets[properties & 0xFF] = true;
}

NVXModifier* NVXCollisionMap::getModifier(int gridX, int gridY) {
	if (!layer || gridX < 0 || gridY < 0 || gridX >= layer->getWidth() || gridY >= layer->getHeight()) return NULL;
	return mods + (size_t)gridY * layer->getWidth() + gridX;
}

bool NVXCollisionMap::findWarpTarget(int id, int& gridX, int& gridY) const {
	if (!layer) return false;
	int width = layer->getWidth();
	int height = layer->getHeight();
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			const NVXModifier& mod = mods[(size_t)y * width + x];
			if (mod.type == NVXM_WARP_TARGET && (mod.properties & 0xFF) == id) {
				// The outputs are written only on a hit, so a caller must test the result before
				// using them.
				gridX = x;
				gridY = y;
				return true;
			}
		}
	}
	return false;
}

// Outside the main layer (negative positions included) everything is solid.
bool NVXCollisionMap::checkMaskUp(fixed x, fixed y) const {
	if (x < 0 || y < 0 || !layer) return true;
	// A position has 10 fraction bits and a cell is 32 pixels, hence the shift by 15: pixel 40 is
	// 40960, which gives cell 1, and maskAt then reads pixel 8 of its tile.
	int gridX = x >> 15;
	int gridY = y >> 15;
	const NVXTile* cell = layer->getCell(gridX, gridY);
	if (!cell) return true;
	// getCell has already proved the indices to be inside the layer, and mods has the same
	// dimensions.
	unsigned char type = mods[(size_t)gridY * layer->getWidth() + gridX].type;
	if (type == 1 || type == 3 || type == 4) return false;
	return maskAt(cell, x, y);
}

bool NVXCollisionMap::checkMaskDown(fixed x, fixed y, bool drop) const {
	if (x < 0 || y < 0 || !layer) return true;
	int gridX = x >> 15;
	int gridY = y >> 15;
	const NVXTile* cell = layer->getCell(gridX, gridY);
	if (!cell) return true;
	if (drop) {
		unsigned char type = mods[(size_t)gridY * layer->getWidth() + gridX].type;
		// Type 1 is missing here on purpose of the rule: it lets a head through in checkMaskUp but
		// still holds from above.
		if (type == 3 || type == 4) return false;
	}
	return maskAt(cell, x, y);
}
