// The tile renderer draws exactly what SDL's colour-keyed blits draw, clipped
// to its area and to the surface.

#include "level/tilelayer.h"

#include "io/gfx/video.h"

#include "harness/harness.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

#define KEY 127

class TileLayerTest : public ScreenTest {
	protected:
		SDL_Surface* tiles = NULL;
		SDL_Surface* expected = NULL;
		TileLayer layer;

		// Tile 0 empty, 1 opaque, 2 a pattern of spans and holes in every row,
		// 3 rows alternating empty, opaque and mixed.
		void SetUp() override {
			ScreenTest::SetUp();
			std::vector<unsigned char> pixels(32 * 32 * 4, KEY);
			for (int i = 0; i < 1024; i++) pixels[1024 + i] = (unsigned char)(i % 120);
			for (int y = 0; y < 32; y++)
				for (int x = 0; x < 32; x++) {
					pixels[2048 + y * 32 + x] = ((x * 7 + y * 3) % 5 < 2) ? KEY : (unsigned char)(130 + x);
					int kind = y % 3;
					unsigned char v = (unsigned char)(200 + y);
					pixels[3072 + y * 32 + x] = kind == 0 ? KEY : kind == 1 ? v : (x < 5 || x > 28 ? v : KEY);
				}
			tiles = createSurface(pixels.data(), 32, 32 * 4);
			ASSERT_TRUE(tiles);
			SDL_SetColorKey(tiles, SDL_SRCCOLORKEY, KEY);
			ASSERT_TRUE(layer.build(tiles, 4, KEY));
			expected = createSurface(NULL, canvas->w, canvas->h);
		}
		void TearDown() override {
			layer.clear();
			SDL_FreeSurface(tiles);
			SDL_FreeSurface(expected);
			ScreenTest::TearDown();
		}

		// Draws a tile both ways and compares every pixel of the canvas.
		void compare(int tile, int x, int y, const SDL_Rect* area) {
			SDL_FillRect(canvas, NULL, 9);
			SDL_FillRect(expected, NULL, 9);
			if (area) SDL_SetClipRect(expected, area);
			SDL_Rect from = {0, (Sint16)(tile * 32), 32, 32};
			SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
			SDL_BlitSurface(tiles, &from, expected, &to);
			SDL_SetClipRect(expected, NULL);
			ASSERT_TRUE(layer.begin(canvas, area));
			layer.drawTile(tile, x, y);
			layer.end();
			int differences = 0;
			for (int row = 0; row < canvas->h; row++) {
				const unsigned char* a = (const unsigned char*)canvas->pixels + row * canvas->pitch;
				const unsigned char* b = (const unsigned char*)expected->pixels + row * expected->pitch;
				for (int column = 0; column < canvas->w; column++) differences += a[column] != b[column];
			}
			EXPECT_EQ(0, differences) << "tile " << tile << " at " << x << "," << y;
		}
};

TEST_F(TileLayerTest, SamePixelsAsColourKeyedBlits) {
	EXPECT_TRUE(layer.isEmpty(0));
	EXPECT_TRUE(layer.isOpaque(1));
	EXPECT_FALSE(layer.isOpaque(2));
	EXPECT_FALSE(layer.isEmpty(3));
	// Inside, across every edge of the surface, and far outside it.
	const int positions[][2] = {{40, 50}, {-7, 10}, {300, -20}, {-31, -31}, {305, 230}, {0, 239}, {320, 0}, {-32, 5}, {-1000, 9000}};
	for (int tile = 0; tile < 4; tile++)
		for (const auto& p : positions) compare(tile, p[0], p[1], NULL);
}

TEST_F(TileLayerTest, ClipsToItsArea) {
	SDL_Rect area = {10, 20, 100, 50};
	const int positions[][2] = {{0, 10}, {95, 60}, {40, 30}, {-20, 50}, {110, 20}};
	for (int tile = 1; tile < 4; tile++)
		for (const auto& p : positions) compare(tile, p[0], p[1], &area);
	// An area reaching past the surface is cut to it.
	SDL_Rect beyond = {300, 220, 100, 100};
	compare(1, 310, 230, &beyond);
}

TEST_F(TileLayerTest, TilesBeyondTheSetAndSquares) {
	fillCanvas(9);
	ASSERT_TRUE(layer.begin(canvas, NULL));
	for (int tile : {4, 200, 255, -1}) layer.drawTile(tile, 0, 0);
	layer.fillSquare(300, 230, 31);
	layer.fillSquare(-40, 0, 31);
	layer.end();
	EXPECT_EQ(320 * 240 - 20 * 10, countPixels(0, 0, 320, 240, 9));
	EXPECT_EQ(20 * 10, countPixels(300, 230, 20, 10, 31));
	// Without a tile set, nothing is drawn and nothing breaks.
	TileLayer none;
	EXPECT_FALSE(none.build(NULL, 4, KEY));
	ASSERT_TRUE(none.begin(canvas, NULL));
	none.drawTile(0, 0, 0);
	none.end();
	EXPECT_EQ(9, pixelAt(0, 0));
	// A surface shorter than the count keeps the tiles it holds.
	EXPECT_TRUE(none.build(tiles, 40, KEY));
	EXPECT_EQ(4, none.getCount());
}

}  // namespace
