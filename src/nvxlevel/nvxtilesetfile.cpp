/*
 * Converts between a tile set file and plain arrays. Reading takes the slot count from the version
 * in the header, since the table offsets depend on it, then follows each tile's offsets to copy
 * its image and two masks into arrays indexed by tile. Writing stores those arrays one tile after
 * another, so tiles that shared data in a file that was read come out with their own copies.
 */
#include "nvxlevel/nvxtilesetfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <string.h>

// The zeroed header holds version 0, which counts as the small form.
NvxTileSetFile::NvxTileSetFile() : head(NVX_TABLE_AT, 0) {
	memset(palette, 0, sizeof(palette));
}

bool NvxTileSetFile::isLarge() const {
	return (head[NVX_VERSION_AT] | (head[NVX_VERSION_AT + 1] << 8)) == NVX_LARGE_VERSION;
}

// Only the version changes: images stay, so a set of more than 1024 tiles made small is refused by
// writeNvxTileSet.
void NvxTileSetFile::setLarge(bool large) {
	unsigned int version = large ? NVX_LARGE_VERSION : 512;
	head[NVX_VERSION_AT] = (unsigned char)version;
	head[NVX_VERSION_AT + 1] = (unsigned char)(version >> 8);
}

// Offsets in stream A.
static size_t countAt() {
	return 1024;
}

// With 1024 slots the three tables start at 3076, 19460 and 23556, and stream A needs 27652 bytes.
static size_t imageTableAt(int slots) {
	return 1028 + 2 * (size_t)slots;
}

static size_t maskTableAt(int slots) {
	return 1028 + 18 * (size_t)slots;
}

static size_t flippedTableAt(int slots) {
	return 1028 + 22 * (size_t)slots;
}

std::optional<NvxTileSetFile> readNvxTileSet(ByteReader& file, std::string& reason) {
	std::optional<NvxTileSetFile> read(std::in_place);
	NvxTileSetFile& tileSet = *read;
	file.seek(0, true);
	const unsigned char* head = file.viewBlock(NVX_TABLE_AT);
	if (!head) {
		reason = "shorter than its header";
		return std::nullopt;
	}
	tileSet.head.assign(head, head + NVX_TABLE_AT);
	int slots = tileSet.slots();

	std::optional<NvxStreams> stored = readNvxStreams(file, NVX_TABLE_AT, NVX_DATA_AT, 1u << 2);
	if (!stored) {
		reason = "a stream is cut short or does not inflate";
		return std::nullopt;
	}
	const NvxStreams& streams = *stored;
	StreamView info(streams[0]);
	// One check up to the end of the last table covers every read from A below, so none of them
	// has to ask isBad.
	if (!info.holds(0, flippedTableAt(slots) + 4 * (size_t)slots)) {
		reason = "tile information too short";
		return std::nullopt;
	}
	for (int i = 0; i < 256; i++) {
		tileSet.palette[i].r = info.u8(4 * i);
		tileSet.palette[i].g = info.u8(4 * i + 1);
		tileSet.palette[i].b = info.u8(4 * i + 2);
		tileSet.palette[i].unused = 0;
	}
	int count = info.u16(countAt());
	if (count < 1 || count > slots) {
		reason = "tile count " + std::to_string(count) + " outside 1.." + std::to_string(slots);
		return std::nullopt;
	}
	const NvxStream& images = streams[1];
	const NvxStream& masks = streams[3];
	tileSet.images.assign((size_t)count * NVX_TILE_BYTES, 0);
	tileSet.masks.assign((size_t)count * NVX_MASK_BYTES, 0);
	tileSet.flippedMasks.assign((size_t)count * NVX_MASK_BYTES, 0);
	for (int t = 0; t < count; t++) {
		size_t image = info.u32(imageTableAt(slots) + 4 * (size_t)t);
		size_t mask = info.u32(maskTableAt(slots) + 4 * (size_t)t);
		size_t flipped = info.u32(flippedTableAt(slots) + 4 * (size_t)t);
		// Testing the start first keeps the unsigned subtraction from wrapping. An image stream of
		// 2048 bytes takes offsets up to 1024.
		if (image > images.size() || images.size() - image < NVX_TILE_BYTES || mask > masks.size() ||
			masks.size() - mask < NVX_MASK_BYTES || flipped > masks.size() || masks.size() - flipped < NVX_MASK_BYTES) {
			reason = "tile " + std::to_string(t) + ": image or mask outside its stream";
			return std::nullopt;
		}
		memcpy(&tileSet.images[(size_t)t * NVX_TILE_BYTES], &images[image], NVX_TILE_BYTES);
		memcpy(&tileSet.masks[(size_t)t * NVX_MASK_BYTES], &masks[mask], NVX_MASK_BYTES);
		memcpy(&tileSet.flippedMasks[(size_t)t * NVX_MASK_BYTES], &masks[flipped], NVX_MASK_BYTES);
	}
	return read;
}

bool writeNvxTileSet(const NvxTileSetFile& tileSet, ByteWriter& out, std::string& error) {
	int slots = tileSet.slots();
	int count = tileSet.tiles();
	if (count < 1 || count > slots || tileSet.images.size() != (size_t)count * NVX_TILE_BYTES ||
		tileSet.masks.size() != (size_t)count * NVX_MASK_BYTES || tileSet.flippedMasks.size() != tileSet.masks.size()) {
		error = "tile set: 1 to " + std::to_string(slots) + " tiles, each with an image and two masks";
		return false;
	}
	if (tileSet.head.size() != NVX_TABLE_AT) {
		error = "tile set: header has the wrong size";
		return false;
	}
	NvxStream streams[NVX_STREAMS];
	NvxStream& info = streams[0];
	info.assign(flippedTableAt(slots) + 4 * (size_t)slots, 0);
	for (int i = 0; i < 256; i++) {
		info[4 * i] = tileSet.palette[i].r;
		info[4 * i + 1] = tileSet.palette[i].g;
		info[4 * i + 2] = tileSet.palette[i].b;
	}
	putNvxInt(info, countAt(), (unsigned int)count);
	streams[1] = tileSet.images;
	streams[3] = tileSet.masks;
	// The flipped masks follow all the plain ones: with 10 tiles, tile 3 has its masks at 384 and
	// 1664.
	streams[3].insert(streams[3].end(), tileSet.flippedMasks.begin(), tileSet.flippedMasks.end());
	for (int t = 0; t < count; t++) {
		putNvxInt(info, imageTableAt(slots) + 4 * (size_t)t, (unsigned int)t * NVX_TILE_BYTES);
		putNvxInt(info, maskTableAt(slots) + 4 * (size_t)t, (unsigned int)t * NVX_MASK_BYTES);
		putNvxInt(info, flippedTableAt(slots) + 4 * (size_t)t, (unsigned int)(count + t) * NVX_MASK_BYTES);
	}
	// The header must be the first thing in `out`, because writeNvxStreams expects exactly 230
	// bytes before its table.
	out.putBlock(tileSet.head);
	writeNvxStreams(out, streams, 1u << 2);
	return true;
}
