/*
 * Builds made-up menu and logo data, encodes it with the writers, stores the bytes in a test
 * directory and reads them back as data files. Whole files must give equal data, while cut or
 * altered ones must end in a reported failure or in data within its limits. sampleData and
 * expectSame serve the round trips, and MenuFileTest's encode and read carry the bytes to disk and
 * back. The last fixture goes one level up and loads the real main menu from files that are
 * missing, damaged or complete.
 */
#include "menu/menufile.h"

#include "game/gamestart.h"
#include "io/bytewriter.h"
#include "io/file.h"
#include "menu/mainmenu.h"
#include "runtime.h"
#include "types.h"

#include "harness/damage.h"
#include "harness/harness.h"
#include "harness/menuruntime.h"

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pictures with runs and detail, different for every seed.
void pattern(unsigned char* pixels, int size, int seed) {
	// Gives runs of up to 37 equal bytes, broken by a single different one at multiples of 97.
	// With seed 3, pixels 1 to 36 are 0, 37 to 73 are 3, and pixel 97 is 97. An encoder thus meets
	// both long runs and lone values.
	for (int i = 0; i < size; i++) pixels[i] = (unsigned char)((i % 97 == 0 ? i : (i / 37) * seed) & 0xFF);
}

void palette(SDL_Color* colours, int seed) {
	for (int i = 0; i < 256; i++) {
		// Values as the files store them: six bits, widened.
		int r = (i + seed) & 63, g = (i * 3 + seed) & 63, b = (i * 7) & 63;
		// Widening repeats the top two bits at the bottom: 25 becomes 100 + 1 = 101 and 63 becomes
		// 252 + 3 = 255. Such a value survives being stored in six bits, so the palettes can be
		// compared exactly.
		colours[i].r = (Uint8)(r * 4 + r / 16);
		colours[i].g = (Uint8)(g * 4 + g / 16);
		colours[i].b = (Uint8)(b * 4 + b / 16);
		colours[i].unused = 0;
	}
}

// Each picture and palette gets a seed of its own among its kind, so blocks read in the wrong
// order or into the wrong set show up as differences. The counts are not checked here, so callers
// must stay within the arrays of MenuData.
std::unique_ptr<MenuData> sampleData(int titleSets, int episodes) {
	std::unique_ptr<MenuData> data(new MenuData());
	data->nTitleSets = titleSets;
	for (int i = 0; i < titleSets; i++) {
		palette(data->titleSets[i].palette, 10 + i);
		pattern(data->titleSets[i].background, MENU_PICTURE_SIZE, 3 + i);
		pattern(data->titleSets[i].highlight, MENU_PICTURE_SIZE, 5 + i);
	}
	palette(data->menuPalette, 20);
	pattern(data->difficulty, MENU_PICTURE_SIZE, 7);
	palette(data->episodePalette, 30);
	data->nEpisodes = episodes;
	for (int i = 0; i < episodes; i++) pattern(data->episodes[i], EPISODE_PICTURE_SIZE, 11 + i);
	return data;
}

// Only the three colour parts count; the unused byte is left out.
bool samePalette(const SDL_Color* a, const SDL_Color* b) {
	for (int i = 0; i < 256; i++) {
		if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
	}
	return true;
}

// The counts are asserted because the loops index both sides by them. A failed ASSERT leaves only
// this function, and the calling test runs on.
void expectSame(const MenuData& a, const MenuData& b) {
	ASSERT_EQ(a.nTitleSets, b.nTitleSets);
	for (int i = 0; i < a.nTitleSets; i++) {
		EXPECT_TRUE(samePalette(a.titleSets[i].palette, b.titleSets[i].palette)) << "title set " << i;
		EXPECT_EQ(memcmp(a.titleSets[i].background, b.titleSets[i].background, MENU_PICTURE_SIZE), 0) << i;
		EXPECT_EQ(memcmp(a.titleSets[i].highlight, b.titleSets[i].highlight, MENU_PICTURE_SIZE), 0) << i;
	}
	EXPECT_TRUE(samePalette(a.menuPalette, b.menuPalette));
	EXPECT_EQ(memcmp(a.difficulty, b.difficulty, MENU_PICTURE_SIZE), 0);
	EXPECT_TRUE(samePalette(a.episodePalette, b.episodePalette));
	ASSERT_EQ(a.nEpisodes, b.nEpisodes);
	for (int i = 0; i < a.nEpisodes; i++) EXPECT_EQ(memcmp(a.episodes[i], b.episodes[i], EPISODE_PICTURE_SIZE), 0) << i;
}

class MenuFileTest : public DataDirTest {
	protected:
		// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
		// failure it still returns whatever bytes were written.
		std::vector<unsigned char> encode(const MenuData& data) {
			ByteWriter out;
			std::string error;
			EXPECT_TRUE(writeMenuData(data, out, error)) << error;
			return out.bytes;
		}
		// Stored in lower case but asked for in upper case, so the lookup must find the file
		// despite the difference.
		int read(const std::vector<unsigned char>& bytes, std::unique_ptr<MenuData>& data) {
			writeBytes(dir + "/menu.000", bytes);
			ByteReader file = readDataFile("MENU.000");
			data = readMenuData(file);
			// As the main menu reports it.
			return data ? 0 : file.damaged();
		}
};

TEST_F(MenuFileTest, RoundTripsOneAndTwoTitleSets) {
	for (int sets = 1; sets <= 2; sets++) {
		// No episodes, some, and as many as the format takes.
		for (int episodes : {0, 3, MAX_EPISODES}) {
			std::unique_ptr<MenuData> data = sampleData(sets, episodes);
			std::vector<unsigned char> bytes = encode(*data);
			// The file size alone tells whether there is a December set.
			if (sets == 2) EXPECT_GT(bytes.size(), (size_t)MENU_SECOND_SET_SIZE);
			else EXPECT_LE(bytes.size(), (size_t)MENU_SECOND_SET_SIZE);

			std::unique_ptr<MenuData> back;
			ASSERT_EQ(read(bytes, back), 0) << sets << " sets, " << episodes << " episodes";
			expectSame(*data, *back);
		}
	}
}

// Compares addresses, so the function has to return the set inside the data and not a copy.
TEST_F(MenuFileTest, DecemberUsesTheSecondSetOnlyWhenThereIsOne) {
	std::unique_ptr<MenuData> two = sampleData(2, 1), one = sampleData(1, 1);
	EXPECT_EQ(&chooseTitleSet(*two, true), &two->titleSets[1]);
	EXPECT_EQ(&chooseTitleSet(*two, false), &two->titleSets[0]);
	EXPECT_EQ(&chooseTitleSet(*one, true), &one->titleSets[0]);
}

TEST_F(MenuFileTest, WriterRefusesWhatTheFormatCannotHold) {
	// Detailed pictures do not compress: one title set would read as two.
	std::unique_ptr<MenuData> data = sampleData(1, MAX_EPISODES);
	unsigned int seed = 1;
	auto noise = [&](unsigned char* pixels, int size) {
		// The top byte of the state is used because the low bits of such a generator repeat
		// quickly. Unsigned overflow wraps by definition, and the fixed seed gives the same noise
		// in every run.
		for (int i = 0; i < size; i++) pixels[i] = (unsigned char)((seed = seed * 1103515245 + 12345) >> 24);
	};
	noise(data->titleSets[0].background, MENU_PICTURE_SIZE);
	noise(data->titleSets[0].highlight, MENU_PICTURE_SIZE);
	noise(data->difficulty, MENU_PICTURE_SIZE);
	ByteWriter out;
	std::string error;
	EXPECT_FALSE(writeMenuData(*data, out, error));

	// Fresh, compressible data, so that from here on the only thing wrong is a count. The episode
	// count is put back to 1 before the title sets are tried.
	data = sampleData(1, 1);
	data->nEpisodes = MAX_EPISODES + 1;
	EXPECT_FALSE(writeMenuData(*data, out, error));
	data->nEpisodes = 1;
	data->nTitleSets = 3;
	EXPECT_FALSE(writeMenuData(*data, out, error));
}

TEST_F(MenuFileTest, CutOrBrokenFilesFailAsDamaged) {
	std::unique_ptr<MenuData> data = sampleData(1, 2);
	std::vector<unsigned char> bytes = encode(*data);

	// Where the blocks start: palette, background, highlight, palette, difficulty, palette, episodes.
	std::vector<size_t> blocks;
	// Each block is a two-byte size, low byte first, and then that many bytes: a size of 2 puts
	// the next block 4 bytes on. One title set and two episodes make 6 + 2 = 8 blocks.
	for (size_t at = 0; at < bytes.size(); at += 2 + (bytes[at] | bytes[at + 1] << 8)) blocks.push_back(at);
	ASSERT_EQ(blocks.size(), 8u);

	std::vector<std::vector<unsigned char>> broken;
	// In order: an empty file, half a size field, a cut inside the background, a size with no data
	// after it (difficulty), and a file short of its last byte.
	for (size_t cut : {(size_t)0, (size_t)1, blocks[1] + 100, blocks[4] + 2, bytes.size() - 1}) {
		broken.push_back(cutTo(bytes, cut));
	}
	// A block size pointing past the end of the file.
	std::vector<unsigned char> oversized = bytes;
	oversized[blocks[2]] = 0xFF;
	oversized[blocks[2] + 1] = 0xFF;
	broken.push_back(oversized);
	// An episode block whose codes end before its picture is complete.
	std::vector<unsigned char> shortEpisode(bytes.begin(), bytes.begin() + blocks[7]);
	// The size of 2 matches the two bytes that follow, so the failure has to come from the
	// unfinished picture and not from the end of the file.
	shortEpisode.insert(shortEpisode.end(), {2, 0, 0x85, 7});
	broken.push_back(shortEpisode);

	for (size_t i = 0; i < broken.size(); i++) {
		std::unique_ptr<MenuData> back;
		testing::internal::CaptureStdout();
		int result = read(broken[i], back);
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(result, ERR_FILE) << "case " << i;
		EXPECT_NE(out.find("Damaged file: " + dir + "/menu.000"), std::string::npos) << "case " << i << ": " << out;
	}
}

// Success is allowed too, since a changed byte may only alter a pixel or a colour. What must hold
// is that the result and the pointer agree and that the episode count stays within its limit.
TEST_F(MenuFileTest, DamagedBytesAnywhereNeverBreakTheReader) {
	std::unique_ptr<MenuData> data = sampleData(1, 3);
	std::vector<unsigned char> bytes = encode(*data);
	unsigned int seed = 7;
	for (int round = 0; round < 60; round++) {
		std::vector<unsigned char> broken = bytes;
		for (int k = 0; k < 4; k++) {
			// The seed runs on through all rounds, so each one damages other places, yet a failing
			// round comes back in the next run.
			seed = seed * 1103515245 + 12345;
			broken[(seed >> 8) % broken.size()] = (unsigned char)(seed >> 24);
		}
		std::unique_ptr<MenuData> back;
		testing::internal::CaptureStdout();
		int result = read(broken, back);
		testing::internal::GetCapturedStdout();
		EXPECT_TRUE(result == 0 || result == ERR_FILE) << result;
		EXPECT_EQ(result == 0, back != nullptr);
		if (back) {
			EXPECT_LE(back->nEpisodes, MAX_EPISODES);
		}
	}
}

TEST_F(MenuFileTest, LogoRoundTripsAndFailsWhenCut) {
	LogoData logo;
	pattern(logo.pixels, LOGO_SIZE, 9);
	ByteWriter out;
	writeLogoData(logo, out);
	writeBytes(dir + "/quillbox.000", out.bytes);
	{
		// The block ends this reader before the same file is written again, shorter.
		ByteReader file = readDataFile("quillbox.000");
		std::optional<LogoData> back = readLogoData(file);
		ASSERT_TRUE(back);
		EXPECT_EQ(memcmp(logo.pixels, back->pixels, LOGO_SIZE), 0);
	}

	writeBytes(dir + "/quillbox.000", std::vector<unsigned char>(out.bytes.begin(), out.bytes.end() - 3));
	ByteReader file = readDataFile("quillbox.000");
	EXPECT_FALSE(readLogoData(file));
}

class MainMenuFiles : public MenuRuntimeTest {
	protected:
		int constructMainMenu() {
			// The starter outlives the menu built from it: the temporary menu is gone at the end
			// of the return statement, before the local variables.
			SessionStarter starter(runtime);
			return MainMenu::load(runtime, starter) ? 0 : ERR_FILE;
		}
};

// The files are added one at a time, so each failing step after the first has a single cause. The
// logo stays good when the menu data is cut at the end.
TEST_F(MainMenuFiles, MissingOrDamagedFilesLoadNothing) {
	std::unique_ptr<MenuData> data = sampleData(1, 1);
	ByteWriter menu, logo;
	std::string error;
	ASSERT_TRUE(writeMenuData(*data, menu, error)) << error;
	LogoData logoData;
	memset(logoData.pixels, 28, LOGO_SIZE);
	writeLogoData(logoData, logo);

	EXPECT_EQ(constructMainMenu(), ERR_FILE); // neither file
	menu.save(dir + "/menu.000");
	EXPECT_EQ(constructMainMenu(), ERR_FILE); // no logo
	// The size says 5, but only one byte follows.
	writeBytes(dir + "/quillbox.000", {5, 0, 0x81});
	EXPECT_EQ(constructMainMenu(), ERR_FILE); // damaged logo
	logo.save(dir + "/quillbox.000");
	EXPECT_EQ(constructMainMenu(), 0);
	writeBytes(dir + "/menu.000", std::vector<unsigned char>(menu.bytes.begin(), menu.bytes.begin() + 5000));
	EXPECT_EQ(constructMainMenu(), ERR_FILE); // damaged menu data
}

} // namespace
