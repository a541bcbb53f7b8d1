// libFuzzer target for the second-format level loader. A small well-formed
// world (a level, its tile set and the animation library, made with the
// engine's writers) lies in a folder in memory; the first input byte picks
// one of its files, the rest of the input replaces that file, and the level
// is loaded and stepped. Loading must fail cleanly or succeed, never crash,
// read outside a buffer, allocate without bound or leak.

#include "fuzzworld.h"

#include "clock.h"
#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/fontfile.h"
#include "nvxlevel/nvxanimfile.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtilesetfile.h"

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// The demo level's names, so that its files make good seeds.
const char* const FILE_NAMES[] = {"castle1.nxl", "castle.nxt", "anims.nxa"};
const int FILES = 3;

Path* world;
FuzzFiles files(FILE_NAMES, FILES);

void makeWorld() {
	std::string error;
	NvxLevelFile* level = new NvxLevelFile;
	level->setTitle("FUZZ");
	level->setTileSetName("castle.nxt");
	level->setNextLevel("castle2");
	for (int i : {3, 5}) {
		NvxLayerFile& layer = level->layers[i];
		layer.present = true;
		layer.flags = i == 5 ? 3 : 0;
		layer.width = 9;
		layer.pitch = 10;
		layer.height = 4;
		layer.tiles.assign(36, 0);
		for (int x = 0; x < 9; x++) layer.tiles[27 + x] = (unsigned short)(1 + x % 2 + (x % 3 ? 0x400 : 0));
	}
	level->events.assign(9 * 4 * 4, 0);
	level->setEvent(1, 2, 29, 0);
	level->setEvent(2, 2, 44, 0);
	level->setEvent(3, 2, 60, 0);
	level->setEvent(4, 2, 230, 1 | 2 << 8);
	level->setEvent(5, 2, 240, 1);
	level->setEvent(6, 2, 200, 0);
	ByteWriter levelOut;
	writeNvxLevelFile(*level, levelOut, error);
	delete level;
	files.setOriginal(world, 0, levelOut.bytes);

	NvxTileSetFile tiles;
	tiles.images.assign(3 * NVX_TILE_BYTES, 5);
	tiles.masks.assign(3 * NVX_MASK_BYTES, 0xFF);
	tiles.flippedMasks.assign(3 * NVX_MASK_BYTES, 0x0F);
	ByteWriter tilesOut;
	writeNvxTileSet(tiles, tilesOut, error);
	files.setOriginal(world, 1, tilesOut.bytes);

	NvxAnimFile anims;
	anims.sets.resize(3);
	anims.sets[1].anims.resize(2);
	NvxFrame frame;
	frame.width = 3;
	frame.height = 2;
	frame.pixels = {0, 1, 2, 3, 0, 0};
	anims.sets[1].anims[0].frames = {frame, NvxFrame()};
	anims.sets[2].anims.resize(1);
	ByteWriter animsOut;
	writeNvxAnimFile(anims, animsOut, error);
	files.setOriginal(world, 2, animsOut.bytes);
	putFuzzFont(world);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	world = startFuzzWorld();
	makeWorld();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (!size) return 0;
	files.replace(world, data, size);

	NVXLevel loaded(fuzzRuntime(), NULL);
	if (loaded.load((char*)"castle1.nxl", data[0] / FILES % 4, false) == 0) {
		// Touch what the runtime uses: animations, modifiers, masks, a few steps.
		for (int set = 0; set < 100; set++) {
			for (int anim = 0; anim < 110; anim++) {
				Anim* found = loaded.getAnim(set, anim, anim & 1);
				if (found) found->setFrame(anim, true);
			}
		}
		for (int y = -1; y < 6; y++) {
			for (int x = -1; x < 12; x++) {
				loaded.getModifier(x, y);
				loaded.checkMaskUp(ITOF(x * 32 + 5), ITOF(y * 32 + 7));
				loaded.checkMaskDown(ITOF(x * 32 + 30), ITOF(y * 32 + 31), true);
			}
		}
		for (int i = 0; i < 3; i++) loaded.step();
	}
	return 0;
}
