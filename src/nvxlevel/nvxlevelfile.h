#ifndef QUILLBOX_NVXLEVEL_NVXLEVELFILE_H
#define QUILLBOX_NVXLEVEL_NVXLEVELFILE_H

// A second-format level file (".nxl") as plain data, with its one reader
// (the level loader, the data tool, the tests) and its one writer (data
// tool, demo data, fixtures).
//
// Layout: the title (32 bytes at 188), the stream table at 230, then four
// zlib streams. A: level information (names, layer table). B: 4 bytes per
// cell of the main layer (layer 3): the event type, then 20 bits of
// properties in the top of the little-endian word. C: quads of four 16-bit
// tile values. D: for each layer holding tiles, its rows of signed 16-bit
// quad references, ceil(pitch / 4) per row. Bytes the game does not read are
// kept in `head` and `info`; the quads are rebuilt on writing.

#include "nvxlevel/nvxstreams.h"

#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define NVX_LAYERS 8
#define NVX_MAIN_LAYER 3
#define NVX_TITLE_AT 188
#define NVX_TITLE_SIZE 32
#define NVX_NAME_SIZE 64
#define NVX_TILESET_NAME_AT 51
#define NVX_NEXT_NAME_AT 115
#define NVX_MUSIC_NAME_AT 179
#define NVX_LAYER_FLAGS_AT 8403
#define NVX_LAYER_PRESENT_AT 8443
#define NVX_LAYER_WIDTH_AT 8451
#define NVX_LAYER_PITCH_AT 8483
#define NVX_LAYER_HEIGHT_AT 8515
#define NVX_INFO_SIZE 8547
// Sides of a layer, in tiles, and the cells of all layers together (far
// beyond any real level; each cell costs memory when loaded).
#define NVX_LAYER_MAX_SIDE 65535
#define NVX_MAX_CELLS (1 << 22)

// Layer flags (the low byte of the stored word).
#define NVX_TILE_X 1
#define NVX_TILE_Y 2
#define NVX_LIMIT 4
#define NVX_WARP 8

struct NvxLayerFile {
		unsigned int flags; // as stored; the low byte is used
		bool present;       // holds tiles
		int width, height;  // in tiles; 1 .. 65535 when present
		int pitch;          // the stored row length, in tiles
		// width x height tile values, row by row (present layers only).
		std::vector<unsigned short> tiles;

		NvxLayerFile() : flags(0), present(false), width(0), height(0), pitch(0) {}
		unsigned short tile(int x, int y) const { return tiles[(size_t)y * width + x]; }
};

struct NvxLevelFile {
		std::vector<unsigned char> head; // the bytes before the stream table (title inside)
		NvxStream info;                  // stream A as stored (at least NVX_INFO_SIZE bytes)
		NvxStream events;                // stream B: 4 bytes per main-layer cell
		NvxLayerFile layers[NVX_LAYERS];

		NvxLevelFile(); // a blank head and information stream, no layers

		// Texts of their fixed fields, cut at the first zero byte and within
		// the field. Setters refuse (false) a text that does not fit.
		std::string title() const;
		std::string tileSetName() const;
		std::string nextLevel() const;
		std::string musicFile() const;
		bool setTitle(const std::string& text);
		bool setTileSetName(const std::string& text);
		bool setNextLevel(const std::string& text);
		bool setMusicFile(const std::string& text);

		// The main layer's size (1 x 1 when it holds no tiles).
		int mainWidth() const { return layers[NVX_MAIN_LAYER].present ? layers[NVX_MAIN_LAYER].width : 1; }
		int mainHeight() const { return layers[NVX_MAIN_LAYER].present ? layers[NVX_MAIN_LAYER].height : 1; }
		// A main-layer cell's event type and properties.
		int eventType(int x, int y) const { return events[((size_t)y * mainWidth() + x) * 4]; }
		int eventProperties(int x, int y) const;
		void setEvent(int x, int y, int type, int properties);
};

// Whether bytes are a second-format level by their content (the stream
// table and the first stream's zlib header), whatever the file is called.
bool isNvxLevelData(const unsigned char* data, size_t size);

// Reads the whole file. Empty (with a reason) when it is short or damaged:
// a stream that does not inflate, a layer side outside 1..65535, too many
// cells, streams B or D too short for the layers. Quad references outside
// stream C give empty tiles.
std::optional<NvxLevelFile> readNvxLevelFile(ByteReader& file, std::string& reason);

// Just the title, for the loading screen (at most NVX_TITLE_SIZE bytes);
// empty when the file is shorter than the title's end.
std::optional<std::string> readNvxLevelTitle(ByteReader& file);

// Encodes the model; false (with a reason) when a layer's size or tile map
// does not fit the format, or stream B does not match the main layer.
bool writeNvxLevelFile(const NvxLevelFile& level, ByteWriter& out, std::string& error);

#endif
