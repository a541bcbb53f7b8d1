// The data tool on BONUS.000: the sprite records kept raw and the font's
// characters as pictures, export then build giving the same bytes, builds
// that would misplace the font refused, damaged files failing cleanly.

#include "quillbox-data/format.h"
#include "quillbox-data/output.h"
#include "quillbox-data/png.h"
#include "quillbox-data/tool.h"

#include "harness/harness.h"
#include "harness/toolrun.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/fontfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

ToolOutcome tool(std::vector<std::string> args) {
	return runDataTool(args);
}

// A sprite record: w, h, a, b, then as many bytes as a and b say.
std::vector<unsigned char> spriteRecord(unsigned w, unsigned h, unsigned a, unsigned b) {
	// Each field is 16 bits, low byte first, so the header takes 8 bytes.
	std::vector<unsigned char> record = {(unsigned char)w, (unsigned char)(w >> 8), (unsigned char)h, (unsigned char)(h >> 8),
		(unsigned char)a, (unsigned char)(a >> 8), (unsigned char)b, (unsigned char)(b >> 8)};
	// An a of 65535 means that b alone is the length. A record with a = 1 and b = 3 has 3 + 4 = 7
	// data bytes, 15 in all; one with a = 65535 and b = 6 has 6, 14 in all.
	size_t data = a == 0xFFFF ? b : b + 4 * a;
	// Neighbouring bytes differ (1, 8, 15 and so on), so data shifted by a byte would not compare
	// equal.
	for (size_t i = 0; i < data; i++) record.push_back((unsigned char)(i * 7 + 1));
	return record;
}

// Makes a character whose pixel count follows the stored image width, not the raw width field. A
// field of 5 gives rows of 8, so with height 3 there are 24 pixels; a field of 0 gives none. The
// four extra bytes count up from the given value, which tells the characters apart.
SpriteFontCharacter character(unsigned short widthField, unsigned short height, unsigned char extra) {
	SpriteFontCharacter c;
	c.widthField = widthField;
	c.height = height;
	for (int i = 0; i < 4; i++) c.extra[i] = (unsigned char)(extra + i);
	size_t area = (size_t)spriteFontImageWidth(true, widthField) * height;
	for (size_t i = 0; i < area; i++) c.pixels.push_back(i % 3 ? (unsigned char)(i * 11) : 254);
	return c;
}

// Two sprite records (one of each kind of length), a character whose width
// field is not a multiple of 4, one without pixels, one already 4 wide.
SpriteFontData sampleFont() {
	SpriteFontData font;
	font.bonus = true;
	font.skipped.push_back(spriteRecord(2, 1, 1, 3));
	font.skipped.push_back(spriteRecord(3, 2, 0xFFFF, 6));
	font.characters.push_back(character(5, 3, 10));
	font.characters.push_back(character(0, 3, 20));
	font.characters.push_back(character(4, 2, 30));
	return font;
}

// The check is an EXPECT because the ASSERT macros return without a value and cannot be used in a
// function that returns one.
std::vector<unsigned char> bytesOf(const SpriteFontData& font) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeSpriteFont(font, out, error));
	return out.bytes;
}

// Each test gets its own directory. Saving reuses one file name, so a later save in the same test
// replaces the earlier file.
class ToolBonusFont : public ::testing::Test {
	protected:
		std::string dir;
		void SetUp() override { dir = makeTempDir(); }

		std::string save(const std::vector<unsigned char>& bytes) {
			writeFileBytes(dir + "/bonus.000", bytes);
			return dir + "/bonus.000";
		}
};

TEST_F(ToolBonusFont, ExportsRecordsAndPicturesAndBuildsTheSameBytes) {
	std::vector<unsigned char> original = bytesOf(sampleFont());
	std::string file = save(original);

	ToolOutcome info = tool({"info", file});
	ASSERT_EQ(info.status, 0) << info.err;
	EXPECT_NE(info.out.find("2 sprite records"), std::string::npos) << info.out;
	EXPECT_NE(info.out.find("3 characters"), std::string::npos) << info.out;
	EXPECT_NE(info.out.find("8 x 3 (width field 5)"), std::string::npos) << info.out;

	std::string out = makeTempDir();
	ToolOutcome exported = tool({"export", file, out});
	ASSERT_EQ(exported.status, 0) << exported.err;
	// The sample font is built the same way on each call, so a fresh copy can stand for what was
	// saved.
	EXPECT_EQ(readFileBytes(out + "/sprite-000.bin"), sampleFont().skipped[0]);
	EXPECT_EQ(readFileBytes(out + "/sprite-001.bin"), sampleFont().skipped[1]);
	Image first = readPng(out + "/char-000.png");
	EXPECT_EQ(first.width, 8);
	EXPECT_EQ(first.height, 3);
	EXPECT_EQ(first.pixels, sampleFont().characters[0].pixels);
	EXPECT_EQ(readPng(out + "/char-002.png").width, 4);
	// Numbers are not closed up over the gap: the third character stays char-002 although char-001
	// has no picture.
	EXPECT_NE(access((out + "/char-001.png").c_str(), F_OK), 0) << "a character without pixels has no picture";
	json::Value manifest = readJson(out + "/info.json");
	ASSERT_NE(manifest.find("spriteRecords"), nullptr) << "info.json says the sprites are kept raw";
	EXPECT_EQ(manifest.find("format")->asString(), "bonusfont");

	// The build has only the exported folder to work from, so equal bytes show that the manifest,
	// records and pictures together hold the whole file.
	ToolOutcome build = tool({"build", out + "/info.json", dir + "/rebuilt.000"});
	ASSERT_EQ(build.status, 0) << build.err;
	EXPECT_EQ(readFileBytes(dir + "/rebuilt.000"), original);
}

TEST_F(ToolBonusFont, AFileEndingEarlyRebuildsToTheSameContent) {
	// The count promises more characters than the file holds: the game reads
	// what is there, and so does the tool; build writes the true count.
	std::vector<unsigned char> bytes = bytesOf(sampleFont());
	// This is the low byte of the character count, raised from 3 to 40. The data still ends
	// exactly after the third character, and the rebuilt file must therefore equal the untouched
	// sample with its count of 3.
	bytes[0] = 40;
	std::string out = makeTempDir();
	ASSERT_EQ(tool({"export", save(bytes), out}).status, 0);
	ToolOutcome build = tool({"build", out + "/info.json", dir + "/rebuilt.000"});
	ASSERT_EQ(build.status, 0) << build.err;
	EXPECT_EQ(readFileBytes(dir + "/rebuilt.000"), bytesOf(sampleFont()));
}

TEST_F(ToolBonusFont, BuildRefusesRecordsAndWidthsThatWouldMisplaceTheFont) {
	Image picture(8, 2, 1);
	writePng(dir + "/wide.png", picture);
	std::vector<unsigned char> record = spriteRecord(2, 2, 1, 3);
	writeFileBytes(dir + "/good.bin", record);
	// The header values ask for 15 bytes and the record now has 16. Left in place, the extra byte
	// would shift all that follows it in the font file.
	record.push_back(0);
	writeFileBytes(dir + "/long.bin", record);
	// Five bytes do not even fill the 8-byte record header.
	writeFileBytes(dir + "/short.bin", {1, 0, 1, 0, 0});
	const std::string extra = "\"extra\": [0, 0, 0, 0]";
	// The last field is the manifest entry the error message must name. Of the two character
	// cases, one gives width 4 for a picture 8 wide, and the other claims a 3 by 2 character
	// without any picture.
	struct Case {
			const char* sprites;
			std::string character;
			const char* item;
	} cases[] = {
		{"{\"record\": \"long.bin\"}", "{\"image\": \"wide.png\", " + extra + "}", "sprites[0].record"},
		{"{\"record\": \"short.bin\"}", "{\"image\": \"wide.png\", " + extra + "}", "sprites[0].record"},
		{"{\"record\": \"good.bin\"}", "{\"image\": \"wide.png\", \"width\": 4, " + extra + "}", "characters[0].width"},
		{"{\"record\": \"good.bin\"}", "{\"width\": 3, \"height\": 2, " + extra + "}", "characters[0].image"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.item);
		writeText(dir + "/info.json", std::string("{\"format\": \"bonusfont\", \"sprites\": [") + c.sprites + "], \"characters\": [" + c.character + "]}");
		ToolOutcome build = tool({"build", dir + "/info.json", dir + "/out.000"});
		EXPECT_EQ(build.status, EXIT_BAD_DATA);
		EXPECT_NE(build.err.find(c.item), std::string::npos) << build.err;
	}
	// The same manifest with a fitting width field builds, and the engine
	// reads back what it names.
	writeText(dir + "/info.json", "{\"format\": \"bonusfont\", \"sprites\": [{\"record\": \"good.bin\"}],"
								  " \"characters\": [{\"image\": \"wide.png\", \"width\": 7, " +
			extra + "}]}");
	ToolOutcome build = tool({"build", dir + "/info.json", dir + "/bonus.000"});
	ASSERT_EQ(build.status, 0) << build.err;
	SearchPath searchPath;
	setSearchPaths(searchPath, {dir});
	ByteReader file = readDataFile(searchPath, "BONUS.000");
	searchPath.clear();
	std::optional<SpriteFontData> fontRead = readSpriteFont(file, true);
	ASSERT_TRUE(fontRead);
	SpriteFontData& font = *fontRead;
	ASSERT_EQ(font.skipped.size(), 1u);
	// Compared with a newly made record, because the local one had a byte added for the too-long
	// case.
	EXPECT_EQ(font.skipped[0], spriteRecord(2, 2, 1, 3));
	ASSERT_EQ(font.characters.size(), 1u);
	// The field must come back as 7 and not as the picture's width of 8, since both lead to the
	// same stored width.
	EXPECT_EQ(font.characters[0].widthField, 7);
	EXPECT_EQ(font.characters[0].pixels, picture.pixels);
}

TEST_F(ToolBonusFont, DamagedFilesMakeInfoAndExportFail) {
	std::vector<unsigned char> good = bytesOf(sampleFont());
	// The first record starts after the 4-byte file header and is 15 bytes long, so the second
	// starts at 19. The cut 5 bytes later falls inside its header. Cutting one byte off the end
	// differs from the early ending accepted above, because it splits a character.
	size_t secondRecord = 4 + sampleFont().skipped[0].size();
	std::vector<std::vector<unsigned char>> damaged = {
		{},
		{5},
		std::vector<unsigned char>(good.begin(), good.begin() + secondRecord + 5), // inside a sprite record
		std::vector<unsigned char>(good.begin(), good.end() - 1),                  // inside the last character
	};
	std::vector<unsigned char> huge = good;
	// This makes a 65534, just below the special value 65535, so the length is still b + 4 a: 3 +
	// 262136 = 262139 bytes, far more than the file holds.
	huge[4 + 4] = 0xFE; // the first record's a: far past the end
	huge[4 + 5] = 0xFF;
	damaged.push_back(huge);
	std::vector<unsigned char> manyRecords = good;
	// The sprite record count sits in bytes 2 and 3 and becomes 65535, while only two records are
	// there.
	manyRecords[2] = manyRecords[3] = 0xFF;
	damaged.push_back(manyRecords);
	std::vector<unsigned char> tallCharacter = good;
	// The first character starts at 4 + 15 + 14 = 33. Its height's high byte is changed, turning 3
	// into 65283 rows.
	tallCharacter[4 + sampleFont().skipped[0].size() + sampleFont().skipped[1].size() + 3] = 0xFF; // height
	damaged.push_back(tallCharacter);

	for (size_t i = 0; i < damaged.size(); i++) {
		SCOPED_TRACE("case " + std::to_string(i));
		std::string file = save(damaged[i]);
		ToolOutcome info = tool({"info", file});
		EXPECT_EQ(info.status, EXIT_BAD_DATA);
		EXPECT_NE(info.err.find("bonus.000"), std::string::npos) << info.err;
		ToolOutcome exported = tool({"export", file, makeTempDir()});
		EXPECT_EQ(exported.status, EXIT_BAD_DATA);
		EXPECT_NE(exported.err.find("quillbox-data: "), std::string::npos) << exported.err;
	}
}

TEST(ToolBonusFontHelp, DescribesTheLayout) {
	ToolOutcome help = tool({"export", "--help"});
	ASSERT_EQ(help.status, 0);
	// The search for each text starts at this heading, so the same words in an earlier section
	// cannot satisfy the test.
	size_t at = help.out.find("== bonusfont");
	ASSERT_NE(at, std::string::npos) << help.out;
	for (const char* text : {"sprite-NNN.bin", "b + 4 a bytes (b alone when a is 65535)", "char-NNN.png", "spriteRecords"}) {
		EXPECT_NE(help.out.find(text, at), std::string::npos) << text;
	}
}

}
