// The tile renderer draws exactly what SDL's colour-keyed blits draw, clipped
// to its area and to the surface.

#include "level/tilelayer.h"

#include "io/gfx/video.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/screenruntime.h"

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
		// The surface the screen shows.
		static SDL_Surface*& canvas() { return screenTestRuntime().display.canvas.surface; }

		void SetUp() override {
			ScreenTest::SetUp();
			std::vector<unsigned char> pixels(32 * 32 * 4, KEY);
			for (int i = 0; i < 1024; i++) pixels[1024 + i] = (unsigned char)(i % 120);
			for (int y = 0; y < 32; y++)
				for (int x = 0; x < 32; x++) {
					pixels[2048 + y * 32 + x] = ((x * 7 + y * 3) % 5 < 2) ? KEY : (unsigned char)(130 + x);
					int kind = y % 3;
					unsigned char v = (unsigned char)(200 + y);
					pixels[3072 + y * 32 + x] = kind == 0 ? KEY : kind == 1 ? v
																			: (x < 5 || x > 28 ? v : KEY);
				}
			tiles = createSurface(screenTestRuntime().display.video, pixels.data(), 32, 32 * 4);
			ASSERT_TRUE(tiles);
			SDL_SetColorKey(tiles, SDL_SRCCOLORKEY, KEY);
			ASSERT_TRUE(layer.build(tiles, 4, KEY));
			expected = createSurface(screenTestRuntime().display.video, NULL, canvas()->w, canvas()->h);
		}
		void TearDown() override {
			layer.clear();
			SDL_FreeSurface(tiles);
			SDL_FreeSurface(expected);
			ScreenTest::TearDown();
		}

		// Both surfaces with the same picture: every pixel differs from its
		// neighbours, so a pixel written back from the wrong place shows.
		void fillBoth() {
			for (SDL_Surface* surface : {canvas(), expected}) {
				for (int row = 0; row < surface->h; row++) {
					unsigned char* line = (unsigned char*)surface->pixels + row * surface->pitch;
					for (int column = 0; column < surface->w; column++) line[column] = (unsigned char)((column * 5 + row * 11) % 97);
				}
			}
		}
		int differences() {
			int count = 0;
			for (int row = 0; row < canvas()->h; row++) {
				const unsigned char* a = (const unsigned char*)canvas()->pixels + row * canvas()->pitch;
				const unsigned char* b = (const unsigned char*)expected->pixels + row * expected->pitch;
				for (int column = 0; column < canvas()->w; column++) count += a[column] != b[column];
			}
			return count;
		}

		// Draws a tile both ways and compares every pixel of the canvas.
		void compare(int tile, int x, int y, const SDL_Rect* area) {
			fillBoth();
			if (area) SDL_SetClipRect(expected, area);
			SDL_Rect from = {0, (Sint16)(tile * 32), 32, 32};
			SDL_Rect to = {(Sint16)x, (Sint16)y, 0, 0};
			SDL_BlitSurface(tiles, &from, expected, &to);
			SDL_SetClipRect(expected, NULL);
			ASSERT_TRUE(layer.begin(canvas(), area));
			layer.drawTile(tile, x, y);
			layer.end();
			EXPECT_EQ(0, differences()) << "tile " << tile << " at " << x << "," << y;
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

// Every column a tile can start at, across both sides of the surface and
// of areas narrower and wider than a tile, in both directions.
TEST_F(TileLayerTest, EveryPositionAcrossTheSidesOfTheSurfaceAndOfAreas) {
	SDL_Rect areas[] = {{0, 0, 320, 240}, {10, 20, 100, 50}, {100, 0, 7, 240}, {0, 0, 20, 240}, {301, 0, 19, 240},
		{5, 5, 40, 40}};
	for (const SDL_Rect& area : areas) {
		for (int tile = 1; tile < 4; tile++) {
			// From wholly left of the area to wholly right of it.
			for (int x = area.x - 33; x <= area.x + area.w + 1; x += x > area.x + 2 && x < area.x + area.w - 40 ? 7 : 1) {
				compare(tile, x, area.y + 3, &area);
				if (HasFailure()) return;
			}
			compare(tile, area.x + 1, area.y - 17, &area);
			compare(tile, area.x + area.w - 5, area.y + area.h - 9, &area);
		}
	}
}

// A tile on a square of colour is what the square and then the tile draw.
TEST_F(TileLayerTest, ATileOnAColourIsTheSquareThenTheTile) {
	const int positions[][2] = {{40, 50}, {-7, 10}, {300, 220}, {0, 0}, {288, 208}, {-40, 0}, {100, 230}};
	for (int tile = 0; tile < 5; tile++) {
		for (const auto& p : positions) {
			fillBoth();
			ASSERT_TRUE(layer.begin(canvas(), NULL));
			layer.drawTileOnColour(tile, p[0], p[1], 44);
			layer.end();
			SDL_Surface* drawn = canvas();
			canvas() = expected;
			ASSERT_TRUE(layer.begin(expected, NULL));
			layer.fillSquare(p[0], p[1], 44);
			layer.drawTile(tile, p[0], p[1]);
			layer.end();
			canvas() = drawn;
			EXPECT_EQ(0, differences()) << "tile " << tile << " at " << p[0] << "," << p[1];
		}
	}
}

// A surface narrower than a tile.
TEST_F(TileLayerTest, ASurfaceNarrowerThanATile) {
	SDL_Surface* narrow = createSurface(screenTestRuntime().display.video, NULL, 20, 40);
	SDL_Surface* blitted = createSurface(screenTestRuntime().display.video, NULL, 20, 40);
	for (int x : {-25, -12, 0, 5, 19}) {
		SDL_FillRect(narrow, NULL, 3);
		SDL_FillRect(blitted, NULL, 3);
		SDL_Rect from = {0, 64, 32, 32};
		SDL_Rect to = {(Sint16)x, 4, 0, 0};
		SDL_BlitSurface(tiles, &from, blitted, &to);
		ASSERT_TRUE(layer.begin(narrow, NULL));
		layer.drawTile(2, x, 4);
		layer.end();
		EXPECT_EQ(0, memcmp(narrow->pixels, blitted->pixels, narrow->pitch * 40)) << x;
	}
	SDL_FreeSurface(narrow);
	SDL_FreeSurface(blitted);
}

TEST_F(TileLayerTest, TilesBeyondTheSetAndSquares) {
	fillCanvas(9);
	ASSERT_TRUE(layer.begin(canvas(), NULL));
	for (int tile : {4, 200, 255, -1}) layer.drawTile(tile, 0, 0);
	layer.fillSquare(300, 230, 31);
	layer.fillSquare(-40, 0, 31);
	layer.end();
	EXPECT_EQ(320 * 240 - 20 * 10, countPixels(0, 0, 320, 240, 9));
	EXPECT_EQ(20 * 10, countPixels(300, 230, 20, 10, 31));
	// Without a tile set, nothing is drawn and nothing breaks.
	TileLayer none;
	EXPECT_FALSE(none.build((SDL_Surface*)NULL, 4, KEY));
	EXPECT_FALSE(none.build((const unsigned char*)NULL, 4, KEY));
	ASSERT_TRUE(none.begin(canvas(), NULL));
	none.drawTile(0, 0, 0);
	none.end();
	EXPECT_EQ(9, pixelAt(0, 0));
	// A surface shorter than the count keeps the tiles it holds.
	EXPECT_TRUE(none.build(tiles, 40, KEY));
	EXPECT_EQ(4, none.getCount());
}

} // namespace
