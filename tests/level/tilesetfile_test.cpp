/*
 * Tile sets are written, read back and compared, and the packed tile stream inside them is also
 * decoded on its own. A code with the high bit set repeats the next byte as often as its low seven
 * bits say, a smaller one copies that many bytes, and zero copies one byte and skips padding.
 * Running out of input is an error, while running out of room for output just ends the decoding.
 * The stream tests work from hand-made codes, so they do not depend on how the writer packs
 * pixels.
 */
#include "io/bytewriter.h"
#include "io/file.h"
#include "level/tilesetfile.h"

#include "harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// withStream writes an empty set for the fixed part of the file and appends the codes unchanged,
// so a test controls each byte of the stream. The caller owns the returned reader and has to
// delete it.
class TileSetFileTest : public DataDirTest {
	protected:
		// A tile set file whose tile stream is the given codes.
		ByteReader* withStream(const std::vector<unsigned char>& stream) {
			TileSetFile empty;
			ByteWriter out;
			std::string error;
			EXPECT_TRUE(writeTileSet(empty, out, error));
			out.putBlock(stream);
			return new ByteReader(std::move(out.bytes), "blocks.001");
		}
};

TEST_F(TileSetFileTest, WrittenSetReadsBack) {
	TileSetFile tiles;
	for (int i = 0; i < 256; i++) {
		// The low two bits of these components are clear because the file has no room for them.
		tiles.palette[i] = {(Uint8)(i & 0xFC), (Uint8)((255 - i) & 0xFC), 0x40, 0};
		tiles.skyPalette[i] = {0, (Uint8)(i & 0xFC), 0xFC, 0};
	}
	tiles.block3 = {0x82, 1};
	tiles.unread[3] = 9;
	tiles.pixels.resize(3 * TILE_BYTES);
	// Neighbouring bytes always differ (0, 1, 2, 4, 5, 7 and so on), so the data offers no repeats
	// to pack as runs.
	for (size_t i = 0; i < tiles.pixels.size(); i++) tiles.pixels[i] = (i * 7 / 5) & 0xFF;
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeTileSet(tiles, out, error));
	writeBytes(dir + "/blocks.002", out.bytes);

	ByteReader file = readDataFile("BLOCKS.002");
	std::optional<TileSetFile> result = readTileSet(file);
	ASSERT_TRUE(result);
	TileSetFile& read = *result;
	EXPECT_EQ(3, read.tiles());
	EXPECT_EQ(tiles.pixels, read.pixels);
	EXPECT_EQ(tiles.block3, read.block3);
	EXPECT_EQ(9, read.unread[3]);
	// Components are stored in 6 bits and widened again on reading.
	auto widened = [](int v) { return (v >> 2) * 4 + (v >> 2) / 16; };
	// The top bits fill the lost low ones: 0xFC becomes 63 * 4 + 3 = 255 and 0x40 becomes 16 * 4 +
	// 1 = 65. Comparing with the original components directly would fail.
	for (int i = 0; i < 256; i++) {
		EXPECT_EQ(widened(tiles.palette[i].r), read.palette[i].r);
		EXPECT_EQ(widened(tiles.palette[i].g), read.palette[i].g);
		EXPECT_EQ(widened(tiles.skyPalette[i].g), read.skyPalette[i].g);
	}
}

TEST_F(TileSetFileTest, StreamOf100000BytesGives97Tiles) {
	std::vector<unsigned char> stream;
	// A thousand runs of 100 bytes. 97 tiles of 1024 bytes take 99328, and the remaining 672 bytes
	// stay in pixels without counting as a tile.
	for (int produced = 0; produced < 100000; produced += 100) {
		stream.push_back(0x80 | 100);
		stream.push_back(produced / 100 & 0xFF);
	}
	std::unique_ptr<ByteReader> file(withStream(stream));
	std::optional<TileSetFile> result = readTileSet(*file);
	ASSERT_TRUE(result);
	TileSetFile& read = *result;
	EXPECT_EQ(100000u, read.pixels.size());
	EXPECT_EQ(97, read.tiles());
}

TEST(TileStream, CodesDecodeAsTheFormatSays) {
	unsigned char out[16];
	struct Case {
			std::vector<unsigned char> data;
			std::vector<unsigned char> expected;
	} cases[] = {
		{{0x83, 7, 2, 1, 2}, {7, 7, 7, 1, 2}},
		// A zero code copies one byte and skips two of padding.
		{{0, 9, 0xEE, 0xEE, 1, 4}, {9, 4}},
		{{0x80, 5, 1, 3}, {3}},
	};
	// In the last case the run of length zero writes nothing but still uses up its value byte 5;
	// otherwise 5 would be taken as the next code.
	for (const Case& c : cases) {
		int produced = decodeTileStream(c.data.data(), c.data.size(), out, sizeof(out));
		ASSERT_EQ((int)c.expected.size(), produced);
		EXPECT_EQ(c.expected, std::vector<unsigned char>(out, out + produced));
	}
	// A copy or a run running past the end of the data.
	const unsigned char shortCopy[] = {5, 1, 2};
	// The copy asks for five bytes and two are left; the run below lacks its value byte. Both give
	// -1 and not a partial count.
	EXPECT_EQ(-1, decodeTileStream(shortCopy, 3, out, sizeof(out)));
	const unsigned char shortRun[] = {0x85};
	EXPECT_EQ(-1, decodeTileStream(shortRun, 1, out, sizeof(out)));
	// The output never grows past its capacity.
	const unsigned char longRun[] = {0xFF, 1};
	// A run of 127 into 16 bytes is cut short and reported as 16, not as an error.
	EXPECT_EQ(16, decodeTileStream(longRun, 2, out, sizeof(out)));
}

// A long stream of every kind of code decodes to what each code says, with
// nothing written past the capacity (runs and copies go in 16-byte pieces
// where there is room).
TEST(TileStream, LongStreamsDecodeCodeByCodeAndStayInsideTheirCapacity) {
	std::vector<unsigned char> data, expected;
	// The fixed seed makes the same stream on each run, so a failure can be repeated.
	unsigned int seed = 7;
	auto next = [&seed] {
		seed = seed * 1103515245u + 12345u;
		return (seed >> 16) & 0x7FFF;
	};
	while (expected.size() < 50000) {
		int kind = next() % 3, amount = next() % 128;
		if (kind == 0) {
			unsigned char value = (unsigned char)next();
			// An amount of 0 is possible here and gives the code 0x80, which adds two bytes of
			// data and no output.
			data.push_back((unsigned char)(0x80 | amount));
			data.push_back(value);
			expected.insert(expected.end(), amount, value);
		} else if (kind == 1 && amount) {
			data.push_back((unsigned char)amount);
			for (int i = 0; i < amount; i++) {
				data.push_back((unsigned char)next());
				expected.push_back(data.back());
			}
		} else if (expected.size() != 61439) {
			data.insert(data.end(), {0, (unsigned char)next(), 0xEE, 0xEE});
			// Of the four bytes just added, the second is the one copied, and it is third from the
			// end.
			expected.push_back(data[data.size() - 3]);
		}
	}
	for (int capacity : {(int)expected.size() + 500, (int)expected.size(), (int)expected.size() - 70, 1000}) {
		// The 64 extra bytes hold a known value. A 16-byte piece begun just before the capacity
		// would spill into them and be caught below.
		std::vector<unsigned char> out((size_t)capacity + 64, 0xA5);
		int produced = decodeTileStream(data.data(), (int)data.size(), out.data(), capacity);
		int wanted = capacity < (int)expected.size() ? capacity : (int)expected.size();
		ASSERT_EQ(wanted, produced) << capacity;
		EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + wanted, out.begin())) << capacity;
		for (int i = capacity; i < capacity + 64; i++) ASSERT_EQ(0xA5, out[i]) << "written past " << capacity;
	}
}

TEST(TileStream, ZeroCodeSkipsTwoMoreAtTheEndOfTiles60And120And180) {
	for (int end : {61440, 122880, 184320}) {
		std::vector<unsigned char> data;
		int produced = 0;
		// Runs of up to 127 fill the output to one byte short of the border, so that the zero code
		// writes the last byte of the tile.
		while (produced < end - 1) {
			int amount = end - 1 - produced < 127 ? end - 1 - produced : 127;
			data.push_back(0x80 | amount);
			data.push_back(1);
			produced += amount;
		}
		data.insert(data.end(), {0, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0x81, 3});
		std::vector<unsigned char> out(TILE_STREAM_MAX);
		// The code must skip four bytes here. Skipping two would leave 0xEE as the next code, a
		// run of 110, and the count would no longer be end + 1.
		ASSERT_EQ(end + 1, decodeTileStream(data.data(), data.size(), out.data(), out.size())) << end;
		EXPECT_EQ(2, out[end - 1]);
		EXPECT_EQ(3, out[end]);
	}
}

TEST_F(TileSetFileTest, ShortOrDamagedSetsAreRefused) {
	// The run decodes, but the copy of 40 has two bytes left. The set is refused as a whole,
	// without keeping the part that decoded.
	std::unique_ptr<ByteReader> copyPastEnd(withStream({0x81, 1, 40, 1, 2}));
	EXPECT_FALSE(readTileSet(*copyPastEnd));

	// A file that stops inside the palettes.
	writeBytes(dir + "/blocks.003", std::vector<unsigned char>(100, 0));
	ByteReader shortFile = readDataFile("BLOCKS.003");
	EXPECT_FALSE(readTileSet(shortFile));
}

TEST_F(TileSetFileTest, StreamStopsAt240Tiles) {
	std::vector<unsigned char> stream;
	// 2016 runs of 127 make 256032 bytes, more than the 245760 of 240 tiles. The surplus is
	// dropped and the read still succeeds.
	for (int i = 0; i < 250 * 1024 / 127 + 1; i++) stream.insert(stream.end(), {0xFF, 6});
	std::unique_ptr<ByteReader> file(withStream(stream));
	std::optional<TileSetFile> result = readTileSet(*file);
	ASSERT_TRUE(result);
	TileSetFile& read = *result;
	EXPECT_EQ(240, read.tiles());
	EXPECT_EQ((size_t)TILE_STREAM_MAX, read.pixels.size());
}

} // namespace
