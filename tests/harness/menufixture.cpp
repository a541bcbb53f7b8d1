/*
 * Builds the menu test data in memory and saves it through the program's own writers, so code
 * under test reads real files. Pictures are flat or split at known columns and rows, so a single
 * pixel tells a test which picture was drawn. The fixture puts a font and a grey palette into the
 * shared screen runtime and takes the font out again afterwards.
 */
#include "harness/menufixture.h"

#include "harness/screenruntime.h"
#include "io/bytewriter.h"
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "menu/menufile.h"
#include "runtime.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

#include <memory>

Font* makeMenuTestFont(Video& video) {
	FontImages images;
	images.kind = FONT_FILE;
	images.lineHeight = 16;
	images.key = 0;
	for (int i = 0; i < 117; i++) {
		FontImage image;
		image.width = i ? 6 : 3;
		image.height = i ? 8 : 1;
		image.pixels.assign(image.width * image.height, i ? TEST_FONT_INK : 0);
		images.images.push_back(image);
	}
	return new Font(video, images);
}

void writeMenuFiles(const std::string& dir, int episodes) {
	std::unique_ptr<MenuData> data(new MenuData());
	MenuTitleSet& set = data->titleSets[0];
	for (int i = 0; i < 256; i++) {
		set.palette[i].r = set.palette[i].g = set.palette[i].b = (Uint8)i;
		data->menuPalette[i].r = (Uint8)i;
		data->episodePalette[i].g = (Uint8)i;
	}
	for (int y = 0; y < MENU_PICTURE_H; y++) {
		for (int x = 0; x < MENU_PICTURE_W; x++) {
			set.background[y * MENU_PICTURE_W + x] = (x < 80 && y >= 140) ? 0 : TEST_BACKGROUND;
			set.highlight[y * MENU_PICTURE_W + x] = TEST_HIGHLIGHT;
			// Adds 1 from column 160 on and 2 from row 100 on, so the pixel (200, 120) gets 100 +
			// 1 + 2 = 103.
			data->difficulty[y * MENU_PICTURE_W + x] = TEST_DIFFICULTY + (x >= 160) + 2 * (y >= 100);
		}
	}
	// (2 x 64 + 96 / 2 + 32 / 2) / 8 = 24.
	for (int i = 0; i < MAX_EPISODES; i++) {
		// Replaces the green ramp of the first loop at entries 200 + i, for MAX_EPISODES entries
		// however few pictures are written.
		data->episodePalette[TEST_EPISODE + i].r = 96;
		data->episodePalette[TEST_EPISODE + i].g = 64;
		data->episodePalette[TEST_EPISODE + i].b = 32;
	}
	data->nEpisodes = episodes;
	for (int i = 0; i < episodes; i++) memset(data->episodes[i], TEST_EPISODE + i, EPISODE_PICTURE_SIZE);

	ByteWriter menu;
	std::string problem;
	EXPECT_TRUE(writeMenuData(*data, menu, problem)) << problem;
	menu.save(dir + "/menu.000");

	LogoData logo;
	// The remainder is the pixel's column, so the split runs down every row.
	for (int i = 0; i < LOGO_SIZE; i++) logo.pixels[i] = (i % LOGO_W) < LOGO_W / 2 ? 28 : TEST_LOGO;
	ByteWriter logoFile;
	writeLogoData(logo, logoFile);
	logoFile.save(dir + "/quillbox.000");
}

void MenuScreenTest::SetUp() {
	ScreenDirTest::SetUp();
	Runtime& runtime = screenTestRuntime();
	runtime.fonts.fontmn2 = makeMenuTestFont(runtime.display.video);
	for (int i = 0; i < 256; i++) runtime.menuPalette[i].r = runtime.menuPalette[i].g = runtime.menuPalette[i].b = (Uint8)i;
}

void MenuScreenTest::TearDown() {
	// A reference, so that the NULL below reaches the shared runtime, which outlives this test and
	// would otherwise keep a dangling pointer.
	Font*& menuFont = screenTestRuntime().fonts.fontmn2;
	delete menuFont;
	menuFont = NULL;
	ScreenTest::TearDown();
}

void beginCapture() {
	testing::internal::CaptureStdout();
}

std::string endCapture() {
	std::string out = testing::internal::GetCapturedStdout();
	// The capture has ended by now, so this print reaches the real output.
	if (::testing::Test::HasFailure()) printf("%s", out.c_str());
	return out;
}
