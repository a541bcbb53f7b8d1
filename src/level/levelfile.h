#ifndef QUILLBOX_LEVEL_LEVELFILE_H
#define QUILLBOX_LEVEL_LEVELFILE_H

// The primary-format level file (LEVELn.www) as plain data, with its one
// reader (used by Level::load, the data tool and the tests) and its one
// writer (data tool, demo data, test fixtures). Parts the game does not read
// are kept so that a file written back holds the same content.

#include "io/playerlimits.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define LEVEL_COLUMNS 256
#define LEVEL_ROWS 64
#define LEVEL_PATHS 16
#define PATH_MAX_NODES 255
#define EVENT_SETS 127
#define EVENT_PROPERTIES 32
#define LEVEL_ANIMS 128
#define ANIM_RECORD_FRAMES 19
#define LEVEL_SOUNDS 32
#define BULLET_TYPES 32
#define BULLET_BYTES 20
#define MAX_TILES 240

// Where the level data starts; the 39 bytes before it are not read.
#define LEVEL_DATA_START 39

// Sizes of the fixed regions after the eighth block: 217 bytes not read,
// then the sound names, music, cutscene, start, next level and water level.
#define LEVEL_GAP_BYTES 217
#define LEVEL_NAMES_BYTES 381
#define LEVEL_SOUND_SLOT 9
#define LEVEL_MUSIC_AT 288
#define LEVEL_SCENE_AT 314
#define LEVEL_START_AT 366

#define LEVEL_PATH_BYTES 512
// 64 bytes per animation.
struct LevelFileAnim {
		signed char shootX, shootY;
		unsigned char accessory;
		signed char accessoryX, accessoryY;
		signed char yOffset;
		unsigned char frames;
		unsigned char sprite[ANIM_RECORD_FRAMES];
		signed char frameX[ANIM_RECORD_FRAMES]; // units of 4 pixels
		signed char frameY[ANIM_RECORD_FRAMES];
};

// One stored animation record (ANIM_BYTES), as level files and bonus maps
// keep them.
void decodeAnimRecord(const unsigned char* record, LevelFileAnim& anim);
void encodeAnimRecord(const LevelFileAnim& anim, unsigned char* record);

struct LevelFile {
		unsigned char head[LEVEL_DATA_START];
		// The grid as stored: by column, then row; per cell the tile, then a byte
		// holding bg in bit 7 and the event in bits 0-6.
		unsigned char grid[LEVEL_COLUMNS][LEVEL_ROWS][2];
		std::vector<unsigned char> block2; // run-length codes as stored, not read
		std::vector<unsigned char> masks;  // 8 bytes per tile
		// As stored: byte 0 the node count (0 is read as 1), byte 1 not read,
		// then per node the y offset (pixels) and the x offset (units of 4
		// pixels), both signed.
		unsigned char paths[LEVEL_PATHS][LEVEL_PATH_BYTES];
		signed char eventSet[EVENT_SETS][EVENT_PROPERTIES]; // as stored (no +1)
		std::vector<unsigned char> block6;
		LevelFileAnim anims[LEVEL_ANIMS];
		std::vector<unsigned char> block8;
		unsigned char gap[LEVEL_GAP_BYTES];
		std::string soundNames[LEVEL_SOUNDS];
		std::string musicFile;
		std::string sceneFile;
		unsigned short startColumn;      // low byte used
		unsigned short startRowMinusOne; // the low byte of this + 1 is the row
		unsigned char nextLevel;
		unsigned char nextWorld;
		unsigned char unread372[4];
		unsigned short waterLevel; // pixels
		unsigned char unread378[3];
		unsigned char playerAnims[PLAYER_ANIMS][2]; // first byte of each pair used
		unsigned char miscAnims[4];
		signed char bulletSet[BULLET_TYPES][BULLET_BYTES]; // as stored
		std::vector<unsigned char> blockAfterBullets;
		unsigned char effectType;
		unsigned char unreadAfterEffect;
		unsigned char skyOrb;
		unsigned char unreadAfterOrb[22];
		std::vector<unsigned char> blockAfterOrb;
		unsigned char unreadBeforeNumbers[3];
		unsigned char levelNum; // stored exclusive-or 0xD2
		unsigned char worldNum; // stored exclusive-or 0x04
		unsigned char unreadAfterNumbers[8];
		std::string tileSetExtension; // "999": the world number

		LevelFile(); // all zero, no masks, empty names

		unsigned char startRow() const { return (unsigned char)(startRowMinusOne + 1); }

		unsigned char tile(int column, int row) const { return grid[column][row][0]; }
		unsigned char event(int column, int row) const { return grid[column][row][1] & 0x7F; }
		bool bg(int column, int row) const { return (grid[column][row][1] & 0x80) != 0; }
		void setCell(int column, int row, unsigned char tile, unsigned char event, bool bg) {
			grid[column][row][0] = tile;
			grid[column][row][1] = (bg ? 0x80 : 0) | (event & 0x7F);
		}
		void setEvent(int column, int row, unsigned char event) { setCell(column, row, tile(column, row), event, bg(column, row)); }

		unsigned char pathNodes(int path) const { return paths[path][0]; }
		signed char pathY(int path, int node) const { return (signed char)paths[path][2 + 2 * node]; }
		signed char pathX(int path, int node) const { return (signed char)paths[path][3 + 2 * node]; }
		void setPathNode(int path, int node, signed char x, signed char y) {
			paths[path][2 + 2 * node] = (unsigned char)y;
			paths[path][3 + 2 * node] = (unsigned char)x;
		}
		int maskTiles() const { return (int)(masks.size() / 8); }
};

// What the loader needs before the tile set.
struct LevelHeader {
		unsigned char levelNum = 0;
		unsigned char worldNum = 0;
		std::string tileSetExtension;
};

// Walks the blocks without decoding them. Empty when the file is too short.
std::optional<LevelHeader> readLevelHeader(ByteReader& file);

// Reads the whole file from position 39. The mask block is decoded to
// maskLength bytes as the game does (tile count x 8), or, when maskLength is
// negative, to whatever the block holds (at most 240 tiles). Nothing when the
// file is short or damaged (ByteReader::isDamaged tells the same); on the
// heap, as the grid alone is 64 KB.
std::unique_ptr<LevelFile> readLevelFile(ByteReader& file, int maskLength);

// Encodes the model. False (with a message naming the field) when a value
// does not fit the format: a name too long for its slot, more than 240 tile
// masks, an extension that is no short string.
bool writeLevelFile(const LevelFile& level, ByteWriter& out, std::string& error);

// "BLOCKS.ext", or BLOCKS.www when the extension is "999". Empty when the
// extension would not make a plain file name.
std::string tileSetFileName(const std::string& extension, int worldNum);

#endif
