/*
 * Holds a grid of tile cells, fills it from stored level data and draws the part under the camera.
 * fromFile decodes each stored value through setTile. Reading goes two ways: lookUp wraps
 * coordinates on a repeating axis and serves getTile and draw, while getCell never wraps, so a
 * repeated tile can be visible where getCell finds no cell. Tile 0 means empty throughout.
 */
#include "nvxlevel/nvxlayer.h"

#include "io/gfx/video.h"
#include "level/tilelayer.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtileset.h"

#include <string.h>

// The low four bits of flags are independent switches: 5 sets tileX and limit.
NVXLayer::NVXLayer(int newWidth, int newHeight, int flags)
	: width(newWidth < 1 ? 1 : newWidth), height(newHeight < 1 ? 1 : newHeight), tileX(flags & 1), tileY((flags >> 1) & 1),
	  limit((flags >> 2) & 1), warp((flags >> 3) & 1) {
	grid = new NVXTile[(size_t)width * height];
	memset(grid, 0, sizeof(NVXTile) * (size_t)width * height);
}

NVXLayer::NVXLayer() : NVXLayer(1, 1, 0) {}

NVXLayer::~NVXLayer() {
	delete[] grid;
}

std::unique_ptr<NVXLayer> NVXLayer::fromFile(const NvxLayerFile& stored, int tiles) {
	if (!stored.present) return std::unique_ptr<NVXLayer>(new NVXLayer());
	std::unique_ptr<NVXLayer> layer(new NVXLayer(stored.width, stored.height, (int)(stored.flags & 0xFF)));
	for (int y = 0; y < stored.height; y++) {
		for (int x = 0; x < stored.width; x++) layer->setTile(x, y, stored.tile(x, y), tiles);
	}
	return layer;
}

// x modulo n into 0 .. n - 1, also for negative x.
static int wrap(int x, int n) {
	// The remainder takes the sign of x: -1 % 8 is -1, which must become 7 to stay inside the
	// grid.
	int r = x % n;
	return r < 0 ? r + n : r;
}

const NVXTile* NVXLayer::lookUp(int x, int y) const {
	if (x < 0 || x >= width) {
		if (!tileX) return NULL;
		x = wrap(x, width);
	}
	if (y < 0 || y >= height) {
		if (!tileY) return NULL;
		y = wrap(y, height);
	}
	return grid + (size_t)y * width + x;
}

int NVXLayer::getTile(int x, int y) const {
	const NVXTile* cell = lookUp(x, y);
	return cell ? cell->tile : 0;
}

bool NVXLayer::getFlipped(int x, int y) const {
	const NVXTile* cell = getCell(x, y);
	return cell && cell->flipped;
}

void NVXLayer::setTile(int x, int y, unsigned short value, int tiles) {
	if (x < 0 || y < 0 || x >= width || y >= height) return;
	NVXTile& cell = grid[(size_t)y * width + x];
	int number, flip;
	// The sign of tiles selects the bit layout. Value 0x405 is tile 5 mirrored in the small form,
	// but tile 1029 unmirrored in the large one.
	if (tiles > 0) {
		number = value & 0x3FF;
		flip = value & 0x400;
	} else {
		tiles = -tiles;
		number = value & 0xFFF;
		flip = value & 0x1000;
	}
	cell.tile = (unsigned short)(number < tiles ? number : 0);
	cell.flipped = flip != 0;
	cell.frame = 0;
}

void NVXLayer::setFrame(int x, int y, unsigned char frame) {
	if (x < 0 || y < 0 || x >= width || y >= height) return;
	grid[(size_t)y * width + x].frame = frame;
}

// Floor division by 32 (view offsets may be negative).
static int floorDiv32(int value) {
	// Plain division would round -1 to cell 0. Here -1 and -32 both give -1, and -33 gives -2.
	return value >= 0 ? value / 32 : -((-value + 31) / 32);
}

void NVXLayer::draw(const Canvas& canvas, NVXTileSet& tiles, fixed viewX, fixed viewY, bool scrolls) const {
	TileLayer& tileSet = tiles.getPlain();
	TileLayer& flippedTileSet = tiles.getMirrored();
	SDL_Surface* surface = canvas.surface;
	if (!surface || !tileSet.getCount()) return;
	int offsetX = scrolls ? FTOI(viewX) : 0;
	int offsetY = scrolls ? FTOI(viewY) : 0;
	int firstX = floorDiv32(offsetX);
	int firstY = floorDiv32(offsetY);
	// The part of the first cell that lies off the canvas: offset 40 gives cell 1 and shift 8, so
	// drawing starts at -8.
	int shiftX = offsetX - 32 * firstX;
	int shiftY = offsetY - 32 * firstY;
	int rows = (canvas.height - 1) / 32 + 1;
	// The loops run up to and including this count, since a shift uncovers part of one more cell:
	// a width of 320 gives 10, and 11 columns are drawn.
	int columns = (canvas.width - 1) / 32 + 1;
	if (!tileSet.begin(surface, &surface->clip_rect)) return;
	// If the mirrored set cannot begin, drawing goes on and mirrored cells use the plain tiles.
	bool flips = flippedTileSet.begin(surface, &surface->clip_rect);
	for (int r = 0; r <= rows; r++) {
		int y = firstY + r;
		for (int c = 0; c <= columns; c++) {
			int x = firstX + c;
			const NVXTile* cell = lookUp(x, y);
			if (!cell || !cell->tile) continue;
			// Repeats of a cell outside the layer are never mirrored.
			bool inside = x >= 0 && y >= 0 && x < width && y < height;
			TileLayer& source = inside && cell->flipped && flips ? flippedTileSet : tileSet;
			source.drawTile(cell->tile, 32 * c - shiftX, 32 * r - shiftY);
		}
	}
	tileSet.end();
	flippedTileSet.end();
}
