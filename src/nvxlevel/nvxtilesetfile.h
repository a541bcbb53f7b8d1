#ifndef QUILLBOX_NVXLEVEL_NVXTILESETFILE_H
#define QUILLBOX_NVXLEVEL_NVXTILESETFILE_H

// A second-format tile set file as plain data, with its reader and writer.
//
// Layout: a 16-bit version at 220 (513: the large form, 4096 tile slots;
// anything else 1024), the stream table at 230, then four zlib streams. A:
// the palette (256 x 4 bytes: red, green, blue, unused), the tile count at
// 1024 and, for S slots, per slot the offset of the tile's image in B (at
// 1028 + 2S), of its mask in D (1028 + 18S) and of its flipped mask in D
// (1028 + 22S). B: 32 x 32 image bytes per tile. C: not read. D: masks of 32
// rows of 4 bytes (bit x AND 7 of byte 4y + x / 8: pixel (x, y) is solid).

#include "nvxlevel/nvxstreams.h"

#include <SDL.h>

#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define NVX_TILE_SIZE 32
#define NVX_TILE_BYTES 1024
#define NVX_MASK_BYTES 128
#define NVX_VERSION_AT 220
#define NVX_LARGE_VERSION 513
#define NVX_SMALL_SLOTS 1024
#define NVX_LARGE_SLOTS 4096

struct NvxTileSetFile {
		std::vector<unsigned char> head; // the bytes before the stream table (version inside)
		SDL_Color palette[256];
		// Tiles 0 .. count - 1 (tile 0 is never drawn).
		std::vector<unsigned char> images;       // 1024 bytes a tile, rows top first, 0 see-through
		std::vector<unsigned char> masks;        // 128 bytes a tile
		std::vector<unsigned char> flippedMasks; // the same for the mirrored tile

		NvxTileSetFile(); // the small form, no tiles

		bool isLarge() const;
		void setLarge(bool large);
		int slots() const { return isLarge() ? NVX_LARGE_SLOTS : NVX_SMALL_SLOTS; }
		int tiles() const { return (int)(images.size() / NVX_TILE_BYTES); }
		bool maskBit(const std::vector<unsigned char>& mask, int tile, int x, int y) const {
			return (mask[(size_t)tile * NVX_MASK_BYTES + y * 4 + x / 8] >> (x & 7)) & 1;
		}
};

// Reads the whole file. Empty (with a reason) when it is short or damaged:
// a stream that does not inflate, a tile count of 0 or above the slots, an
// image or mask offset outside its stream.
std::optional<NvxTileSetFile> readNvxTileSet(ByteReader& file, std::string& reason);

// False (with a reason) when the counts do not fit the form.
bool writeNvxTileSet(const NvxTileSetFile& tileSet, ByteWriter& out, std::string& error);

#endif
