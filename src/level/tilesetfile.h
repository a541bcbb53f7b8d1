#ifndef QUILLBOX_LEVEL_TILESETFILE_H
#define QUILLBOX_LEVEL_TILESETFILE_H

// A tile set file (BLOCKS.xxx) as plain data, with its one reader and writer.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define TILE_SIZE 32
#define TILE_BYTES (TILE_SIZE * TILE_SIZE)
#define TILE_SET_MAX_TILES 240
#define TILE_STREAM_MAX (TILE_SET_MAX_TILES * TILE_BYTES)
// Transparent colour of the tile surfaces.
#define TILE_KEY 127

struct TileSetFile {
		SDL_Color palette[256];
		SDL_Color skyPalette[256];
		std::vector<unsigned char> block3; // run-length codes as stored, not read
		unsigned char unread[4];
		// The decoded tile stream: tiles one after another, 1024 bytes each, rows
		// top to bottom. A stream that stops inside a tile keeps the partial tile.
		std::vector<unsigned char> pixels;

		TileSetFile();
		int tiles() const { return (int)(pixels.size() / TILE_BYTES); }
};

// Empty when the file is short or damaged.
std::optional<TileSetFile> readTileSet(ByteReader& file);
// The same, with the pixels decoded straight into `into` (room for
// `capacity` bytes) instead of the tile set's pixels, which stay empty;
// `produced` is the number of bytes decoded.
std::optional<TileSetFile> readTileSet(ByteReader& file, unsigned char* into, int capacity, int& produced);

// Decodes a tile pixel stream from memory into at most `capacity` bytes of
// `out` (NULL: only counts them); returns the number of bytes produced, or
// -1 when a code runs past the end of the data.
int decodeTileStream(const unsigned char* data, int length, unsigned char* out, int capacity);

// False (with a message) when the set holds more than 240 tiles.
bool writeTileSet(const TileSetFile& tileSet, ByteWriter& out, std::string& error);

#endif
