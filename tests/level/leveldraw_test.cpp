// Drawing a level's frame: the camera clamp, the sky, the tile layers, the
// water surface, the panel's numbers and the energy bar.

#include "level/levelplayfixture.h"

#include "level/tilesetfile.h"

#include <string.h>

namespace {

class LevelDrawTest : public LevelPlayTest {
	protected:
		// Tile 0, in every empty cell, is transparent; the water lies far
		// below the top of the level.
		void SetUp() override {
			LevelPlayTest::SetUp();
			memset(world->tiles.pixels.data(), TILE_KEY, TILE_BYTES);
			world->level->waterLevel = 1500;
		}
		// Frames of 16 ms with the avatar put at a grid cell. Two: the first
		// frame's view has had no time to follow a moving avatar.
		void showAt(unsigned char column, unsigned char row) {
			play->respawnAvatar(local(), column, row);
			play->beginPlay();
			ASSERT_FALSE(frame(16));
			ASSERT_FALSE(frame(16));
		}
};

TEST_F(LevelDrawTest, ViewIsClampedToTheLevel) {
	struct Case {
			unsigned char column, row;
			int viewX, viewY; // pixels
	} cases[] = {
		{0, 0, 0, 0},
		{20, 30, 20 * 32 + 8 - 160, 30 * 32 - 24 - 167 / 2},
		{255, 63, 8192 - 320, 2048 - 167},
		{255, 0, 8192 - 320, 0},
	};
	ASSERT_TRUE(load());
	for (const Case& c : cases) {
		showAt(c.column, c.row);
		// The avatar has fallen a little during the frames' steps: away from
		// the level's edges the view follows it exactly.
		fixed fallen = play->getAvatar(local())->getY() - ITOF(c.row * 32);
		bool inside = c.viewY > 0 && c.viewY < 2048 - 167;
		EXPECT_EQ(ITOF(c.viewX), play->viewX) << (int)c.column << "," << (int)c.row;
		EXPECT_EQ(ITOF(c.viewY) + (inside ? fallen : 0), play->viewY) << (int)c.column << "," << (int)c.row;
		EXPECT_EQ(167, play->viewH);
	}
}

TEST_F(LevelDrawTest, CanvasWiderThanTheLevelOrTooLowForThePanel) {
	ASSERT_TRUE(load());
	Canvas& screen = play->getRuntime().display.canvas;
	int width = screen.width, height = screen.height;
	// The lower bound wins: never a negative camera.
	screen.width = 9000;
	showAt(100, 10);
	EXPECT_EQ(0, play->viewX);
	screen.width = width;
	// No room for the panel: the view keeps one row.
	screen.height = 20;
	showAt(100, 10);
	EXPECT_EQ(1, play->viewH);
	screen.height = height;
}

TEST_F(LevelDrawTest, SkyBandsAndOrb) {
	world->level->effectType = 2;
	world->level->skyOrb = 3;
	ASSERT_TRUE(load());
	ASSERT_TRUE(play->sky);
	showAt(0, 0);
	// (200 - 34) / 100 + 1 = 2 rows per band, colours from 156 down the view.
	EXPECT_EQ(156, pixelAt(5, 0));
	EXPECT_EQ(156, pixelAt(5, 1));
	EXPECT_EQ(157, pixelAt(5, 2));
	EXPECT_EQ(156 + 83, pixelAt(5, 166));
	// The orb, tile 3, at (320 * 4 / 5, 167 * 3 / 25).
	EXPECT_EQ(13, pixelAt(256, 20));
	EXPECT_EQ(13, pixelAt(256 + 31, 20 + 31));
	EXPECT_EQ(156 + 9, pixelAt(255, 19));
}

TEST_F(LevelDrawTest, NoSkyClearsTo127) {
	ASSERT_TRUE(load());
	fillCanvas(0);
	showAt(0, 0);
	EXPECT_EQ(127, pixelAt(100, 100));
	EXPECT_EQ(127, pixelAt(319, 166));
}

// Tile 1 is opaque; tile 2 is transparent in its left half.
static void halfTransparentTile(TileSetFile& tiles) {
	for (int y = 0; y < 32; y++) memset(tiles.pixels.data() + 2 * TILE_BYTES + y * 32, TILE_KEY, 16);
}

TEST_F(LevelDrawTest, TileLayersBgSquaresAndForegroundCells) {
	halfTransparentTile(world->tiles);
	LevelFile& file = *world->level;
	file.setCell(0, 0, 1, 0, true);   // opaque over a square
	file.setCell(1, 0, 2, 0, true);   // square shows through
	file.setCell(2, 0, 2, 0, false);  // background shows through
	file.setCell(3, 0, 2, 124, true); // foreground over a square
	file.setCell(4, 0, 1, 125, false);
	file.setCell(5, 0, 0, 123, false); // animated: tile 1, then tile 3
	file.eventSet[123][E_MULTIPURPOSE] = 1;
	file.eventSet[123][E_YAXIS] = 3;
	file.setCell(6, 0, 3, 40, false); // behaviour 38: foreground
	file.eventSet[40][E_BEHAVIOUR] = 38;
	file.setCell(7, 0, 200, 0, true); // a tile the set does not have
	ASSERT_TRUE(load());
	showAt(0, 0);
	EXPECT_EQ(11, pixelAt(5, 5));
	EXPECT_EQ(31, pixelAt(32 + 5, 5));
	EXPECT_EQ(12, pixelAt(32 + 20, 5));
	EXPECT_EQ(127, pixelAt(64 + 5, 5));
	EXPECT_EQ(12, pixelAt(64 + 20, 5));
	EXPECT_EQ(31, pixelAt(96 + 5, 5));
	EXPECT_EQ(12, pixelAt(96 + 20, 5));
	EXPECT_EQ(11, pixelAt(128 + 5, 5));
	EXPECT_EQ(31, pixelAt(224 + 5, 5));

	// The background pass leaves foreground cells alone; the foreground pass
	// draws only them and the animated tile.
	fillCanvas(0);
	play->drawBackgroundTiles();
	EXPECT_EQ(31, pixelAt(96 + 20, 5));
	EXPECT_EQ(0, pixelAt(128 + 5, 5));
	EXPECT_EQ(0, pixelAt(160 + 5, 5)); // the cell's own tile 0
	EXPECT_EQ(0, pixelAt(192 + 5, 5));
	fillCanvas(0);
	play->ticks = 64;
	play->drawForegroundTiles();
	EXPECT_EQ(0, pixelAt(5, 5));
	EXPECT_EQ(12, pixelAt(96 + 20, 5));
	EXPECT_EQ(11, pixelAt(128 + 5, 5));
	EXPECT_EQ(13, pixelAt(160 + 5, 5));
	EXPECT_EQ(13, pixelAt(192 + 5, 5));
	play->ticks = 128;
	play->drawForegroundTiles();
	EXPECT_EQ(11, pixelAt(160 + 5, 5));
}

TEST_F(LevelDrawTest, TilesAtTheFarCornerStayInsideTheGrid) {
	// The last column and row are drawn; nothing past them.
	world->level->setCell(255, 63, 2, 0, false);
	world->level->setCell(254, 62, 1, 0, false);
	ASSERT_TRUE(load());
	showAt(255, 63);
	EXPECT_EQ(12, pixelAt(319, 166));
	EXPECT_EQ(11, pixelAt(319 - 32, 166 - 32));
	EXPECT_EQ(127, pixelAt(319 - 64, 166));
}

TEST_F(LevelDrawTest, WaterLines) {
	ASSERT_TRUE(load());
	struct Case {
			int surface; // pixels below the top of the view
			std::vector<int> rows;
	} cases[] = {
		{100, {100, 101, 103, 106, 110}},
		{-5, {1, 5}},
		{160, {160, 161, 163, 166}},
		// Far below: nothing, not a wrapped line at 65586 - 65536 = 50.
		{65586, {}},
		{-65536 + 50, {}},
	};
	for (const Case& c : cases) {
		showAt(0, 0);
		play->waterLevel = play->viewY + ITOF(c.surface);
		play->draw();
		std::vector<int> rows;
		for (int y = 0; y < 200; y++)
			if (pixelAt(300, y) == 24) rows.push_back(y);
		EXPECT_EQ(c.rows, rows) << c.surface;
	}
}

TEST_F(LevelDrawTest, PanelNumbers) {
	struct Case {
			int world, shown;
	} worlds[] = {{7, 2}, {51, 2}, {45, 45}, {0, 1}, {41, 3}, {50, 1}, {52, 3}, {53, 53}};
	for (const Case& c : worlds) EXPECT_EQ(c.shown, panelWorld(c.world)) << c.world;

	ASSERT_TRUE(load());
	local()->addScore(1234);
	play->beginPlay();
	// 2 min 35.7 s left.
	play->endTime = 32 + 155700;
	ASSERT_FALSE(frame(16));
	int top = 200 - 27, bottom = 200 - 13;
	EXPECT_EQ("1234", numberAt(84, top));
	EXPECT_EQ("2", numberAt(116, top));
	EXPECT_EQ("35", numberAt(136, top));
	EXPECT_EQ("7", numberAt(148, top));
	EXPECT_EQ("3", numberAt(124, bottom));
	EXPECT_EQ("3", numberAt(184, bottom)); // world 5
	EXPECT_EQ("1", numberAt(196, bottom));
	// The basic gun's infinity sign.
	EXPECT_NE(0, pixelAt(226, bottom + 2));
	EXPECT_NE(0, pixelAt(234, bottom + 2));
	// The panel's last line.
	EXPECT_EQ(31, pixelAt(0, 199));
	EXPECT_EQ(31, pixelAt(319, 199));
}

TEST_F(LevelDrawTest, EnergyBarColoursAndMotion) {
	ASSERT_TRUE(load());
	struct Case {
			int energy;
			fixed before;
			unsigned int ticks, mspf;
			int width; // pixels of the energy colour
			int colour;
	} cases[] = {
		{4, ITOF(64), 1000, 16, 63, 24},
		{3, ITOF(48), 1000, 16, 47, 17},
		{2, ITOF(32), 1000, 16, 31, 80},
		{1, ITOF(16), 0, 16, 15, 32},
		{1, ITOF(16), 75, 16, 15, 36},
		{0, ITOF(16), 300, 16, 14, 32},         // still falling, blinking
		{4, 0, 1000, 100, 2, 24},               // 4000 fixed units: 3.9 px
		{3, ITOF(47) + 900, 1000, 100, 47, 17}, // no overshoot
		{5, ITOF(64), 1000, 16, 63, 24},        // energy beyond 4 is full
		{0, 0, 1000, 16, 0, 31},
		{2, ITOF(1), 1000, 0, 0, 31}, // 1 px or less: all box colour
	};
	int y = 200 - 13;
	for (const Case& c : cases) {
		fillCanvas(0);
		play->getLevelPanel().setEnergyBar(c.before);
		play->getLevelPanel().drawEnergyBar(play->getRuntime().display.canvas, c.energy, c.ticks, c.ticks - c.mspf);
		if (c.colour != 31) {
			EXPECT_EQ(c.width * 7, countPixels(20, y, 64, 7, c.colour)) << c.energy << " " << c.before;
		}
		EXPECT_EQ((64 - c.width) * 7, countPixels(20, y, 64, 7, 31)) << c.energy << " " << c.before;
		EXPECT_EQ(0, pixelAt(19, y));
		EXPECT_EQ(0, pixelAt(84, y));
		EXPECT_EQ(0, pixelAt(20, y + 7));
	}
}

} // namespace
