/*
 * Checks that tracker modules survive the trip between a ModSong and its bytes, and that damaged
 * or foreign input is refused and told apart. Songs go through writeModule into memory, are
 * patched at fixed offsets where a test needs odd input, then saved in the test directory and read
 * back with readModule. Reader and writer are held to each other: what the reader accepts, the
 * writer must take and give back equal. The offsets are written out here by hand, so a change of
 * the layout has to be made here too.
 */
#include "io/modulefile.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/modwriter.h"

#include "harness/damage.h"
#include "harness/harness.h"
#include "harness/modulesong.h"
#include "harness/testruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A refused song fails the test with the writer's reason but does not stop it; the caller then
// gets whatever bytes the writer left.
std::vector<unsigned char> bytesOf(const ModSong& song) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeModule(song, out, error)) << moduleProblem(song);
	return out.bytes;
}

// Offsets in a module.
size_t sampleRecord(int sample) { return 20 + 30 * (sample - 1); }
// The 31 sample records of 30 bytes follow the 20-byte title: 20 + 31 * 30 = 950. Byte 951 lies
// between the song length and the order table.
const size_t SONG_LENGTH = 950;
const size_t ORDER = 952;

class ModuleFileTest : public SearchDirTest {
	protected:
		// What became of the bytes: the reader's result with its damaged flag.
		enum Outcome { READ_OK,
			// Refused without the damaged flag: the bytes do not look like a module at all, as
			// opposed to a module whose contents contradict themselves.
			NOT_A_MODULE,
			DAMAGED_MODULE };

		// Sends the bytes through a real file, so the search path and the reader's damaged flag
		// take part. The song is replaced on READ_OK and left alone otherwise, while damaged and
		// end are set in both cases.
		Outcome read(const std::vector<unsigned char>& bytes, ModSong& song, std::string* error = nullptr,
			bool* damaged = nullptr, int* end = nullptr) {
			writeBytes(dir + "/tune.mod", bytes);
			ByteReader file = readDataFile("tune.mod");
			std::optional<ModSong> read = readModule(file, error);
			if (damaged) *damaged = file.isDamaged();
			if (end) *end = file.tell();
			// An empty result has two meanings, and the file's flag is what separates them.
			if (!read) return file.isDamaged() ? DAMAGED_MODULE : NOT_A_MODULE;
			song = std::move(*read);
			return READ_OK;
		}
};

TEST_F(ModuleFileTest, WriteThenReadGivesTheSameSongAndBytes) {
	// A small song beside the rich one: one sample, one pattern, and a single cell set at row 5,
	// channel 3. Its note is 0, which must come back as a note and not as an empty cell.
	ModSong single;
	single.samples.resize(1);
	single.samples[0].data = squareWave(64, 32, 100);
	single.patterns.resize(1);
	single.patterns[0].cells[5][3].note = 0;
	single.patterns[0].cells[5][3].sample = 1;
	single.order = {0};
	for (const ModSong& song : {richModule(), single}) {
		SCOPED_TRACE(song.tag);
		std::vector<unsigned char> bytes = bytesOf(song);
		ModSong back;
		std::string error;
		int end = 0;
		ASSERT_EQ(read(bytes, back, &error, nullptr, &end), READ_OK) << error;
		EXPECT_TRUE(back == song);
		// The reader must stop right behind the last sample, neither short of it nor beyond.
		EXPECT_EQ(end, (int)bytes.size());
		EXPECT_EQ(bytesOf(back), bytes);
	}
	// The six channels' cells are stored, in rows of 24 bytes.
	std::vector<unsigned char> bytes = bytesOf(richModule());
	// Row 63, channel 5 of the first pattern: (63 * 6 + 5) * 4 = 1532 bytes past the header. The
	// sample number is split, its high four bits above the period's top bits in byte 0 and its low
	// four bits at the top of byte 2, so sample 3 gives 0x06 and 0x30.
	size_t cell = MOD_HEADER_SIZE + (63 * 6 + 5) * 4;
	EXPECT_EQ(bytes[cell], 0x06); // period 1712 = 0x6B0, sample 3
	EXPECT_EQ(bytes[cell + 1], 0xB0);
	EXPECT_EQ(bytes[cell + 2], 0x30);
	// Finetune is stored as four bits in two's complement: -3 becomes 16 - 3 = 13.
	EXPECT_EQ(bytes[sampleRecord(1) + 24], 0x0D); // finetune -3
	// Order entry 6 holds 200 and the song still read back above, whereas the damage test has a
	// played entry of 128 refused.
	EXPECT_EQ(bytes[ORDER + 3 + 3], 200);
	// The tag has no terminator in the file, so its length is given.
	EXPECT_EQ(std::string((const char*)&bytes[1080], 4), "6CHN");
}

// A count of 0 means the tag is not supported. The near misses fix the limits: 32 channels at
// most, no leading zero, exact case and the full four characters.
TEST(ModuleFile, TagsNameTheirChannels) {
	struct Case {
			const char* tag;
			int channels;
	} cases[] = {
		{"M.K.", 4},
		{"M!K!", 4},
		{"FLT4", 4},
		{"4CHN", 4},
		{"1CHN", 1},
		{"8CHN", 8},
		{"OKTA", 8},
		{"10CH", 10},
		{"32CH", 32},
		{"33CH", 0},
		{"09CH", 0},
		{"0CHN", 0},
		{"FLT8", 0},
		{"M.K", 0},
		{"m.k.", 0},
		{"", 0},
	};
	for (const Case& c : cases) EXPECT_EQ(modTagChannels(c.tag), c.channels) << c.tag;
	// Periods are matched exactly: 428 is note 12, but 429, one off, is no note and gives -1.
	EXPECT_EQ(modPeriodNote(428), 12);
	EXPECT_EQ(modPeriodNote(modNotePeriod(35)), 35);
	EXPECT_EQ(modPeriodNote(429), -1);
	EXPECT_EQ(modPeriodNote(0), -1);
}

// Values that players take in their own way are read as they play them, and
// what follows the last sample is not part of the module.
TEST_F(ModuleFileTest, ReadsOddValuesAsPlayersDo) {
	ModSong song = richModule();
	std::vector<unsigned char> bytes = bytesOf(song);
	// Taken before the three stray bytes are added, since the reader is expected to stop at this
	// place.
	size_t size = bytes.size();
	// Within a record, byte 24 is the finetune, 25 the volume, 26 and 27 the loop start, 28 and 29
	// the loop length. The loop fields count words of two samples, high byte first.
	bytes[sampleRecord(1) + 25] = 90;   // volume 90
	bytes[sampleRecord(3) + 24] = 0x37; // finetune with high bits set
	bytes[sampleRecord(3) + 26] = 0;    // click: loop from word 2 over 10 words,
	bytes[sampleRecord(3) + 27] = 2;    // past its 5 words
	bytes[sampleRecord(3) + 29] = 10;
	bytes[sampleRecord(5) + 27] = 9; // an empty slot with a loop start
	bytes.insert(bytes.end(), {1, 2, 3});
	ModSong back;
	int end = 0;
	ASSERT_EQ(read(bytes, back, nullptr, nullptr, &end), READ_OK);
	EXPECT_EQ(end, (int)size);
	// The loop start in slot 5 does not make that slot count as used, so three samples remain.
	ASSERT_EQ(back.samples.size(), 3u);
	// Volume 90 is limited to 64, and 0x37 keeps its low four bits, 7. The loop starts at word 2,
	// sample 4, and is cut at the clip's end: 10 - 4 = 6 samples.
	EXPECT_EQ(back.samples[0].volume, 64);
	EXPECT_EQ(back.samples[2].finetune, 7);
	EXPECT_EQ(back.samples[2].loopStart, 4);
	EXPECT_EQ(back.samples[2].loopLength, 6);
	ByteWriter out;
	std::string error;
	// The corrected values must lie within the writer's own rules, or a song could be read and not
	// saved.
	EXPECT_TRUE(writeModule(back, out, error)) << moduleProblem(back);

	// Empty slots after the last used sample are left out, but not one that a
	// cell names.
	song.patterns[2].cells[0][0].sample = 6;
	song.samples.resize(6);
	for (int i = 3; i < 6; i++) song.samples[i].volume = 0;
	ASSERT_EQ(read(bytesOf(song), back), READ_OK);
	EXPECT_EQ(back.samples.size(), 6u);
	EXPECT_TRUE(back == song);
}

TEST_F(ModuleFileTest, DamagedAndForeignFilesAreTold) {
	std::vector<unsigned char> good = bytesOf(richModule());
	// Both helpers work on copies, so the cases do not affect one another.
	auto patched = [&](size_t at, unsigned char value) {
		std::vector<unsigned char> bytes = good;
		bytes[at] = value;
		return bytes;
	};
	auto cut = [&](size_t length) { return cutTo(good, length); };
	// The last case sets the top bits of this cell's sample number to 0x20. Its low bits, kept in
	// the third byte, are 1, which makes 32 + 1 = 33, beyond the 31 records.
	size_t firstCell = MOD_HEADER_SIZE;
	struct Case {
			const char* what;
			std::vector<unsigned char> bytes;
			Outcome result;
			const char* message;
	} cases[] = {
		{"empty", {}, NOT_A_MODULE, ""},
		{"shorter than the header", cut(MOD_HEADER_SIZE - 1), NOT_A_MODULE, ""},
		{"another tag", patched(1081, 'X'), NOT_A_MODULE, ""},
		{"song length 0", patched(SONG_LENGTH, 0), DAMAGED_MODULE, "song length is 0"},
		{"song length 129", patched(SONG_LENGTH, 129), DAMAGED_MODULE, "song length is 129"},
		{"played entry above 127", patched(ORDER + 1, 128), DAMAGED_MODULE, "order entry 1 names pattern 128"},
		{"ends inside the patterns", cut(MOD_HEADER_SIZE + 100), DAMAGED_MODULE, "inside the patterns"},
		{"an entry names more patterns than stored", patched(ORDER + 5, 90), DAMAGED_MODULE, "inside the patterns"},
		{"ends inside a sample", cut(good.size() - 1), DAMAGED_MODULE, "sample 3 (\"click\") is cut short: 9 of 10"},
		{"a cell names sample 33", patched(firstCell, 0x20), DAMAGED_MODULE, "names sample 33"},
	};
	for (const Case& c : cases) {
		ModSong song;
		std::string error;
		bool damaged = false;
		EXPECT_EQ(read(c.bytes, song, &error, &damaged), c.result) << c.what;
		EXPECT_EQ(damaged, c.result == DAMAGED_MODULE) << c.what;
		// An empty message is found in any text, so for the files that are no modules this line
		// checks nothing beyond the outcome.
		EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
	}
}

// Each case breaks one rule, mostly values that the format has no room for: finetune 8 is outside
// the four-bit range -8 to 7, and a name has 22 bytes. The messages count samples from 1, as cells
// do, but patterns, rows and channels from 0.
TEST(ModuleWriter, RefusesWhatReadsBackDifferentlyAndNamesIt) {
	ModSong song = richModule();
	struct Case {
			const char* what;
			void (*spoil)(ModSong&);
			const char* message;
	} cases[] = {
		{"unknown tag", [](ModSong& s) { s.tag = "FLT8"; }, "tag \"FLT8\""},
		{"a loop of one word", [](ModSong& s) { s.samples[0].loopLength = 2; }, "sample 1: a loop of 2 samples"},
		{"a loop start without a loop", [](ModSong& s) { s.samples[2].loopStart = 2; }, "sample 3: a loop start"},
		{"finetune 8", [](ModSong& s) { s.samples[0].finetune = 8; }, "sample 1: finetune 8"},
		{"a pattern nothing names", [](ModSong& s) { s.patterns.resize(4); }, "pattern 3: no order entry"},
		{"unused entry names a missing pattern", [](ModSong& s) { s.unusedOrder[0] = 3; }, "unusedOrder[0]: pattern 3"},
		{"too many order entries", [](ModSong& s) { s.unusedOrder.resize(126); }, "unusedOrder: 126 entries"},
		{"note and period", [](ModSong& s) { s.patterns[0].cells[0][0].period = 300; }, "pattern 0, row 0, channel 0: both"},
		{"period above 12 bits", [](ModSong& s) { s.patterns[2].cells[1][5].period = 4096; }, "pattern 2, row 1, channel 5: period 4096"},
		{"sample name of 23 bytes", [](ModSong& s) { s.samples[1].name = std::string(23, 'n'); }, "sample 2: name"},
		{"restart not a byte", [](ModSong& s) { s.restart = 256; }, "restart: 256"},
	};
	for (const Case& c : cases) {
		// Spoils a fresh copy, so that one fault at a time is present and the message can be tied
		// to it.
		ModSong spoilt = song;
		c.spoil(spoilt);
		EXPECT_NE(moduleProblem(spoilt).find(c.message), std::string::npos) << c.what << ": " << moduleProblem(spoilt);
		ByteWriter refused;
		std::string error;
		EXPECT_FALSE(writeModule(spoilt, refused, error)) << c.what;
		// The check comes before the first byte is written, so a refusal leaves no half module in
		// the output.
		EXPECT_EQ(refused.size(), 0u) << c.what;
	}
	// Cells of channels the tag does not have are not stored and not checked.
	song.tag = "M.K.";
	// M.K. has four channels, so channel 5 is outside the song and its impossible sample number 99
	// does no harm.
	song.patterns[0].cells[0][5].sample = 99;
	EXPECT_EQ(moduleProblem(song), "");
}

// Truncated, mutated and random input never crashes or reads outside a
// buffer (the sanitizer build checks), and whatever reads as a module is
// one the writer takes and that reads back the same.
TEST_F(ModuleFileTest, TruncatedAndRandomInputNeverCrashes) {
	// The fixed seed makes a failing round repeatable by its number.
	ByteDamage damage(20240611);
	std::vector<unsigned char> good = bytesOf(richModule());
	int readable = 0;
	for (int round = 0; round < 1500; round++) {
		std::vector<unsigned char> bytes;
		switch (round % 3) {
			case 0:
				bytes = cutTo(good, damage.below(good.size()));
				break;
			case 1:
				bytes = damage.flipped(good, 1 + (int)damage.below(12));
				// Mostly where the header and the first cells are.
				bytes = damage.flipped(bytes, 1 + (int)damage.below(6), 0, 1400);
				break;
			default:
				bytes = damage.noise(MOD_HEADER_SIZE + damage.below(4000));
				// Raw noise would be turned away at the header. A length of 1 to 128, order
				// entries of 0 to 2 and a known tag let it through to the cells and samples; three
				// patterns of four channels take 3 * 1024 bytes, which the noise can cover.
				bytes[SONG_LENGTH] = 1 + damage.below(128);
				for (int i = 0; i < MOD_ORDERS; i++) bytes[ORDER + i] = damage.below(3);
				for (int i = 0; i < 4; i++) bytes[1080 + i] = "M.K."[i];
				break;
		}
		ModSong song;
		std::string error;
		bool damaged = false;
		Outcome result = read(bytes, song, &error, &damaged);
		if (result == DAMAGED_MODULE) {
			EXPECT_TRUE(damaged);
			EXPECT_FALSE(error.empty());
		}
		if (result != READ_OK) continue;
		readable++;
		ByteWriter out;
		ASSERT_TRUE(writeModule(song, out, error)) << "round " << round << ": " << moduleProblem(song);
		ModSong again;
		ASSERT_EQ(read(out.bytes, again), READ_OK) << "round " << round;
		// Songs are compared and not bytes, because the reader may have corrected values: a volume
		// byte of 90 comes back as 64.
		EXPECT_TRUE(again == song) << "round " << round;
	}
	// Without this the test would also pass if the reader refused everything.
	EXPECT_GT(readable, 50);
}

}
