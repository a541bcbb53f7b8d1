// The second-format file models: what the readers take from the streams,
// and damaged or hostile files that they refuse without reading outside a
// stream or allocating without bound.

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "nvxlevel/nvxanimfile.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxstreams.h"
#include "nvxlevel/nvxtilesetfile.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Packs a level with the writer under test. A write that fails marks the test as failed but does
// not stop it, so the caller then goes on with whatever bytes were produced.
std::vector<unsigned char> levelBytes(const NvxLevelFile& level) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeNvxLevelFile(level, out, error)) << error;
	return out.bytes;
}

// Takes the bytes by value, so a caller that passes a named vector keeps its own copy and can read
// it again. The level is replaced only when the read succeeds; after a refusal it keeps its former
// contents, while the reason is handed out in both cases.
bool readLevel(std::vector<unsigned char> bytes, NvxLevelFile& level, std::string* why = NULL) {
	ByteReader reader(std::move(bytes), "test.nxl");
	std::string reason;
	std::optional<NvxLevelFile> read = readNvxLevelFile(reader, reason);
	if (why) *why = reason;
	if (read) level = std::move(*read);
	return read.has_value();
}

// A file of the level layout from raw streams.
std::vector<unsigned char> fromStreams(const NvxStream streams[NVX_STREAMS]) {
	ByteWriter out;
	// The part before the stream table is left all zero. The level reader accepts that, so a
	// refusal of such a file comes from its streams.
	out.bytes.assign(NVX_TABLE_AT, 0);
	writeNvxStreams(out, streams);
	return out.bytes;
}

void setLayer(NvxStream& info, int i, bool present, unsigned int width, unsigned int pitch, unsigned int height) {
	// This writes by plain index, so the information stream must already have its full size. The
	// flags are one byte per layer, the three measures after them four bytes per layer, each
	// measure in a table of its own.
	info[NVX_LAYER_PRESENT_AT + i] = present;
	putNvxInt(info, NVX_LAYER_WIDTH_AT + 4 * i, width);
	putNvxInt(info, NVX_LAYER_PITCH_AT + 4 * i, pitch);
	putNvxInt(info, NVX_LAYER_HEIGHT_AT + 4 * i, height);
}

TEST(NvxLevelFile, QuadsSupplyFourColumnsAndOnlyTheFirstWidthAreUsed) {
	// Width and pitch 10: three references a row, the last for columns 8, 9.
	NvxStream streams[NVX_STREAMS];
	streams[0].assign(NVX_INFO_SIZE, 0);
	setLayer(streams[0], 3, true, 10, 10, 2);
	// The events take four bytes for each cell of the main layer, here 10 x 2 cells.
	streams[1].assign(10 * 2 * 4, 0);
	for (int q = 0; q < 3; q++)
		for (int j = 0; j < 4; j++) putNvxShort(streams[2], (size_t)q * 8 + 2 * j, (unsigned)(100 * (q + 1) + j));
	// Row 0: quads 0, 1, 2; row 1: quad 2, an empty reference, one past the table.
	for (int ref : {0, 1, 2, 2, -1, 3}) putNvxShort(streams[3], streams[3].size(), (unsigned)(ref & 0xFFFF));
	NvxLevelFile level;
	ASSERT_TRUE(readLevel(fromStreams(streams), level));
	const NvxLayerFile& main = level.layers[3];
	ASSERT_EQ(10, main.width);
	EXPECT_EQ(100, main.tile(0, 0));
	// Column 7 lies in the row's reference 7 / 4 = 1, at place 7 % 4 = 3, and quad 1 holds 200 to
	// 203. Column 8 starts reference 2, of which only the first two tiles fall within the width.
	EXPECT_EQ(203, main.tile(7, 0));
	EXPECT_EQ(300, main.tile(8, 0));
	EXPECT_EQ(301, main.tile(9, 0));
	EXPECT_EQ(303, main.tile(3, 1));
	// A reference that names no quad, be it 0xFFFF or 3 where the table ends at 2, yields empty
	// cells and does not make the file unreadable.
	EXPECT_EQ(0, main.tile(4, 1));
	EXPECT_EQ(0, main.tile(9, 1));
	EXPECT_FALSE(level.layers[0].present);

	// Written back, the same tiles come out.
	NvxLevelFile again;
	ASSERT_TRUE(readLevel(levelBytes(level), again));
	EXPECT_EQ(main.tiles, again.layers[3].tiles);
}

TEST(NvxLevelFile, NamesAndTitleStayWithinTheirFields) {
	NvxLevelFile level;
	level.layers[3].present = true;
	// The smallest level that can be written: one cell in the main layer, with the four event
	// bytes that belong to it.
	level.layers[3].width = level.layers[3].pitch = level.layers[3].height = 1;
	level.layers[3].tiles.assign(1, 0);
	level.events.assign(4, 0);
	// Fields filled to the last byte: no terminating zero.
	memset(level.head.data() + NVX_TITLE_AT, 'T', NVX_TITLE_SIZE);
	memset(level.info.data() + NVX_TILESET_NAME_AT, 'a', NVX_NAME_SIZE);
	memset(level.info.data() + NVX_NEXT_NAME_AT, 'b', NVX_NAME_SIZE);
	std::vector<unsigned char> bytes = levelBytes(level);
	NvxLevelFile read;
	ASSERT_TRUE(readLevel(bytes, read));
	EXPECT_EQ(std::string(NVX_TITLE_SIZE, 'T'), read.title());
	EXPECT_EQ(std::string(NVX_NAME_SIZE, 'a'), read.tileSetName());
	EXPECT_EQ(std::string(NVX_NAME_SIZE, 'b'), read.nextLevel());
	ByteReader reader(std::move(bytes), "test.nxl");
	// The title has a reader of its own, which must stop at the end of the field just as the full
	// reader does.
	std::optional<std::string> title = readNvxLevelTitle(reader);
	ASSERT_TRUE(title);
	EXPECT_EQ(std::string(NVX_TITLE_SIZE, 'T'), *title);
	// The setter is stricter than the reader: a name as long as the whole field is read back
	// without harm, but cannot be set.
	EXPECT_FALSE(level.setTileSetName(std::string(NVX_NAME_SIZE, 'c')));
}

TEST(NvxLevelFile, RefusesHostileLayersAndStreams) {
	struct Case {
			const char* what;
			std::function<void(NvxStream*)> damage;
	};
	// Each case changes one thing in a small level of 4 x 2 cells. The width of 2^31 would be
	// negative as a signed int. In "too many cells" neither side exceeds 65535, but the product is
	// 4294836225, so the sides cannot be judged one by one. The shortened tile map has 3 bytes
	// left for two references of 2 bytes.
	const Case cases[] = {
		{"width 0", [](NvxStream* s) { setLayer(s[0], 3, true, 0, 4, 2); }},
		{"height above 65535", [](NvxStream* s) { setLayer(s[0], 2, true, 4, 4, 65536); }},
		{"width 2^31", [](NvxStream* s) { setLayer(s[0], 2, true, 0x80000000u, 4, 2); }},
		{"too many cells", [](NvxStream* s) { setLayer(s[0], 2, true, 65535, 4, 65535); }},
		{"tile map cut short", [](NvxStream* s) { s[3].resize(s[3].size() - 1); }},
		{"events cut short", [](NvxStream* s) { s[1].resize(s[1].size() - 4); }},
		{"information cut short", [](NvxStream* s) { s[0].resize(NVX_INFO_SIZE - 1); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		NvxStream streams[NVX_STREAMS];
		streams[0].assign(NVX_INFO_SIZE, 0);
		setLayer(streams[0], 3, true, 4, 4, 2);
		streams[1].assign(4 * 2 * 4, 0);
		streams[2].assign(8, 1);
		streams[3].assign(2 * 2, 0);
		// The damage is done before the streams are packed, so the table and the compressed data
		// agree with the damaged contents. The refusal has to come from checking what the streams
		// say, not from a failed inflation.
		c.damage(streams);
		NvxLevelFile level;
		std::string reason;
		EXPECT_FALSE(readLevel(fromStreams(streams), level, &reason));
		EXPECT_FALSE(reason.empty());
	}
}

TEST(NvxLevelFile, RefusesStreamsThatDoNotInflate) {
	NvxLevelFile level;
	level.layers[3].present = true;
	level.layers[3].width = level.layers[3].pitch = level.layers[3].height = 1;
	level.layers[3].tiles.assign(1, 0);
	level.events.assign(4, 0);
	std::vector<unsigned char> good = levelBytes(level);

	std::vector<std::vector<unsigned char>> bad;
	// Ends inside the stream table, before the sizes of the streams are all there.
	bad.push_back(std::vector<unsigned char>(good.begin(), good.begin() + NVX_TABLE_AT + 4));
	// Here the table is whole, but the data at the end of the file lacks its last three bytes.
	bad.push_back(std::vector<unsigned char>(good.begin(), good.end() - 3));
	std::vector<unsigned char> garbled = good;
	garbled[NVX_DATA_AT + 5] ^= 0x5A; // inside stream A's zlib data
	bad.push_back(garbled);
	std::vector<unsigned char> longer = good;
	longer[NVX_TABLE_AT + 4] += 1; // stream A inflates to fewer bytes than stated
	bad.push_back(longer);
	std::vector<unsigned char> huge = good;
	for (int i = 0; i < 4; i++) huge[NVX_TABLE_AT + 4 + i] = 0xFF; // 4 GiB stated
	bad.push_back(huge);
	for (size_t i = 0; i < bad.size(); i++) {
		NvxLevelFile read;
		// A failure prints only the index, which follows the order above: 0 cut in the table, 1
		// cut at the end, 2 garbled, 3 size too large by one, 4 size huge.
		EXPECT_FALSE(readLevel(bad[i], read)) << i;
	}
}

std::vector<unsigned char> tileSetBytes(const NvxTileSetFile& tiles) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeNvxTileSet(tiles, out, error)) << error;
	return out.bytes;
}

// All tiles are alike. A mask's lowest bit is its leftmost pixel, so 0x0F covers x 0 to 3 and 0xF0
// covers x 4 to 7. The two mask sets thus never agree on a pixel, and a reader that mixed them up
// would be noticed.
NvxTileSetFile smallTileSet(int count) {
	NvxTileSetFile tiles;
	tiles.images.assign((size_t)count * NVX_TILE_BYTES, 7);
	tiles.masks.assign((size_t)count * NVX_MASK_BYTES, 0x0F);
	tiles.flippedMasks.assign((size_t)count * NVX_MASK_BYTES, 0xF0);
	return tiles;
}

TEST(NvxTileSetFile, ReadsBothFormsAndRefusesCountsAndOffsetsOutOfRange) {
	for (bool large : {false, true}) {
		NvxTileSetFile tiles = smallTileSet(3);
		// The form has to be chosen before writing, since it decides how many slots the tables
		// have: 4096 or 1024, however few tiles are in use.
		tiles.setLarge(large);
		tiles.palette[5] = {1, 2, 3, 0};
		ByteReader reader(tileSetBytes(tiles), "test.nxt");
		std::string reason;
		std::optional<NvxTileSetFile> result = readNvxTileSet(reader, reason);
		ASSERT_TRUE(result) << reason;
		const NvxTileSetFile& read = *result;
		EXPECT_EQ(large, read.isLarge());
		EXPECT_EQ(large ? 4096 : 1024, read.slots());
		EXPECT_EQ(3, read.tiles());
		EXPECT_EQ(2, read.palette[5].g);
		EXPECT_TRUE(read.maskBit(read.masks, 2, 3, 0));
		EXPECT_FALSE(read.maskBit(read.masks, 2, 4, 0));
		EXPECT_TRUE(read.maskBit(read.flippedMasks, 2, 4, 0));
	}

	// Stream A of a good small set, then damaged in place.
	NvxTileSetFile tiles = smallTileSet(2);
	std::vector<unsigned char> bytes = tileSetBytes(tiles);
	ByteReader reader(std::vector<unsigned char>(bytes), "test.nxt");
	std::optional<NvxStreams> stored = readNvxStreams(reader, NVX_TABLE_AT, NVX_DATA_AT, 0);
	ASSERT_TRUE(stored);
	const NvxStreams& streams = *stored;
	struct Case {
			const char* what;
			size_t at;
			unsigned int value;
	};
	const size_t slots = NVX_SMALL_SLOTS;
	// The tile count follows the 1024 bytes of the palette, and the tables start at 1028. The
	// offsets damaged are those of tiles 0 and 1, the two in use. An image offset of two tiles
	// less one byte leaves a single byte to read. With 0xFFFFFFF0, adding the length of a mask in
	// 32 bits would wrap round to a small number, so a check of the sum alone would let it pass.
	const Case cases[] = {
		{"no tiles", 1024, 0},
		{"more tiles than slots", 1024, 1025},
		{"image past its stream", 1028 + 2 * slots + 4, 2 * NVX_TILE_BYTES - 1},
		{"mask past its stream", 1028 + 18 * slots, 4 * NVX_MASK_BYTES},
		{"flipped mask offset huge", 1028 + 22 * slots + 4, 0xFFFFFFF0u},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A fresh copy for each case, so that the damage of one does not carry over to the next.
		NvxStream damaged[NVX_STREAMS] = {streams[0], streams[1], streams[2], streams[3]};
		putNvxInt(damaged[0], c.at, c.value);
		ByteWriter out;
		out.bytes.assign(NVX_TABLE_AT, 0);
		writeNvxStreams(out, damaged);
		ByteReader bad(std::move(out.bytes), "test.nxt");
		std::string reason;
		EXPECT_FALSE(readNvxTileSet(bad, reason));
	}
}

TEST(NvxAnimFile, DecodesImagesWithinTheirBuffer) {
	unsigned char pixels[6];
	// A literal run that ends on the last pixel is copied whole.
	const unsigned char lastRun[] = {2, 128 + 4, 1, 2, 3, 4};
	// The code 2 skips two pixels, which the decoder sets to 0. 128 + 4 then copies four bytes to
	// pixels 2 to 5, across the end of the first row: a run is not bound to its row.
	ASSERT_TRUE(decodeNvxImage(lastRun, sizeof(lastRun), 3, 2, pixels));
	EXPECT_EQ(0, pixels[0]);
	EXPECT_EQ(1, pixels[2]);
	EXPECT_EQ(4, pixels[5]);
	// 128 moves to the next row; at a row start it does nothing.
	const unsigned char rows[] = {128, 128 + 1, 9, 128, 128 + 3, 5, 6, 7};
	ASSERT_TRUE(decodeNvxImage(rows, sizeof(rows), 3, 2, pixels));
	EXPECT_EQ(9, pixels[0]);
	EXPECT_EQ(0, pixels[1]);
	EXPECT_EQ(5, pixels[3]);
	// A run longer than the rest of the image stops at its end.
	const unsigned char overlong[] = {5, 128 + 3, 1, 2, 3};
	// Five pixels are skipped, so one is left for a run of three: the 1 is stored, the 2 and 3 are
	// dropped, and the image counts as complete.
	ASSERT_TRUE(decodeNvxImage(overlong, sizeof(overlong), 3, 2, pixels));
	EXPECT_EQ(1, pixels[5]);
	// Codes that never fill the image end with the stream: refused.
	const unsigned char zeros[] = {0, 0, 0, 0};
	// A code of 0 skips nothing, so the decoder makes no progress in the picture and must end when
	// the codes do.
	EXPECT_FALSE(decodeNvxImage(zeros, sizeof(zeros), 3, 2, pixels));
	const unsigned char shortRun[] = {128 + 5, 1, 2};
	// The run promises five bytes and only two follow. Unlike a run too long for the image, one
	// too long for its codes is an error.
	EXPECT_FALSE(decodeNvxImage(shortRun, sizeof(shortRun), 3, 2, pixels));

	// The encoder's codes decode to the same picture.
	std::vector<unsigned char> picture = {0, 0, 3, 0, 0, 0, 0, 0, 0, 4, 4, 0};
	// The picture has blanks before and after its pixels and a row that is wholly blank. Only the
	// decoded result is compared, so the encoder is free in its choice of codes.
	std::vector<unsigned char> codes = encodeNvxImage(picture.data(), 4, 3);
	std::vector<unsigned char> back(12);
	ASSERT_TRUE(decodeNvxImage(codes.data(), codes.size(), 4, 3, back.data()));
	EXPECT_EQ(picture, back);
}

std::vector<unsigned char> animBytes(const NvxAnimFile& anims) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeNvxAnimFile(anims, out, error)) << error;
	return out.bytes;
}

TEST(NvxAnimFile, RefusesHostileCountsAndRecords) {
	NvxAnimFile anims;
	anims.sets.resize(2);
	anims.sets[1].anims.resize(2);
	NvxFrame frame;
	frame.width = 3;
	frame.height = 2;
	frame.xOffset = -5;
	frame.pixels = {1, 2, 3, 4, 5, 6};
	// The second frame is empty, 0 pixels wide, but still has its record and counts as one of the
	// file's three frames.
	anims.sets[1].anims[0].frames = {frame, NvxFrame()};
	anims.sets[1].anims[1].frames = {frame};
	std::vector<unsigned char> good = animBytes(anims);
	{
		// The undamaged file must be readable first; otherwise the refusals below would prove
		// nothing about the damage.
		ByteReader reader(std::vector<unsigned char>(good), "anims.nxa");
		std::string reason;
		std::optional<NvxAnimFile> result = readNvxAnimFile(reader, reason);
		ASSERT_TRUE(result) << reason;
		const NvxAnimFile& read = *result;
		ASSERT_EQ(2u, read.sets.size());
		EXPECT_TRUE(read.sets[0].anims.empty());
		ASSERT_EQ(2u, read.sets[1].anims[0].frames.size());
		EXPECT_EQ(frame.pixels, read.sets[1].anims[0].frames[0].pixels);
		EXPECT_EQ(-5, read.sets[1].anims[0].frames[0].xOffset);
		EXPECT_EQ(0, read.sets[1].anims[0].frames[1].width);
		EXPECT_EQ(3, read.frames());
	}

	// The set count takes four bytes and the offsets of the sets follow, so set 1's is at + 8. Its
	// two low bytes are enough in a file this small.
	size_t set1 = good[NVXA_SETS_AT + 8] | good[NVXA_SETS_AT + 9] << 8;
	struct Case {
			const char* what;
			std::function<void(std::vector<unsigned char>&)> damage;
	};
	// With two sets in the file, 0x7F in the top byte makes the count 2130706434, and 0xFF makes
	// it negative as a signed int, which a check of the upper limit alone would miss.
	const Case cases[] = {
		{"set count huge", [](std::vector<unsigned char>& b) { b[NVXA_SETS_AT + 3] = 0x7F; }},
		{"set count negative", [](std::vector<unsigned char>& b) { b[NVXA_SETS_AT + 3] = 0xFF; }},
		{"set offset outside", [](std::vector<unsigned char>& b) { b[NVXA_SETS_AT + 7] = 0x40; }},
		{"set header at the end", [](std::vector<unsigned char>& b) {
			 // Ten bytes remain behind this offset, fewer than the 12 that come before a set's
			 // stream table, so the header starts inside the file but ends outside it.
			 size_t end = b.size() - 10;
			 for (int i = 0; i < 4; i++) b[NVXA_SETS_AT + 8 + i] = (unsigned char)(end >> (8 * i));
		 }},
		{"more animations than records", [set1](std::vector<unsigned char>& b) { b[set1 + 4] = 9; }},
		{"cut short", [](std::vector<unsigned char>& b) { b.resize(b.size() - 2); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<unsigned char> bytes = good;
		c.damage(bytes);
		ByteReader reader(std::move(bytes), "anims.nxa");
		std::string reason;
		EXPECT_FALSE(readNvxAnimFile(reader, reason));
	}

	// Streams of a set rebuilt with hostile records.
	struct StreamCase {
			const char* what;
			std::function<void(NvxStream*)> damage;
	};
	// Stream 0 begins with the first animation's frame count, stream 1 holds the frame records and
	// stream 2 the image codes. A record is at least 20 bytes long, as its image offset stands at
	// 16, so 30 bytes cannot hold the three records needed. The largest frame would ask for over
	// four billion pixels from a few bytes of codes.
	const StreamCase streamCases[] = {
		{"256 frames", [](NvxStream* s) { putNvxShort(s[0], 0, 256); }},
		{"frame records past their stream", [](NvxStream* s) { s[1].resize(30); }},
		{"image offset past its stream", [](NvxStream* s) { putNvxInt(s[1], 16, 1000); }},
		{"image runs past its stream", [](NvxStream* s) { s[2].resize(2); }},
		{"frame of 65535 x 65535", [](NvxStream* s) {
			 putNvxShort(s[1], 0, 0xFFFF);
			 putNvxShort(s[1], 2, 0xFFFF);
		 }},
	};
	for (const StreamCase& c : streamCases) {
		SCOPED_TRACE(c.what);
		ByteReader reader(std::vector<unsigned char>(good), "anims.nxa");
		std::optional<NvxStreams> streams = readNvxStreams(reader, (int)set1 + 12, (int)set1 + 44, 0);
		ASSERT_TRUE(streams);
		c.damage(streams->data());
		ByteWriter out;
		// Everything up to set 1's stream table is kept as it was, and a new table and data are
		// written behind it. The table therefore fits the damaged streams, and the reader gets as
		// far as the records.
		out.bytes.assign(good.begin(), good.begin() + set1 + 12);
		writeNvxStreams(out, streams->data());
		ByteReader bad(std::move(out.bytes), "anims.nxa");
		std::string reason;
		EXPECT_FALSE(readNvxAnimFile(bad, reason));
	}
}

}
