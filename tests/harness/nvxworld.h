#ifndef QUILLBOX_TESTS_HARNESS_NVXWORLD_H
#define QUILLBOX_TESTS_HARNESS_NVXWORLD_H

// A small world of second-format level data for tests, made with the
// engine's writers: a level ("test.nxl"), its tile set ("test.nxt"), the
// animation library and the level font. Tests change the models and call
// write().

#include "nvxlevel/nvxanimfile.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtilesetfile.h"

#include <memory>
#include <string>

// Tiles of the test set: tile t (1..) is filled with colour 10 + t.
enum NvxTestTile { NT_EMPTY,
	NT_SOLID,
	NT_LEFT_HALF,
	NT_DECOR,
	NT_OTHER,
	NT_TILES };

struct NvxWorld {
		std::string dir;
		std::unique_ptr<NvxLevelFile> level;
		NvxTileSetFile tiles;
		NvxAnimFile anims;

		// A main layer of width x height cells with a solid floor in the last
		// row and solid walls in the first and last columns; the other layers
		// empty. NT_SOLID is solid, NT_LEFT_HALF in its left 16 columns (its
		// flipped mask in the right 16), the others nowhere. Every animation of
		// sets 0 to 92 is one 4 x 4 frame in colour 100 + (animation % 100).
		NvxWorld(const std::string& directory, int width = 20, int height = 10);

		// Writes every file into dir; returns the level's name.
		std::string write();
		// A thing or modifier in a main-layer cell.
		void event(int x, int y, int type, int properties = 0);
		void tile(int layer, int x, int y, unsigned short value);
		// Layer `index` present with every cell one tile.
		void fillLayer(int index, int width, int height, unsigned int flags, unsigned short value);
};

#endif
