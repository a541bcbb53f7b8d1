#ifndef QUILLBOX_DATA_DEMO_TILES_H
#define QUILLBOX_DATA_DEMO_TILES_H

// The tile numbers of the demo tile set, for the demo level.

struct TileSetFile;

enum DemoTile {
	T_EMPTY, T_GRASS, T_GRASS_LEFT, T_GRASS_RIGHT, T_EARTH, T_EARTH_DEEP,
	T_BRICK, T_BRICK_TOP, T_STONE_BRICK, T_STONE, T_CRATE,
	T_DARK_BRICK, T_CAVE, T_PLANK_LEFT, T_PLANK, T_PLANK_RIGHT,
	T_WATER_TOP, T_WATER, T_LAVA, T_FLOWER, T_BUSH, T_ROCK, T_CRYSTAL, T_FENCE, T_SIGN,
	T_EXIT, T_SKY_HIGH, T_SKY_LOW, T_SPIKES
};

int demoTileCount();
void makeDemoTiles(TileSetFile& tileSet);

#endif
