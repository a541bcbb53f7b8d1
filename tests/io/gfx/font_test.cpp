/*
 * Checks fonts from three sources (font files, sprite files and the panel image) by drawing them
 * and reading the canvas back. The helpers build fonts whose images carry their index in their
 * colour, and the format writers turn these into files in a temporary directory. Font then loads
 * them through the search path, so most tests cover writer, reader and drawing together. Later
 * tests feed in damaged files, and the last one starts the game itself as a separate process.
 */
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/video.h"
#include "types.h"

#include "harness/damage.h"
#include "harness/harness.h"
#include "harness/testruntime.h"

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// Image i: (2 + i % 4) x height pixels of colour 10 + i, so a drawn image
// tells its index by colour and its width is known.
int widthOf(int i) {
	return 2 + i % 4;
}

// With at most 129 images the highest colour is 10 + 128 = 138, which fits a byte and never equals
// the background 0.
FontImage solidImage(int i, int height) {
	FontImage image;
	image.width = widthOf(i);
	image.height = height;
	image.pixels.assign(image.width * height, 10 + i);
	return image;
}

FontFileData fileFont(int count) {
	FontFileData font;
	// The line height is twice this value, 12, while the images are only 5 rows high, so rows
	// between two lines stay background.
	font.halfLineHeight = 6;
	for (int i = 0; i < count; i++) font.characters.push_back(solidImage(i, 5));
	return font;
}

std::vector<unsigned char> fileFontBytes(const FontFileData& font) {
	ByteWriter out;
	std::string error;
	// EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
	EXPECT_TRUE(writeFontFile(font, out, error));
	return out.bytes;
}

// Sprite-format font: character i is widthField w = 1 + i % 3 (4 w pixels
// wide), 6 rows, colour 10 + i with a transparent (254) first pixel.
SpriteFontData spriteFont(bool bonus, int count) {
	SpriteFontData font;
	font.bonus = bonus;
	for (int i = 0; i < count; i++) {
		SpriteFontCharacter character;
		character.widthField = bonus ? 5 + i % 3 : 1 + i % 3;
		// Character 0 alone is 9 rows high, which is the height the tests expect of the whole
		// font.
		character.height = i ? 6 : 9;
		int width = spriteFontImageWidth(bonus, character.widthField);
		character.pixels.assign(width * character.height, 10 + i);
		character.pixels[0] = 254;
		font.characters.push_back(character);
	}
	return font;
}

// The colours found along a row from x0, one entry per run of equal colour
// that is not the background 0: (first x, colour).
std::vector<std::pair<int, int>> runs(const Canvas& canvas, int y, int x0, int x1) {
	std::vector<std::pair<int, int>> found;
	int previous = 0;
	for (int x = x0; x < x1; x++) {
		int colour = pixelAt(canvas, x, y);
		if (colour != 0 && colour != previous) found.push_back(std::make_pair(x, colour));
		// Background is remembered as well, so two runs of one colour with a gap between them are
		// listed twice, while touching runs of one colour merge into one.
		previous = colour;
	}
	return found;
}

// Gives each test a cleared canvas and short names for the runtime's display. The base SetUp has
// to run first, before the canvas is filled.
class FontTest : public RuntimeDirTest {
	protected:
		Video& video = runtime.display.video;
		const Canvas& canvas = runtime.display.canvas;
		void SetUp() override {
			RuntimeDirTest::SetUp();
			fillCanvas(0);
		}
		void write(const std::string& name, const std::vector<unsigned char>& bytes) {
			writeBytes(dir + "/" + name, bytes);
		}
};

TEST_F(FontTest, FileFontDrawsMappedImagesAndAdvances) {
	write("test.0fn", fileFontBytes(fileFont(128)));
	std::unique_ptr<Font> loadedFont = Font::load(video, runtime.searchPath, "TEST.0FN");
	ASSERT_TRUE(loadedFont);
	Font& font = *loadedFont;
	EXPECT_EQ(font.getHeight(), 12);
	EXPECT_EQ(font.getCharacterCount(), 128);

	// A and B are images 27 and 28; each advance is the width + 2.
	EXPECT_EQ(font.showString(canvas, "AB", 10, 20), 10 + widthOf(27) + widthOf(28) + 4);
	// A is widthOf(27) = 5 pixels wide, so B starts at 10 + 5 + 2 = 17. The colours 37 and 38 are
	// 10 plus the image index.
	EXPECT_EQ(runs(canvas, 20, 0, 40), (std::vector<std::pair<int, int>>{{10, 37}, {17, 38}}));
	// Five rows drawn from y = 20 cover 20 to 24; row 25 is the first one left alone.
	EXPECT_EQ(pixelAt(10, 24), 37);
	EXPECT_EQ(pixelAt(10, 25), 0);

	// The number sign is not mapped: image 0.
	fillCanvas(0);
	font.showString(canvas, "#", 0, 0);
	EXPECT_EQ(pixelAt(0, 0), 10);

	// A newline returns to the start x one line lower.
	fillCanvas(0);
	EXPECT_EQ(font.showString(canvas, "a\nb", 50, 10), 50 + 2 + widthOf(2));
	EXPECT_EQ(pixelAt(50, 10), 11);
	EXPECT_EQ(pixelAt(50, 22), 12);
	// The result is the x after the last character, and a newline at the end has already put it
	// back to the start.
	EXPECT_EQ(font.showString(canvas, "ab\n", 50, 10), 50);

	// The first line alone gives 3 + 4 + 5 + 6 = 18; the second would give 15. The widths of the
	// two lines are not added up.
	EXPECT_EQ(font.getStringWidth("abc\ndef"), widthOf(1) + widthOf(2) + widthOf(3) + 6);
	EXPECT_EQ(font.getStringWidth(""), 0);

	// Covers the ends of each range of letters and digits, the single signs, and three codes
	// without an image of their own, which fall back to image 0.
	struct Mapped {
			char code;
			int image;
	} table[] = {{'a', 1}, {'z', 26}, {'A', 27}, {'Z', 52}, {'0', 53}, {'9', 62}, {'$', 63}, {',', 101},
		{'.', 102}, {'?', 103}, {'-', 104}, {'+', 105}, {'=', 106}, {'!', 107}, {'/', 108}, {'(', 111},
		{')', 112}, {';', 113}, {':', 114}, {'\'', 115}, {'"', 116}, {' ', 0}, {'#', 0}, {'\t', 0}};
	for (const Mapped& m : table) EXPECT_EQ(font.getImageIndex(m.code), m.image) << m.code;
}

TEST_F(FontTest, NumbersEndAtXWithoutSpacing) {
	write("test.0fn", fileFontBytes(fileFont(128)));
	std::unique_ptr<Font> loadedFont = Font::load(video, runtime.searchPath, "TEST.0FN");
	ASSERT_TRUE(loadedFont);
	Font& font = *loadedFont;

	// 5 ends at 100, then 0, 4 and the minus sign to its left.
	font.showNumber(canvas, -405, 100, 10);
	// The widths are 4, 3, 3 and 2, so going left from 100 the images start at 96, 93, 90 and 88.
	// Unlike in showString, no two pixels are added between them.
	int x5 = 100 - widthOf(58), x0 = x5 - widthOf(53), x4 = x0 - widthOf(57), xMinus = x4 - widthOf(104);
	EXPECT_EQ(runs(canvas, 10, 0, 320), (std::vector<std::pair<int, int>>{{xMinus, 114}, {x4, 67}, {x0, 63}, {x5, 68}}));
	EXPECT_EQ(pixelAt(99, 10), 68);
	EXPECT_EQ(pixelAt(100, 10), 0);

	fillCanvas(0);
	// Zero still draws one digit.
	font.showNumber(canvas, 0, 100, 10);
	EXPECT_EQ(runs(canvas, 10, 0, 320), (std::vector<std::pair<int, int>>{{100 - widthOf(53), 63}}));

	// The most negative number has digits too.
	fillCanvas(0);
	// Written as a subtraction because 2147483648 does not fit an int, which is also why this
	// number cannot simply be negated to get its digits.
	font.showNumber(canvas, -2147483647 - 1, 300, 10);
	// Ten digits and the minus sign. No two neighbouring digits of 2147483648 are equal, so no
	// runs merge.
	EXPECT_EQ(runs(canvas, 10, 0, 320).size(), 11u);
}

TEST_F(FontTest, ShortFileFontsMapMissingImagesToImageZero) {
	// Images 0 to 59 exist. The digits start at image 53, so '6' gets the last one, 59, and '7'
	// would need image 60.
	write("short.0fn", fileFontBytes(fileFont(60)));
	std::unique_ptr<Font> loadedFont = Font::load(video, runtime.searchPath, "SHORT.0FN");
	ASSERT_TRUE(loadedFont);
	Font& font = *loadedFont;
	EXPECT_EQ(font.getCharacterCount(), 60);
	for (char c : std::string("789.,-!\"")) EXPECT_EQ(font.getImageIndex(c), 0) << c;
	EXPECT_EQ(font.getImageIndex('6'), 59);
	font.showString(canvas, "9", 0, 0);
	EXPECT_EQ(pixelAt(0, 0), 10);

	// A blank record is a transparent image three pixels wide.
	FontFileData blank = fileFont(30);
	blank.characters[1] = FontImage();
	write("blank.0fn", fileFontBytes(blank));
	std::unique_ptr<Font> loadedWithBlank = Font::load(video, runtime.searchPath, "BLANK.0FN");
	ASSERT_TRUE(loadedWithBlank);
	Font& withBlank = *loadedWithBlank;
	fillCanvas(0);
	// The blank image takes 3 + 2 pixels, so b starts at x = 5, the only run found below.
	EXPECT_EQ(withBlank.showString(canvas, "ab", 0, 0), 3 + 2 + widthOf(2) + 2);
	EXPECT_EQ(runs(canvas, 0, 0, 20), (std::vector<std::pair<int, int>>{{5, 12}}));
}

TEST_F(FontTest, CodesAbove127DrawTheBlankImage) {
	write("test.0fn", fileFontBytes(fileFont(128)));
	std::unique_ptr<Font> loadedFileKind = Font::load(video, runtime.searchPath, "TEST.0FN");
	ASSERT_TRUE(loadedFileKind);
	Font& fileKind = *loadedFileKind;
	// The casts keep the codes above 127 as char values whether or not char is signed; the 0 ends
	// the string.
	const char high[] = {(char)0x80, (char)0xFF, 0};
	EXPECT_EQ(fileKind.getImageIndex(0x80), 0);
	EXPECT_EQ(fileKind.getStringWidth(high), 2 * (widthOf(0) + 2));

	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeSpriteFont(spriteFont(false, 37), out, error));
	write("fonts.000", out.bytes);
	std::unique_ptr<Font> loadedSpriteKind = Font::loadSprites(video, runtime.searchPath, false);
	ASSERT_TRUE(loadedSpriteKind);
	Font& spriteKind = *loadedSpriteKind;
	// The file holds characters 0 to 36, and the blank added on loading follows as image 37.
	EXPECT_EQ(spriteKind.getImageIndex(0xC4), 37);
	EXPECT_EQ(spriteKind.showString(canvas, high, 0, 0), 2 * (3 + 2));
	// The file font was only measured, not drawn, so the canvas is still clear and the blank must
	// leave all 20 x 20 pixels at 0.
	EXPECT_EQ(countPixels(0, 0, 20, 20, 0), 400);
}

TEST_F(FontTest, SceneStringsUseImageIndices) {
	write("test.0fn", fileFontBytes(fileFont(40)));
	std::unique_ptr<Font> loadedFont = Font::load(video, runtime.searchPath, "TEST.0FN");
	ASSERT_TRUE(loadedFont);
	Font& font = *loadedFont;
	// Each byte is an image index, up to the closing 0. With 40 images 39 is the last valid one,
	// so 40 and 200 both show image 0.
	const unsigned char text[] = {3, 39, 40, 200, 0};
	// Scene strings add one pixel after each image, where showString adds two: 5 + 5 + 2 + 2 + 4 =
	// 18.
	int width = widthOf(3) + widthOf(39) + 2 * widthOf(0) + 4;
	EXPECT_EQ(font.getSceneStringWidth(text), width);
	EXPECT_EQ(font.showSceneString(canvas, text, 5, 0), 5 + width);
	int x = 5;
	std::vector<std::pair<int, int>> expected;
	for (int image : {3, 39, 0, 0}) {
		expected.push_back(std::make_pair(x, 10 + image));
		x += widthOf(image) + 1;
	}
	// The two image-0 runs touch with one pixel between: the gap shows.
	EXPECT_EQ(runs(canvas, 0, 0, 60), expected);
}

TEST_F(FontTest, PanelFontsAreCutFromThePanelImage) {
	// Character j of the panel font is an 8 x 8 block of colour 40 + j with
	// a 31 (transparent in the big font) top-left pixel.
	std::vector<unsigned char> panel(320 * 8);
	// The 40 blocks get the colours 40 to 79, so 31 appears nowhere but in their corners.
	for (int r = 0; r < 8; r++)
		for (int x = 0; x < 320; x++) panel[r * 320 + x] = (r == 0 && x % 8 == 0) ? 31 : 40 + x / 8;

	Font big(video, panel.data(), true);
	Font small(video, panel.data(), false);
	EXPECT_EQ(big.getHeight(), 8);
	EXPECT_EQ(small.getHeight(), 7);
	EXPECT_EQ(big.getCharacterCount(), 40);

	// The big font has the digits at 1 to 10 and the letters at 11 to 36, with both cases sharing
	// their images.
	EXPECT_EQ(big.getImageIndex('a'), 11);
	EXPECT_EQ(big.getImageIndex('A'), 11);
	EXPECT_EQ(big.getImageIndex('z'), 36);
	EXPECT_EQ(big.getImageIndex('0'), 1);
	EXPECT_EQ(big.getImageIndex('-'), 37);
	EXPECT_EQ(big.getImageIndex(':'), 38);
	EXPECT_EQ(big.getImageIndex('.'), 39);
	EXPECT_EQ(small.getImageIndex('a'), 0);
	EXPECT_EQ(small.getImageIndex('9'), 10);
	EXPECT_EQ(small.getImageIndex(':'), 11);
	EXPECT_EQ(small.getImageIndex(';'), 12);

	fillCanvas(5);
	// b is image 12, hence colour 40 + 12 = 52 below; the advance is 8 + 2.
	EXPECT_EQ(big.showString(canvas, "b", 0, 0), 10);
	EXPECT_EQ(pixelAt(0, 0), 5); // keyed
	EXPECT_EQ(pixelAt(1, 0), 52);
	EXPECT_EQ(pixelAt(7, 7), 52);
	EXPECT_EQ(pixelAt(0, 8), 5);

	// The small font is opaque and shows letters as image 0.
	small.showString(canvas, "b", 20, 0);
	EXPECT_EQ(pixelAt(20, 0), 31);
	EXPECT_EQ(pixelAt(21, 6), 40);
	// The small font takes only seven of the eight rows, so row 7 keeps the background.
	EXPECT_EQ(pixelAt(21, 7), 5);
}

TEST_F(FontTest, SpriteFontsAddAnInvisibleBlank) {
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeSpriteFont(spriteFont(false, 37), out, error));
	write("fonts.000", out.bytes);
	std::unique_ptr<Font> loadedFont = Font::loadSprites(video, runtime.searchPath, false);
	ASSERT_TRUE(loadedFont);
	Font& font = *loadedFont;
	// The 37 characters of the file and the added blank, which stands in for the space and for
	// codes the font lacks.
	EXPECT_EQ(font.getCharacterCount(), 38);
	EXPECT_EQ(font.getHeight(), 9);
	EXPECT_EQ(font.getImageIndex('a'), 0);
	EXPECT_EQ(font.getImageIndex('Z'), 25);
	EXPECT_EQ(font.getImageIndex('0'), 26);
	EXPECT_EQ(font.getImageIndex('%'), 36);
	EXPECT_EQ(font.getImageIndex(' '), 37);
	EXPECT_EQ(font.getImageIndex(':'), 37);

	// "b" is image 1: 4 x 2 = 8 pixels wide, keyed at 254.
	EXPECT_EQ(font.showString(canvas, "b ", 0, 0), 8 + 2 + 3 + 2);
	// The first pixel of each sprite character is 254, so the background shows through here.
	EXPECT_EQ(pixelAt(0, 0), 0);
	EXPECT_EQ(pixelAt(1, 0), 11);
	EXPECT_EQ(pixelAt(7, 5), 11);
	EXPECT_EQ(countPixels(8, 0, 10, 10, 0), 100);
}

TEST_F(FontTest, BonusFontSkipsTheSpriteRecords) {
	SpriteFontData font = spriteFont(true, 41);
	// Two sprite records to skip: a masked one (m words of mask, then p
	// bytes) and a plain one (m = 0xFFFF, then p bytes).
	ByteWriter first;
	first.putShort(2);
	first.putShort(3);
	first.putShort(2);
	first.putShort(5);
	// The block length follows from the words before it: m = 2 gives 2 * 4 bytes of mask, and p =
	// 5 the rest.
	first.putBlock(std::vector<unsigned char>(2 * 4 + 5, 0xEE));
	ByteWriter second;
	second.putShort(4);
	second.putShort(1);
	second.putShort(0xFFFF);
	second.putShort(4);
	// With m = 0xFFFF no mask is stored, just the 4 bytes. The two records use different fill
	// bytes so that the comparison further down would notice them mixed up.
	second.putBlock(std::vector<unsigned char>(4, 0xDD));
	font.skipped = {first.bytes, second.bytes};
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeSpriteFont(font, out, error));
	write("bonus.000", out.bytes);

	std::unique_ptr<Font> loadedBonus = Font::loadSprites(video, runtime.searchPath, true);
	ASSERT_TRUE(loadedBonus);
	Font& bonus = *loadedBonus;
	EXPECT_EQ(bonus.getCharacterCount(), 42);
	EXPECT_EQ(bonus.getImageIndex(':'), 36);
	EXPECT_EQ(bonus.getImageIndex('*'), 37);
	EXPECT_EQ(bonus.getImageIndex('/'), 38);
	EXPECT_EQ(bonus.getImageIndex('.'), 39);
	EXPECT_EQ(bonus.getImageIndex('%'), 41);
	// Width 5 rounds up to 8 pixels.
	EXPECT_EQ(bonus.getStringWidth("a"), 8 + 2);
	bonus.showString(canvas, "a", 0, 0);
	// The last pixel of the 8 x 9 first character. A wrong length for a skipped record would shift
	// the characters behind it and change what is drawn.
	EXPECT_EQ(pixelAt(7, 8), 10);

	// The reader gives the same records back.
	ByteReader file = readDataFile("BONUS.000");
	std::optional<SpriteFontData> result = readSpriteFont(file, true);
	ASSERT_TRUE(result);
	SpriteFontData& read = *result;
	EXPECT_EQ(read.skipped, font.skipped);
	ASSERT_EQ(read.characters.size(), 41u);
	EXPECT_EQ(read.characters[40].pixels, font.characters[40].pixels);
}

TEST_F(FontTest, HighlightRemapsAndRestores) {
	FontFileData data;
	data.halfLineHeight = 4;
	FontImage image;
	image.width = 8;
	image.height = 1;
	for (int i = 0; i < 8; i++) image.pixels.push_back(240 + i);
	// Two copies, because 'a' shows image 1; with a single image it would fall back to image 0.
	data.characters.assign(2, image);
	write("grey.0fn", fileFontBytes(data));
	std::unique_ptr<Font> loadedFont = Font::load(video, runtime.searchPath, "GREY.0FN");
	ASSERT_TRUE(loadedFont);
	Font& font = *loadedFont;

	// Eight colours are spread over a range of sixteen, so each step becomes two: 240 turns into
	// 114, 241 into 116 and 247 into 128.
	font.mapPalette(240, 8, 114, 16);
	font.showString(canvas, "a", 0, 0);
	for (int i = 0; i < 8; i++) EXPECT_EQ(pixelAt(i, 0), 114 + 2 * i);
	font.restorePalette(video);
	font.showString(canvas, "a", 0, 0);
	for (int i = 0; i < 8; i++) EXPECT_EQ(pixelAt(i, 0), 240 + i);
}

// The opaque small panel font drawn over a level: its colour 40 see-through
// until restorePalette, and the keyed big font keeps its own key after.
TEST_F(FontTest, SeeThroughColourLastsUntilRestored) {
	std::vector<unsigned char> panel(320 * 8);
	for (int r = 0; r < 8; r++)
		for (int x = 0; x < 320; x++) panel[r * 320 + x] = (r == 0 && x % 8 == 0) ? 31 : 40 + x / 8;
	Font small(video, panel.data(), false);
	Font big(video, panel.data(), true);

	fillCanvas(5);
	small.setSeeThrough(40); // image 0, as letters show
	small.showString(canvas, "b", 0, 0);
	// Only the chosen colour is left out; the corner pixel of colour 31 is still drawn.
	EXPECT_EQ(pixelAt(0, 0), 31);
	EXPECT_EQ(pixelAt(1, 6), 5);
	small.restorePalette(video);
	small.showString(canvas, "b", 0, 0);
	EXPECT_EQ(pixelAt(1, 6), 40);

	fillCanvas(5);
	// -1 leaves no colour see-through, which switches off even the font's own key 31.
	big.setSeeThrough(-1);
	big.showString(canvas, "b", 0, 0);
	EXPECT_EQ(pixelAt(0, 0), 31); // drawn opaque
	big.restorePalette(video);
	// The opaque drawing left 31 in the corner, so without a fresh background the keyed pixel
	// could not be told from a drawn one.
	fillCanvas(5);
	big.showString(canvas, "b", 0, 0);
	EXPECT_EQ(pixelAt(0, 0), 5);
}

TEST_F(FontTest, WritersAndReadersAgree) {
	FontFileData data = fileFont(50);
	data.header[3] = 77;
	data.characters[4] = FontImage();
	write("round.0fn", fileFontBytes(data));
	ByteReader file = readDataFile("ROUND.0FN");
	std::optional<FontFileData> result = readFontFile(file);
	ASSERT_TRUE(result);
	FontFileData& read = *result;
	EXPECT_EQ(read.header[3], 77);
	EXPECT_EQ(read.halfLineHeight, 6);
	ASSERT_EQ(read.characters.size(), 50u);
	// The reader keeps a blank record at width 0; the three transparent pixels seen in a loaded
	// font are made later.
	EXPECT_EQ(read.characters[4].width, 0);
	EXPECT_EQ(read.characters[49].pixels, data.characters[49].pixels);

	// What the formats cannot hold is refused.
	ByteWriter out;
	std::string error;
	// 128 characters are written without complaint by other tests, so this is the first count
	// beyond the limit.
	EXPECT_FALSE(writeFontFile(fileFont(129), out, error));
	FontFileData huge = fileFont(1);
	// 2 x 40000 = 80000 pixels, more than 16 bits can count.
	huge.characters[0] = solidImage(0, 40000);
	EXPECT_FALSE(writeFontFile(huge, out, error));
	SpriteFontData wrong = spriteFont(false, 1);
	// The pixel count must match the width and height exactly; one byte too few is enough for a
	// refusal.
	wrong.characters[0].pixels.pop_back();
	EXPECT_FALSE(writeSpriteFont(wrong, out, error));
	EXPECT_FALSE(writeSpriteFont(spriteFont(false, 128), out, error));
}

TEST_F(FontTest, MissingAndDamagedFilesLoadNothingAndLog) {
	struct Case {
			const char* what;
			std::vector<unsigned char> bytes;
			const char* log;
	};
	std::vector<unsigned char> whole = fileFontBytes(fileFont(10));
	std::vector<unsigned char> cut(whole.begin(), whole.end() - 3);
	// Shorter than the 21 bytes that come before the first record, so not even the header is
	// complete.
	std::vector<unsigned char> header(whole.begin(), whole.begin() + 12);
	// A record whose image needs more bytes than its length gives.
	ByteWriter lying;
	lying.putBlock(std::vector<unsigned char>(21, 0));
	lying.putShort(8);
	// The first four bytes ask for 10 x 10 = 100 pixels, but only four of the promised 8 bytes are
	// left for them.
	lying.putRLE(std::vector<unsigned char>{10, 0, 10, 0, 1, 1, 1, 1});
	Case cases[] = {
		{"cut in a record", cut, "Damaged file"},
		{"cut in the header", header, "Damaged file"},
		{"image larger than its record", lying.bytes, "Damaged file"},
	};
	for (const Case& c : cases) {
		write("bad.0fn", c.bytes);
		testing::internal::CaptureStdout();
		bool loaded = Font::load(video, runtime.searchPath, "BAD.0FN") != NULL;
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_FALSE(loaded) << c.what;
		EXPECT_NE(out.find(c.log), std::string::npos) << c.what << ": " << out;
		// The log names the file as found on disk, in lower case, not as it was asked for.
		EXPECT_NE(out.find("bad.0fn"), std::string::npos) << c.what << ": " << out;
	}

	// This test writes no bonus.000, so here the file is missing rather than damaged.
	EXPECT_FALSE(Font::loadSprites(video, runtime.searchPath, true));

	// A sprite font whose count promises more than the file holds ends early.
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeSpriteFont(spriteFont(false, 5), out, error));
	// Byte 0 is the low byte of the character count. The data ends exactly between two records, so
	// the five whole characters are kept, and the blank makes six.
	out.bytes[0] = 100;
	write("fonts.000", out.bytes);
	std::unique_ptr<Font> fewer = Font::loadSprites(video, runtime.searchPath, false);
	ASSERT_TRUE(fewer);
	EXPECT_EQ(fewer->getCharacterCount(), 6);
	// A cut character record is damage.
	out.bytes.resize(out.bytes.size() - 1);
	write("fonts.000", out.bytes);
	EXPECT_FALSE(Font::loadSprites(video, runtime.searchPath, false));
}

// Truncations and random bytes: each load either succeeds or loads nothing,
// and what loads draws inside its surfaces (the sanitizer build
// checks the memory side).
TEST_F(FontTest, TruncatedAndRandomFilesNeverCrash) {
	std::vector<std::vector<unsigned char>> sources;
	sources.push_back(fileFontBytes(fileFont(128)));
	ByteWriter sprites;
	std::string error;
	writeSpriteFont(spriteFont(false, 37), sprites, error);
	sources.push_back(sprites.bytes);
	SpriteFontData bonusData = spriteFont(true, 40);
	// A plain record as in the bonus test: m = 0xFFFF, then p = 4 and four bytes.
	bonusData.skipped.push_back(std::vector<unsigned char>{1, 0, 1, 0, 0xFF, 0xFF, 4, 0, 1, 2, 3, 4});
	ByteWriter bonus;
	writeSpriteFont(bonusData, bonus, error);
	sources.push_back(bonus.bytes);

	// The order matches sources, and kind indexes both; kind 2 also asks for the bonus layout.
	const char* names[] = {"fuzz.0fn", "fonts.000", "bonus.000"};
	ByteDamage damage(12345);
	auto tryLoad = [&](int kind, const std::vector<unsigned char>& bytes) {
		write(names[kind], bytes);
		// Only one capture of stdout can be active at a time, so each call has to end its own
		// before the next one starts.
		testing::internal::CaptureStdout();
		std::unique_ptr<Font> font = kind == 0 ? Font::load(video, runtime.searchPath, "FUZZ.0FN") : Font::loadSprites(video, runtime.searchPath, kind == 2);
		if (font) {
			// The text mixes codes that have images with codes that lack them, and the number is
			// drawn leftwards from x = 300.
			font->showString(canvas, "Hello, World 0123456789 %:*/.", 0, 0);
			font->showNumber(canvas, -1234567, 300, 100);
		}
		testing::internal::GetCapturedStdout();
	};
	for (int kind = 0; kind < 3; kind++) {
		const std::vector<unsigned char>& source = sources[kind];
		for (size_t length : cutLengths(source.size())) tryLoad(kind, cutTo(source, length));
		for (int round = 0; round < 60; round++) {
			tryLoad(kind, damage.flipped(source, 8));
			// Adding 1 keeps the noise from being empty.
			tryLoad(kind, damage.noise(1 + damage.below(600)));
		}
	}
}

} // namespace

namespace {

// The program started in a folder with the panel, the five fonts and
// placeholders of the menu's files gets past font loading and stops at the
// start-up scene.
TEST(FontStartup, PanelAndFontFilesGetPastFontLoading) {
	std::string dir = makeTempDir();
	std::vector<unsigned char> panel(46272);
	// Every seventh row, starting with row 0, holds the colours 40 to 79 in steps of eight pixels;
	// the rows between are plain 31.
	for (size_t i = 0; i < panel.size(); i++) panel[i] = (i / 320) % 7 ? 31 : 40 + (i % 320) / 8;
	ByteWriter panelFile;
	ASSERT_TRUE(panelFile.putRLE(panel));
	ASSERT_TRUE(panelFile.save(dir + "/panel.000"));
	for (const char* name : {"font2.0fn", "fontbig.0fn", "fontiny.0fn", "fontmn1.0fn", "fontmn2.0fn"}) {
		writeBytes(dir + "/" + name, fileFontBytes(fileFont(70)));
	}
	// One zero byte is enough for the files to be found, but not for a valid scene, and that is
	// what stops the program.
	for (const char* name : {"startup.0sc", "menu.000", "quillbox.000"}) writeBytes(dir + "/" + name, {0});

	// The game runs with the folder as its working directory, and SDL's dummy drivers spare it a
	// screen and a sound device. The quotes keep paths with spaces whole.
	std::string command = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + QUILLBOX_GAME_BINARY +
		"' > out.txt 2> err.txt";
	int status = system(command.c_str());
	EXPECT_NE(status, 0);
	std::vector<unsigned char> out = readBytes(dir + "/out.txt");
	std::string text(out.begin(), out.end());
	EXPECT_EQ(text.find("PANEL.000"), std::string::npos) << text;
	EXPECT_EQ(text.find(".0FN"), std::string::npos) << text;
	// The two checks above would also pass if the program had ended before loading anything; this
	// message shows that it got as far as the scene.
	EXPECT_NE(text.find("Damaged file: startup.0sc"), std::string::npos) << text;
}

} // namespace
