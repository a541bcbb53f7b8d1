#ifndef QUILLBOX_NVXLEVEL_NVXLAYER_H
#define QUILLBOX_NVXLEVEL_NVXLAYER_H

// One of the eight tile layers of a second-format level: a grid of tiles,
// each maybe mirrored, that may repeat across and down.

#include "types.h"

#include <SDL.h>

#include <memory>

class NVXTileSet;
struct Canvas;
struct NvxLayerFile;

struct NVXTile {
		unsigned short tile; // 0 = empty
		unsigned char frame; // stored for the level messages; drawing ignores it
		bool flipped;
};

class NVXLayer {
	private:
		NVXTile* grid; // height rows of width cells
		int width, height;
		bool tileX, tileY;
		bool limit, warp; // stored, not used by drawing

		NVXLayer(const NVXLayer&);
		NVXLayer& operator=(const NVXLayer&);

		// The cell at (x, y) as drawing and getTile see it: repeated where the
		// layer repeats, NULL outside otherwise.
		const NVXTile* lookUp(int x, int y) const;

	public:
		// Sides of at least 1 (smaller ones are taken as 1); every cell empty.
		NVXLayer(int newWidth, int newHeight, int flags);
		// An empty 1 x 1 layer.
		NVXLayer();
		~NVXLayer();
		// The layer as the level file stores it, its tiles decoded in the
		// tile set's form (see setTile); an empty 1 x 1 layer for one that
		// holds no tiles.
		static std::unique_ptr<NVXLayer> fromFile(const NvxLayerFile& stored, int tiles);

		int getWidth() const { return width; }
		int getHeight() const { return height; }
		bool repeatsX() const { return tileX; }

		int getTile(int x, int y) const;
		// The cell's own flip (no repetition): false outside the layer.
		bool getFlipped(int x, int y) const;
		// The cell itself, NULL outside the layer.
		const NVXTile* getCell(int x, int y) const {
			return x >= 0 && y >= 0 && x < width && y < height ? grid + (size_t)y * width + x : NULL;
		}
		// Decodes a stored tile value: `tiles` > 0 for a 1024-slot set of that
		// many tiles, <= 0 for a 4096-slot set of -tiles tiles. A tile number
		// the set does not have is empty. Outside the layer nothing changes.
		void setTile(int x, int y, unsigned short value, int tiles);
		void setFrame(int x, int y, unsigned char frame);

		// The visible cells under the camera (viewX, viewY) onto the canvas:
		// a layer at most 30 tiles wide stays put unless it is the main layer.
		void draw(const Canvas& canvas, NVXTileSet& tileSet, fixed viewX, fixed viewY, bool scrolls) const;
		// Whether the layer moves with the camera.
		bool scrollsWithView() const { return width > 30; }
};

#endif
