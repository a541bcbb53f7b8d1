// The data tool's level formats on a small world: the full level map image,
// the tile sheet, the sprites and the panel icons are laid out as the export
// describes, and a short level file is reported as damaged.

#include "quillbox-data/png.h"
#include "quillbox-data/tool.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/toolrun.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

int tool(std::vector<std::string> args, std::string* error = NULL) {
	ToolOutcome outcome = runDataTool(args);
	if (error) *error = outcome.err;
	return outcome.status;
}

TEST(LevelFormats, MapImageDrawsEveryCellsTile) {
	std::string dir = makeTempDir();
	LevelWorld world(dir);
	world.level->setCell(0, 0, 1, 0, false);
	world.level->setCell(255, 63, 3, 5, true);
	world.level->setCell(100, 40, 2, 0, false);
	world.level->setCell(101, 40, 9, 0, false); // past the 4 tiles
	std::string name = world.write(0);

	std::string out = makeTempDir(), error;
	ASSERT_EQ(0, tool({"export", world.path(name), out}, &error)) << error;
	Image map = readPng(out + "/map.png");
	ASSERT_EQ(8192, map.width);
	ASSERT_EQ(2048, map.height);
	// Tile t is filled with colour 10 + t; tile 0 elsewhere.
	EXPECT_EQ(11, map.at(0, 0));
	EXPECT_EQ(11, map.at(31, 31));
	EXPECT_EQ(10, map.at(32, 0));
	EXPECT_EQ(13, map.at(255 * 32 + 31, 63 * 32 + 31));
	EXPECT_EQ(12, map.at(100 * 32 + 5, 40 * 32 + 7));
	EXPECT_EQ(127, map.at(101 * 32 + 5, 40 * 32 + 7));
	EXPECT_EQ(world.tiles.palette[12].r >> 2, map.palette[12].r >> 2);

	Image events = readPng(out + "/grid-events.png");
	EXPECT_EQ(0x85, events.at(255, 63));
	Image tiles = readPng(out + "/grid-tiles.png");
	EXPECT_EQ(2, tiles.at(100, 40));

	// A level cut short is damaged.
	std::vector<unsigned char> bytes = readBytes(world.path(name));
	bytes.resize(bytes.size() / 2);
	writeBytes(world.path(name), bytes);
	EXPECT_EQ(EXIT_BAD_DATA, tool({"info", world.path(name)}, &error));
	EXPECT_NE(std::string::npos, error.find("damaged level file")) << error;
}

TEST(LevelFormats, TilesSpritesAndPanelExport) {
	std::string dir = makeTempDir();
	LevelWorld world(dir);
	unsigned char icon[PANEL_ICON_W * PANEL_ICON_H];
	for (int i = 0; i < PANEL_ICON_W * PANEL_ICON_H; i++) icon[i] = (unsigned char)(i % 64);
	world.panel->setIcon(2, icon);
	world.write(0);

	std::string out = makeTempDir(), error;
	ASSERT_EQ(0, tool({"export", world.path("BLOCKS.005"), out + "/blocks"}, &error)) << error;
	Image tiles = readPng(out + "/blocks/tiles.png");
	EXPECT_EQ(32, tiles.width);
	EXPECT_EQ(4 * 32, tiles.height);
	EXPECT_EQ(13, tiles.at(0, 3 * 32));

	ASSERT_EQ(0, tool({"export", world.path("SPRITES.005"), out + "/sprites"}, &error)) << error;
	// Sprite 1 comes from MAINCHAR.000 beside the SPRITES file.
	Image sprite = readPng(out + "/sprites/sprite-001.png");
	EXPECT_EQ(4, sprite.width);
	EXPECT_EQ(2, sprite.height);
	EXPECT_EQ(21, sprite.at(3, 1));

	ASSERT_EQ(0, tool({"export", world.path("PANEL.000"), out + "/panel"}, &error)) << error;
	Image exported = readPng(out + "/panel/icon-2.png");
	ASSERT_EQ(64, exported.width);
	ASSERT_EQ(27, exported.height);
	EXPECT_EQ(0, memcmp(icon, exported.pixels.data(), sizeof(icon)));
	EXPECT_EQ(320, readPng(out + "/panel/panel.png").width);
}

} // namespace
