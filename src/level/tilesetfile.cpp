#include "level/tilesetfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "io/storedblocks.h"

#include <string.h>

TileSetFile::TileSetFile() {
	memset(palette, 0, sizeof(palette));
	memset(skyPalette, 0, sizeof(skyPalette));
	memset(unread, 0, sizeof(unread));
}

// Tile streams are mostly short runs and copies: a plain loop beats the
// library calls for those.
static inline void fillBytes(unsigned char* out, unsigned char value, int amount) {
	if (amount > 32) memset(out, value, amount);
	else
		for (int i = 0; i < amount; i++) out[i] = value;
}

static inline void copyBytes(unsigned char* out, const unsigned char* in, int amount) {
	if (amount > 32) memcpy(out, in, amount);
	else
		for (int i = 0; i < amount; i++) out[i] = in[i];
}

// Runs and copies are at most 127 bytes: with this much room left on both
// sides they go in whole 16-byte pieces, the last one running over into
// bytes that later codes write (or that lie past the end of what is made).
#define TILE_CODE_ROOM 144

int decodeTileStream(const unsigned char* data, int length, unsigned char* out, int capacity) {
	int in = 0;
	int produced = 0;
	while (in < length && produced < capacity) {
		int code = data[in++];
		bool roomy = out && capacity - produced >= TILE_CODE_ROOM && length - in >= TILE_CODE_ROOM;
		if (code & 0x80) {
			if (in >= length) return -1;
			int amount = code & 0x7F;
			if (amount > capacity - produced) amount = capacity - produced;
			if (roomy) {
				for (int done = 0; done < amount; done += 16) memset(out + produced + done, data[in], 16);
			} else if (out) {
				fillBytes(out + produced, data[in], amount);
			}
			in++;
			produced += amount;
		} else if (code) {
			if (code > length - in) return -1;
			int amount = code < capacity - produced ? code : capacity - produced;
			if (roomy) {
				for (int done = 0; done < amount; done += 16) memcpy(out + produced + done, data + in + done, 16);
			} else if (out) {
				copyBytes(out + produced, data + in, amount);
			}
			in += code;
			produced += amount;
		} else {
			// A single byte followed by two bytes of padding, and two more at the
			// ends of tiles 60, 120 and 180.
			if (in >= length) return -1;
			if (out) out[produced] = data[in];
			produced++;
			in += 3;
			if (produced == 61440 || produced == 122880 || produced == 184320) in += 2;
		}
	}
	return produced;
}

std::optional<TileSetFile> readTileSet(ByteReader& file, unsigned char* into, int capacity, int& produced) {
	produced = 0;
	std::optional<TileSetFile> tileSet(std::in_place);
	file.loadPalette(tileSet->palette, true);
	file.loadPalette(tileSet->skyPalette, true);
	int size = file.loadShort();
	tileSet->block3 = file.loadBlock(size);
	const unsigned char* unread = file.viewBlock(4);
	if (unread) memcpy(tileSet->unread, unread, 4);
	if (file.isDamaged()) return std::nullopt;

	int length = file.remaining();
	int start = file.tell();
	const unsigned char* stream = file.viewBlock(length);
	if (!stream) return std::nullopt;
	int decoded = decodeTileStream(stream, length, into, capacity);
	if (decoded < 0) {
		file.markDamaged();
		return std::nullopt;
	}
	produced = decoded;
	file.noteBlock(SB_TILES, start, start + length, into, (size_t)produced);
	return tileSet;
}

std::optional<TileSetFile> readTileSet(ByteReader& file) {
	// Decoded into a scratch buffer kept for the next tile set, then cut to
	// what the stream produced.
	static unsigned char* scratch = new unsigned char[TILE_STREAM_MAX];
	int produced;
	std::optional<TileSetFile> tileSet = readTileSet(file, scratch, TILE_STREAM_MAX, produced);
	if (tileSet) tileSet->pixels.assign(scratch, scratch + produced);
	return tileSet;
}

// Whether a stored tile stream decodes to exactly these pixels.
static bool decodesAsTileStream(const unsigned char* encoded, size_t n, const unsigned char* data, size_t length) {
	if (length > TILE_STREAM_MAX || n > 0x7FFFFFFF) return false;
	std::vector<unsigned char> decoded(TILE_STREAM_MAX);
	int produced = decodeTileStream(encoded, (int)n, decoded.data(), TILE_STREAM_MAX);
	return produced == (int)length && memcmp(decoded.data(), data, length) == 0;
}

bool writeTileSet(const TileSetFile& tileSet, ByteWriter& out, std::string& error) {
	if (tileSet.pixels.size() > TILE_STREAM_MAX) {
		error = "tile set: at most 240 tiles";
		return false;
	}
	if (tileSet.block3.size() > 0xFFFF) {
		error = "tile set: block too long";
		return false;
	}
	out.putPalette(tileSet.palette, true);
	out.putPalette(tileSet.skyPalette, true);
	out.putShort((unsigned short)tileSet.block3.size());
	out.putBlock(tileSet.block3);
	out.putBlock(tileSet.unread, 4);
	// Runs and plain copies only: the single-byte code carries padding that
	// depends on the tile position.
	out.putBlock(runLengthCodes(out.reused, SB_TILES, tileSet.pixels.data(), tileSet.pixels.size(), decodesAsTileStream));
	return true;
}
