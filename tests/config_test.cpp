/*
 * Saves and loads the configuration in temporary folders and checks both the bytes on disk and the
 * values that come back. A ConfiguredState ties the test's controls, character and display choices
 * to saveConfig and loadConfig, while the volume is a global and the screen size is passed
 * separately. A fixed binary file of 251 bytes holds most values, and a text file beside it holds
 * the display choices and the remaining keys. The settings folder is remembered between calls, so
 * it must be forgotten whenever a test changes where it should be found.
 */
#include "config.h"

#include "clock.h"
#include "io/controls.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "settings.h"
#include "util.h"

#include "harness/harness.h"
#include "harness/smalldisk.h"
#include "harness/testruntime.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int filesInDir(const std::string& dir) {
	int count = 0;
	// A folder that cannot be opened counts as 0 files.
	if (DIR* handle = opendir(dir.c_str())) {
		while (dirent* entry = readdir(handle))
			if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) count++;
		closedir(handle);
	}
	return count;
}

// The configuration is read into and written from the test's own controls,
// character and display choices (the volume is the audio's). The search list is an
// empty folder, so it lives in the user's folder, here $XDG_CONFIG_HOME of a
// fresh temporary folder.
class ConfigTest : public RuntimeDirTest {
	protected:
		// The order of these members matters: they are built from top to bottom, and the controls
		// need the clock, the video its canvas, and the state the objects it refers to.
		FrameClock clock;
		Controls controls{clock};
		CharacterSettings character;
		Canvas canvas;
		Video video{canvas};
		DisplayChoices display;
		// Refers to the objects above rather than copying them, so a test changes the controls
		// directly and saveConfig sees it, and what loadConfig reads shows up in them.
		ConfiguredState state{controls, character, display, runtime.settingsFolder};
		std::string userDir;
		std::string savedConfigHome;
		void SetUp() override {
			RuntimeDirTest::SetUp();
			// A buffer of 33 bytes owned by the fixture, released in TearDown. Tests write into it
			// with that size.
			character.name = createEditableString("brio");
			soundsVolume = 25;
			// Kept as a string of its own, because the pointer from getenv need not survive the
			// setenv that follows.
			savedConfigHome = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
			userDir = makeTempDir();
			setenv("XDG_CONFIG_HOME", userDir.c_str(), 1);
			// Drops the remembered folder, so that the next save or load looks at the new
			// variable.
			runtime.settingsFolder.forgetSettingsDirectory();
		}
		void TearDown() override {
			setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
			runtime.settingsFolder.forgetSettingsDirectory();
			video.release();
			delete[] character.name;
			character.name = NULL;
			// The volume outlives the fixture, so it goes back to the value SetUp also uses.
			soundsVolume = 25;
			RuntimeDirTest::TearDown();
		}
		std::string config() { return userDir + "/quillbox/quillbox.cfg"; }
};

TEST_F(ConfigTest, EveryFieldSurvivesARoundTrip) {
	ASSERT_TRUE(video.create(320, 240));
	// The binary file holds just these ten keys. Their values are made up and all different, so a
	// shifted or swapped field is noticed.
	for (int i = 0; i < 10; i++) controls.setKey(i, 1000 + i);
	for (int i = 0; i < CTRL_COUNT; i++) {
		controls.setButton(i, 20 + i);
		// Every third control gets axis -1, which has to survive storing as well; the directions
		// alternate between 0 and 1.
		controls.setAxis(i, i % 3 ? i : -1, i % 2);
	}
	copyString(character.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 33);
	unsigned char colours[4] = {9, 10, 11, 12};
	memcpy(character.colours, colours, 4);
	soundsVolume = 77;
	ASSERT_TRUE(saveConfig(state, video.getWidth(), video.getHeight()));

	std::vector<unsigned char> stored = readBytes(config());
	// The last fields add up to this size: the name takes 32 bytes from 214, the colours 4 from
	// 246, and the volume the single byte at 250. Changing the layout moves the offsets used
	// throughout these tests.
	ASSERT_EQ(stored.size(), 251u);
	EXPECT_EQ(stored[0], 3);
	EXPECT_EQ(stored[5], 2);
	// A 32-character name fills its field with no terminator.
	EXPECT_EQ(std::string(stored.begin() + 214, stored.begin() + 246), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
	EXPECT_EQ(stored[246], 9);
	EXPECT_EQ(stored[250], 77);

	// Back to defaults, then read it again.
	controls = Controls(clock);
	// Each value is overwritten with something else before loading, so a match below can come only
	// from the file.
	copyString(character.name, "x", 33);
	memset(character.colours, 0, 4);
	soundsVolume = 0;
	int width = 0, height = 0;
	ASSERT_TRUE(loadConfig(state, &width, &height));
	EXPECT_EQ(width, 320);
	EXPECT_EQ(height, 240);
	for (int i = 0; i < 10; i++) EXPECT_EQ(controls.getKey(i), 1000 + i);
	// Keys of statistics, pause, yes and no are not stored.
	EXPECT_EQ(controls.getKey(CTRL_STATS), SDLK_F9);
	EXPECT_EQ(controls.getKey(CTRL_NO), SDLK_n);
	for (int i = 0; i < CTRL_COUNT; i++) {
		EXPECT_EQ(controls.getButton(i), 20 + i);
		EXPECT_EQ(controls.getAxis(i), i % 3 ? i : -1);
		EXPECT_EQ(controls.getAxisDirection(i), i % 2);
	}
	EXPECT_STREQ(character.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
	EXPECT_EQ(memcmp(character.colours, colours, 4), 0);
	EXPECT_EQ(soundsVolume, 77);
}

TEST_F(ConfigTest, ForeignShortAndMissingFilesMeanDefaults) {
	ASSERT_TRUE(saveConfig(state, video.getWidth(), video.getHeight()));
	std::vector<unsigned char> good = readBytes(config());
	// Differs from the 25 set before each load, so a volume taken from a refused file would show.
	good[250] = 50;

	struct Case {
			const char* what;
			std::vector<unsigned char> bytes;
			bool present;
	};
	// The first byte is the version, and only 3 is accepted, neither older nor newer. The short
	// file keeps its correct version but ends after 200 of 251 bytes.
	std::vector<unsigned char> version2 = good, version4 = good, shortFile(good.begin(), good.begin() + 200);
	version2[0] = 2;
	version4[0] = 4;
	Case cases[] = {
		{"missing", {}, false},
		{"version 2", version2, true},
		{"version 4", version4, true},
		{"short", shortFile, true},
		{"empty", {}, true},
	};
	for (const Case& c : cases) {
		// Removes the file of the case before, so that the missing case really has none; the empty
		// case does have a file, of no bytes.
		remove(config().c_str());
		if (c.present) writeBytes(config(), c.bytes);
		soundsVolume = 25;
		// Neither default, so 320 and 200 afterwards prove that loadConfig set the size even
		// though it failed.
		int width = 1, height = 1;
		testing::internal::CaptureStdout();
		EXPECT_FALSE(loadConfig(state, &width, &height)) << c.what;
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_NE(out.find("Valid configuration file not found.\n"), std::string::npos) << c.what;
		EXPECT_EQ(width, 320) << c.what;
		EXPECT_EQ(height, 200) << c.what;
		EXPECT_EQ(soundsVolume, 25) << c.what;
	}
}

TEST_F(ConfigTest, VolumeIsClampedToItsRange) {
	ASSERT_TRUE(saveConfig(state, video.getWidth(), video.getHeight()));
	std::vector<unsigned char> bytes = readBytes(config());
	struct {
			unsigned char stored;
			int read;
	} cases[] = {{100, 100}, {101, 100}, {127, 100}, {0, 0}, {128, 0}, {255, 0}};
	for (auto& c : cases) {
		bytes[250] = c.stored;
		writeBytes(config(), bytes);
		int width, height;
		ASSERT_TRUE(loadConfig(state, &width, &height));
		EXPECT_EQ(soundsVolume, c.read) << (int)c.stored;
	}
}

TEST_F(ConfigTest, AFailedWriteKeepsTheOldFile) {
	// The settings folder on a full disk.
	SMALL_DISK(disk, 16384);
	setenv("XDG_CONFIG_HOME", disk.path().c_str(), 1);
	runtime.settingsFolder.forgetSettingsDirectory();
	ASSERT_TRUE(saveConfig(state, video.getWidth(), video.getHeight()));
	// Hides the fixture's config(), which names the file in the usual temporary folder, not the
	// one on the small disk.
	std::string config = disk.path() + "/quillbox/quillbox.cfg";
	std::vector<unsigned char> before = readBytes(config);
	// The disk is filled only after the first save, so there is a good file to lose.
	disk.fillUp("filler");
	// Makes the new contents differ from the old, so the comparison below would notice even a
	// partly successful write.
	soundsVolume = 99;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	EXPECT_FALSE(saveConfig(state, video.getWidth(), video.getHeight()));
	testing::internal::GetCapturedStdout();
	EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not write configuration file"), std::string::npos);
	EXPECT_EQ(readBytes(config), before);
	// The two files are the configuration and the text settings beside it.
	EXPECT_EQ(filesInDir(disk.path() + "/quillbox"), 2) << "a temporary file was left behind";
}

TEST_F(ConfigTest, AScreenSizeTheDisplayCannotHoldFallsBack) {
	ASSERT_TRUE(saveConfig(state, video.getWidth(), video.getHeight()));
	std::vector<unsigned char> bytes = readBytes(config());
	const struct {
			int storedW, storedH;
			bool fits;
	} cases[] = {
		{320, 240, true},
		{320, 200, true},
		{160, 120, true},
		{65535, 65535, false},
		{321, 200, false},
		{320, 241, false},
		{0, 200, false},
		{320, 0, false},
	};
	for (const auto& c : cases) {
		// Width and height are stored low byte first: 320 is 0x0140, so 0x40 goes to byte 1 and
		// 0x01 to byte 2.
		bytes[1] = c.storedW & 0xFF;
		bytes[2] = c.storedW >> 8;
		bytes[3] = c.storedH & 0xFF;
		bytes[4] = c.storedH >> 8;
		bytes[250] = 60;
		writeBytes(config(), bytes);
		int width = 0, height = 0;
		testing::internal::CaptureStdout();
		// The rest of the file is still good and still used.
		EXPECT_TRUE(loadConfig(state, &width, &height)) << c.storedW << " x " << c.storedH;
		// loadConfig passes the stored size on as it is, and this call judges it. One bad side
		// replaces both: 320 x 241 becomes 320 x 200.
		fitScreenSize(&width, &height);
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(soundsVolume, 60);
		EXPECT_EQ(width, c.fits ? c.storedW : 320) << c.storedW << " x " << c.storedH;
		EXPECT_EQ(height, c.fits ? c.storedH : 200) << c.storedW << " x " << c.storedH;
		std::string line = "Screen size " + std::to_string(c.storedW) + " x " + std::to_string(c.storedH) +
			" does not fit the display; using 320 x 200\n";
		// The message must appear for sizes that do not fit and be absent for those that do.
		EXPECT_EQ(out.find(line) != std::string::npos, !c.fits) << out;
	}
}

TEST_F(ConfigTest, AFileInTheSearchListIsReadAndWrittenBackThere) {
	// Upper case, as an old disc holds it: found all the same, and kept.
	ASSERT_TRUE(saveConfig(state, video.getWidth(), video.getHeight()));
	std::vector<unsigned char> bytes = readBytes(config());
	// The copy in the user's folder still holds 25, so reading 42 shows that the file in the
	// search list comes first.
	bytes[250] = 42;
	writeBytes(dir + "/QUILLBOX.CFG", bytes);
	runtime.settingsFolder.forgetSettingsDirectory();
	int width, height;
	ASSERT_TRUE(loadConfig(state, &width, &height));
	EXPECT_EQ(soundsVolume, 42);
	EXPECT_EQ(std::string(runtime.settingsFolder.settingsDirectory()), dir + "/");
	soundsVolume = 43;
	// With the earlier copy gone, a file found there after the save could only have been written
	// by it.
	remove(config().c_str());
	ASSERT_TRUE(saveConfig(state, video.getWidth(), video.getHeight()));
	EXPECT_EQ(readBytes(dir + "/QUILLBOX.CFG")[250], 43);
	EXPECT_FALSE(std::ifstream(config()).good()) << "written to the user's folder too";
	EXPECT_TRUE(std::ifstream(dir + "/" SETTINGS_FILE).good());
}

// A NULL in the table means that the variable is unset. XDG_CONFIG_HOME counts only as an absolute
// path; otherwise .config under HOME is used, and with neither the result is an empty string.
TEST_F(ConfigTest, TheUserFolderFollowsTheDesktopVariables) {
	char folder[SETTINGS_MAX_PATH];
	struct Case {
			const char* configHome;
			const char* home;
			std::string expected;
	} cases[] = {
		{"/x/config", "/home/u", "/x/config/quillbox/"},
		{NULL, "/home/u", "/home/u/.config/quillbox/"},
		{"relative", "/home/u", "/home/u/.config/quillbox/"},
		{NULL, NULL, ""},
	};
	// The fixture restores only XDG_CONFIG_HOME, so this test has to put HOME back itself.
	std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
	for (const Case& c : cases) {
		if (c.configHome) setenv("XDG_CONFIG_HOME", c.configHome, 1);
		else unsetenv("XDG_CONFIG_HOME");
		if (c.home) setenv("HOME", c.home, 1);
		else unsetenv("HOME");
		userSettingsDirectory(folder, sizeof(folder));
		EXPECT_EQ(std::string(folder), c.expected) << (c.configHome ? c.configHome : "(unset)");
	}
	setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(ConfigTest, DisplayAndTheUnstoredKeysGoToTheSettingsFileBeside) {
	display.fullscreen = true;
	display.scale = 3;
	display.aspect = false;
	// These two keys have no place in the binary file. Both differ from their defaults, F9 and n.
	controls.setKey(CTRL_STATS, SDLK_F5);
	controls.setKey(CTRL_NO, SDLK_x);
	ASSERT_TRUE(saveConfig(state, video.getWidth(), video.getHeight()));
	// The binary file keeps its format: 251 bytes, no trace of the rest.
	EXPECT_EQ(readBytes(config()).size(), 251u);
	std::vector<unsigned char> text = readBytes(userDir + "/quillbox/" SETTINGS_FILE);
	std::string settings(text.begin(), text.end());
	EXPECT_NE(settings.find("display fullscreen\nscale 3\naspect off\nacceleration off\n"), std::string::npos) << settings;

	display.fullscreen = false;
	display.scale = 1;
	display.aspect = true;
	// Puts the default keys back, so F5 and x below must come from the text file. Assigning keeps
	// the same object, the one the state refers to.
	controls = Controls(clock);
	int width, height;
	ASSERT_TRUE(loadConfig(state, &width, &height));
	EXPECT_TRUE(display.fullscreen);
	EXPECT_EQ(display.scale, 3);
	EXPECT_FALSE(display.aspect);
	EXPECT_EQ(controls.getKey(CTRL_STATS), SDLK_F5);
	EXPECT_EQ(controls.getKey(CTRL_NO), SDLK_x);
	EXPECT_EQ(controls.getKey(CTRL_PAUSE), SDLK_p);

	// Hand-edited nonsense is skipped line by line.
	writeBytes(userDir + "/quillbox/" SETTINGS_FILE,
		std::vector<unsigned char>({'s', 'c', 'a', 'l', 'e', ' ', '9', '9', '\n', 'd', 'i', 's', 'p', 'l', 'a', 'y',
			' ', 'w', 'i', 'n', 'd', 'o', 'w', '\n', 'k', 'e', 'y', '-', 'y', 'e', 's', '\n'}));
	// The scale of 99 is refused and the key line has no value, yet the display line between them
	// is applied. A skipped line leaves the current value, so the scale stays at the 3 loaded
	// before and does not go back to a default.
	ASSERT_TRUE(loadConfig(state, &width, &height));
	EXPECT_FALSE(display.fullscreen);
	EXPECT_EQ(display.scale, 3);
	display.aspect = true;
}


} // namespace
