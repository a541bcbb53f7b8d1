// A level's frame: drawing both tile layers of a 320 x 240 view over a busy
// level against copying a 320 x 240 screen with memcpy (and, for reference,
// the same tiles drawn with SDL's colour-keyed blits); a mask query against a
// random byte read from a table of the same size; one logic step with one
// player against drawing the tile layers.

#include "game/game.h"
#include "io/gfx/video.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "level/tilesetfile.h"
#include "player/player.h"

#include "benchruntime.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

RatioPair tilesPair("BM_DrawTileLayers", "BM_MemcpyView", 4.0);
RatioPair blitsPair("BM_DrawTileLayersWithBlits", "BM_MemcpyView", 0);
RatioPair maskPair("BM_MaskQuery", "BM_RandomByteRead", 2.8);
RatioPair stepPair("BM_LevelStep", "BM_DrawTileLayers", 0);

// A small deterministic generator, so every run draws the same level.
struct Random {
		unsigned int state = 12345;
		unsigned int next() {
			state = state * 1103515245u + 12345u;
			return state >> 8;
		}
};

// A level built in memory: 240 tiles (a quarter empty, half opaque, a
// quarter with holes), every cell filled, some with black squares behind
// and some in the foreground.
class BenchLevel : public Level {
	public:
		bool ready = false;
		SDL_Surface* tileSet = NULL; // the same tiles for the blits

		explicit BenchLevel(Game* session) : Level(session->getRuntime(), session) {
			setenv("SDL_VIDEODRIVER", "dummy", 0);
			if (SDL_Init(SDL_INIT_VIDEO) || !benchRuntime().display.video.create(320, 240)) return;
			Random random;
			std::vector<unsigned char> pixels(MAX_TILES * TILE_BYTES);
			for (int t = 0; t < MAX_TILES; t++) {
				unsigned char* tile = pixels.data() + t * TILE_BYTES;
				int kind = t % 4;
				for (int i = 0; i < TILE_BYTES; i++) {
					int x = i % 32, y = i / 32;
					bool hole = kind == 0 || (kind == 3 && (x + y) % 11 < 4);
					tile[i] = hole ? TILE_KEY : (unsigned char)(random.next() % 120);
				}
			}
			tileSet = createSurface(benchRuntime().display.video, pixels.data(), TILE_SIZE, TILE_SIZE * MAX_TILES);
			if (!tileSet) return;
			SDL_SetColorKey(tileSet, SDL_SRCCOLORKEY, TILE_KEY);
			tiles = MAX_TILES;
			tileLayer.build(pixels.data(), tiles, TILE_KEY);
			for (int row = 0; row < LEVEL_ROWS; row++)
				for (int column = 0; column < LEVEL_COLUMNS; column++) {
					GridElement& cell = collisionMap.row(row)[column];
					cell.tile = (unsigned char)(random.next() % MAX_TILES);
					cell.bg = random.next() % 4 == 0;
					unsigned int roll = random.next() % 8;
					cell.event = roll == 0 ? EVENT_FG_TILE : roll == 1 ? EVENT_ANIM_TILE
																	   : 0;
				}
			events.properties(EVENT_ANIM_TILE)[E_MULTIPURPOSE] = 5;
			events.properties(EVENT_ANIM_TILE)[E_YAXIS] = 7;
			for (int t = 0; t < MAX_TILES; t++) {
				uint64_t bits = 0;
				for (int i = 0; i < 64; i++) bits |= (uint64_t)(random.next() % 2) << i;
				collisionMap.setMask((unsigned char)t, bits);
			}
			// The view: not aligned to the grid, away from the edges.
			viewX = ITOF(1000 + 13);
			viewY = ITOF(500 + 7);
			viewH = 240;
			ticks = 1000;
			ready = true;
		}

		void drawLayers() {
			drawBackgroundTiles();
			drawForegroundTiles();
		}

		// The same cells with one SDL blit per tile and square.
		void drawLayersWithBlits() {
			SDL_Rect view = {0, 0, 320, 240};
			SDL_SetClipRect(benchRuntime().display.canvas.surface, &view);
			int left = FTOI(viewX), top = FTOI(viewY);
			for (int pass = 0; pass < 2; pass++)
				for (int row = 0; row <= 240 / 32 + 1; row++)
					for (int column = 0; column <= 320 / 32 + 1; column++) {
						const GridElement& cell = collisionMap.row(top / 32 + row)[left / 32 + column];
						bool foreground = cell.event == EVENT_FG_TILE;
						SDL_Rect to = {(Sint16)(32 * column - left % 32), (Sint16)(32 * row - top % 32), 32, 32};
						int tile = -1;
						if (pass == 0) {
							if (cell.bg) SDL_FillRect(benchRuntime().display.canvas.surface, &to, LEVEL_BOX_COLOUR);
							if (!foreground) tile = cell.tile;
						} else if (foreground || cell.event == EVENT_ANIM_TILE) {
							tile = foreground ? cell.tile : 5;
						}
						if (tile < 0) continue;
						SDL_Rect from = {0, (Sint16)(tile * 32), 32, 32};
						SDL_BlitSurface(tileSet, &from, benchRuntime().display.canvas.surface, &to);
					}
			SDL_SetClipRect(benchRuntime().display.canvas.surface, NULL);
		}

		size_t queryBytes() const { return sizeof(collisionMap); }

		// The single player's avatar, standing in the level.
		void setUpPlayer() {
			createAvatar(game->getLocalPlayer(), NULL, 40, 20);
		}
		int stepOnce() {
			ticks += 16;
			return step();
		}
};

BenchLevel& benchLevel() {
	// A single-player game with one player record.
	static Game* game = new Game(benchRuntime(), (char*)"LEVEL0.000", 0);
	static BenchLevel* level = new BenchLevel(game);
	return *level;
}

void BM_MemcpyView(benchmark::State& state) {
	std::vector<unsigned char> from(320 * 240, 3), to(320 * 240);
	for (auto _ : state) {
		memcpy(to.data(), from.data(), to.size());
		benchmark::DoNotOptimize(to.data());
		benchmark::ClobberMemory();
	}
}

void BM_DrawTileLayers(benchmark::State& state) {
	BenchLevel& level = benchLevel();
	if (!level.ready) {
		state.SkipWithError("no display");
		return;
	}
	for (auto _ : state) {
		level.drawLayers();
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}

void BM_DrawTileLayersWithBlits(benchmark::State& state) {
	BenchLevel& level = benchLevel();
	if (!level.ready) {
		state.SkipWithError("no display");
		return;
	}
	for (auto _ : state) {
		level.drawLayersWithBlits();
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}

// Random points (the same count for the query and its baseline), read from
// a list as a caller's positions would come.
const int POINTS = 4096;
struct Point {
		fixed x, y;
};

// The baseline: a byte at a random point of a plain two-dimensional table
// as large as the tables the query reads (the grid and the masks).
void BM_RandomByteRead(benchmark::State& state) {
	BenchLevel& level = benchLevel();
	const int width = 512;
	const int height = (int)(level.queryBytes() / width);
	std::vector<unsigned char> table((size_t)width * height, 1);
	std::vector<Point> points(POINTS);
	Random random;
	for (Point& p : points) {
		p.x = (fixed)(random.next() % width);
		p.y = (fixed)(random.next() % height);
	}
	size_t n = 0;
	unsigned int sum = 0;
	for (auto _ : state) {
		const Point& p = points[n++ & (POINTS - 1)];
		sum += table[p.y * width + p.x];
		benchmark::DoNotOptimize(sum);
	}
}

void BM_MaskQuery(benchmark::State& state) {
	BenchLevel& level = benchLevel();
	std::vector<Point> points(POINTS);
	Random random;
	for (Point& p : points) {
		p.x = (fixed)(random.next() % ITOF(LEVEL_COLUMNS * 32));
		p.y = (fixed)(random.next() % ITOF(LEVEL_ROWS * 32));
	}
	size_t n = 0;
	unsigned int sum = 0;
	for (auto _ : state) {
		const Point& p = points[n++ & (POINTS - 1)];
		sum += level.checkMaskDown(p.x, p.y);
		benchmark::DoNotOptimize(sum);
	}
}

void BM_LevelStep(benchmark::State& state) {
	BenchLevel& level = benchLevel();
	if (!level.ready) {
		state.SkipWithError("no display");
		return;
	}
	level.setUpPlayer();
	for (auto _ : state) {
		int result = level.stepOnce();
		benchmark::DoNotOptimize(result);
	}
}

BENCHMARK(BM_MemcpyView);
BENCHMARK(BM_DrawTileLayers);
BENCHMARK(BM_DrawTileLayersWithBlits);
BENCHMARK(BM_RandomByteRead);
BENCHMARK(BM_MaskQuery);
BENCHMARK(BM_LevelStep);

} // namespace
