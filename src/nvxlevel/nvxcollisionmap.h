#ifndef QUILLBOX_NVXLEVEL_NVXCOLLISIONMAP_H
#define QUILLBOX_NVXLEVEL_NVXCOLLISIONMAP_H

// What a second-format level collides with: the tile masks (as stored and
// mirrored) under the main layer's cells, and the cell modifiers of the main
// layer, with the warp targets among them.

#include "nvxlevel/nvxlayer.h"
#include "types.h"

struct NvxTileSetFile;

// A main-layer cell's modifier (type 0: none).
struct NVXModifier {
		unsigned char type;
		int properties;
};

// The modifier that warps name by the low byte of its properties.
#define NVXM_WARP_TARGET 240

class NVXCollisionMap {
	private:
		unsigned char* mask; // 1024 bytes a tile: 1 where solid
		unsigned char* flippedMask;
		const NVXLayer* layer; // the main layer (the level's), NULL until set
		NVXModifier* mods;     // per main-layer cell, rows of its width
		bool warpTargets[256]; // identifiers that some warp target cell carries

		NVXCollisionMap(const NVXCollisionMap&);
		NVXCollisionMap& operator=(const NVXCollisionMap&);

		bool maskAt(const NVXTile* cell, fixed x, fixed y) const {
			const unsigned char* tileMask = cell->flipped ? flippedMask : mask;
			return tileMask[(size_t)cell->tile * 1024 + (((y >> 10) & 31) << 5) + ((x >> 10) & 31)] != 0;
		}

	public:
		NVXCollisionMap();
		~NVXCollisionMap();

		// No masks, no layer, no modifiers.
		void clear();
		// The masks of the set's first `tiles` tiles, one byte a pixel.
		void setMasks(const NvxTileSetFile& tileSet, int tiles);
		// The main layer, with no modifier on any of its cells.
		void setLayer(const NVXLayer* mainLayer);
		// Only inside the layer.
		void setModifier(int gridX, int gridY, unsigned char type, int properties);

		// NULL outside the main layer.
		NVXModifier* getModifier(int gridX, int gridY);
		bool hasWarpTarget(int id) const { return id >= 0 && id < 256 && warpTargets[id]; }
		// The first warp target cell with this identifier, row by row.
		bool findWarpTarget(int id, int& gridX, int& gridY) const;

		// Collision with the main layer's masks (fixed level coordinates);
		// outside the layer everything is solid. Up lets the head through
		// cells of modifier 1, 3 and 4; down, when dropping, 3 and 4.
		bool checkMaskUp(fixed x, fixed y) const;
		bool checkMaskDown(fixed x, fixed y, bool drop) const;
};

#endif
