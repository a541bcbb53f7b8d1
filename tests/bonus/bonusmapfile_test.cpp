// The bonus stage's files: written and read back, damaged copies refused
// without reading outside the file, sprite records whose data would run past
// the file refused.

#include "bonusfixture.h"

#include "harness/damage.h"
#include "io/gfx/fontfile.h"

#include <string.h>

namespace {

class BonusFiles : public ::testing::Test {
	protected:
		std::vector<unsigned char> demoFile(const char* name) { return readBytes(bonusDemoDir() + "/" + name); }
		// Hands the reader its own copy, so the caller's bytes stay unchanged and can be opened
		// again, as the damage test does.
		static ByteReader open(const std::vector<unsigned char>& bytes) {
			return ByteReader(std::vector<unsigned char>(bytes), "bonustst.000");
		}
};

// The values are chosen to expose mix-ups: tile (255, 0) and event (0, 255) would trade places if
// columns and rows were swapped, 0x1234 has two different bytes, and -3 needs its sign kept. Head,
// gaps and second block must come back too, though the stage does not use them.
TEST_F(BonusFiles, AWrittenMapReadsBackWithItsUnreadBytes) {
	std::unique_ptr<BonusMapFile> map(new BonusMapFile);
	map->tileSet = "GARDEN";
	map->music = "tune.psm";
	map->head[3] = 7;
	map->gap[100] = 9;
	map->tailGap[177] = 5;
	map->block2 = {0x81, 4};
	map->anims[5].frames = 3;
	map->anims[5].sprite[2] = 47;
	map->anims[5].frameX[1] = -3;
	map->tile(255, 0) = 200;
	map->event(0, 255) = 4;
	map->timeLimit = 90;
	map->items = 12;
	map->startColumn = 0x1234;
	map->startRow = 17;
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeBonusMap(*map, out, error)) << error;
	ByteReader file = open(out.bytes);
	std::unique_ptr<BonusMapFile> read = readBonusMap(file);
	ASSERT_TRUE(read);
	EXPECT_EQ(read->tileSet, "GARDEN");
	EXPECT_EQ(read->music, "tune.psm");
	EXPECT_EQ(read->head[3], 7);
	EXPECT_EQ(read->gap[100], 9);
	EXPECT_EQ(read->tailGap[177], 5);
	EXPECT_EQ(read->block2, map->block2);
	EXPECT_EQ(read->anims[5].frames, 3);
	EXPECT_EQ(read->anims[5].sprite[2], 47);
	EXPECT_EQ(read->anims[5].frameX[1], -3);
	EXPECT_EQ(read->tile(255, 0), 200);
	EXPECT_EQ(read->event(0, 255), 4);
	EXPECT_EQ(read->timeLimit, 90);
	EXPECT_EQ(read->items, 12);
	EXPECT_EQ(read->startColumn, 0x1234);
	EXPECT_EQ(read->startRow, 17);
	// The grid sits where the format has it.
	EXPECT_EQ(memcmp(out.bytes.data() + BONUS_MAP_TILESET_AT, "\x06GARDEN", 7), 0);

	// 31 characters are too many for the tile set's name. The writer must refuse with a message
	// naming the field instead of cutting the name.
	map->tileSet = std::string(31, 'A');
	EXPECT_FALSE(writeBonusMap(*map, out, error));
	EXPECT_NE(error.find("tile set"), std::string::npos);
}

TEST_F(BonusFiles, SpriteRecordsReadBackMaskedAndPlain) {
	// Three shapes of record: masked, plain with a width that is no multiple of 4, and one left at
	// its defaults.
	std::vector<BonusSpriteRecord> sprites(3);
	sprites[0].masked = true;
	sprites[0].width = 8;
	sprites[0].height = 3;
	// Every fifth pixel is 0, at 0, 5, 10, 15 and 20, so the masked record mixes zero and non-zero
	// pixels within its rows.
	for (int i = 0; i < 24; i++) sprites[0].pixels.push_back((unsigned char)(i % 5 ? i : 0));
	sprites[1].width = 3;
	sprites[1].height = 2;
	sprites[1].pixels = {1, 2, 3, 4, 5, 6};
	ByteWriter out;
	// The file opens with two shorts, the font's total and then the number of sprites; the records
	// follow directly.
	out.putShort(3);
	out.putShort(3);
	std::string error;
	for (const BonusSpriteRecord& sprite : sprites) ASSERT_TRUE(writeBonusSpriteRecord(sprite, out, error)) << error;
	ByteReader file = open(out.bytes);
	std::optional<std::vector<BonusSpriteRecord>> result = readBonusSprites(file);
	ASSERT_TRUE(result);
	const std::vector<BonusSpriteRecord>& read = *result;
	ASSERT_EQ(read.size(), 3u);
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(read[i].width, sprites[i].width) << i;
		EXPECT_EQ(read[i].height, sprites[i].height) << i;
		EXPECT_EQ(read[i].pixels, sprites[i].pixels) << i;
	}
}

// Each case is a header claiming more than the file holds. Six shorts and 16 filler bytes make 28
// bytes, while 64 x 32 is already 2048 pixels and 0xFFFF records could not fit either. The reader
// must give no result and also mark the file as damaged.
TEST_F(BonusFiles, RecordsWhoseDataRunsPastTheFileAreRefused) {
	struct Case {
			const char* what;
			std::vector<unsigned short> fields; // the font's total, the sprite count, then w, h, m, p
	} cases[] = {
		// 4 x 65535 x 65535 overflows an int.
		{"masked product", {1, 1, 0xFFFF, 0xFFFF, 0, 0}},
		{"masked past the end", {1, 1, 64, 32, 0, 0}},
		{"skip past the end", {1, 1, 1, 1, 0xFFFE, 0xFFFF}},
		{"plain past the end", {1, 1, 0xFFFF, 0xFFFF, 0xFFFF, 0}},
		{"more records than bytes", {1, 0xFFFF, 0, 0, 0xFFFF, 0}},
	};
	for (const Case& c : cases) {
		ByteWriter out;
		for (unsigned short field : c.fields) out.putShort(field);
		for (int i = 0; i < 16; i++) out.putChar(0xFF);
		ByteReader file = open(out.bytes);
		EXPECT_FALSE(readBonusSprites(file)) << c.what;
		EXPECT_TRUE(file.isDamaged()) << c.what;
	}
}

TEST_F(BonusFiles, DamagedCopiesOfTheDemoFilesNeverReadOutsideThem) {
	for (const char* name : {"bonusmap.000", "bonusblk.000", "bonus.000"}) {
		ByteVector good = demoFile(name);
		ASSERT_FALSE(good.empty()) << name;
		std::vector<ByteVector> copies;
		for (size_t length : cutLengths(good.size(), 16, 8)) copies.push_back(cutTo(good, length));
		// The fixed seed makes the same damage on every run, so a failure can be repeated. The
		// copies get from 1 to 8 changes each.
		ByteDamage damage(17);
		for (int i = 0; i < 40; i++) copies.push_back(damage.flipped(good, 1 + i % 8));
		copies.push_back(damage.noise(5000));
		int refused = 0;
		for (const ByteVector& copy : copies) {
			ByteReader file = open(copy);
			bool read;
			// The sixth character tells the files apart: m for the map, b for the tile set, and
			// the dot of bonus.000 for the sprites.
			if (name[5] == 'm') {
				read = readBonusMap(file) != nullptr;
			} else if (name[5] == 'b') {
				read = readBonusTileSet(file) != nullptr;
			} else {
				// The sprite records, then the font after them.
				read = readBonusSprites(file).has_value();
				EXPECT_EQ(read, !file.isDamaged()) << name;
				// A second reader starts again at the beginning, since the first has already moved
				// through its data.
				ByteReader fontFile = open(copy);
				bool fontRead = readSpriteFont(fontFile, true).has_value();
				EXPECT_EQ(fontRead, !fontFile.isDamaged()) << name;
				read = read && fontRead;
				// Two readers were used, so the copy counts as refused when either part fails. It
				// is counted here, once, and the shared check below is skipped.
				refused += !read;
				continue;
			}
			refused += !read;
			// A changed byte may still leave a readable file, so success is not forbidden; the
			// result and the damage mark just have to agree.
			EXPECT_EQ(read, !file.isDamaged()) << name;
		}
		// Every file cut short is refused.
		EXPECT_GE(refused, (int)cutLengths(good.size(), 16, 8).size()) << name;
	}
}

} // namespace
