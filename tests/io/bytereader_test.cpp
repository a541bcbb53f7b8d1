#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "types.h"

#include "harness/damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A reader owning a copy of the bytes.
ByteReader* fileOf(const std::vector<unsigned char>& bytes, const char* name = "data.bin") {
	return new ByteReader(std::vector<unsigned char>(bytes), name);
}

TEST(ByteReader, RunLengthBlocksDecodeExactly) {
	struct Case {
			std::vector<unsigned char> bytes;
			int length;
			std::vector<unsigned char> expected;
			int positionAfter;
	} cases[] = {
		// A run of three sevens, then a copy of one byte, then a copy of two bytes... cut at five.
		{{5, 0, 0x83, 0x07, 0x02, 0x01, 0x02, 0xEE}, 5, {7, 7, 7, 1, 2}, 7},
		// Cut short: the rest of the block is skipped, not read.
		{{5, 0, 0x83, 0x07, 0x02, 0x01, 0x02, 0xEE}, 2, {7, 7}, 7},
		// Code 0x80 consumes its value and writes nothing; code 0 copies one byte.
		{{5, 0, 0x80, 0x09, 0x00, 0x05, 0x81, 0x06}, 2, {5, 6}, 7},
		// A block shorter than needed goes on reading past its end, then seeks back.
		{{2, 0, 0x82, 0x04, 0x01, 0x09, 0x33}, 3, {4, 4, 9}, 4},
	};
	for (const Case& c : cases) {
		std::unique_ptr<ByteReader> file(fileOf(c.bytes));
		EXPECT_EQ(file->loadRLE(c.length), c.expected);
		EXPECT_EQ(file->tell(), c.positionAfter);
		EXPECT_FALSE(file->isDamaged());
		// Into a buffer: the same bytes, nothing written past them.
		std::vector<unsigned char> buffer(c.length + 1, 0xAB);
		file->seek(0, true);
		ASSERT_TRUE(file->loadRLE(buffer.data(), c.length));
		EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + c.length), c.expected);
		EXPECT_EQ(buffer[c.length], 0xAB);
		EXPECT_EQ(file->tell(), c.positionAfter);
	}
}

TEST(ByteReader, WriterAndReaderAgreeOnEveryPrimitive) {
	std::vector<unsigned char> image(4000);
	for (size_t i = 0; i < image.size(); i++) image[i] = (i / 37) % 5 == 0 ? 0 : (unsigned char)(i * 7 / 3);
	SDL_Color palette[256];
	for (int i = 0; i < 256; i++) {
		palette[i].r = (i & 63) << 2;
		palette[i].g = ((i * 3) & 63) << 2;
		palette[i].b = ((255 - i) & 63) << 2;
		palette[i].unused = 0;
	}

	ByteWriter writer;
	writer.putChar(200);
	writer.putShort(0xBEEF);
	writer.putInt(-123456);
	ASSERT_TRUE(writer.putRLE(image));
	size_t compressed = writer.putLZ(image.data(), image.size());
	ASSERT_TRUE(writer.putString("THE TEXT"));
	ASSERT_TRUE(writer.putDosName("CASTLE1.NXL"));
	writer.putPixels(image.data(), image.size());
	writer.putPixels(image.data(), image.size(), 0);
	writer.putPalette(palette, true);
	writer.putPalette(palette, false);
	writer.putChar(42);

	std::unique_ptr<ByteReader> file(fileOf(writer.bytes));
	EXPECT_EQ(file->getSize(), (int)writer.size());
	EXPECT_EQ(file->loadChar(), 200);
	EXPECT_EQ(file->loadShort(), 0xBEEF);
	EXPECT_EQ(file->loadInt(), -123456);
	EXPECT_EQ(file->loadRLE(image.size()), image);
	EXPECT_EQ(file->loadLZ(compressed, image.size()), image);
	EXPECT_EQ(file->loadString(), "THE TEXT");
	EXPECT_EQ(file->loadString(), "CASTLE1.NXL");
	EXPECT_EQ(file->loadPixels(image.size()), image);
	EXPECT_EQ(file->loadPixels(image.size(), 0), image);
	SDL_Color rlePalette[256], rawPalette[256];
	file->loadPalette(rlePalette, true);
	file->loadPalette(rawPalette, false);
	for (int i = 0; i < 256; i++) {
		// Six bits per component come back widened the way the game does it.
		int r = palette[i].r >> 2;
		EXPECT_EQ(rlePalette[i].r, (unsigned char)(r * 4 + r / 16));
		EXPECT_EQ(rawPalette[i].b, rlePalette[i].b);
	}
	EXPECT_EQ(file->loadChar(), 42);
	EXPECT_FALSE(file->isDamaged());
	EXPECT_EQ(file->remaining(), 0);
}

TEST(ByteReader, WorkedExamples) {
	std::vector<unsigned char> bytes = {0, 'C', 'A', 'S', 'T', 'L', 'E', '1', '.', 'N', 'X', 'L', 'Z', 'Z'};
	std::unique_ptr<ByteReader> file(fileOf(bytes));
	EXPECT_EQ(file->loadString(), "CASTLE1.NXL");

	file.reset(fileOf({0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}));
	EXPECT_EQ(file->loadString(), "ABCDEFGHI");

	file.reset(fileOf({0, 1, 2, 3, 4, 5, 6, 7}));
	EXPECT_EQ(file->loadPixels(8), (std::vector<unsigned char>{0, 2, 4, 6, 1, 3, 5, 7}));

	// Masked: mask 0b0101 then 0b1111; opaque bytes equal to the key are skipped.
	file.reset(fileOf({0x05, 0x0F, 10, 254, 11, 12, 13, 14, 15}));
	// Plane order: p0 = {0, 4}, p1 = {1, 5}, p2 = {2, 6}, p3 = {3, 7}; opaque 0, 2, 4..7.
	EXPECT_EQ(file->loadPixels(8, 254), (std::vector<unsigned char>{10, 254, 13, 254, 11, 12, 14, 15}));

	std::vector<unsigned char> paletteBytes(768, 0);
	paletteBytes[0] = 63;
	paletteBytes[1] = 32;
	paletteBytes[2] = 1;
	file.reset(fileOf(paletteBytes));
	SDL_Color palette[256];
	file->loadPalette(palette, false);
	EXPECT_EQ(palette[0].r, 255);
	EXPECT_EQ(palette[0].g, 130);
	EXPECT_EQ(palette[0].b, 4);

	file.reset(fileOf(std::vector<unsigned char>(32, 0)));
	file->seek(4, true);
	file->seek(10, false);
	EXPECT_EQ(file->tell(), 14);
}

TEST(ByteReader, ReadsPastTheEndAreSafeAndReported) {
	std::unique_ptr<ByteReader> file(fileOf({0x34, 0x12, 0x99}));
	EXPECT_EQ(file->loadShort(), 0x1234);
	EXPECT_FALSE(file->isDamaged());
	EXPECT_EQ(file->loadShort(), 0xFF99);
	EXPECT_TRUE(file->isDamaged());
	EXPECT_EQ(file->loadChar(), 255);
	EXPECT_EQ(file->loadInt(), -1);

	// A truncated block still fills its buffer, with 255 past the end.
	file.reset(fileOf({10, 0, 0x83, 0x05}));
	EXPECT_EQ(file->loadRLE(6), (std::vector<unsigned char>{5, 5, 5, 255, 255, 255}));
	EXPECT_TRUE(file->isDamaged());

	testing::internal::CaptureStdout();
	EXPECT_EQ(file->damaged(), ERR_FILE);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Damaged file: data.bin\n");
}

TEST(ByteReader, LengthsTheFileCannotHoldAllocateNothing) {
	std::vector<unsigned char> bytes(64, 0x81);
	std::unique_ptr<ByteReader> file(fileOf(bytes));
	struct Load {
			const char* what;
			std::function<std::vector<unsigned char>(ByteReader&)> load;
	} loads[] = {
		{"block", [](ByteReader& f) { return f.loadBlock(1000); }},
		{"negative block", [](ByteReader& f) { return f.loadBlock(-1); }},
		{"run-length", [](ByteReader& f) { return f.loadRLE(100000000); }},
		{"negative run-length", [](ByteReader& f) { return f.loadRLE(-5); }},
		{"zlib", [](ByteReader& f) { return f.loadLZ(1000, 10); }},
		{"zlib ratio", [](ByteReader& f) { return f.loadLZ(10, 200000000); }},
		{"planar", [](ByteReader& f) { return f.loadPixels(65); }},
		{"masked", [](ByteReader& f) { return f.loadPixels(100000000, 0); }},
	};
	for (const Load& l : loads) {
		file->seek(0, true);
		EXPECT_TRUE(l.load(*file).empty()) << l.what;
		EXPECT_TRUE(file->isDamaged()) << l.what;
	}
	unsigned char buffer[16];
	file->seek(0, true);
	EXPECT_FALSE(file->loadRLE(buffer, -1));

	// A view is bounded the same way and reads what a copy would.
	file->seek(60, true);
	EXPECT_EQ(file->viewBlock(5), nullptr);
	const unsigned char* view = file->viewBlock(4);
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view[3], 0x81);
	EXPECT_EQ(file->remaining(), 0);
}

TEST(ByteReader, BrokenZlibDataIsReported) {
	std::vector<unsigned char> data(100, 3);
	ByteWriter writer;
	size_t compressed = writer.putLZ(data.data(), data.size());
	writer.bytes[compressed / 2] ^= 0x55;
	std::unique_ptr<ByteReader> file(fileOf(writer.bytes));
	EXPECT_EQ(file->loadLZ(compressed, 100).size(), 100u);
	EXPECT_TRUE(file->isDamaged());
	EXPECT_EQ(file->tell(), (int)compressed);

	// Asking for a different size than the data holds is just as wrong.
	file->seek(0, true);
	ByteWriter good;
	compressed = good.putLZ(data.data(), data.size());
	file.reset(fileOf(good.bytes, "good.bin"));
	file->loadLZ(compressed, 50);
	EXPECT_TRUE(file->isDamaged());
}

// Reads one of everything; returns whether the reader reported damage.
bool readEverything(ByteReader& file, size_t imageSize, int compressed) {
	file.loadRLE(imageSize);
	file.loadLZ(compressed, imageSize);
	file.loadString();
	file.loadString();
	file.loadPixels(imageSize);
	file.loadPixels(imageSize, 0);
	SDL_Color palette[256];
	file.loadPalette(palette, true);
	file.skipRLE();
	file.loadInt();
	return file.isDamaged();
}

// Every primitive on truncated and random input: nothing may crash or read
// outside a buffer (checked by the sanitizer build), and the reader must say
// that the file was short whenever it was.
TEST(ByteReader, TruncatedAndRandomInputNeverCrashes) {
	ByteDamage damage(1234);
	std::vector<unsigned char> image(512);
	for (auto& b : image) b = damage.below(7);
	SDL_Color palette[256] = {};
	ByteWriter writer;
	writer.putRLE(image);
	int compressed = (int)writer.putLZ(image.data(), image.size());
	writer.putString("NAME");
	writer.putDosName("LEVEL0.001");
	writer.putPixels(image.data(), image.size());
	writer.putPixels(image.data(), image.size(), 0);
	writer.putPalette(palette, true);
	writer.putRLE(image);
	writer.putInt(7);

	{
		std::unique_ptr<ByteReader> whole(fileOf(writer.bytes));
		EXPECT_FALSE(readEverything(*whole, image.size(), compressed));
	}
	for (size_t cut : cutLengths(writer.size())) {
		std::unique_ptr<ByteReader> file(fileOf(cutTo(writer.bytes, cut)));
		EXPECT_TRUE(readEverything(*file, image.size(), compressed)) << "cut at " << cut;
	}
	for (int round = 0; round < 200; round++) {
		std::unique_ptr<ByteReader> file(fileOf(damage.noise(damage.below(3000))));
		readEverything(*file, damage.below(5000), damage.below(4000));
	}
}

} // namespace
