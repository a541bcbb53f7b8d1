#ifndef QUILLBOX_DATA_DEMO_TILES_H
#define QUILLBOX_DATA_DEMO_TILES_H

// The tile numbers of the demo tile set, for the demo levels.
//
// Tiles with see-through parts (plank, decoration, slope) also exist ready
// drawn over each backdrop (the two skies and the cave wall), so that a
// level can place them without the black square behind them: demoTileOver
// gives the number of such a combination.

struct TileSetFile;

enum DemoTile {
	T_EMPTY,
	T_GRASS,
	T_GRASS_LEFT,
	T_GRASS_RIGHT,
	T_EARTH,
	T_EARTH_DEEP,
	T_BRICK,
	T_BRICK_TOP,
	T_STONE_BRICK,
	T_STONE,
	T_CRATE,
	T_DARK_BRICK,
	T_CAVE,
	T_PLANK_LEFT,
	T_PLANK,
	T_PLANK_RIGHT,
	T_WATER_TOP,
	T_WATER,
	T_LAVA,
	T_FLOWER,
	T_BUSH,
	T_ROCK,
	T_CRYSTAL,
	T_FENCE,
	T_SIGN,
	T_EXIT,
	T_SKY_HIGH,
	T_SKY_LOW,
	T_SPIKES,
	// Grassy slopes, named by the way the ground goes when walking right:
	// 45 degrees over one tile, or half as steep over a pair of tiles (the
	// lower half first when going up).
	T_SLOPE_UP,
	T_SLOPE_DOWN,
	T_GENTLE_UP_LOW,
	T_GENTLE_UP_HIGH,
	T_GENTLE_DOWN_HIGH,
	T_GENTLE_DOWN_LOW,
	// A wall of earth seen from inside a pit.
	T_PIT,
	T_PLAIN_TILES
};

int demoTileCount();
void makeDemoTiles(TileSetFile& tileSet);

// The tile drawn over the backdrop tile (T_SKY_HIGH, T_SKY_LOW, T_CAVE or
// T_WATER),
// or -1 when there is no such combination.
int demoTileOver(int tile, int backdrop);
// The plain tile a combination shows (the tile itself for plain tiles).
int demoTileShown(int tile);
// For slope tiles: the top row of the ground in pixel column x (0-31) of
// the tile; -1 for other tiles.
int demoSlopeSurface(int tile, int x);

#endif
