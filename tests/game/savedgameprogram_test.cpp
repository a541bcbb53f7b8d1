// Saved games through the whole program on the demo data: a game saved from
// the pause menu after the meadow's checkpoint, loaded from the command line
// and played on to the exit while recording; the recording replays to the
// same dump without the slot file.

#include "startup.h"

#include "clock.h"
#include "io/controls.h"
#include "records/savegame.h"
#include "records/saveslots.h"
#include "util.h"

#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/programrun.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string fileText(const std::string& path) {
	std::vector<unsigned char> bytes = readBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

const unsigned RIGHT = 1 << CTRL_RIGHT, JUMP = 1 << CTRL_JUMP, ENTER = 1 << CTRL_ENTER;

// The held controls of each frame: past the planet screen (its frames are
// the menus' 20 ms, the level's 10 ms), then right with a jump every 50
// frames, one long jump over the spikes, and a walk onto the checkpoint sign.
std::vector<unsigned> meadowRun(int frames) {
	std::vector<unsigned> masks;
	for (int f = 0; f < 220; f++) masks.push_back(f == 20 ? ENTER : 0);
	for (int f = 0; f < frames; f++) {
		if (f < 600) masks.push_back(f % 50 < 25 ? RIGHT | JUMP : RIGHT);
		else if (f < 650) masks.push_back(RIGHT | JUMP);
		else masks.push_back(RIGHT);
	}
	return masks;
}

// Live input that holds the controls of each frame.
void holdFrames(InputScript& script, const std::vector<unsigned>& masks) {
	static const int keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_SPACE, SDLK_LALT, SDLK_RCTRL,
		SDLK_RETURN};
	unsigned held = 0;
	for (unsigned mask : masks) {
		unsigned before = held;
		script.step([before, mask] {
			for (int c : {CTRL_RIGHT, CTRL_JUMP, CTRL_ENTER}) {
				unsigned bit = 1u << c;
				if ((before ^ mask) & bit) pushKey(keys[c], (mask & bit) != 0);
			}
		});
		held = mask;
	}
	script.step([held] {
		for (int c : {CTRL_RIGHT, CTRL_JUMP, CTRL_ENTER}) {
			if (held & (1u << c)) pushKey(keys[c], false);
		}
	});
}

// The first or the last line of a dump that holds `text`.
std::string lineWith(const std::string& dump, const std::string& text, bool last) {
	size_t at = last ? dump.rfind(text) : dump.find(text);
	if (at == std::string::npos) return "";
	size_t begin = dump.rfind('\n', at);
	begin = begin == std::string::npos ? 0 : begin + 1;
	return dump.substr(begin, dump.find('\n', at) - begin);
}

int fieldAfter(const std::string& line, const std::string& key) {
	size_t at = line.find("\"" + key + "\":");
	return at == std::string::npos ? -12345 : atoi(line.c_str() + at + key.size() + 3);
}

class SavedGameProgram : public ProgramTest {
	protected:
		std::string out, err;
		std::string savedData;
		bool dataSet = false;
		void SetUp() override {
			ProgramTest::SetUp();
			if (IsSkipped() || HasFatalFailure()) return;
			const char* data = getenv("XDG_DATA_HOME");
			savedData = data ? data : "";
			setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
			dataSet = true;
		}
		void TearDown() override {
			if (dataSet) {
				if (savedData.empty()) unsetenv("XDG_DATA_HOME");
				else setenv("XDG_DATA_HOME", savedData.c_str(), 1);
			}
			ProgramTest::TearDown();
		}
		int run(std::vector<std::string> options) {
			std::vector<std::string> args = {demoDataDir()};
			args.insert(args.end(), options.begin(), options.end());
			return runProgram(args, out, err);
		}
		std::string slot(int n) { return dir + "/data/quillbox/saves/" + (n ? "slot" + std::to_string(n) : "auto") + ".sav"; }
};

TEST_F(SavedGameProgram, SavedAfterTheCheckpointLoadedAndPlayedToTheExitReplaysWithoutTheSlot) {
	// Saved from the pause menu a little after the checkpoint.
	{
		InputScript script;
		holdFrames(script, meadowRun(800));
		script.frames(2).key(SDLK_ESCAPE).key(SDLK_DOWN).frames(14).key(SDLK_RETURN).frames(14).key(SDLK_RETURN).frames(14).key(SDLK_RETURN).frames(14).key(SDLK_ESCAPE).frames(5).quit();
		ASSERT_EQ(run({"--level=LEVEL0.000", "--difficulty=0", "--dump=live.jsonl"}), 0) << err;
	}
	std::string live = fileText("live.jsonl");
	std::string atSave = lineWith(live, "\"screen\":\"level\"", true);
	ASSERT_NE(atSave.find("\"checkpoint\":[60,"), std::string::npos) << atSave;
	SavedGame save;
	ASSERT_EQ(readSaveFile(slot(1).c_str(), save), SLOT_SAVED) << err;
	EXPECT_STREQ(save.levelFile, "LEVEL0.000");
	EXPECT_EQ(save.difficulty, 0);
	EXPECT_EQ(save.checkX, 60);
	EXPECT_EQ(save.flags, 0);
	EXPECT_EQ(save.lives, fieldAfter(atSave, "lives"));
	EXPECT_EQ(save.score, fieldAfter(atSave, "score"));
	EXPECT_GT(save.score, 0);
	EXPECT_EQ(save.ammoType, fieldAfter(atSave, "ammoType"));
	char ammo[64];
	snprintf(ammo, sizeof(ammo), "\"ammo\":[%d,%d,%d,%d]", save.ammo[0], save.ammo[1], save.ammo[2], save.ammo[3]);
	EXPECT_NE(atSave.find(ammo), std::string::npos) << atSave;
	EXPECT_NE(save.ammo[0] + save.ammo[1] + save.ammo[2] + save.ammo[3], 0);
	EXPECT_NE(atSave.find(save.bird ? "\"bird\":true" : "\"bird\":false"), std::string::npos) << atSave;
	// The level's start was saved automatically as it began.
	SavedGame automatic;
	ASSERT_EQ(readSaveFile(slot(0).c_str(), automatic), SLOT_SAVED);
	EXPECT_EQ(automatic.flags, SAVE_FLAG_FROM_START);
	EXPECT_EQ(automatic.score, 0);

	// Loaded, recorded and played on from the checkpoint to the exit.
	{
		InputScript script;
		std::vector<unsigned> masks;
		// Right with a jump every 40 frames, then a walk to the exit sign.
		for (int f = 0; f < 40; f++) masks.push_back(0);
		for (int f = 0; f < 1800; f++) masks.push_back(f < 620 && f % 40 < 20 ? RIGHT | JUMP : RIGHT);
		holdFrames(script, masks);
		script.quit();
		ASSERT_EQ(run({"--load=1", "--record=load.txt", "--dump=load.jsonl"}), 0) << err;
	}
	std::string loaded = fileText("load.jsonl");
	std::string first = lineWith(loaded, "\"screen\":\"level\"", false);
	ASSERT_FALSE(first.empty()) << loaded.substr(0, 2000);
	// The avatar stands at the checkpoint with what was saved; a fresh
	// energy bar as a retry has.
	EXPECT_EQ(fieldAfter(first, "x") / 1024 / 32, 60) << first;
	EXPECT_EQ(fieldAfter(first, "lives"), save.lives);
	EXPECT_EQ(fieldAfter(first, "score"), save.score);
	EXPECT_EQ(fieldAfter(first, "ammoType"), save.ammoType);
	EXPECT_NE(first.find(ammo), std::string::npos) << first;
	EXPECT_NE(first.find(save.bird ? "\"bird\":true" : "\"bird\":false"), std::string::npos) << first;
	EXPECT_EQ(fieldAfter(first, "energy"), 4);
	EXPECT_NE(loaded.find("\"result\":1,\"next\":\"LEVEL1.000\""), std::string::npos)
		<< loaded.substr(loaded.size() > 3000 ? loaded.size() - 3000 : 0);
	std::string recording = fileText("load.txt");
	EXPECT_EQ(recording.find("quillbox-replay 2\n"), 0u);
	EXPECT_NE(recording.find("\nsave 51424f58534156450100"), std::string::npos);

	// Without the slot file, on another machine as it were.
	ASSERT_EQ(unlink(slot(1).c_str()), 0);
	ASSERT_EQ(run({"--replay=load.txt", "--dump=replay.jsonl"}), 0) << err;
	EXPECT_EQ(fileText("replay.jsonl"), loaded);
	ASSERT_EQ(run({"--timedemo=load.txt", "--dump=timedemo.jsonl"}), 0) << err;
	EXPECT_EQ(fileText("timedemo.jsonl"), loaded);
	// A replay writes no saves of its own.
	EXPECT_NE(access(slot(1).c_str(), F_OK), 0);
}

// The pause menu's "load game" leaves the running game, once asked, for the
// saved one.
TEST_F(SavedGameProgram, ASaveChosenInThePauseMenuIsPlayedNext) {
	SavedGame save;
	copyString(save.levelFile, "LEVEL0.000", sizeof(save.levelFile));
	save.checkX = 60;
	save.checkY = 55;
	save.lives = 8;
	save.score = 4444;
	save.planetId = 1;
	save.savedAt = 100;
	std::vector<unsigned char> bytes;
	ASSERT_TRUE(encodeSave(save, bytes));
	ASSERT_EQ(system(("mkdir -p " + dir + "/data/quillbox/saves").c_str()), 0);
	writeBytes(slot(6), bytes);
	{
		InputScript script;
		script.frames(20).key(SDLK_RETURN).frames(220).key(SDLK_ESCAPE).key(SDLK_DOWN).frames(14).key(SDLK_DOWN).frames(14).key(SDLK_RETURN).frames(14);
		// The automatic save of the level's start is the newest: slot 6
		// comes second.
		script.key(SDLK_DOWN).key(SDLK_RETURN).frames(4).key(SDLK_y).frames(60).quit();
		ASSERT_EQ(run({"--level=LEVEL0.000", "--dump=pause.jsonl"}), 0) << err;
	}
	std::string dump = fileText("pause.jsonl");
	size_t second = dump.find("\"screen\":\"loading\"", dump.find("\"screen\":\"level\""));
	ASSERT_NE(second, std::string::npos) << dump.substr(dump.size() > 2000 ? dump.size() - 2000 : 0);
	std::string loaded = lineWith(dump.substr(second), "\"screen\":\"level\"", false);
	EXPECT_EQ(fieldAfter(loaded, "lives"), 8) << loaded;
	EXPECT_EQ(fieldAfter(loaded, "score"), 4444);
	EXPECT_EQ(fieldAfter(loaded, "x") / 1024 / 32, 60);
}

TEST_F(SavedGameProgram, LoadTakesASlotOrAFileAndSaysWhatIsWrong) {
	EXPECT_EQ(run({"--load=3"}), 1);
	EXPECT_NE(err.find("No saved game: " + slot(3)), std::string::npos) << err;

	writeBytes(dir + "/cut.sav", {'Q', 'B', 'O', 'X'});
	EXPECT_EQ(run({"--load=cut.sav"}), 1);
	EXPECT_NE(err.find("Damaged saved game: cut.sav: cut short"), std::string::npos) << err;

	// A save file anywhere, here the automatic save of the meadow's start
	// with more lives than a new game has.
	SavedGame save;
	copyString(save.levelFile, "LEVEL0.000", sizeof(save.levelFile));
	save.flags = SAVE_FLAG_FROM_START;
	save.lives = 8;
	save.score = 77;
	std::vector<unsigned char> bytes;
	ASSERT_TRUE(encodeSave(save, bytes));
	writeBytes(dir + "/mine.sav", bytes);
	{
		InputScript script;
		script.frames(240).quit();
		ASSERT_EQ(run({"--load=mine.sav", "--dump=mine.jsonl"}), 0) << err;
	}
	std::string dump = fileText("mine.jsonl");
	std::string first = lineWith(dump, "\"screen\":\"level\"", false);
	ASSERT_FALSE(first.empty()) << dump.substr(0, 1000);
	// From the level's start: no checkpoint was saved.
	EXPECT_EQ(fieldAfter(first, "x") / 1024 / 32, 3) << first;
	EXPECT_EQ(fieldAfter(first, "lives"), 8);
	EXPECT_EQ(fieldAfter(first, "score"), 77);
	// Its planet screen came first, as for a new game at this level.
	EXPECT_NE(dump.find("\"screen\":\"planet\""), std::string::npos);
}

} // namespace
