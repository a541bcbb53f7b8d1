/*
 * Sprite sets built in memory are written to a SPRITES file and a MAINCHAR file in the test's data
 * directory, read back and compared field by field. The two files are read in step: a mark in the
 * first sends the reader to the second for that sprite's record. A file may end between two
 * records, which leaves the later sprites empty, but an end inside a record or the offsets makes
 * the whole read fail. The last tests build bytes and records by hand to reach sizes that the
 * reader or writer must turn down.
 */
#include "io/bytewriter.h"
#include "io/file.h"
#include "level/spritesetfile.h"

#include "harness/damage.h"
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The pixel count comes from pixelWidth() and rows(), not from the width and height passed in. The
// seed shifts both the values and the transparent pixels, so records mixed up on reading would not
// compare equal: masked with seed 2, pixels 1, 4, 7 and so on are transparent.
SpriteRecord makeRecord(int width, int height, bool masked, int seed) {
	SpriteRecord record;
	record.width = width;
	record.height = height;
	record.masked = masked;
	record.pixels.resize(record.pixelWidth() * record.rows());
	for (size_t i = 0; i < record.pixels.size(); i++) {
		// Some transparent pixels in masked sprites.
		record.pixels[i] = masked && (i + seed) % 3 == 0 ? SPRITE_KEY : (unsigned char)((i * 5 + seed) % 200);
	}
	return record;
}

class SpriteSetFileTest : public DataDirTest {
	protected:
		// A failed assertion here returns from save alone, so the calling test goes on with
		// whatever files exist.
		void save(const SpriteSetFile& set) {
			ByteWriter sprites, mainchar;
			std::string error;
			ASSERT_TRUE(writeSpriteSet(set, sprites, mainchar, error)) << error;
			writeBytes(dir + "/sprites.001", sprites.bytes);
			writeBytes(dir + "/mainchar.000", mainchar.bytes);
		}
		// With withMainchar false the reader gets NULL for the second file. An empty optional
		// means the set was refused.
		std::optional<SpriteSetFile> load(bool withMainchar = true) {
			ByteReader sprites = readDataFile("SPRITES.001");
			ByteReader mainchar = readDataFile("MAINCHAR.000");
			return readSpriteSet(sprites, withMainchar ? &mainchar : NULL);
		}
};

// Sprites 0, 2 and 3 in the SPRITES file, 1 and 4 from MAINCHAR.000 (4 has
// no sprite there).
SpriteSetFile sampleSet() {
	SpriteSetFile set;
	set.xOffsets = {1, 2, 3, 4, 5};
	// The offset 250 lies beyond the range of a signed byte and must still come back as 250.
	set.yOffsets = {10, 20, 30, 40, 250};
	set.sprites.resize(5);
	set.sprites[0].present = true;
	set.sprites[0].record = makeRecord(2, 3, false, 1);
	set.sprites[1].fromMainchar = true;
	set.sprites[1].present = true;
	set.sprites[1].record = makeRecord(3, 4, true, 2);
	set.sprites[2].present = true;
	set.sprites[2].record = makeRecord(1, 5, true, 3);
	set.sprites[3].present = true;
	set.sprites[3].record = makeRecord(4, 2, false, 4);
	// Marked for MAINCHAR.000 but not present: the mark must survive the round trip without a
	// record behind it.
	set.sprites[4].fromMainchar = true;
	set.stored = 5;
	return set;
}

TEST_F(SpriteSetFileTest, SpritesAndMainCharacterReadInStep) {
	SpriteSetFile set = sampleSet();
	save(set);
	std::optional<SpriteSetFile> result = load();
	ASSERT_TRUE(result);
	const SpriteSetFile& read = *result;
	ASSERT_EQ(5, read.count());
	EXPECT_EQ(5, read.stored);
	EXPECT_EQ(set.xOffsets, read.xOffsets);
	EXPECT_EQ(set.yOffsets, read.yOffsets);
	for (int i = 0; i < 5; i++) {
		EXPECT_EQ(set.sprites[i].fromMainchar, read.sprites[i].fromMainchar) << i;
		EXPECT_EQ(set.sprites[i].present, read.sprites[i].present) << i;
		EXPECT_EQ(set.sprites[i].record.masked, read.sprites[i].record.masked) << i;
		EXPECT_EQ(set.sprites[i].record.width, read.sprites[i].record.width) << i;
		EXPECT_EQ(set.sprites[i].record.rows(), read.sprites[i].record.rows()) << i;
		EXPECT_EQ(set.sprites[i].record.pixels, read.sprites[i].record.pixels) << i;
	}
}

TEST_F(SpriteSetFileTest, WithoutMainCharacterFileMarkedSpritesStayEmpty) {
	save(sampleSet());
	std::optional<SpriteSetFile> result = load(false);
	ASSERT_TRUE(result);
	const SpriteSetFile& read = *result;
	// The mark is stored in the SPRITES file, so it is known even without the second file. Sprite
	// 3 still being present shows that a marked sprite does not upset the reading of those after
	// it.
	EXPECT_TRUE(read.sprites[1].fromMainchar);
	EXPECT_FALSE(read.sprites[1].present);
	EXPECT_TRUE(read.sprites[3].present);
}

TEST_F(SpriteSetFileTest, MaskedRecordEndsByItsMaskLength) {
	// Padding before the pixels and spare key bytes after them are skipped.
	SpriteSetFile set;
	set.xOffsets = {0, 0};
	set.yOffsets = {0, 0};
	set.sprites.resize(2);
	set.sprites[0].present = true;
	set.sprites[0].record = makeRecord(2, 2, true, 0);
	set.sprites[0].record.padding = {1, 2, 3};
	set.sprites[0].record.maskLength = 40;
	// The second sprite is the check on the first one's length: its pixels match only if the
	// reader stopped exactly at the end of the padded, over-long record.
	set.sprites[1].present = true;
	set.sprites[1].record = makeRecord(1, 1, false, 9);
	set.stored = 2;
	save(set);
	std::optional<SpriteSetFile> result = load();
	ASSERT_TRUE(result);
	const SpriteSetFile& read = *result;
	EXPECT_EQ(set.sprites[0].record.pixels, read.sprites[0].record.pixels);
	EXPECT_EQ(40, read.sprites[0].record.maskLength);
	EXPECT_EQ(std::vector<unsigned char>({1, 2, 3}), read.sprites[0].record.padding);
	EXPECT_EQ(set.sprites[1].record.pixels, read.sprites[1].record.pixels);
}

TEST_F(SpriteSetFileTest, FileEndingEarlyLeavesTheRestEmpty) {
	SpriteSetFile set;
	set.xOffsets.assign(20, 0);
	set.yOffsets.assign(20, 0);
	set.sprites.resize(20);
	for (int i = 0; i < 11; i++) {
		set.sprites[i].present = true;
		set.sprites[i].record = makeRecord(1, 2, i % 2, i);
	}
	// Twenty sprites have offsets but only eleven have records, so count() and stored differ. The
	// checks below sit on both sides of that border, at sprites 10 and 11.
	set.stored = 11;
	save(set);
	std::optional<SpriteSetFile> result = load();
	ASSERT_TRUE(result);
	const SpriteSetFile& read = *result;
	EXPECT_EQ(20, read.count());
	EXPECT_EQ(11, read.stored);
	EXPECT_TRUE(read.sprites[10].present);
	for (int i = 11; i < 20; i++) EXPECT_FALSE(read.sprites[i].present) << i;
}

TEST_F(SpriteSetFileTest, MainCharacterFileMayEndAfterItsLastRecord) {
	// Sprite 0 from MAINCHAR.000, then many from the SPRITES file: the
	// placeholders for those are never needed.
	SpriteSetFile set;
	set.xOffsets.assign(6, 0);
	set.yOffsets.assign(6, 0);
	set.sprites.resize(6);
	set.sprites[0].fromMainchar = true;
	set.sprites[0].present = true;
	set.sprites[0].record = makeRecord(1, 1, false, 0);
	for (int i = 1; i < 6; i++) {
		set.sprites[i].present = true;
		set.sprites[i].record = makeRecord(1, 1, false, i);
	}
	set.stored = 6;
	save(set);
	// Two bytes at the start, a record header of five shorts (10 bytes) and 4 bytes of pixels.
	// Placeholders for sprites 1 to 5 would make the file longer.
	EXPECT_EQ(2u + 10 + 4, readBytes(dir + "/mainchar.000").size());
	std::optional<SpriteSetFile> result = load();
	ASSERT_TRUE(result);
	const SpriteSetFile& read = *result;
	EXPECT_TRUE(read.sprites[5].present);
}

TEST_F(SpriteSetFileTest, ShortFilesAreRefused) {
	save(sampleSet());
	std::vector<unsigned char> sprites = readBytes(dir + "/sprites.001");
	std::vector<unsigned char> mainchar = readBytes(dir + "/mainchar.000");
	// The SPRITES file cut inside its offsets and inside a record.
	for (size_t cut : {(size_t)1, (size_t)6, (size_t)14, sprites.size() - 3}) {
		// For five sprites the count and offsets take 2 + 5 + 5 = 12 bytes, so 1 splits the count,
		// 6 stops in the offsets and 14 is two bytes into the first record.
		writeBytes(dir + "/sprites.001", cutTo(sprites, cut));
		EXPECT_FALSE(load()) << cut;
	}
	// The whole SPRITES file goes back first, so that the refusal below can come only from the cut
	// MAINCHAR.000.
	writeBytes(dir + "/sprites.001", sprites);
	// MAINCHAR.000 cut inside the record of sprite 1.
	writeBytes(dir + "/mainchar.000", std::vector<unsigned char>(mainchar.begin(), mainchar.begin() + 9));
	EXPECT_FALSE(load());
}

TEST_F(SpriteSetFileTest, HugeSizesInARecordAreRefusedWithoutAllocating) {
	ByteWriter out;
	out.putShort(1);
	out.putChar(0);
	out.putChar(0);
	// 65534 times 65535 is over four thousand million, with no pixel data behind it. The low byte
	// of 0xFFFE is 254, not the marker 255, so this is taken as a record and not as a placeholder.
	for (unsigned short value : {0xFFFE, 0xFFFF, 0, 0, 0}) out.putShort(value);
	writeBytes(dir + "/sprites.001", out.bytes);
	writeBytes(dir + "/mainchar.000", {0, 0});
	EXPECT_FALSE(load());
}

TEST(SpriteRecordWriter, RefusesRecordsItCannotStore) {
	ByteWriter out;
	std::string error;
	SpriteRecord record = makeRecord(2, 2, false, 0);
	// One pixel fewer than the record's size calls for must be an error, as the reader would take
	// the missing byte from whatever follows.
	record.pixels.pop_back();
	EXPECT_FALSE(writeSpriteRecord(record, out, error));
	// A width whose low byte is 255 would read back as a marker.
	SpriteRecord marker = makeRecord(255, 1, false, 0);
	EXPECT_FALSE(writeSpriteRecord(marker, out, error));
}

} // namespace
