// The two animation frame encodings: decoders against the format's own
// description, encoders by round trip, and hostile data.

#include "scene/scenefile.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

struct Random {
		unsigned int state;
		explicit Random(unsigned int seed) : state(seed) {}
		unsigned int next() {
			state = state * 1103515245u + 12345u;
			return state >> 8;
		}
		int below(int n) { return (int)(next() % (unsigned int)n); }
};

Bytes randomPicture(Random& random) {
	Bytes picture(SCENE_PIXELS);
	for (unsigned char& p : picture) p = (unsigned char)random.below(256);
	return picture;
}

// A picture like the ones animations hold: flat areas, a few shapes, some
// noise, and the colour 255 (which compacted lists cannot carry).
Bytes cartoonPicture(Random& random, int shapes) {
	Bytes picture(SCENE_PIXELS, (unsigned char)random.below(8));
	for (int s = 0; s < shapes; s++) {
		int x0 = random.below(SCENE_WIDTH), y0 = random.below(SCENE_HEIGHT);
		int w = 1 + random.below(120), h = 1 + random.below(90);
		unsigned char colour = random.below(4) == 0 ? 255 : (unsigned char)random.below(256);
		for (int y = y0; y < y0 + h && y < SCENE_HEIGHT; y++)
			for (int x = x0; x < x0 + w && x < SCENE_WIDTH; x++) picture[y * SCENE_WIDTH + x] = colour;
	}
	for (int n = 0; n < 300; n++) picture[random.below(SCENE_PIXELS)] = (unsigned char)random.below(256);
	return picture;
}

// The compacted format as it is described: every span is painted at its
// position and in every row below it, down to the last row.
void paintDown(Bytes& pixels, long p, long width, int colour) {
	for (long row = p; row < SCENE_PIXELS; row += SCENE_WIDTH)
		for (long k = 0; k < width && row + k < SCENE_PIXELS; k++) pixels[row + k] = (unsigned char)colour;
}

void referenceCompacted(const Bytes& data, Bytes& pixels) {
	long p = 0;
	size_t i = 0;
	while (i < data.size()) {
		int h = data[i++];
		if (h == 0x7F) {
			if (i + 3 > data.size()) break;
			long width = data[i] | (data[i + 1] << 8);
			paintDown(pixels, p, width, data[i + 2]);
			i += 3;
			p += width;
		} else if (h == 0xFF) {
			if (i + 2 > data.size()) break;
			p += data[i] | (data[i + 1] << 8);
			i += 2;
		} else if (h >= 0x80) {
			p += h - 127;
		} else if (h >= 0x40) {
			if (i >= data.size()) break;
			paintDown(pixels, p, h - 63, data[i++]);
			p += h - 63;
		} else {
			int count = (h & 0x3F) + 1;
			for (int k = 0; k < count && i < data.size(); k++) {
				int colour = data[i++];
				if (colour != 0xFF) paintDown(pixels, p + k, 1, colour);
			}
			p += count;
		}
	}
}

// Command streams that exercise every kind of compacted command.
Bytes randomCompactedStream(Random& random, int commands) {
	Bytes data;
	for (int c = 0; c < commands; c++) {
		switch (random.below(6)) {
			case 0: {
				int width = random.below(3) ? random.below(700) : random.below(65536);
				data.push_back(0x7F);
				data.push_back(width & 0xFF);
				data.push_back(width >> 8);
				data.push_back((unsigned char)random.below(256));
				break;
			}
			case 1: {
				int skip = random.below(1500);
				data.push_back(0xFF);
				data.push_back(skip & 0xFF);
				data.push_back(skip >> 8);
				break;
			}
			case 2: data.push_back((unsigned char)(0x80 + random.below(0x7F))); break;
			case 3:
				data.push_back((unsigned char)(0x40 + random.below(0x3F)));
				data.push_back((unsigned char)random.below(256));
				break;
			default: {
				int count = 1 + random.below(64);
				data.push_back((unsigned char)(count - 1));
				for (int k = 0; k < count; k++) data.push_back(random.below(5) ? (unsigned char)random.below(256) : 0xFF);
				break;
			}
		}
	}
	return data;
}

} // namespace

TEST(SceneCodecTest, CompactedDecoderPaintsEverySpanDownToTheBottom) {
	Random random(7);
	for (int round = 0; round < 40; round++) {
		Bytes start = randomPicture(random);
		Bytes data = randomCompactedStream(random, 1 + random.below(400));
		// Now and then cut the stream inside a command.
		if (round % 5 == 4 && data.size() > 2) data.resize(data.size() - 1 - random.below(2));
		Bytes expected = start, decoded = start;
		referenceCompacted(data, expected);
		decodeCompacted(data.data(), (int)data.size(), decoded.data());
		ASSERT_EQ(decoded, expected) << "round " << round;
	}
}

TEST(SceneCodecTest, CompactedPreciseCommands) {
	// Skip to 10 pixels before the end, fill those 10 (touching the right
	// edge of the bottom row): the bottom row is painted too.
	Bytes pixels(SCENE_PIXELS, 1);
	const unsigned char edge[] = {0xFF, 0xF6, 0xF9, 0x49, 7};
	decodeCompacted(edge, sizeof(edge), pixels.data());
	EXPECT_EQ(pixels[SCENE_PIXELS - 11], 1);
	for (int i = SCENE_PIXELS - 10; i < SCENE_PIXELS; i++) EXPECT_EQ(pixels[i], 7) << i;

	// Row 0: skip 2 (0x81), a list of three colours with the middle column
	// left alone, a 2-pixel fill; each paints down every row.
	Bytes picture(SCENE_PIXELS, 9);
	const unsigned char list[] = {0x81, 0x02, 4, 0xFF, 5, 0x41, 6};
	decodeCompacted(list, sizeof(list), picture.data());
	for (int row : {0, 1, 199}) {
		const unsigned char* line = picture.data() + row * SCENE_WIDTH;
		EXPECT_EQ(Bytes(line, line + 8), (Bytes{9, 9, 4, 9, 5, 6, 6, 9})) << "row " << row;
	}
}

TEST(SceneCodecTest, FFCommands) {
	struct Case {
			const char* what;
			Bytes data;
			std::vector<std::pair<int, int>> expect; // position, value
	};
	// The picture starts as pixel i = i % 251 (row 1 then differs from row 0).
	auto at = [](int i) { return i % 251; };
	std::vector<Case> cases = {
		{"plain runs keep first, then copy", {0x03, 0x02, 50, 51, 0x00},
			{{0, at(0)}, {2, at(2)}, {3, 50}, {4, 51}, {5, at(5)}}},
		{"bit 0x80 makes the next plain run copy", {0x82, 0x82, 60, 61, 0x81, 62, 0x00},
			{{1, at(1)}, {2, 60}, {3, 61}, {4, 62}, {5, at(5)}}},
		{"long skip adds 255 while keeping", {0x7F, 0x05, 0x00, 0x01, 70, 0x00}, {{259, at(259)}, {260, 70}}},
		{"long skip without keeping adds nothing", {0x80, 0xFF, 0x05, 0x00, 0x81, 71, 0x00},
			{{4, at(4)}, {5, 71}, {6, at(6)}}},
		{"fill", {0x43, 80, 0x00}, {{0, 80}, {2, 80}, {3, at(3)}}},
		{"copy from the row above", {0x7F, 0x41, 0x00, 0xA3, 0x00},
			{{320, at(0)}, {322, at(2)}, {323, at(323)}}},
		{"row above at the top copies nothing", {0xA3, 0x00}, {{0, at(0)}, {2, at(2)}}},
		{"row jump from the start moves by the whole byte", {0xE5, 0x41, 90, 0x00}, {{0xE5, 90}, {0xE4, at(0xE4)}}},
		{"row jump back to the row start", {0x80, 0xFF, 0x90, 0x01, 0xE2, 0x41, 91, 0x00},
			{{320 + 0x62, 91}, {400, at(400)}}},
		{"ends at a zero byte", {0x00, 0x43, 80}, {{0, at(0)}}},
	};
	for (const Case& c : cases) {
		Bytes pixels(SCENE_PIXELS);
		for (int i = 0; i < SCENE_PIXELS; i++) pixels[i] = (unsigned char)at(i);
		decodeFF(c.data.data(), (int)c.data.size(), pixels.data());
		for (const auto& e : c.expect) EXPECT_EQ(pixels[e.first], e.second) << c.what << " at " << e.first;
	}
}

TEST(SceneCodecTest, EncodersRoundTrip) {
	Random random(11);
	std::vector<std::pair<Bytes, Bytes>> pairs;
	Bytes black(SCENE_PIXELS, 0), white(SCENE_PIXELS, 255);
	pairs.push_back({black, black});
	pairs.push_back({black, white});
	pairs.push_back({white, black});
	pairs.push_back({black, randomPicture(random)});
	pairs.push_back({randomPicture(random), randomPicture(random)});
	for (int n = 0; n < 6; n++) {
		Bytes first = cartoonPicture(random, 12);
		Bytes second = first;
		// A moving part: a few shapes change between frames.
		Bytes changes = cartoonPicture(random, 3);
		for (int i = 0; i < SCENE_PIXELS; i += 1 + random.below(3))
			if (changes[i] != changes[0]) second[i] = changes[i];
		pairs.push_back({first, second});
		pairs.push_back({black, first});
	}

	for (size_t i = 0; i < pairs.size(); i++) {
		const Bytes& before = pairs[i].first;
		const Bytes& after = pairs[i].second;
		Bytes compacted = encodeCompacted(before.data(), after.data());
		Bytes ff = encodeFF(before.data(), after.data());
		Bytes viaCompacted = before, viaFF = before;
		decodeCompacted(compacted.data(), (int)compacted.size(), viaCompacted.data());
		decodeFF(ff.data(), (int)ff.size(), viaFF.data());
		EXPECT_EQ(viaCompacted, after) << "compacted, pair " << i;
		EXPECT_EQ(viaFF, after) << "FF, pair " << i;
		// The slow, literal description gives the same picture.
		Bytes reference = before;
		referenceCompacted(compacted, reference);
		EXPECT_EQ(reference, after) << "compacted reference, pair " << i;
	}

	// Unchanged pictures cost (next to) nothing; flat ones little.
	EXPECT_LE(encodeFF(black.data(), black.data()).size(), 2u);
	EXPECT_TRUE(encodeCompacted(black.data(), black.data()).empty());
	EXPECT_LE(encodeCompacted(black.data(), white.data()).size(), 4u);
}

TEST(SceneCodecTest, DecodersStayInsideOnGarbage) {
	// Run under the address sanitizer this catches any read or write outside
	// the data or the picture.
	Random random(23);
	for (int round = 0; round < 300; round++) {
		int size = random.below(3000);
		unsigned char* data = new unsigned char[size ? size : 1];
		for (int i = 0; i < size; i++) data[i] = (unsigned char)random.below(256);
		Bytes pixels(SCENE_PIXELS, 3);
		decodeFF(data, size, pixels.data());
		decodeCompacted(data, size, pixels.data());
		delete[] data;
	}
}
