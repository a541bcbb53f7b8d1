// Pictures whose palette an image editor re-ordered are mapped back onto the
// file's colours on build, or refused with the picture and the colour named.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/error.h"
#include "quillbox-data/png.h"

#include "harness/harness.h"
#include "harness/toolrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

void distinctPalette(SDL_Color* palette) {
	for (int i = 0; i < 256; i++) palette[i] = {(Uint8)(i & 0xFC), (Uint8)((i * 5) & 0xFC), (Uint8)(255 - (i & 0xFC)), 0};
	// Two indices share a colour, as real palettes do.
	palette[200] = palette[20];
}

// The same picture with its palette reversed, as an editor might save it.
Image reversed(const Image& image) {
	Image out = image;
	for (int i = 0; i < 256; i++) out.palette[i] = image.palette[255 - i];
	for (unsigned char& index : out.pixels) index = (unsigned char)(255 - index);
	if (image.transparent >= 0) out.transparent = 255 - image.transparent;
	return out;
}

TEST(PaletteMap, ReorderedColoursGoBackToTheFilesIndices) {
	SDL_Color palette[256];
	distinctPalette(palette);
	Image original(4, 2);
	original.setPalette(palette);
	const unsigned char pixels[8] = {1, 2, 254, 20, 200, 254, 7, 0};
	for (int i = 0; i < 8; i++) original.pixels[i] = pixels[i];
	original.transparent = 254;

	Image edited = reversed(original);
	mapToPalette(edited, palette, 254, "sprite-001.png");
	// 200 shares its colour with 20: the first index of that colour.
	const unsigned char expected[8] = {1, 2, 254, 20, 20, 254, 7, 0};
	for (int i = 0; i < 8; i++) EXPECT_EQ(edited.pixels[i], expected[i]) << i;
	EXPECT_EQ(edited.transparent, 254);

	// An unchanged picture keeps every index, shared colours too.
	Image same = original;
	mapToPalette(same, palette, 254, "x");
	EXPECT_EQ(same.pixels, original.pixels);

	// The transparent colour moved to another index: its pixels come back to
	// the format's index, and an opaque pixel never becomes see-through.
	Image moved = original;
	moved.transparent = 9;
	moved.palette[9] = palette[254];
	moved.palette[254] = palette[9];
	moved.pixels[2] = moved.pixels[5] = 9;
	moved.pixels[7] = 254; // shows colour 9
	mapToPalette(moved, palette, 254, "x");
	EXPECT_EQ(moved.pixels[2], 254);
	EXPECT_EQ(moved.pixels[5], 254);
	EXPECT_EQ(moved.pixels[7], 9);
}

TEST(PaletteMap, AColourNotInTheFileIsRefusedByName) {
	SDL_Color palette[256];
	distinctPalette(palette);
	Image edited(2, 1);
	edited.setPalette(palette);
	edited.pixels = {3, 5};
	// A colour the file does not have.
	edited.palette[5] = {9, 200, 9, 0};
	try {
		mapToPalette(edited, palette, -1, "info.json: sprites[4].image");
		ADD_FAILURE();
	} catch (const ToolError& e) {
		EXPECT_NE(std::string(e.what()).find("info.json: sprites[4].image: colour 5 (#09c809)"), std::string::npos)
			<< e.what();
	}
}

TEST(PaletteMap, KeepTransparentIndexSwapsTheMovedEntryBack) {
	SDL_Color palette[256];
	distinctPalette(palette);
	Image image(3, 1);
	image.setPalette(palette);
	image.pixels = {127, 40, 5};
	image.transparent = 40; // the editor put the see-through colour at 40
	keepTransparentIndex(image, 127);
	EXPECT_EQ(image.pixels, std::vector<unsigned char>({40, 127, 5}));
	EXPECT_EQ(image.transparent, 127);
	EXPECT_EQ(image.palette[127].g, palette[40].g);
	EXPECT_EQ(image.palette[40].g, palette[127].g);
}

// The whole way: export the demo sprite set, re-order one picture's palette,
// build, and get the same file; a foreign colour stops the build.
TEST(PaletteMap, BuildingSpritesFromAReorderedPictureGivesTheSameFile) {
	std::string set = makeTempDir();
	makeDemoData(set);
	std::string out = makeTempDir();
	ToolOutcome exported = runDataTool({"export", set + "/sprites.000", out});
	ASSERT_EQ(exported.status, 0) << exported.err;
	Image picture = readPng(out + "/sprite-001.png");
	writePng(out + "/sprite-001.png", reversed(picture));

	std::string built = makeTempDir();
	ToolOutcome build = runDataTool({"build", out + "/info.json", built + "/sprites.000"});
	ASSERT_EQ(build.status, 0) << build.err;
	EXPECT_EQ(readBytes(built + "/sprites.000"), readBytes(set + "/sprites.000"));

	Image foreign = reversed(picture);
	// An opaque colour the picture uses (254 is the sprites' see-through one).
	int used = -1;
	for (unsigned char index : picture.pixels) {
		if (index != 254) used = 255 - index;
	}
	ASSERT_GE(used, 0);
	foreign.palette[used] = {1, 2, 250, 0};
	for (int i = 0; i < 256; i++) {
		if (i != used && foreign.palette[i].b >> 2 == 250 >> 2 && foreign.palette[i].r >> 2 == 0) {
			GTEST_SKIP() << "the demo palette has that colour";
		}
	}
	writePng(out + "/sprite-001.png", foreign);
	build = runDataTool({"build", out + "/info.json", built + "/sprites.000"});
	EXPECT_EQ(build.status, 1);
	EXPECT_NE(build.err.find("sprites[1].image: colour " + std::to_string(used) + " (#0102fa) is not in the file's"),
		std::string::npos)
		<< build.err;
}

TEST(PaletteMap, FormatsNamesTheSpriteSetsCompanion) {
	ToolOutcome formats = runDataTool({"formats"});
	EXPECT_NE(formats.out.find("sprites\tSPRITES.??? + MAINCHAR.000\t"), std::string::npos) << formats.out;
	std::string dir = makeTempDir();
	writeBytes(dir + "/MAINCHAR.000", {1, 2, 3});
	ToolOutcome info = runDataTool({"info", dir + "/MAINCHAR.000"});
	EXPECT_NE(info.err.find("companion of a sprite set"), std::string::npos) << info.err;
}

TEST(PaletteMap, TheFormatDocumentationIsWrittenByTheBuild) {
	std::ifstream in(QUILLBOX_SOURCE_DIR "/docs/formats.md");
	std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ToolOutcome help = runDataTool({"export", "--help"});
	ASSERT_EQ(help.status, 0);
	EXPECT_NE(text.find(help.out), std::string::npos) << "docs/formats.md is not the tool's export --help";
}

} // namespace

namespace {

// Tile sets and planet pictures carry the palette they are drawn in as a
// swatch, so a re-ordered picture of either builds back onto that palette.
TEST(PaletteMap, TilesAndPlanetPicturesFromAReorderedPictureKeepTheFilesPalette) {
	std::string set = makeTempDir();
	makeDemoData(set);
	const struct {
			const char* file;
			const char* picture;
	} cases[] = {{"blocks.000", "tiles.png"}, {"planet.000", "planet.png"}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.file);
		std::string out = makeTempDir();
		ToolOutcome exported = runDataTool({"export", set + "/" + c.file, out});
		ASSERT_EQ(exported.status, 0) << exported.err;
		Image original = readPng(out + "/" + c.picture);
		writePng(out + "/" + c.picture, reversed(original));
		std::string built = makeTempDir();
		ToolOutcome build = runDataTool({"build", out + "/info.json", built + "/" + c.file});
		ASSERT_EQ(build.status, 0) << build.err;
		// The file's palette is kept and every pixel shows its colour again
		// (where the palette holds a colour twice the index may differ).
		std::string again = makeTempDir();
		ASSERT_EQ(runDataTool({"export", built + "/" + c.file, again}).status, 0);
		Image rebuilt = readPng(again + "/" + c.picture);
		ASSERT_EQ(rebuilt.pixels.size(), original.pixels.size());
		EXPECT_TRUE(std::equal(rebuilt.palette, rebuilt.palette + 256, original.palette, [](const SDL_Color& a, const SDL_Color& b) {
			return a.r == b.r && a.g == b.g && a.b == b.b;
		}));
		size_t wrong = 0;
		for (size_t i = 0; i < original.pixels.size(); i++) {
			const SDL_Color& a = original.palette[original.pixels[i]];
			const SDL_Color& b = rebuilt.palette[rebuilt.pixels[i]];
			if (a.r != b.r || a.g != b.g || a.b != b.b) wrong++;
		}
		EXPECT_EQ(wrong, 0u);
	}
}

} // namespace
