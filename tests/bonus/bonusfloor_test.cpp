// The bonus floor: which cell and which tile pixel each screen pixel shows,
// the same as the plain formula everywhere, and no floor without room.

#include "bonus/bonusfloor.h"
#include "bonus/bonusmapfile.h"
#include "runtime.h"
#include "util.h"

#include "harness/harness.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

// The player at the centre of cell (10, 10).
const fixed CENTRE = 10 * 32768 + 16384;

class BonusFloor : public ScreenTest {
	protected:
		std::vector<unsigned char> cells, pixels;

		void SetUp() override {
			ScreenTest::SetUp();
			cells.assign(BONUS_CELLS + BONUS_FLOOR_PADDING, 0);
			pixels.assign(BONUS_TILE_SET_BYTES + BONUS_FLOOR_PADDING, 0);
		}
		void draw(fixed direction, fixed x = CENTRE, fixed y = CENTRE) {
			BonusFloorView view = {x, y, direction};
			const Canvas& screen = screenTestRuntime().display.canvas;
			drawBonusFloor(screen.surface, screen.width, screen.height, cells.data(), pixels.data(), view);
		}
		// Each cell nearby its own tile, each tile one colour: the pixel tells
		// the cell.
		void tilesByCell() {
			for (int y = 0; y < 256; y++)
				for (int x = 0; x < 256; x++) cells[y * 256 + x] = (unsigned char)((x % 6) * 10 + y % 10);
			for (int t = 0; t < BONUS_TILES; t++) memset(pixels.data() + t * BONUS_TILE_BYTES, 100 + t, BONUS_TILE_BYTES);
		}
		static int tileOf(int x, int y) { return 100 + (x % 6) * 10 + y % 10; }
		// One tile everywhere whose colour tells the pixel's column and row (mod 8).
		void pixelsByTexel() {
			for (int ty = 0; ty < 32; ty++)
				for (int tx = 0; tx < 32; tx++) pixels[ty * 32 + tx] = (unsigned char)(tx + 32 * (ty & 7));
		}
		static int texel(int tx, int ty) { return tx + 32 * (ty & 7); }
};

TEST_F(BonusFloor, ShowsTheCellsAndTilePixelsAheadAtKnownAngles) {
	ASSERT_EQ(fSin(0), 0);
	ASSERT_EQ(fSin(256), 1024);
	struct Case {
			fixed direction;
			int row, column;
			int cellX, cellY, tx, ty;
	} cases[] = {
		// Facing up the map (decreasing y): the bottom centre is the player's
		// own cell 7 pixels behind it, the top row spans 114 pixels 98 ahead.
		{0, 199, 160, 10, 10, 16, 23},
		{0, 115, 0, 8, 7, 22, 13},
		{0, 115, 319, 12, 7, 8, 13},
		{0, 150, 40, 10, 10, 8, 12},
		// Facing increasing x: the left of the screen is decreasing y.
		{256, 199, 160, 10, 10, 8, 16},
		{256, 115, 0, 13, 8, 18, 22},
		{256, 115, 319, 13, 12, 18, 8},
		{256, 150, 40, 10, 10, 19, 8},
	};
	tilesByCell();
	for (const Case& c : cases) {
		draw(c.direction);
		EXPECT_EQ(pixelAt(c.column, c.row), tileOf(c.cellX, c.cellY)) << c.direction << " " << c.column << "," << c.row;
	}
	memset(cells.data(), 0, BONUS_CELLS);
	pixelsByTexel();
	for (const Case& c : cases) {
		draw(c.direction);
		EXPECT_EQ(pixelAt(c.column, c.row), texel(c.tx, c.ty)) << c.direction << " " << c.column << "," << c.row;
	}
}

TEST_F(BonusFloor, CoversRows115To199AndLeavesTheRestAlone) {
	tilesByCell();
	fillCanvas(7);
	draw(0);
	EXPECT_EQ(countPixels(0, 0, 320, 115, 7), 320 * 115);
	EXPECT_EQ(countPixels(0, 115, 320, 85, 7), 0);
}

// The formula as written, one pixel at a time with its divisions.
unsigned char plainFloorPixel(const std::vector<unsigned char>& cells, const std::vector<unsigned char>& pixels, int W, int H,
	int r, int i, fixed x, fixed y, fixed direction) {
	int64_t distance = 0x32000000LL / (0x17000 - (84LL * r * 1024) / (H / 2 - 16));
	int64_t s = fSin(direction), c = fCos(direction);
	int64_t x0 = x + (((distance - 0x4000) * s) >> 10) - ((distance * c) >> 11);
	int64_t y0 = y - (((distance - 0x4000) * c) >> 10) - ((distance * s) >> 11);
	int64_t sx = (distance * c) >> 10, sy = (distance * s) >> 10;
	int64_t n = ((int64_t)i * 1024) / W;
	int64_t px = x0 + ((sx * n) >> 10), py = y0 + ((sy * n) >> 10);
	int tile = cells[((py >> 15) & 255) * 256 + ((px >> 15) & 255)];
	return pixels[tile * 1024 + ((py >> 10) & 31) * 32 + ((px >> 10) & 31)];
}

TEST_F(BonusFloor, EqualsThePlainFormulaEverywhere) {
	// Every cell a tile, every tile pixel a colour of its own kind.
	for (int i = 0; i < BONUS_CELLS; i++) cells[i] = (unsigned char)((i * 7 + i / 256 * 3) % BONUS_TILES);
	for (int i = 0; i < BONUS_TILE_SET_BYTES; i++) pixels[i] = (unsigned char)(i * 31 + i / 1024);
	struct View {
			fixed x, y, direction;
	} views[] = {{CENTRE, CENTRE, 0}, {123456789, -987654, 77}, {-5, 8388607, -300}, {0x7FFF0000, 0x12345, 1023},
		{4100000, 4200000, 5000}, {-2000000000, 2000000000, 640}};
	for (const View& v : views) {
		draw(v.direction, v.x, v.y);
		int wrong = 0;
		for (int r = 1; r <= 85; r++)
			for (int i = 0; i < 320; i++)
				wrong += pixelAt(i, 200 - r) != plainFloorPixel(cells, pixels, 320, 200, r, i, v.x, v.y, v.direction);
		EXPECT_EQ(wrong, 0) << v.x << "," << v.y << " at " << v.direction;
	}
}

// A canvas too low for the floor's formula.
class BonusFloorLow : public BonusFloor {
	protected:
		int canvasHeight() override { return lowHeight; }

	public:
		static int lowHeight;
};
int BonusFloorLow::lowHeight = 33;

TEST(BonusFloorRows, NoneWithoutRoom) {
	EXPECT_EQ(bonusFloorRows(200), 85);
	EXPECT_EQ(bonusFloorRows(34), 2);
	EXPECT_EQ(bonusFloorRows(33), 0);
	EXPECT_EQ(bonusFloorRows(32), 0);
	EXPECT_EQ(bonusFloorRows(0), 0);
}

TEST_F(BonusFloorLow, IsSkippedAtHeight33) {
	tilesByCell();
	fillCanvas(7);
	draw(0);
	int height = screenTestRuntime().display.canvas.surface->h;
	EXPECT_EQ(countPixels(0, 0, 320, height, 7), 320 * height);
}

} // namespace
