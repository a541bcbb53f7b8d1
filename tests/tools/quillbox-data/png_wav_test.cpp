/*
 * Checks the data tool's PNG and WAV readers and writers by round trip and by refusal. A generated
 * picture or clip is written to a temporary directory and read back, and its indices or sample
 * bytes must come out unchanged. Unsuitable input must raise ToolError with the reason and the
 * name of the input in its text. The refusal tests call ADD_FAILURE right after the call that
 * should throw, so accepting bad input fails them as well.
 */
#include "quillbox-data/error.h"
#include "quillbox-data/output.h"
#include "quillbox-data/png.h"
#include "quillbox-data/wav.h"

#include "harness/harness.h"

#include <gtest/gtest.h>
#include <png.h>
#include <string.h>

namespace {

// Indices wrap at 256: pixel (36, 4) gets 252 + 52 = 304, stored as 48. Red alone makes each
// palette entry distinct, so a swapped or shifted entry shows up.
Image testImage(int width, int height) {
	Image image(width, height);
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) image.at(x, y) = (unsigned char)(x * 7 + y * 13);
	}
	for (int i = 0; i < 256; i++) {
		image.palette[i].r = i;
		image.palette[i].g = 255 - i;
		image.palette[i].b = (i * 3) & 255;
	}
	return image;
}

// Writes a non-indexed picture with libpng directly.
void writeRgbPng(const std::string& path) {
	FILE* file = fopen(path.c_str(), "wb");
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
	png_infop info = png_create_info_struct(png);
	png_init_io(png, file);
	png_set_IHDR(png, info, 2, 2, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	unsigned char row[6] = {1, 2, 3, 4, 5, 6};
	png_write_row(png, row);
	png_write_row(png, row);
	png_write_end(png, NULL);
	png_destroy_write_struct(&png, &info);
	fclose(file);
}

TEST(ToolPng, KeepsIndicesPaletteAndTransparentColour) {
	std::string dir = makeTempDir();
	Image image = testImage(37, 5);
	image.transparent = 254;
	writePng(dir + "/a.png", image);
	Image back = readPng(dir + "/a.png");
	EXPECT_EQ(back.width, 37);
	EXPECT_EQ(back.height, 5);
	EXPECT_EQ(back.pixels, image.pixels);
	// The comparison takes in the fourth byte of each SDL_Color too, which testImage does not set
	// itself, so readPng has to give the value a new Image has.
	EXPECT_EQ(memcmp(back.palette, image.palette, sizeof(image.palette)), 0);
	EXPECT_EQ(back.transparent, 254);
}

TEST(ToolPng, LargeLevelLayerRoundTrips) {
	std::string dir = makeTempDir();
	// This is a layer of 256 x 64 cells at 32 pixels each, 16777216 pixels in one picture.
	Image image = testImage(8192, 2048);
	writePng(dir + "/map.png", image);
	EXPECT_EQ(readPng(dir + "/map.png").pixels, image.pixels);
}

TEST(ToolPng, RefusesWhatIsNotAnIndexedPicture) {
	std::string dir = makeTempDir();
	writeRgbPng(dir + "/rgb.png");
	writeBytes(dir + "/text.png", {'n', 'o', 't', ' ', 'p', 'n', 'g', '!', '!'});
	writePng(dir + "/good.png", testImage(16, 16));
	std::vector<unsigned char> cut = readBytes(dir + "/good.png");
	// Half the file still has the PNG signature, so the refusal must be "damaged PNG" and not "not
	// a PNG".
	cut.resize(cut.size() / 2);
	writeBytes(dir + "/cut.png", cut);

	struct Case {
			const char* name;
			const char* message;
	} cases[] = {
		{"rgb.png", "not an indexed"},
		{"text.png", "not a PNG"},
		{"cut.png", "damaged PNG"},
		{"missing.png", "cannot be opened"},
	};
	for (const Case& c : cases) {
		try {
			readPng(dir + "/" + c.name);
			ADD_FAILURE() << c.name << " was read";
		} catch (const ToolError& e) {
			EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
			EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
		}
	}
}

TEST(ToolPng, BuildChecksNameTheItem) {
	Image image = testImage(4, 4);
	EXPECT_NO_THROW(requireSize(image, 4, 4, "sprite 3"));
	try {
		requireSize(image, 8, 4, "sprite 3");
		ADD_FAILURE();
	} catch (const ToolError& e) {
		EXPECT_STREQ(e.what(), "sprite 3: picture is 4x4, must be 8x4");
	}
	try {
		requireMaxIndex(image, 10, "tiles.png");
		// The highest index in the 4x4 picture is 3 * 7 + 3 * 13 = 60, over the limit of 10.
		ADD_FAILURE();
	} catch (const ToolError& e) {
		EXPECT_NE(std::string(e.what()).find("tiles.png: uses colour"), std::string::npos);
	}
}

TEST(ToolWav, KeepsTheClipBytes) {
	std::string dir = makeTempDir();
	// Covers the empty clip and odd lengths: RIFF pads odd chunks to an even size, and a pad byte
	// must not come back as a sample.
	for (size_t length : {0u, 1u, 1000u, 1001u}) {
		std::vector<unsigned char> clip(length);
		for (size_t i = 0; i < length; i++) clip[i] = (unsigned char)(i * 31);
		writeWav(dir + "/s.wav", clip);
		EXPECT_EQ(readWav(dir + "/s.wav"), clip) << length;
		std::vector<unsigned char> bytes = readBytes(dir + "/s.wav");
		// 8-bit mono PCM at 5512 Hz, a canonical 44-byte header.
		ASSERT_GE(bytes.size(), 44u);
		EXPECT_EQ(bytes[22], 1);
		EXPECT_EQ(bytes[24] | (bytes[25] << 8), 5512);
		EXPECT_EQ(bytes[34], 8);
	}
}

TEST(ToolWav, RefusesOtherLayoutsAndDamage) {
	std::vector<unsigned char> good = encodeWav({1, 2, 3, 4});
	// Each call patches a fresh copy of the good clip, so a case differs from it in one byte.
	// Offset 24 is the low byte of the rate: 5512 is 0x1588, and 0x44 there makes it 5444 Hz.
	// Offset 40 is the data size, which then claims 200 bytes where 4 follow.
	auto patched = [&](size_t offset, unsigned char value) {
		std::vector<unsigned char> bytes = good;
		bytes[offset] = value;
		return bytes;
	};
	struct Case {
			std::vector<unsigned char> bytes;
			const char* message;
	} cases[] = {
		{patched(22, 2), "channels"},
		{patched(34, 16), "16-bit"},
		{patched(24, 0x44), "Hz"},
		{patched(20, 3), "PCM"},
		{patched(40, 200), "past the end"},
		{std::vector<unsigned char>(good.begin(), good.begin() + 12), "no format"},
		{std::vector<unsigned char>(good.begin(), good.begin() + 10), "not a WAV"},
	};
	for (const Case& c : cases) {
		try {
			decodeWav(c.bytes, "clip.wav");
			ADD_FAILURE() << c.message;
		} catch (const ToolError& e) {
			EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
			EXPECT_EQ(std::string(e.what()).find("clip.wav"), 0u) << e.what();
		}
	}
}

}
