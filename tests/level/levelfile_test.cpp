/*
 * Checks the level file format by writing a model to bytes and reading it back. Tests build a
 * LevelFile, turn it into bytes with encode and wrap those in a reader with open, so no file on
 * disk is involved. The round trip alone would miss a mistake made the same way in writer and
 * reader, so another test looks at stored bytes directly. The rest cover shortened files, values
 * the writer must refuse and the naming of tile sets.
 */
#include "io/bytewriter.h"
#include "io/file.h"
#include "level/levelfile.h"

#include "harness/damage.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string.h>

namespace {

class LevelFileTest : public DataDirTest {
	protected:
		// A refused level is reported with EXPECT, because ASSERT cannot be used in a function
		// that returns a value.
		std::vector<unsigned char> encode(const LevelFile& level) {
			ByteWriter out;
			std::string error;
			EXPECT_TRUE(writeLevelFile(level, out, error)) << error;
			return out.bytes;
		}
		// The caller owns the reader. It gets its own copy of the bytes, so one encoded level can
		// be opened several times.
		ByteReader* open(const std::vector<unsigned char>& bytes) {
			return new ByteReader(std::vector<unsigned char>(bytes), "level0.001");
		}
};

// A level with a value in every field that the game reads.
std::unique_ptr<LevelFile> sampleLevel() {
	std::unique_ptr<LevelFile> level(new LevelFile);
	for (int row = 0; row < LEVEL_ROWS; row++) {
		for (int column = 0; column < LEVEL_COLUMNS; column++) {
			// Tiles use the full byte, but events stay below 128 because the top bit of the event
			// byte holds the background flag.
			level->setCell(column, row, (row * 7 + column) & 0xFF, (row * 3 + column) % 128, (row + column) % 5 == 0);
		}
	}
	level->masks.assign(3 * 8, 0);
	// Three tiles with 8 mask bytes each; the products past 255 wrap, which gives varied bit
	// patterns.
	for (int i = 0; i < 24; i++) level->masks[i] = (unsigned char)(i * 37);
	level->paths[2][0] = 3;
	level->setPathNode(2, 0, 7, -5);
	level->setPathNode(2, 2, -128, 100);
	level->paths[15][0] = 255;
	level->paths[15][1] = 9;
	// With a count of 255, node 254 is the last one.
	level->setPathNode(15, 254, -1, 1);
	for (int e = 0; e < EVENT_SETS; e++)
		for (int p = 0; p < EVENT_PROPERTIES; p++) level->eventSet[e][p] = (signed char)(e * 31 + p);
	level->anims[5].shootX = -3;
	level->anims[5].accessory = 200;
	level->anims[5].yOffset = -20;
	level->anims[5].frames = 4;
	level->anims[5].sprite[3] = 250;
	level->anims[5].frameX[3] = -2;
	// Frame 18 is the last of the 19 a record holds, and is stored although this animation uses
	// only 4.
	level->anims[5].frameY[18] = 9;
	level->anims[127].frames = 19;
	level->soundNames[0] = "BOOM";
	// Eight bytes is the longest sound name that fits; nine are refused by the writer.
	level->soundNames[31] = "ABCDEFGH";
	level->musicFile = "castle.psm";
	level->sceneFile = "ENDEPIS1.0SC";
	level->startColumn = 0x0305;
	level->startRowMinusOne = 9;
	level->nextLevel = 1;
	level->nextWorld = 7;
	level->waterLevel = 1500;
	for (int i = 0; i < PLAYER_ANIMS; i++) level->playerAnims[i][0] = i + 60;
	level->miscAnims[0] = 10;
	level->miscAnims[3] = 13;
	level->bulletSet[0][4] = 5;
	level->bulletSet[31][19] = -7;
	level->effectType = 11;
	level->skyOrb = 44;
	level->levelNum = 2;
	level->worldNum = 5;
	level->tileSetExtension = "999";
	level->block2 = {0x83, 9};
	level->blockAfterOrb = {1, 2};
	// These bytes and the ones after the numbers must survive too, or a rewritten file would
	// differ from its source.
	level->gap[216] = 0x5A;
	level->unreadAfterNumbers[7] = 0xA5;
	return level;
}

TEST_F(LevelFileTest, WrittenLevelReadsBackFieldForField) {
	std::unique_ptr<LevelFile> level = sampleLevel();
	std::unique_ptr<ByteReader> file(open(encode(*level)));
	// A mask length of -1 keeps the masks at the length found in the file.
	std::unique_ptr<LevelFile> read = readLevelFile(*file, -1);
	ASSERT_TRUE(read);

	EXPECT_EQ(0, memcmp(read->grid, level->grid, sizeof(level->grid)));
	EXPECT_EQ(level->masks, read->masks);
	EXPECT_EQ(0, memcmp(read->paths, level->paths, sizeof(level->paths)));
	EXPECT_EQ(0, memcmp(read->eventSet, level->eventSet, sizeof(level->eventSet)));
	EXPECT_EQ(0, memcmp(read->anims, level->anims, sizeof(level->anims)));
	for (int i = 0; i < LEVEL_SOUNDS; i++) EXPECT_EQ(level->soundNames[i], read->soundNames[i]) << i;
	EXPECT_EQ("castle.psm", read->musicFile);
	EXPECT_EQ("ENDEPIS1.0SC", read->sceneFile);
	EXPECT_EQ(0x0305, read->startColumn);
	// The file stores the row less one: 9 is read as row 10.
	EXPECT_EQ(10, read->startRow());
	EXPECT_EQ(1, read->nextLevel);
	EXPECT_EQ(7, read->nextWorld);
	EXPECT_EQ(1500, read->waterLevel);
	EXPECT_EQ(0, memcmp(read->playerAnims, level->playerAnims, sizeof(level->playerAnims)));
	EXPECT_EQ(13, read->miscAnims[3]);
	EXPECT_EQ(0, memcmp(read->bulletSet, level->bulletSet, sizeof(level->bulletSet)));
	EXPECT_EQ(11, read->effectType);
	EXPECT_EQ(44, read->skyOrb);
	EXPECT_EQ(2, read->levelNum);
	EXPECT_EQ(5, read->worldNum);
	EXPECT_EQ("999", read->tileSetExtension);
	EXPECT_EQ(level->block2, read->block2);
	EXPECT_EQ(level->blockAfterOrb, read->blockAfterOrb);
	EXPECT_EQ(0x5A, read->gap[216]);
	EXPECT_EQ(0xA5, read->unreadAfterNumbers[7]);

	// Written again, the model gives the same bytes.
	EXPECT_EQ(encode(*level), encode(*read));
}

TEST_F(LevelFileTest, StoredLayoutMatchesTheFormat) {
	std::unique_ptr<LevelFile> level(new LevelFile);
	level->setCell(2, 3, 0x44, 0x15, true);
	level->levelNum = 1;
	level->worldNum = 3;
	level->tileSetExtension = "007";
	std::vector<unsigned char> bytes = encode(*level);

	std::unique_ptr<ByteReader> file(open(bytes));
	file->seek(LEVEL_DATA_START, true);
	// 256 columns * 64 rows * 2 bytes = 32768 bytes once unpacked.
	std::vector<unsigned char> grid = file->loadRLE(32768);
	ASSERT_EQ(grid.size(), 32768u);
	// Column 2, row 3: by column then row, two bytes per cell.
	EXPECT_EQ(0x44, grid[(2 * 64 + 3) * 2]);
	// The cell's bytes are at 262 and 263. The second joins event 0x15 with the background bit
	// 0x80, giving 0x95.
	EXPECT_EQ(0x95, grid[(2 * 64 + 3) * 2 + 1]);
	EXPECT_EQ(0x44, level->tile(2, 3));
	EXPECT_EQ(0x15, level->event(2, 3));
	EXPECT_TRUE(level->bg(2, 3));
	// Fails if column and row were swapped somewhere.
	EXPECT_FALSE(level->bg(3, 2));

	// The end of the file: level ^ 0xD2, world ^ 0x04, 8 bytes, the extension.
	size_t n = bytes.size();
	// The extension is stored behind its length, here 3.
	EXPECT_EQ(3, bytes[n - 4]);
	EXPECT_EQ('0', bytes[n - 3]);
	EXPECT_EQ(1 ^ 0xD2, bytes[n - 14]);
	EXPECT_EQ(3 ^ 0x04, bytes[n - 13]);

	// The reader stands behind the grid at this point, so the header must be found without relying
	// on the current position.
	std::optional<LevelHeader> header = readLevelHeader(*file);
	ASSERT_TRUE(header);
	EXPECT_EQ(1, header->levelNum);
	EXPECT_EQ(3, header->worldNum);
	EXPECT_EQ("007", header->tileSetExtension);
}

TEST_F(LevelFileTest, MasksDecodeToTheLengthTheGameAsks) {
	std::unique_ptr<LevelFile> level(new LevelFile);
	// 16 bytes are the masks of two tiles; the first read below asks for 8, which is one tile.
	level->masks.assign(16, 0x81);
	level->tileSetExtension = "001";
	std::unique_ptr<ByteReader> file(open(encode(*level)));

	// Fewer tiles than masks: the rest is skipped and the reading stays in step.
	std::unique_ptr<LevelFile> read = readLevelFile(*file, 8);
	ASSERT_TRUE(read);
	EXPECT_EQ(8u, read->masks.size());
	EXPECT_EQ("001", read->tileSetExtension);
	read = readLevelFile(*file, -1);
	ASSERT_TRUE(read);
	EXPECT_EQ(2, read->maskTiles());
}

TEST_F(LevelFileTest, EveryShortenedFileIsReportedDamaged) {
	std::unique_ptr<LevelFile> level = sampleLevel();
	std::vector<unsigned char> bytes = encode(*level);
	// Cut inside the header, the grid, the middle blocks, the names, the
	// tables at the end and the extension.
	for (size_t cut : {(size_t)0, (size_t)20, (size_t)45, bytes.size() / 3, bytes.size() / 2, bytes.size() - 700,
			 bytes.size() - 100, bytes.size() - 12, bytes.size() - 1}) {
		// A cut 12 bytes before the end keeps the level and world numbers, at 14 and 13 from the
		// end, but loses what follows. A cut of one byte only shortens the extension, and both
		// readers must still refuse it.
		std::vector<unsigned char> part = cutTo(bytes, cut);
		std::unique_ptr<ByteReader> file(open(part));
		// 24 is the full mask length of the sample's 3 tiles, so only the cut can cause the
		// failure.
		EXPECT_FALSE(readLevelFile(*file, 24)) << cut;
		std::unique_ptr<ByteReader> again(open(part));
		EXPECT_FALSE(readLevelHeader(*again)) << cut;
	}
}

TEST_F(LevelFileTest, WriterRefusesWhatTheFormatCannotHold) {
	struct Case {
			const char* what;
			void (*change)(LevelFile&);
	} cases[] = {
		{"sound name of 9 bytes", [](LevelFile& l) { l.soundNames[4] = "ABCDEFGHI"; }},
		{"music name of 26 bytes", [](LevelFile& l) { l.musicFile = std::string(26, 'm'); }},
		{"scene name of 52 bytes", [](LevelFile& l) { l.sceneFile = std::string(52, 's'); }},
		{"masks not whole tiles", [](LevelFile& l) { l.masks.assign(9, 0); }},
		{"241 tile masks", [](LevelFile& l) { l.masks.assign(241 * 8, 0); }},
		{"empty extension", [](LevelFile& l) { l.tileSetExtension = ""; }},
	};
	for (const Case& c : cases) {
		std::unique_ptr<LevelFile> level(new LevelFile);
		// An empty extension is refused by itself, so each case begins with a valid one and fails
		// only through its own change.
		level->tileSetExtension = "001";
		c.change(*level);
		ByteWriter out;
		std::string error;
		EXPECT_FALSE(writeLevelFile(*level, out, error)) << c.what;
		EXPECT_FALSE(error.empty()) << c.what;
	}
}

// The extension 999 stands for the world's own number, padded to three digits; another extension
// is used as it is. One with a slash or a control byte gives an empty name.
TEST(LevelFileNames, TileSetNameFromExtension) {
	EXPECT_EQ("BLOCKS.005", tileSetFileName("999", 5));
	EXPECT_EQ("BLOCKS.012", tileSetFileName("012", 5));
	EXPECT_EQ("", tileSetFileName("/../x", 5));
	EXPECT_EQ("", tileSetFileName("a/b", 5));
	// The literal is split because a hex escape takes in all hex digits that follow, so the 1
	// would become part of it.
	EXPECT_EQ("", tileSetFileName(std::string("0\x01"
											  "1"),
					  5));
}

} // namespace
