// The data tool on MENU.000 and quillbox.000: export, build back, refusals.

#include "menu/menufile.h"

#include "io/bytewriter.h"
#include "io/file.h"

#include "quillbox-data/output.h"
#include "quillbox-data/png.h"
#include "quillbox-data/tool.h"

#include "harness/harness.h"
#include "harness/toolrun.h"

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace {

ToolOutcome tool(std::vector<std::string> args) {
	return runDataTool(args);
}

// With the one directory as search path, the file cannot come from anywhere else. The check is an
// EXPECT so that the paths are cleared even after a failure; callers must test the pointer
// themselves.
std::unique_ptr<MenuData> load(const std::string& dir) {
	setSearchPaths({dir});
	ByteReader file = readDataFile("MENU.000");
	std::unique_ptr<MenuData> data = readMenuData(file);
	EXPECT_TRUE(data);
	clearSearchPaths();
	return data;
}

// Every palette uses a single colour part and the filled pictures vary in different directions, so
// that mixed-up parts are noticed. Since only six bits of the index count, each colour appears
// four times: entries 13, 77, 141 and 205 are the same.
std::unique_ptr<MenuData> sample() {
	std::unique_ptr<MenuData> data(new MenuData());
	data->nTitleSets = 2;
	for (int i = 0; i < 256; i++) {
		// Six-bit colours, widened as the files are read.
		int v = i & 63;
		data->titleSets[0].palette[i].r = data->titleSets[1].palette[i].g = (Uint8)(v * 4 + v / 16);
		data->menuPalette[i].b = data->episodePalette[i].r = (Uint8)(v * 4 + v / 16);
	}
	for (int i = 0; i < MENU_PICTURE_SIZE; i++) {
		// The row number, then the column (wrapping at 256), then a value that steps up every 1000
		// pixels and so changes in the middle of rows.
		data->titleSets[0].background[i] = (unsigned char)(i / 320);
		data->titleSets[1].highlight[i] = (unsigned char)(i % 320);
		data->difficulty[i] = (unsigned char)(i / 1000);
	}
	data->nEpisodes = 2;
	memset(data->episodes[1], 77, EPISODE_PICTURE_SIZE);
	return data;
}

TEST(MenuTool, ExportThenBuildGivesTheSameMenuAndLogo) {
	std::string dir = makeTempDir();
	std::unique_ptr<MenuData> data = sample();
	ByteWriter menu;
	std::string error;
	ASSERT_TRUE(writeMenuData(*data, menu, error)) << error;
	menu.save(dir + "/MENU.000");
	LogoData logo;
	for (int i = 0; i < LOGO_SIZE; i++) logo.pixels[i] = (unsigned char)(i % 29);
	ByteWriter logoFile;
	writeLogoData(logo, logoFile);
	logoFile.save(dir + "/QUILLBOX.000");

	ToolOutcome info = tool({"info", dir + "/MENU.000"});
	ASSERT_EQ(info.status, 0) << info.err;
	EXPECT_NE(info.out.find("Title sets: 2"), std::string::npos) << info.out;
	EXPECT_NE(info.out.find("Episode pictures: 2"), std::string::npos) << info.out;

	ToolOutcome exported = tool({"export", dir + "/MENU.000", dir + "/menu"});
	ASSERT_EQ(exported.status, 0) << exported.err;
	// The second title set is exported under the name "december".
	Image background = readPng(dir + "/menu/december-background.png");
	EXPECT_EQ(background.width, 320);
	EXPECT_EQ(background.height, 200);
	// The rebuilt files get their own directory, so reading them back cannot pick up the
	// originals.
	makeDirectories(dir + "/again");
	ToolOutcome built = tool({"build", dir + "/menu/info.json", dir + "/again/menu.000"});
	ASSERT_EQ(built.status, 0) << built.err;

	std::unique_ptr<MenuData> back = load(dir + "/again");
	ASSERT_TRUE(back);
	// Asserted, because the loops and the episode comparison below rely on two of each.
	ASSERT_EQ(back->nTitleSets, 2);
	ASSERT_EQ(back->nEpisodes, 2);
	for (int s = 0; s < 2; s++) {
		EXPECT_EQ(memcmp(back->titleSets[s].background, data->titleSets[s].background, MENU_PICTURE_SIZE), 0);
		EXPECT_EQ(memcmp(back->titleSets[s].highlight, data->titleSets[s].highlight, MENU_PICTURE_SIZE), 0);
		// Compares whole SDL_Color entries, so the fourth byte must match as well as the three
		// colours.
		EXPECT_EQ(memcmp(back->titleSets[s].palette, data->titleSets[s].palette, sizeof(SDL_Color) * 256), 0);
	}
	EXPECT_EQ(memcmp(back->difficulty, data->difficulty, MENU_PICTURE_SIZE), 0);
	EXPECT_EQ(memcmp(back->menuPalette, data->menuPalette, sizeof(SDL_Color) * 256), 0);
	EXPECT_EQ(memcmp(back->episodePalette, data->episodePalette, sizeof(SDL_Color) * 256), 0);
	EXPECT_EQ(memcmp(back->episodes, data->episodes, sizeof(data->episodes[0]) * 2), 0);
	// The same encoder, so the same bytes.
	EXPECT_EQ(readBytes(dir + "/again/menu.000"), menu.bytes);

	exported = tool({"export", dir + "/QUILLBOX.000", dir + "/logo"});
	ASSERT_EQ(exported.status, 0) << exported.err;
	built = tool({"build", dir + "/logo/info.json", dir + "/again/QUILLBOX.000"});
	ASSERT_EQ(built.status, 0) << built.err;
	// Compares the files themselves, so the logo's encoding must come out the same and not just
	// its pixels.
	EXPECT_EQ(readBytes(dir + "/again/QUILLBOX.000"), logoFile.bytes);
}

TEST(MenuTool, DamagedFilesAndUnfitPicturesAreRefusedByName) {
	std::string dir = makeTempDir();
	std::unique_ptr<MenuData> data = sample();
	ByteWriter menu;
	std::string error;
	ASSERT_TRUE(writeMenuData(*data, menu, error)) << error;
	// Only the first 3000 bytes, so the file ends before its data does.
	writeBytes(dir + "/MENU.000", std::vector<unsigned char>(menu.bytes.begin(), menu.bytes.begin() + 3000));
	ToolOutcome info = tool({"info", dir + "/MENU.000"});
	EXPECT_NE(info.status, 0);
	EXPECT_NE((info.err + info.out).find("damaged"), std::string::npos) << info.err;
	// The size says 4, but only two bytes follow.
	writeBytes(dir + "/QUILLBOX.000", {4, 0, 0x81, 28});
	info = tool({"info", dir + "/QUILLBOX.000"});
	EXPECT_NE(info.status, 0);

	// The whole file again, to export a good set of pictures. After this only episode-01.png is
	// replaced, so each build below is judged by that one picture. The numbering starts at 0,
	// which makes it episodes[1].
	menu.save(dir + "/MENU.000");
	ASSERT_EQ(tool({"export", dir + "/MENU.000", dir + "/menu"}).status, 0);
	// An episode picture of the wrong size, then one in colours the episode
	// palette does not have, then one whose palette is only re-ordered.
	Image small(100, 100);
	// The right palette, so that only the size (100 x 100 instead of 134 x 110) can be refused.
	small.setPalette(data->episodePalette);
	writePng(dir + "/menu/episode-01.png", small);
	ToolOutcome built = tool({"build", dir + "/menu/info.json", dir + "/out.000"});
	EXPECT_NE(built.status, 0);
	EXPECT_NE(built.err.find("episodes[1].picture"), std::string::npos) << built.err;
	Image recoloured(134, 110);
	recoloured.setPalette(data->episodePalette);
	// In hex this is 01 02 fa, as the message must show it. The sample gives the episode palette
	// shades of red only, so there is no entry to map this blue to.
	recoloured.palette[0] = {1, 2, 250, 0};
	writePng(dir + "/menu/episode-01.png", recoloured);
	built = tool({"build", dir + "/menu/info.json", dir + "/out.000"});
	EXPECT_NE(built.status, 0);
	EXPECT_NE(built.err.find("episodes[1].picture: colour 0 (#0102fa) is not in the file's palette"), std::string::npos)
		<< built.err;
	Image reordered(134, 110);
	// Entry i takes the colour of 255 - i, and the pixels are turned round in the same way: index
	// 77 becomes 178, whose entry holds the old colour 77. The picture looks the same, so the
	// build must find the indices by colour.
	for (int i = 0; i < 256; i++) reordered.palette[i] = data->episodePalette[255 - i];
	for (size_t i = 0; i < reordered.pixels.size(); i++) reordered.pixels[i] = (unsigned char)(255 - data->episodes[1][i]);
	writePng(dir + "/menu/episode-01.png", reordered);
	// A new directory, because the first one still holds the original MENU.000, which load could
	// find instead.
	std::string rebuiltDir = makeTempDir();
	built = tool({"build", dir + "/menu/info.json", rebuiltDir + "/menu.000"});
	ASSERT_EQ(built.status, 0) << built.err;
	std::unique_ptr<MenuData> rebuilt = load(rebuiltDir);
	ASSERT_TRUE(rebuilt);
	// The same colours in every pixel (an index of a repeated colour may be
	// its first one).
	int wrong = 0;
	for (int i = 0; i < EPISODE_PICTURE_SIZE; i++) {
		// Both indices go through the original palette: 13 in place of 77 is the same colour and
		// counts as right. The shift by 2 compares the six bits that the file stores.
		const SDL_Color& a = data->episodePalette[rebuilt->episodes[1][i]];
		const SDL_Color& b = data->episodePalette[data->episodes[1][i]];
		if (a.r >> 2 != b.r >> 2 || a.g >> 2 != b.g >> 2 || a.b >> 2 != b.b >> 2) wrong++;
	}
	// One check on the sum, so a bad mapping gives one message and not one for each of 14740
	// pixels.
	EXPECT_EQ(wrong, 0) << "not mapped back";
}

} // namespace
