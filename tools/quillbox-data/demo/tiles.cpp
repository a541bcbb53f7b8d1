// BLOCKS.000: the demo tile set. Grassy ground and slopes, earth, brick and
// stone walls, dark backgrounds, wooden platforms, water, lava and
// decorations, all drawn in the level palette with colour 127 as the
// see-through colour, and the see-through ones again over each backdrop.

#include "tiles.h"
#include "art.h"
#include "demo.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "level/tilesetfile.h"

#include <math.h>

namespace {

// Paints one tile into an image that drawPlain hands over already filled with C_KEY_TILE, taking
// its noise from the generator passed in. A maker that leaves pixels alone therefore leaves them
// see-through.
typedef void (*TileMaker)(Image& tile, Random& random);

// A texture: each pixel one of `count` colours from `first`, darker towards
// the bottom by `slope` steps, with noise.
void texture(Image& tile, Random& random, int first, int count, int base, int noise) {
	for (int y = 0; y < 32; y++) {
		for (int x = 0; x < 32; x++) {
			// The noise is centred on base by taking half of it off again: earth passes base 4 and
			// noise 3, so the shade is 4 + 0..3 - 1, that is 3..6. The clamp keeps wider settings
			// within the count colours of the ramp, so that no pixel strays into a neighbouring
			// one.
			int shade = base + random.below(noise + 1) - noise / 2;
			if (shade < 0) shade = 0;
			if (shade >= count) shade = count - 1;
			tile.at(x, y) = first + shade;
		}
	}
}

void earth(Image& tile, Random& random) {
	texture(tile, random, C_EARTH, 11, 4, 3);
	// Pebbles.
	for (int i = 0; i < 5; i++) {
		// The centre lies in 2..29, so a pebble 2 pixels wide to either side still ends at columns
		// 0 and 31.
		int x = random.below(28) + 2, y = random.below(28) + 2;
		fillEllipse(tile, x, y, 2, 1, C_STONE + 3 + random.below(3));
		tile.at(x - 1, y - 1 < 0 ? 0 : y - 1) = C_STONE + 6;
	}
}

void grassTop(Image& tile, Random& random) {
	earth(tile, random);
	for (int x = 0; x < 32; x++) {
		// The cast cuts the sine term to -1..1, so the grass is 5 to 8 pixels deep with a wavy,
		// slightly ragged lower edge.
		int depth = 6 + (int)(2 * sin(x * 0.7)) + random.below(2);
		// Scaling by depth spreads the same fade over any blade length: at depth 6 the offsets run
		// from 12 in the top row to 12 - 40 / 6 = 6 in the last. The dark pixel below then parts
		// grass from earth.
		for (int y = 0; y < depth; y++) tile.at(x, y) = C_GREEN + 12 - y * 8 / depth;
		tile.at(x, depth) = C_DGREEN + 1;
		if (random.below(3) == 0) tile.at(x, 0) = C_GREEN + 14;
	}
}

void grassLeft(Image& tile, Random& random) {
	grassTop(tile, random);
	for (int y = 0; y < 32; y++) {
		// Cuts the upper left corner off along a diagonal: row 0 loses 8 pixels, row 7 loses one,
		// and from row 8 down only column 0 is recoloured, as the side of the earth.
		int edge = y < 8 ? 8 - y : 0;
		for (int x = 0; x < edge; x++) tile.at(x, y) = C_KEY_TILE;
		tile.at(edge, y) = y < 8 ? C_DGREEN + 2 : C_EARTH;
	}
}

void grassRight(Image& tile, Random& random) {
	// Draws the left edge and mirrors it in place by swapping columns x and 31 - x. The loop stops
	// at 16 because going on would swap each pair back. The two edge tiles are seeded differently,
	// so their noise is not a mirror image.
	grassLeft(tile, random);
	for (int y = 0; y < 32; y++) {
		for (int x = 0; x < 16; x++) {
			unsigned char c = tile.at(x, y);
			tile.at(x, y) = tile.at(31 - x, y);
			tile.at(31 - x, y) = c;
		}
	}
}

void earthDeep(Image& tile, Random& random) {
	texture(tile, random, C_EARTH, 11, 2, 3);
}

// The whole tile starts as mortar; each brick covers 15 x 7 of its 16 x 8 cell, which leaves a
// mortar line at its left and top. The shade is 3..5, with a rim two steps lighter above and two
// darker below, so a ramp must offer the colours first + 1 to first + 7.
void brick(Image& tile, Random& random, int first) {
	fillRect(tile, 0, 0, 32, 32, first + 1);
	for (int row = 0; row < 4; row++) {
		int offset = (row & 1) * 8;
		// Odd rows are shifted by half a brick. Starting at -1 gives them the half brick at the
		// left edge, at x = 8 - 16 = -8, so fillRect has to cope with rectangles that reach
		// outside the tile.
		for (int b = -1; b < 2; b++) {
			int x = offset + b * 16;
			int shade = 3 + random.below(3);
			fillRect(tile, x + 1, row * 8 + 1, 15, 7, first + shade);
			fillRect(tile, x + 1, row * 8 + 1, 15, 1, first + shade + 2);
			fillRect(tile, x + 1, row * 8 + 7, 15, 1, first + shade - 2);
		}
	}
}

void redBrick(Image& tile, Random& random) { brick(tile, random, C_RED + 2); }
void stoneBrick(Image& tile, Random& random) { brick(tile, random, C_STONE - 1 < 0 ? 0 : C_STONE); }

void stoneBlock(Image& tile, Random& random) {
	texture(tile, random, C_STONE, 8, 4, 2);
	// The light top and left edges come first and the dark bottom and right ones last, so the dark
	// colour wins in the corners they share.
	fillRect(tile, 0, 0, 32, 2, C_STONE + 7);
	fillRect(tile, 0, 0, 2, 32, C_STONE + 6);
	fillRect(tile, 0, 30, 32, 2, C_STONE + 1);
	fillRect(tile, 30, 0, 2, 32, C_STONE + 1);
}

void crate(Image& tile, Random& random) {
	texture(tile, random, C_EARTH + 3, 8, 4, 2);
	frameRect(tile, 0, 0, 32, 32, C_EARTH);
	frameRect(tile, 2, 2, 28, 28, C_EARTH + 9);
	drawLine(tile, 3, 3, 28, 28, C_EARTH + 9);
	// A dark line one pixel below the first brace serves as its shadow. The other brace is drawn
	// last and so crosses over both.
	drawLine(tile, 3, 4, 27, 28, C_EARTH + 1);
	drawLine(tile, 28, 3, 3, 28, C_EARTH + 9);
}

void darkBrick(Image& tile, Random& random) { brick(tile, random, C_DUSK); }

void caveBack(Image& tile, Random& random) {
	texture(tile, random, C_DUSK, 8, 2, 2);
	for (int i = 0; i < 3; i++) fillEllipse(tile, random.below(32), random.below(32), 5, 3, C_DUSK + 3);
}

void plank(Image& tile, Random& random, bool leftEnd, bool rightEnd) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	// The board fills rows 2 to 11. The grain flecks fall in rows 4 to 9 and so never touch the
	// light and dark rims drawn after them.
	fillRect(tile, 0, 2, 32, 10, C_EARTH + 7);
	for (int x = 0; x < 32; x++) {
		if (random.below(4) == 0) tile.at(x, 4 + random.below(6)) = C_EARTH + 5;
	}
	fillRect(tile, 0, 2, 32, 1, C_EARTH + 10);
	fillRect(tile, 0, 11, 32, 1, C_EARTH + 2);
	fillRect(tile, 14, 12, 4, 6, C_EARTH + 3);
	// An end piece gives up its outer two columns and gets a dark end face beside them. This has
	// to follow the board and its rims, which run the full width so that middle pieces join
	// without a seam.
	if (leftEnd) {
		fillRect(tile, 0, 2, 2, 10, C_KEY_TILE);
		fillRect(tile, 2, 2, 1, 10, C_EARTH + 3);
	}
	if (rightEnd) {
		fillRect(tile, 30, 2, 2, 10, C_KEY_TILE);
		fillRect(tile, 29, 2, 1, 10, C_EARTH + 3);
	}
	fillDisc(tile, 5, 7, 1, C_STONE + 6);
	fillDisc(tile, 26, 7, 1, C_STONE + 6);
}

void plankLeft(Image& tile, Random& random) { plank(tile, random, true, false); }
void plankMiddle(Image& tile, Random& random) { plank(tile, random, false, false); }
void plankRight(Image& tile, Random& random) { plank(tile, random, false, true); }

void waterTop(Image& tile, Random& random) {
	for (int y = 0; y < 32; y++) {
		for (int x = 0; x < 32; x++) {
			// The surface lies 3 to 5 rows down, as the cast cuts the sine term to -1..1; what is
			// above stays see-through for a backdrop.
			int wave = 4 + (int)(2 * sin((x + y) * 0.4));
			tile.at(x, y) = y < wave ? C_KEY_TILE : C_WATER + ((x / 4 + y / 3 + random.below(2)) & 7);
		}
	}
}

void water(Image& tile, Random& random) {
	for (int y = 0; y < 32; y++) {
		// Slanting bands, roughened by one random step. The mask wraps them round eight colours:
		// at (31, 31) the sum is 7 + 10 + 0 or 1, which gives colour 1 or 2.
		for (int x = 0; x < 32; x++) tile.at(x, y) = C_WATER + ((x / 4 + y / 3 + random.below(2)) & 7);
	}
}

void lava(Image& tile, Random& random) {
	for (int y = 0; y < 32; y++) {
		// The remainder keeps to the three colours from C_LAVA on, so a band that passes the last
		// one starts again at the first.
		for (int x = 0; x < 32; x++) tile.at(x, y) = C_LAVA + (x / 3 + y / 5 + random.below(2)) % 3;
	}
}

void flower(Image& tile, Random& random) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	int colours[3] = {C_RED + 10, C_YELLOW + 3, C_WHITE};
	for (int f = 0; f < 3; f++) {
		// The stems stand at x = 6, 16 and 26, which leaves room for petals reaching 4 pixels to
		// either side.
		int x = 6 + f * 10, top = 14 + random.below(8);
		drawLine(tile, x, top, x, 31, C_DGREEN + 3);
		fillEllipse(tile, x + 2, 27, 2, 1, C_GREEN + 8);
		int petal = colours[f];
		fillDisc(tile, x - 2, top, 2, petal);
		fillDisc(tile, x + 2, top, 2, petal);
		fillDisc(tile, x, top - 2, 2, petal);
		fillDisc(tile, x, top + 2, 2, petal);
		// Painted after the petals, as their discs meet at this pixel and would cover it.
		tile.at(x, top) = C_YELLOW;
	}
}

void bush(Image& tile, Random& random) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	for (int i = 0; i < 7; i++) {
		// Later discs overlap earlier ones, which gives the clumps. With a centre up to x = 26 and
		// a radius up to 9 they can reach past the tile, so shadedDisc must clip.
		shadedDisc(tile, 5 + random.below(22), 18 + random.below(8), 6 + random.below(4), C_GREEN + 2, 10);
	}
}

void rock(Image& tile, Random&) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	fillEllipse(tile, 16, 26, 13, 7, C_STONE + 1);
	shadedDisc(tile, 16, 26, 10, C_STONE + 1, 7);
	fillRect(tile, 0, 32, 32, 1, C_KEY_TILE);
}

void crystal(Image& tile, Random& random) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	for (int c = 0; c < 3; c++) {
		int x = 8 + c * 8, h = 12 + random.below(10);
		for (int y = 0; y < h; y++) {
			// The tip widens by one pixel to either side per row, from 0 to 3, and the shaft below
			// stays 7 pixels wide. The part left of the axis gets the other shade, to look like a
			// facet.
			int half = y < 4 ? y : 3;
			for (int k = -half; k <= half; k++) tile.at(x + k, 31 - h + y) = k < 0 ? C_GLOW + 6 : C_GLOW + 2;
		}
	}
	tile.at(8, 31 - 14) = C_SPARKLE;
}

void fence(Image& tile, Random&) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	for (int p = 0; p < 2; p++) {
		int x = 4 + p * 16;
		fillRect(tile, x, 8, 6, 24, C_EARTH + 6);
		fillRect(tile, x, 8, 1, 24, C_EARTH + 9);
		fillRect(tile, x + 2, 6, 2, 2, C_EARTH + 6);
	}
	// The rails go on after both posts and cross in front of them. They span the full width, so
	// that fences side by side join up.
	fillRect(tile, 0, 14, 32, 3, C_EARTH + 5);
	fillRect(tile, 0, 24, 32, 3, C_EARTH + 5);
}

void signPost(Image& tile, Random&) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	fillRect(tile, 14, 12, 4, 20, C_EARTH + 4);
	fillRect(tile, 3, 4, 26, 12, C_EARTH + 8);
	frameRect(tile, 3, 4, 26, 12, C_EARTH + 2);
	// An arrow pointing right.
	fillRect(tile, 7, 9, 12, 2, C_EARTH);
	// The arrow head: columns 19 to 22 are 8, 6, 4 and 2 pixels high, each starting one row lower,
	// so all are centred on the two rows of the shaft.
	for (int k = 0; k < 4; k++) fillRect(tile, 19 + k, 6 + k, 1, 8 - 2 * k, C_EARTH);
}

void exitDoor(Image& tile, Random&) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	fillRect(tile, 4, 2, 24, 30, C_STONE + 2);
	fillEllipse(tile, 16, 8, 12, 6, C_STONE + 2);
	// The dark opening is laid over the stone shape, with the same parts made smaller, so what
	// remains visible of the stone is the frame.
	fillRect(tile, 7, 6, 18, 26, C_DUSK + 1);
	fillEllipse(tile, 16, 8, 9, 4, C_DUSK + 1);
	shadedDisc(tile, 16, 16, 4, C_SPARKLE, 4);
}

void skyHigh(Image& tile, Random&) {
	for (int y = 0; y < 32; y++) fillRect(tile, 0, y, 32, 1, C_SKY + y / 4);
}

void skyLow(Image& tile, Random& random) {
	// Carries on where skyHigh ends: that tile uses C_SKY + 0 to + 7, this one + 8 to + 18 (31 *
	// 11 / 32 = 10). Stacked, the two give one unbroken gradient.
	for (int y = 0; y < 32; y++) fillRect(tile, 0, y, 32, 1, C_SKY + 8 + y * 11 / 32);
	for (int i = 0; i < 3; i++) fillEllipse(tile, random.below(32), 6 + random.below(12), 7, 3, C_GREY + 14);
}

void spikes(Image& tile, Random&) {
	fillRect(tile, 0, 0, 32, 32, C_KEY_TILE);
	for (int s = 0; s < 4; s++) {
		for (int y = 0; y < 16; y++) {
			// Each spike widens by a pixel to either side every four rows, from 1 to 7 pixels, so
			// four of them fit in cells of 8.
			int half = y / 4;
			for (int k = -half; k <= half; k++) tile.at(s * 8 + 4 + k, 16 + y) = k <= 0 ? C_STONE + 7 : C_STONE + 3;
		}
	}
}

void brickTop(Image& tile, Random& random) {
	redBrick(tile, random);
	fillRect(tile, 0, 0, 32, 4, C_STONE + 6);
	fillRect(tile, 0, 4, 32, 1, C_STONE + 2);
}

// Grass on earth below the surface line of a slope tile, see-through above.
void slope(Image& tile, Random& random, int which) {
	// Lays earth over the whole tile, then works column by column from the surface row:
	// see-through above it, grass from it down. The surface comes from demoSlopeSurface, so
	// picture and reported ground height agree. Only slope tiles may be passed, as others give row
	// -1.
	earth(tile, random);
	for (int x = 0; x < 32; x++) {
		int top = demoSlopeSurface(which, x);
		int depth = 6 + (int)(2 * sin(x * 0.7)) + random.below(2);
		for (int y = 0; y < top; y++) tile.at(x, y) = C_KEY_TILE;
		// Near the low end of a slope the grass would run out of the tile: in column 0 of
		// T_SLOPE_UP top is 31 and only one row is left. Hence the checks against 32 here and for
		// the dark line.
		for (int y = top; y < top + depth && y < 32; y++) tile.at(x, y) = C_GREEN + 12 - (y - top) * 8 / depth;
		if (top + depth < 32) tile.at(x, top + depth) = C_DGREEN + 1;
		if (random.below(3) == 0) tile.at(x, top) = C_GREEN + 14;
	}
}

void slopeUp(Image& tile, Random& random) { slope(tile, random, T_SLOPE_UP); }
void slopeDown(Image& tile, Random& random) { slope(tile, random, T_SLOPE_DOWN); }
void gentleUpLow(Image& tile, Random& random) { slope(tile, random, T_GENTLE_UP_LOW); }
void gentleUpHigh(Image& tile, Random& random) { slope(tile, random, T_GENTLE_UP_HIGH); }
void gentleDownHigh(Image& tile, Random& random) { slope(tile, random, T_GENTLE_DOWN_HIGH); }
void gentleDownLow(Image& tile, Random& random) { slope(tile, random, T_GENTLE_DOWN_LOW); }

void pit(Image& tile, Random& random) {
	// Base 1 with noise 2 gives shades 0 to 2, exactly the three colours asked for.
	texture(tile, random, C_EARTH, 3, 1, 2);
	for (int i = 0; i < 4; i++) fillEllipse(tile, random.below(32), random.below(32), 3, 1, C_DUSK + 1);
}

// The order fixes the tile numbers (see tiles.h).
const TileMaker MAKERS[] = {
	NULL,
	grassTop,
	grassLeft,
	grassRight,
	earth,
	earthDeep,
	redBrick,
	brickTop,
	stoneBrick,
	stoneBlock,
	crate,
	darkBrick,
	caveBack,
	plankLeft,
	plankMiddle,
	plankRight,
	waterTop,
	water,
	lava,
	flower,
	bush,
	rock,
	crystal,
	fence,
	signPost,
	exitDoor,
	skyHigh,
	skyLow,
	spikes,
	slopeUp,
	slopeDown,
	gentleUpLow,
	gentleUpHigh,
	gentleDownHigh,
	gentleDownLow,
	pit,
};
// Catches a tile added to the enum without a maker, or the reverse. It compares only the counts,
// so two makers in the wrong order still compile and swap their pictures.
static_assert(sizeof(MAKERS) / sizeof(MAKERS[0]) == T_PLAIN_TILES, "one maker per plain tile");

// The see-through tiles that also come drawn over each backdrop; the
// combinations follow the plain tiles, backdrop by backdrop.
const int OVERLAYS[] = {
	T_GRASS_LEFT,
	T_GRASS_RIGHT,
	T_PLANK_LEFT,
	T_PLANK,
	T_PLANK_RIGHT,
	T_FLOWER,
	T_BUSH,
	T_ROCK,
	T_CRYSTAL,
	T_FENCE,
	T_SIGN,
	T_EXIT,
	T_SPIKES,
	T_WATER_TOP,
	T_SLOPE_UP,
	T_SLOPE_DOWN,
	T_GENTLE_UP_LOW,
	T_GENTLE_UP_HIGH,
	T_GENTLE_DOWN_HIGH,
	T_GENTLE_DOWN_LOW,
};
// The position in this list and in OVERLAYS goes into the combination numbers, so inserting or
// reordering entries renumbers tiles that levels may already use.
const int BACKDROPS[] = {T_SKY_HIGH, T_SKY_LOW, T_CAVE, T_WATER};
const int OVERLAY_COUNT = (int)(sizeof(OVERLAYS) / sizeof(OVERLAYS[0]));
const int BACKDROP_COUNT = (int)(sizeof(BACKDROPS) / sizeof(BACKDROPS[0]));

Image drawPlain(int t) {
	Image tile(TILE_SIZE, TILE_SIZE, C_KEY_TILE);
	// The seed depends on the tile number alone, so a tile looks the same however often and in
	// whatever order it is drawn. The combinations rely on this to match their plain tiles.
	Random random(1000 + t * 77);
	// T_EMPTY has no maker and stays entirely see-through.
	if (MAKERS[t]) MAKERS[t](tile, random);
	return tile;
}

}

int demoTileCount() {
	return T_PLAIN_TILES + OVERLAY_COUNT * BACKDROP_COUNT;
}

// The number is built from the two list positions. With 36 plain tiles and 20 overlays, T_FLOWER
// (position 5) over T_CAVE (position 2) is 36 + 2 * 20 + 5 = 81.
int demoTileOver(int tile, int backdrop) {
	for (int o = 0; o < OVERLAY_COUNT; o++) {
		if (OVERLAYS[o] != tile) continue;
		for (int b = 0; b < BACKDROP_COUNT; b++)
			if (BACKDROPS[b] == backdrop) return T_PLAIN_TILES + b * OVERLAY_COUNT + o;
	}
	return -1;
}

int demoTileShown(int tile) {
	if (tile < T_PLAIN_TILES || tile >= demoTileCount()) return tile;
	// Undoes demoTileOver: for 81, (81 - 36) % 20 = 5, which is T_FLOWER again. The quotient, 2,
	// would be the backdrop.
	return OVERLAYS[(tile - T_PLAIN_TILES) % OVERLAY_COUNT];
}

int demoSlopeSurface(int tile, int x) {
	switch (tile) {
		case T_SLOPE_UP: return 31 - x;
		case T_SLOPE_DOWN: return x;
		// The low half runs from row 31 to 16 and the high half from 15 to 0, two columns to a
		// row, so the pair joins without a step.
		case T_GENTLE_UP_LOW: return 31 - x / 2;
		case T_GENTLE_UP_HIGH: return 15 - x / 2;
		// The way down mirrors the way up.
		case T_GENTLE_DOWN_HIGH: return 15 - (31 - x) / 2;
		case T_GENTLE_DOWN_LOW: return 31 - (31 - x) / 2;
		default: return -1;
	}
}

void makeDemoTiles(TileSetFile& tileSet) {
	levelPalette(tileSet.palette);
	levelPalette(tileSet.skyPalette);
	tileSet.pixels.assign((size_t)demoTileCount() * TILE_BYTES, C_KEY_TILE);
	for (int t = 0; t < demoTileCount(); t++) {
		Image tile = drawPlain(demoTileShown(t));
		if (t >= T_PLAIN_TILES) {
			// The backdrop shows through wherever the overlay still has the see-through colour.
			// Both are drawn afresh, so neither plain tile in the set is altered.
			Image back = drawPlain(BACKDROPS[(t - T_PLAIN_TILES) / OVERLAY_COUNT]);
			for (size_t i = 0; i < tile.pixels.size(); i++)
				if (tile.pixels[i] == C_KEY_TILE) tile.pixels[i] = back.pixels[i];
		}
		std::copy(tile.pixels.begin(), tile.pixels.end(), tileSet.pixels.begin() + (size_t)t * TILE_BYTES);
	}
}

namespace {

void make(DemoContext& context) {
	TileSetFile tileSet;
	makeDemoTiles(tileSet);
	ByteWriter out;
	std::string error;
	// fail throws, so a set that cannot be written is not saved either.
	if (!writeTileSet(tileSet, out, error)) fail("demo BLOCKS.000: %s", error.c_str());
	context.save("BLOCKS.000", out);

	// For viewing: eight tiles a row.
	int count = tileSet.tiles();
	// Rounds up to whole rows: 116 tiles need (116 + 7) / 8 = 15, and the unused places in the
	// last row stay see-through.
	Image sheet(8 * TILE_SIZE, (count + 7) / 8 * TILE_SIZE, C_KEY_TILE);
	sheet.setPalette(tileSet.palette);
	for (int t = 0; t < count; t++) {
		Image tile(TILE_SIZE, TILE_SIZE);
		std::copy(tileSet.pixels.begin() + (size_t)t * TILE_BYTES, tileSet.pixels.begin() + (size_t)(t + 1) * TILE_BYTES,
			tile.pixels.begin());
		sheet.paste(tile, (t % 8) * TILE_SIZE, (t / 8) * TILE_SIZE);
	}
	context.preview("tiles", sheet);
}

DemoPiece piece("tiles", 30, make);

}
