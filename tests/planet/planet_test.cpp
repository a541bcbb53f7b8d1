// The planet approach screen: the file, the identifier rule, the name, and
// the screen's scale over time.

#include "harness/damage.h"
#include "harness/harness.h"
#include "harness/scoped.h"
#include "harness/testruntime.h"
#include "harness/waitscript.h"

#include "clock.h"
#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "io/gfx/video.h"
#include "planet/planet.h"
#include "planet/planetfile.h"
#include "types.h"

#include <string.h>

namespace {

typedef std::vector<unsigned char> Bytes;

class PlanetTest : public RuntimeDirTest {
	protected:
		Video& video = runtime.display.video;
		const Canvas& canvas = runtime.display.canvas;
		PlanetFile planet(unsigned short id, const char* name) {
			PlanetFile file;
			file.id = id;
			file.name = name;
			for (int i = 0; i < 256; i++) {
				file.palette[i].r = (unsigned char)((i & 0x3F) * 4 + (i & 0x3F) / 16);
				file.palette[i].g = 0;
				file.palette[i].b = (unsigned char)(((255 - i) & 0x3F) * 4 + ((255 - i) & 0x3F) / 16);
			}
			// A solid disc of colour 9 would do; a solid block makes sizes exact.
			file.pixels.assign(PLANET_PIXELS, 9);
			return file;
		}

		void save(const PlanetFile& file, const char* name) {
			ByteWriter out;
			std::string error;
			ASSERT_TRUE(writePlanetFile(file, out, error)) << error;
			writeBytes(dir + "/" + name, out.bytes);
		}
};

// Bounding box of a colour on the canvas.
struct Box {
		int left, top, right, bottom, count;
};

Box boxOf(const Canvas& canvas, int colour) {
	Box box = {10000, 10000, -1, -1, 0};
	for (int y = 0; y < canvas.height; y++)
		for (int x = 0; x < canvas.width; x++)
			if (pixelAt(canvas, x, y) == colour) {
				box.count++;
				if (x < box.left) box.left = x;
				if (x > box.right) box.right = x;
				if (y < box.top) box.top = y;
				if (y > box.bottom) box.bottom = y;
			}
	return box;
}

} // namespace

TEST_F(PlanetTest, ScaleTimeline) {
	const struct {
			unsigned int t;
			fixed scale;
	} cases[] = {{0, 0}, {1024, 1024}, {2047, 2047}, {2048, 2048}, {3000, 2048}, {4095, 2048}, {4096, 2048},
		{4200, 5376}, {4351, 10208}, {4352, -1}, {100000, -1}};
	for (const auto& c : cases) EXPECT_EQ(Planet::getScale(c.t), c.scale) << "t = " << c.t;
}

TEST_F(PlanetTest, FileRoundTripAndLowerCaseName) {
	PlanetFile original = planet(513, "Rock 9 \xC4Z-A");
	original.pixels[5] = 0;
	save(original, "planet.003");

	ByteReader file = readDataFile("PLANET.003");
	std::optional<PlanetFile> read = readPlanetFile(file);
	ASSERT_TRUE(read);
	EXPECT_EQ(read->id, 513);
	EXPECT_EQ(read->name, original.name);
	EXPECT_EQ(read->pixels, original.pixels);
	EXPECT_EQ(0, memcmp(read->palette, original.palette, sizeof(read->palette)));
	// Identifier, name as a short string, raw palette, raw picture.
	Bytes bytes = readBytes(dir + "/planet.003");
	EXPECT_EQ(bytes.size(), 2 + 1 + original.name.size() + 768 + PLANET_PIXELS);
	EXPECT_EQ(bytes[0], 1);
	EXPECT_EQ(bytes[1], 2);

	std::unique_ptr<Planet> screen = Planet::load("PLANET.003", runtime);
	ASSERT_TRUE(screen);
	EXPECT_EQ(screen->getId(), 513);
	// Only A to Z change.
	EXPECT_STREQ(screen->getName(), "rock 9 \xC4z-a");
}

TEST_F(PlanetTest, MissingOrDamaged) {
	save(planet(7, "Ice"), "planet.001");
	std::unique_ptr<Planet> good = Planet::load("PLANET.001", runtime);
	ASSERT_TRUE(good);
	EXPECT_EQ(good->getId(), 7);

	testing::internal::CaptureStdout();
	EXPECT_FALSE(Planet::load("PLANET.009", runtime)) << "a missing planet was built";
	EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not open file: PLANET.009"), std::string::npos);

	// Cut inside the picture, inside the palette, inside the name.
	Bytes bytes = readBytes(dir + "/planet.001");
	for (size_t length : {bytes.size() - 1, (size_t)500, (size_t)4, (size_t)1, (size_t)0}) {
		writeBytes(dir + "/planet.002", cutTo(bytes, length));
		testing::internal::CaptureStdout();
		EXPECT_FALSE(Planet::load("PLANET.002", runtime)) << "a damaged planet was built, length " << length;
		EXPECT_NE(testing::internal::GetCapturedStdout().find("Damaged file"), std::string::npos) << length;
	}
}

TEST_F(PlanetTest, TheScreenGrowsHoldsAndRushes) {
	save(planet(1, "Ice"), "planet.000");
	FontImages images;
	images.lineHeight = 8;
	images.key = 0;
	for (int g = 0; g < 128; g++) {
		FontImage glyph;
		glyph.width = 4;
		glyph.height = 6;
		glyph.pixels.assign(24, 15);
		images.images.push_back(glyph);
	}
	Font font(video, images);
	ScopedGlobal<Font*> menuFont(runtime.fonts.fontmn1, &font);

	std::unique_ptr<Planet> screen = Planet::load("PLANET.000", runtime);
	ASSERT_TRUE(screen);
	std::vector<Box> boxes;
	WaitScript input(runtime.controls);
	// Each check sees the frame drawn before it; the frame before that sets
	// the clock so that the drawn frame is at exactly t (t counts from
	// 1000, when the screen started).
	for (unsigned int t : {1024u, 3000u, 4200u, 512u}) {
		input.at([t] { setTicks(1000 + t); }).idle(1).at([this, &boxes] { boxes.push_back(boxOf(canvas, 9)); });
	}
	input.at([this] {
		EXPECT_EQ(pixelAt(16, 0), 15) << "now approaching";
		// "Ice": 3 glyphs of 4 + 2 = 18 pixels, centred; 24 from the bottom.
		EXPECT_EQ(pixelAt((320 - 18) / 2, 200 - 24), 15);
		EXPECT_EQ(pixelAt((320 - 18) / 2 - 1, 200 - 24), 0);
	});
	input.at([] { setTicks(1000 + 4352); }).idle(1).at([this, &boxes] { boxes.push_back(boxOf(canvas, 9)); });
	int result = screen->play(runtime);
	EXPECT_EQ(result, 0);

	ASSERT_EQ(boxes.size(), 4u);
	// Own size at 1024: 64 x 55 centred on (160, 100).
	EXPECT_EQ(boxes[0].count, 64 * 55);
	EXPECT_EQ(boxes[0].left, 160 - 32);
	EXPECT_EQ(boxes[0].top, 100 - 27);
	// Double size at 3000.
	EXPECT_EQ(boxes[1].count, 128 * 110);
	EXPECT_EQ(boxes[1].left, 160 - 64);
	// 5.25 times at 4200 (336 x 288): cut at the canvas edges.
	EXPECT_EQ(boxes[2].left, 0);
	EXPECT_EQ(boxes[2].right, 319);
	EXPECT_EQ(boxes[2].top, 0);
	EXPECT_EQ(boxes[2].bottom, 199);
	// Half size at 512.
	EXPECT_EQ(boxes[3].count, 32 * 27);
	// At 4352 the screen ends; that frame was cleared and draws nothing.
	EXPECT_EQ(boxOf(canvas, 9).count, 0);
	// The screen's palette is on the display.
	EXPECT_EQ(video.getShownPalette()[9].r, 9 * 4);
}

TEST_F(PlanetTest, EscapeAndQuit) {
	save(planet(1, "Ice"), "planet.000");
	{
		std::unique_ptr<Planet> screen = Planet::load("PLANET.000", runtime);
		ASSERT_TRUE(screen);
		WaitScript input(runtime.controls);
		input.idle(2).press(SDLK_ESCAPE);
		EXPECT_EQ(screen->play(runtime), 0);
		EXPECT_LT(input.waitCount(), 10);
	}
	{
		std::unique_ptr<Planet> screen = Planet::load("PLANET.000", runtime);
		ASSERT_TRUE(screen);
		WaitScript input(runtime.controls);
		input.idle(2).quit();
		EXPECT_EQ(screen->play(runtime), ERR_QUIT);
	}
}
