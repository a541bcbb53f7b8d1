/*
 * Builds a level, a tile set and an animation library in memory and serialises them to disk. The
 * constructor fills complete default models, the small editing methods change the level in place,
 * and write() passes whatever the models hold at that moment to the writers, so later edits need
 * another call. A writer that fails adds a test failure but does not stop the remaining files from
 * being written.
 */
#include "harness/nvxworld.h"

#include "harness/harness.h"

#include "io/bytewriter.h"
#include "io/gfx/fontfile.h"

#include <gtest/gtest.h>
#include <string.h>

NvxWorld::NvxWorld(const std::string& directory, int width, int height) : dir(directory), level(new NvxLevelFile) {
	level->setTitle("TEST LEVEL");
	level->setTileSetName("test.nxt");
	level->setNextLevel("next");
	level->setMusicFile("");
	fillLayer(3, width, height, 0, NT_EMPTY);
	// The borders go through tile(), which needs the width that fillLayer() has just stored.
	for (int x = 0; x < width; x++) tile(3, x, height - 1, NT_SOLID);
	for (int y = 0; y < height; y++) {
		tile(3, 0, y, NT_SOLID);
		tile(3, width - 1, y, NT_SOLID);
	}
	level->events.assign((size_t)width * height * 4, 0);

	for (int i = 0; i < 256; i++) tiles.palette[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	tiles.images.assign((size_t)NT_TILES * NVX_TILE_BYTES, 0);
	tiles.masks.assign((size_t)NT_TILES * NVX_MASK_BYTES, 0);
	tiles.flippedMasks.assign((size_t)NT_TILES * NVX_MASK_BYTES, 0);
	// Tile 0 keeps its zero pixels; tile 1 is filled with 11 and tile 4 with 14.
	for (int t = 1; t < NT_TILES; t++) memset(&tiles.images[(size_t)t * NVX_TILE_BYTES], 10 + t, NVX_TILE_BYTES);
	memset(&tiles.masks[NT_SOLID * NVX_MASK_BYTES], 0xFF, NVX_MASK_BYTES);
	memset(&tiles.flippedMasks[NT_SOLID * NVX_MASK_BYTES], 0xFF, NVX_MASK_BYTES);
	// A mask row is 4 bytes for 32 columns, so bytes 0 and 1 cover the left 16 and bytes 2 and 3
	// the right 16.
	for (int y = 0; y < 32; y++) {
		tiles.masks[NT_LEFT_HALF * NVX_MASK_BYTES + y * 4] = 0xFF;
		tiles.masks[NT_LEFT_HALF * NVX_MASK_BYTES + y * 4 + 1] = 0xFF;
		tiles.flippedMasks[NT_LEFT_HALF * NVX_MASK_BYTES + y * 4 + 2] = 0xFF;
		tiles.flippedMasks[NT_LEFT_HALF * NVX_MASK_BYTES + y * 4 + 3] = 0xFF;
	}

	anims.sets.resize(93);
	for (int s = 0; s < 93; s++) {
		anims.sets[s].anims.resize(110);
		for (int a = 0; a < 110; a++) {
			NvxFrame frame;
			frame.width = frame.height = 4;
			// The remainder keeps colours within 100 to 199: animation 109 gets 109, the same as
			// animation 9.
			frame.pixels.assign(16, (unsigned char)(100 + a % 100));
			anims.sets[s].anims[a].frames.push_back(frame);
		}
	}
}

void NvxWorld::event(int x, int y, int type, int properties) {
	level->setEvent(x, y, type, properties);
}

void NvxWorld::tile(int layer, int x, int y, unsigned short value) {
	NvxLayerFile& stored = level->layers[layer];
	// Cells are stored row by row: in a layer 20 wide, x 3 and y 2 give index 43. The layer must
	// already be filled, and x and y must lie inside it.
	stored.tiles[(size_t)y * stored.width + x] = value;
}

void NvxWorld::fillLayer(int index, int width, int height, unsigned int flags, unsigned short value) {
	NvxLayerFile& layer = level->layers[index];
	layer.present = true;
	layer.flags = flags;
	layer.width = layer.pitch = width;
	layer.height = height;
	layer.tiles.assign((size_t)width * height, value);
}

std::string NvxWorld::write() {
	std::string error;
	ByteWriter levelOut, tilesOut, animsOut, fontOut;
	if (!writeNvxLevelFile(*level, levelOut, error)) ADD_FAILURE() << error;
	if (!writeNvxTileSet(tiles, tilesOut, error)) ADD_FAILURE() << error;
	if (!writeNvxAnimFile(anims, animsOut, error)) ADD_FAILURE() << error;
	writeBytes(dir + "/test.nxl", levelOut.bytes);
	writeBytes(dir + "/test.nxt", tilesOut.bytes);
	writeBytes(dir + "/anims.nxa", animsOut.bytes);

	SpriteFontData font;
	for (int i = 0; i < 4; i++) {
		SpriteFontCharacter character;
		character.widthField = 1;
		character.height = 6;
		// Six rows of 4 pixels, in colours 200 to 203 for the four characters.
		character.pixels.assign(4 * 6, (unsigned char)(200 + i));
		font.characters.push_back(character);
	}
	if (!writeSpriteFont(font, fontOut, error)) ADD_FAILURE() << error;
	writeBytes(dir + "/fonts.000", fontOut.bytes);
	return "test.nxl";
}
