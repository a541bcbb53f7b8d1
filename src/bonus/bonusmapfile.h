#ifndef QUILLBOX_BONUS_BONUSMAPFILE_H
#define QUILLBOX_BONUS_BONUSMAPFILE_H

// The bonus stage's files as plain data, each with one reader (the stage,
// the data tool, the tests) and one writer (data tool, demo data, fixtures):
// the bonus map (BONUSMAP.nnn), its tile set (<name>.000) and the sprite
// records at the start of BONUS.000. Bytes the game does not read are kept,
// so a file written back holds the same content.

#include "level/levelfile.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;

#define BONUS_GRID_SIZE 256
#define BONUS_CELLS (BONUS_GRID_SIZE * BONUS_GRID_SIZE)
#define BONUS_TILES 60
#define BONUS_ANIMS 32
#define BONUS_TILE_SIZE 32
#define BONUS_TILE_BYTES (BONUS_TILE_SIZE * BONUS_TILE_SIZE)
#define BONUS_TILE_SET_BYTES (BONUS_TILES * BONUS_TILE_BYTES)

// Layout of the map file: the names sit in fixed slots, the animations
// follow, then (after bytes not read) the grid blocks.
#define BONUS_MAP_TILESET_AT 90
#define BONUS_MAP_MUSIC_AT 121
#define BONUS_MAP_ANIMS_AT 134
#define BONUS_MAP_HEAD_BYTES BONUS_MAP_ANIMS_AT
#define BONUS_MAP_GAP_BYTES 512
#define BONUS_MAP_GRID_AT 2694
#define BONUS_MAP_TAIL_GAP 178

// The sky picture: 832 x 20, the first 512 columns of each row are shown.
#define BONUS_SKY_STORED_W 832
#define BONUS_SKY_W 512
#define BONUS_SKY_H 20

struct BonusMapFile {
		// Bytes 0-133 as stored; the name slots in it are overwritten with
		// tileSet and music when written.
		unsigned char head[BONUS_MAP_HEAD_BYTES];
		std::string tileSet; // base name; the file read is <name>.000
		std::string music;
		LevelFileAnim anims[BONUS_ANIMS];
		unsigned char gap[BONUS_MAP_GAP_BYTES];
		// Row by row (y, then x), as stored: tiles above 59 are kept.
		unsigned char tiles[BONUS_CELLS];
		std::vector<unsigned char> block2; // run-length codes as stored, not read
		unsigned char events[BONUS_CELLS];
		unsigned char tailGap[BONUS_MAP_TAIL_GAP];
		unsigned short timeLimit;             // seconds
		unsigned short items;                 // gems needed
		unsigned short startColumn, startRow; // low bytes used

		BonusMapFile(); // all zero, empty names
		unsigned char& tile(int x, int y) { return tiles[(y & 255) * BONUS_GRID_SIZE + (x & 255)]; }
		unsigned char& event(int x, int y) { return events[(y & 255) * BONUS_GRID_SIZE + (x & 255)]; }
};

// Nothing when the file is short or damaged (on the heap: 128 KB of grids).
std::unique_ptr<BonusMapFile> readBonusMap(ByteReader& file);
// False (with a message) when a name does not fit its slot or a block does
// not fit its 16-bit size.
bool writeBonusMap(const BonusMapFile& map, ByteWriter& out, std::string& error);

struct BonusTileSetFile {
		unsigned char sky[BONUS_SKY_STORED_W * BONUS_SKY_H];
		SDL_Color palette[256];
		unsigned char pixels[BONUS_TILE_SET_BYTES]; // tile t at bytes 1024t on

		BonusTileSetFile();
};

// Nothing when the file is short or damaged.
std::unique_ptr<BonusTileSetFile> readBonusTileSet(ByteReader& file);
bool writeBonusTileSet(const BonusTileSetFile& tileSet, ByteWriter& out, std::string& error);

// One sprite record of BONUS.000.
struct BonusSpriteRecord {
		int width; // in pixels (a masked record stores a quarter of it)
		int height;
		bool masked;
		std::vector<unsigned char> pixels; // width x height, 0 = transparent

		BonusSpriteRecord() : width(0), height(0), masked(false) {}
};

// The sprite records of BONUS.000 (the font follows them and has its own
// reader). Empty when a record's data would run past the file.
std::optional<std::vector<BonusSpriteRecord>> readBonusSprites(ByteReader& file);
// One record as stored (the records go into the font file's record list).
bool writeBonusSpriteRecord(const BonusSpriteRecord& sprite, ByteWriter& out, std::string& error);

#endif
