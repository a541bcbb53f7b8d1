// The saved-game file: what it holds read back, every damaged form of it
// refused (and listed as damaged without keeping the other slots from
// loading), and an interrupted or failed save that loses nothing.

#include "records/savegame.h"
#include "records/saveslots.h"

#include "harness/harness.h"
#include "harness/scoped.h"
#include "harness/toolrun.h"
#include "util.h"

#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A save that the writer accepts, with different values in most fields so that a mix-up between
// two of them shows. The tests change one thing at a time from here, so it has to stay valid.
// ammo[1] and ammo[3] are left at their defaults, which are expected back as 0.
SavedGame sampleSave() {
	SavedGame save;
	copyString(save.levelFile, "LEVEL1.005", sizeof(save.levelFile));
	// The kind has to agree with the level's file name; encodeSave refuses a pair that does not
	// match.
	save.kind = SAVE_PRIMARY;
	save.difficulty = 2;
	save.checkX = 60;
	save.checkY = 55;
	save.lives = 7;
	save.score = 123456;
	save.ammo[0] = 15;
	// The largest count that can be saved; 65536 is refused further down.
	save.ammo[2] = 65535;
	save.ammoType = 2;
	save.fireSpeed = 3;
	save.bird = true;
	save.planetId = 4;
	save.savedAt = 1799000000;
	copyString(save.title, "LEVEL TWO", sizeof(save.title));
	copyString(save.planet, "ALPHA", sizeof(save.planet));
	return save;
}

std::vector<unsigned char> encoded(const SavedGame& save) {
	std::vector<unsigned char> bytes;
	// EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
	// If the save is refused, the caller gets an empty vector.
	EXPECT_TRUE(encodeSave(save, bytes));
	return bytes;
}

// The checksum made right again after a change to the bytes.
void resum(std::vector<unsigned char>& bytes) {
	// The checksum covers everything before the last four bytes and is stored in those four, low
	// byte first: 0x11223344 becomes 44 33 22 11. The vector must hold at least four bytes, or
	// size() - 4 wraps round.
	uLong crc = crc32(0, bytes.data(), (uInt)(bytes.size() - 4));
	for (int i = 0; i < 4; i++) bytes[bytes.size() - 4 + i] = (unsigned char)(crc >> (8 * i));
}

TEST(SaveFile, WhatIsSavedIsReadBack) {
	SavedGame save = sampleSave();
	std::vector<unsigned char> bytes = encoded(save);
	// Only a lower bound, as the texts in a save add to the fixed part.
	ASSERT_GE(bytes.size(), (size_t)SAVE_HEADER_SIZE + SAVE_FIXED_SIZE + SAVE_CRC_SIZE);
	// Eight letters, then the version, 1, with its low byte first. memcmp is needed because the
	// last byte compared is zero.
	EXPECT_EQ(0, memcmp(bytes.data(), "QBOXSAVE\1\0", 10));
	SavedGame read;
	ASSERT_EQ(decodeSave(bytes.data(), bytes.size(), read), SAVE_OK);
	EXPECT_STREQ(read.levelFile, "LEVEL1.005");
	EXPECT_EQ(read.kind, SAVE_PRIMARY);
	EXPECT_EQ(read.difficulty, 2);
	EXPECT_EQ(read.flags, 0);
	EXPECT_EQ(read.checkX, 60);
	EXPECT_EQ(read.checkY, 55);
	EXPECT_EQ(read.lives, 7);
	EXPECT_EQ(read.score, 123456);
	EXPECT_EQ(std::vector<int>(read.ammo, read.ammo + 4), std::vector<int>({15, 0, 65535, 0}));
	EXPECT_EQ(read.ammoType, 2);
	EXPECT_EQ(read.fireSpeed, 3);
	EXPECT_TRUE(read.bird);
	EXPECT_EQ(read.planetId, 4);
	EXPECT_EQ(read.savedAt, 1799000000);
	EXPECT_STREQ(read.title, "LEVEL TWO");
	EXPECT_STREQ(read.planet, "ALPHA");

	// The other kinds go by the name, and a negative score and no planet
	// come back as they were.
	save.score = -5;
	save.planetId = -1;
	save.ammoType = -1;
	copyString(save.levelFile, "castle1.nxl", sizeof(save.levelFile));
	// Changed together with the file name, since a .nxl name with the old kind would be refused.
	save.kind = SAVE_SECOND_FORMAT;
	bytes = encoded(save);
	ASSERT_EQ(decodeSave(bytes.data(), bytes.size(), read), SAVE_OK);
	EXPECT_EQ(read.kind, SAVE_SECOND_FORMAT);
	EXPECT_EQ(read.score, -5);
	EXPECT_EQ(read.planetId, -1);
	EXPECT_EQ(read.ammoType, -1);
}

TEST(SaveFile, TheWriterRefusesWhatTheReaderWould) {
	// Each case spoils one field. The lambdas capture nothing, so they can be held as plain
	// function pointers.
	struct Case {
			const char* what;
			void (*change)(SavedGame&);
	} cases[] = {
		{"a path", [](SavedGame& s) { copyString(s.levelFile, "../LEVEL0.000", sizeof(s.levelFile)); }},
		{"no level", [](SavedGame& s) { s.levelFile[0] = 0; }},
		{"a kind the name does not give", [](SavedGame& s) { s.kind = SAVE_BONUS_MAP; }},
		{"difficulty 4", [](SavedGame& s) { s.difficulty = 4; }},
		{"no lives", [](SavedGame& s) { s.lives = 0; }},
		{"100 lives", [](SavedGame& s) { s.lives = 100; }},
		{"ammunition past 65535", [](SavedGame& s) { s.ammo[1] = 65536; }},
		{"weapon 4", [](SavedGame& s) { s.ammoType = 4; }},
		{"a control byte in the title", [](SavedGame& s) { s.title[0] = '\n'; }},
	};
	for (const Case& c : cases) {
		// Every case starts from a fresh valid save, so its one change is the only possible reason
		// for the refusal.
		SavedGame save = sampleSave();
		c.change(save);
		std::vector<unsigned char> bytes;
		EXPECT_FALSE(encodeSave(save, bytes)) << c.what;
		// A refused save must leave no bytes behind that a caller could write to a file.
		EXPECT_TRUE(bytes.empty()) << c.what;
	}
}

TEST(SaveFile, EveryDamagedFormIsRefused) {
	const std::vector<unsigned char> good = encoded(sampleSave());
	SavedGame read;
	// Every length short of the whole file.
	for (size_t length = 0; length < good.size(); length++) {
		SaveStatus status = decodeSave(good.data(), length, read);
		EXPECT_TRUE(status == SAVE_SHORT) << length << ": " << saveStatusText(status);
	}
	struct Case {
			const char* what;
			std::vector<unsigned char> bytes;
			SaveStatus status;
	};
	std::vector<Case> cases;
	std::vector<unsigned char> bytes = good;
	bytes[0] = 'X';
	cases.push_back({"another magic", bytes, SAVE_FOREIGN});
	bytes = good;
	// The checksum is not made right here, yet the answer must be "newer" and not "bad sum". The
	// version therefore has to be judged before the checksum, and the same goes for version 0
	// below.
	bytes[8]++;
	cases.push_back({"the next version", bytes, SAVE_NEWER});
	bytes = good;
	bytes[8] = 0;
	cases.push_back({"version 0", bytes, SAVE_BAD_DATA});
	bytes = good;
	// One flipped bit with the checksum left alone, so the sum no longer fits.
	bytes[SAVE_HEADER_SIZE + 9] ^= 1;
	cases.push_back({"a changed score", bytes, SAVE_BAD_SUM});
	bytes = good;
	bytes.back() ^= 0x80;
	cases.push_back({"a changed checksum", bytes, SAVE_BAD_SUM});
	bytes = good;
	// Extra bytes at the end are refused too: the file has to be exactly as long as its contents
	// say.
	bytes.push_back(0);
	cases.push_back({"a byte more", bytes, SAVE_BAD_DATA});
	bytes = good;
	bytes[SAVE_HEADER_SIZE + 5] = 0;
	// With the sum made right the decoder gets as far as the values, so it is the check on lives
	// that has to refuse this one.
	resum(bytes);
	cases.push_back({"no lives, summed right", bytes, SAVE_BAD_DATA});
	bytes = good;
	bytes[SAVE_HEADER_SIZE + SAVE_FIXED_SIZE + 1] = '/';
	resum(bytes);
	cases.push_back({"a path for the level, summed right", bytes, SAVE_BAD_DATA});
	bytes = good;
	// These two header bytes hold the payload's length. At 65535 it runs past the end of the file,
	// which must be noticed before anything is read or summed there.
	bytes[10] = 0xFF;
	bytes[11] = 0xFF;
	cases.push_back({"a payload longer than the file", bytes, SAVE_SHORT});
	std::vector<unsigned char> noise;
	// A fixed seed gives the same noise on every run, so a failure can be repeated. The unsigned
	// arithmetic may wrap, and the bytes come from bits 16 to 23 because the low bits of such a
	// generator repeat quickly.
	unsigned int seed = 12345;
	for (int i = 0; i < 300; i++) {
		seed = seed * 1103515245 + 12345;
		noise.push_back((unsigned char)(seed >> 16));
	}
	cases.push_back({"random bytes", noise, SAVE_FOREIGN});
	std::vector<unsigned char> headerOnly(good.begin(), good.begin() + SAVE_HEADER_SIZE);
	cases.push_back({"a header alone", headerOnly, SAVE_SHORT});
	for (const Case& c : cases) {
		EXPECT_EQ(decodeSave(c.bytes.data(), c.bytes.size(), read), c.status) << c.what;
	}
}

// Points XDG_DATA_HOME into the test's own folder, so that the slots are read and written there
// and not among the user's real saves. The saves folder is not made here; the first storeSlot does
// that.
class SaveSlotsTest : public DataDirTest {
	protected:
		SaveSlots table;
		std::unique_ptr<ScopedEnv> data;
		std::string saves;
		void SetUp() override {
			// The base class goes first because dir is used right after it. TearDown goes the
			// other way round.
			DataDirTest::SetUp();
			data.reset(new ScopedEnv("XDG_DATA_HOME", (dir + "/data").c_str()));
			saves = dir + "/data/quillbox/saves/";
		}
		void TearDown() override {
			data.reset();
			DataDirTest::TearDown();
		}
		// Slot 0 is the automatic save, auto.sav; the others are numbered, so slot 3 is slot3.sav.
		std::string slotFile(int slot) { return saves + (slot ? "slot" + std::to_string(slot) : std::string("auto")) + ".sav"; }
};

TEST_F(SaveSlotsTest, LiveInTheUsersDataFolder) {
	char path[SAVE_MAX_PATH];
	ASSERT_TRUE(slotPath(3, path, sizeof(path)));
	EXPECT_EQ(std::string(path), saves + "slot3.sav");
	ASSERT_TRUE(slotPath(SAVE_AUTO_SLOT, path, sizeof(path)));
	EXPECT_EQ(std::string(path), saves + "auto.sav");
	// Slots run from 0 to 9, so 10 has no path.
	EXPECT_FALSE(slotPath(10, path, sizeof(path)));
	{
		// A relative XDG_DATA_HOME is ignored, and the path falls back to .local/share under HOME.
		ScopedEnv relative("XDG_DATA_HOME", "relative/place");
		ScopedEnv home("HOME", "/home/someone");
		ASSERT_TRUE(slotPath(1, path, sizeof(path)));
		EXPECT_STREQ(path, "/home/someone/.local/share/quillbox/saves/slot1.sav");
	}
	{
		ScopedEnv unset("XDG_DATA_HOME", NULL);
		ScopedEnv home("HOME", NULL);
		// With neither variable there is nowhere to save, and the call must say so instead of
		// making up a path.
		EXPECT_FALSE(slotPath(1, path, sizeof(path)));
	}
}

TEST_F(SaveSlotsTest, DamagedFilesAreListedAsDamagedAndTheOthersStillLoad) {
	// The saves folder does not exist yet, which must read as ten empty slots and not as an error.
	table.refreshSlots();
	for (int slot = 0; slot < SAVE_TABLE_SIZE; slot++) EXPECT_EQ(table.slotState(slot), SLOT_EMPTY) << slot;
	// The first save makes the folder.
	ASSERT_TRUE(table.storeSlot(5, sampleSave()));
	ASSERT_TRUE(table.storeSlot(SAVE_AUTO_SLOT, sampleSave()));
	std::vector<unsigned char> good = readBytes(slotFile(5));

	std::vector<unsigned char> newer = good;
	newer[8]++;
	std::vector<unsigned char> summed = good;
	// A changed byte in the contents with the old checksum, for the "wrong checksum" message
	// below.
	summed[20] ^= 4;
	writeBytes(slotFile(1), std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
	writeBytes(slotFile(2), newer);
	writeBytes(slotFile(3), summed);
	writeBytes(slotFile(4), std::vector<unsigned char>(5000, 'Q'));
	ASSERT_EQ(mkdir(slotFile(6).c_str(), 0755), 0);
	// A pipe in a slot's place must not block the list.
	ASSERT_EQ(mkfifo(slotFile(7).c_str(), 0644), 0);
	// A file of no length counts as damaged. Only a slot without a file, such as 9, is empty.
	writeBytes(slotFile(8), {});

	testing::internal::CaptureStderr();
	table.refreshSlots();
	std::string err = testing::internal::GetCapturedStderr();
	for (int slot : {1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(table.slotState(slot), SLOT_DAMAGED) << slot;
	EXPECT_EQ(table.slotState(5), SLOT_SAVED);
	EXPECT_EQ(table.slotState(SAVE_AUTO_SLOT), SLOT_SAVED);
	EXPECT_EQ(table.slotState(9), SLOT_EMPTY);
	EXPECT_EQ(table.slotSave(5).score, 123456);
	EXPECT_NE(err.find(slotFile(1) + ": cut short"), std::string::npos) << err;
	EXPECT_NE(err.find(slotFile(2) + ": made by a newer version"), std::string::npos) << err;
	EXPECT_NE(err.find(slotFile(3) + ": damaged (wrong checksum)"), std::string::npos) << err;
	// For the pipe only the path is checked, not the reason given.
	EXPECT_NE(err.find(slotFile(7)), std::string::npos) << err;

	// Nothing was written over a damaged slot by reading it.
	EXPECT_EQ(readBytes(slotFile(2)), newer);

	// Every length a save can be cut to is listed as damaged, beside a slot
	// that loads.
	testing::internal::CaptureStderr();
	for (size_t length = 0; length < good.size(); length++) {
		writeBytes(slotFile(1), std::vector<unsigned char>(good.begin(), good.begin() + length));
		table.refreshSlots();
		EXPECT_EQ(table.slotState(1), SLOT_DAMAGED) << length;
		EXPECT_EQ(table.slotState(5), SLOT_SAVED) << length;
	}
	// The messages are not wanted, but the capture has to be ended: Google Test allows one capture
	// of stderr at a time.
	testing::internal::GetCapturedStderr();
}

TEST_F(SaveSlotsTest, AnInterruptedOrFailedSaveLeavesThePreviousOneWhole) {
	ASSERT_TRUE(table.storeSlot(2, sampleSave()));
	std::vector<unsigned char> before = readBytes(slotFile(2));
	// A save that stopped before its rename: a part of the new file beside
	// the old one.
	SavedGame newer = sampleSave();
	newer.score = 999;
	std::vector<unsigned char> partial = encoded(newer);
	partial.resize(partial.size() / 3);
	// A leftover with a longer name than the slot's own file; the refresh must not take it for
	// slot 2.
	writeBytes(slotFile(2) + ".x1Y2z3", partial);
	table.refreshSlots();
	ASSERT_EQ(table.slotState(2), SLOT_SAVED);
	EXPECT_EQ(table.slotSave(2).score, 123456);
	EXPECT_EQ(readBytes(slotFile(2)), before);

	// A save that cannot be renamed into place (a folder is in the way)
	// says so and leaves no file of its own behind.
	ASSERT_EQ(mkdir(slotFile(3).c_str(), 0755), 0);
	testing::internal::CaptureStderr();
	EXPECT_FALSE(table.storeSlot(3, newer));
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("Could not save the game: " + slotFile(3)), std::string::npos) << err;
	// The .x1Y2z3 file is the one this test put there and slot3.sav is the folder. A further name
	// would be a leftover of the failed save.
	EXPECT_EQ(filesIn(saves), std::vector<std::string>({"slot2.sav", "slot2.sav.x1Y2z3", "slot3.sav"}));

	// A save that works replaces the old one whole.
	ASSERT_TRUE(table.storeSlot(2, newer));
	// Reads the slot again from the disk, so that the score checked is the one in the file and not
	// one kept in the table.
	table.refreshSlots();
	EXPECT_EQ(table.slotSave(2).score, 999);
}

TEST_F(SaveSlotsTest, AReplaysTableComesFromTheRecordingAndWritesNothing) {
	// One character for each slot, the automatic one first: s is saved, d is damaged and - is
	// empty. Slot 2 is thus the third character, d.
	table.replaySlots("s-d-------");
	EXPECT_EQ(table.slotState(SAVE_AUTO_SLOT), SLOT_SAVED);
	EXPECT_EQ(table.slotState(1), SLOT_EMPTY);
	EXPECT_EQ(table.slotState(2), SLOT_DAMAGED);
	// During a replay storing succeeds and marks the slot as saved, so the game goes on as it did
	// when recorded, but no file appears.
	EXPECT_TRUE(table.storeSlot(3, sampleSave()));
	EXPECT_EQ(table.slotState(3), SLOT_SAVED);
	EXPECT_NE(access(slotFile(3).c_str(), F_OK), 0);
	// One more than the number of slots, for the closing zero.
	char states[SAVE_TABLE_SIZE + 1];
	table.slotStates(states);
	EXPECT_STREQ(states, "s-ds------");
	// NULL ends the replay's table. The refresh then goes back to the disk, where slot 3 is still
	// empty because the store above wrote nothing.
	table.replaySlots(NULL);
	table.refreshSlots();
	EXPECT_EQ(table.slotState(3), SLOT_EMPTY);
}

} // namespace
