// The bonus stage: its floor against the formula drawn one pixel at a time
// with its divisions (identical bytes checked first), and a whole frame with
// a gem in every cell around the player against the floor alone.

#include "bonus/bonus.h"
#include "bonus/bonusfloor.h"
#include "game/game.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "player/player.h"
#include "util.h"

#include "benchruntime.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

RatioPair floorPair("BM_BonusFloor", "BM_BonusFloorPlain", 0.5);
RatioPair framePair("BM_BonusFrame", "BM_BonusFloor", 2.0);

struct Random {
		unsigned int state = 4321;
		unsigned int next() {
			state = state * 1103515245u + 12345u;
			return state >> 8;
		}
};

// Views the two floors are compared at: the player somewhere in the maze,
// looking about.
const BonusFloorView VIEWS[] = {{4213000, 3911000, 77}, {120000, 8000000, 300}, {-3000000, 5000, 512},
	{7777777, 1234567, 900}};
const int VIEW_COUNT = sizeof(VIEWS) / sizeof(VIEWS[0]);

// A stage built in memory: every cell a random tile, random tile pixels,
// a gem in every cell of the 12 x 12 around the player (the view shows as
// many as it can), 32 x 32 gem sprites.
class BenchBonus : public Bonus {
	public:
		bool ready = false;
		std::vector<BonusGridElement> grid; // the cells as one table of both bytes
		SDL_Surface* tileSurface = NULL;    // the tiles as a surface, 32 x 1920

		explicit BenchBonus(Game* session) : Bonus(session->getRuntime(), session) {
			setenv("SDL_VIDEODRIVER", "dummy", 0);
			if (SDL_Init(SDL_INIT_VIDEO) || !benchRuntime().display.video.create(320, 240)) return;
			Random random;
			for (int i = 0; i < BONUS_TILE_SET_BYTES; i++) tilePixels[i] = (unsigned char)random.next();
			for (int i = 0; i < BONUS_CELLS; i++) tiles[i] = (unsigned char)(random.next() % BONUS_TILES);
			grid.resize(BONUS_CELLS);
			for (int i = 0; i < BONUS_CELLS; i++) grid[i].tile = tiles[i];
			tileSurface = createSurface(benchRuntime().display.video, tilePixels, BONUS_TILE_SIZE, BONUS_TILE_SIZE * BONUS_TILES);

			sprites = 50;
			spriteSet = new Sprite[sprites + 1];
			std::vector<unsigned char> gem(32 * 32);
			for (int i = 0; i < 32 * 32; i++) gem[i] = (i % 32 + i / 32) % 3 ? (unsigned char)(1 + random.next() % 200) : 0;
			for (int i = 0; i <= sprites; i++) spriteSet[i].setPixels(benchRuntime().display.video, gem.data(), 32, 32, 0);
			unsigned char sky[BONUS_SKY_W * BONUS_SKY_H];
			for (unsigned char& pixel : sky) pixel = (unsigned char)random.next();
			background = createSurface(benchRuntime().display.video, sky, BONUS_SKY_W, BONUS_SKY_H);

			createAvatar(game->getLocalPlayer(), playerAnims, 128, 128);
			BonusPlayer* avatar = getAvatar(game->getLocalPlayer());
			int cellX = (int)(((uint32_t)avatar->getX() >> 15) & 255), cellY = (int)(((uint32_t)avatar->getY() >> 15) & 255);
			for (int dy = -5; dy <= 6; dy++)
				for (int dx = -5; dx <= 6; dx++) events[((cellY + dy) & 255) * 256 + ((cellX + dx) & 255)] = BONUS_EVENT_GEM;
			direction = 256 + 40;
			ticks = 1000;
			endTime = 100000;
			items = 40;
			ready = tileSurface && background;
		}

		// What the whole frame shows, for the floors alone too.
		BonusFloorView view() {
			BonusPlayer* avatar = getAvatar(game->getLocalPlayer());
			BonusFloorView frameView = {avatar->getX(), avatar->getY(), direction};
			return frameView;
		}
		const unsigned char* cellTiles() const { return tiles; }
		const unsigned char* pixels() const { return tilePixels; }
		void drawFrame() { draw(); }
};

BenchBonus& benchBonus() {
	static Game* game = new Game(benchRuntime(), (char*)"BONUSMAP.000", 0);
	static BenchBonus* bonus = new BenchBonus(game);
	return *bonus;
}

// The formula as written: for every pixel its column fraction (a division),
// the cell of the grid and the pixel of the tile surface.
void drawPlainFloor(BenchBonus& bonus, const BonusFloorView& view) {
	int rows = bonusFloorRows(benchRuntime().display.canvas.height);
	int64_t s = fSin(view.direction), c = fCos(view.direction);
	SDL_Surface* tiles = bonus.tileSurface;
	for (int r = 1; r <= rows; r++) {
		int64_t distance = 0x32000000LL / (0x17000 - (84LL * r * 1024) / (benchRuntime().display.canvas.height / 2 - 16));
		int64_t x0 = view.x + (((distance - 0x4000) * s) >> 10) - ((distance * c) >> 11);
		int64_t y0 = view.y - (((distance - 0x4000) * c) >> 10) - ((distance * s) >> 11);
		int64_t sx = (distance * c) >> 10, sy = (distance * s) >> 10;
		unsigned char* out = (unsigned char*)benchRuntime().display.canvas.surface->pixels + (benchRuntime().display.canvas.height - r) * benchRuntime().display.canvas.surface->pitch;
		for (int i = 0; i < benchRuntime().display.canvas.width; i++) {
			int64_t n = ((int64_t)i * 1024) / benchRuntime().display.canvas.width;
			int64_t px = x0 + ((sx * n) >> 10), py = y0 + ((sy * n) >> 10);
			const BonusGridElement& cell = bonus.grid[((py >> 15) & 255) * 256 + ((px >> 15) & 255)];
			int tileRow = cell.tile * 32 + (int)((py >> 10) & 31);
			out[i] = ((const unsigned char*)tiles->pixels)[tileRow * tiles->pitch + ((px >> 10) & 31)];
		}
	}
}

void drawFastFloor(BenchBonus& bonus, const BonusFloorView& view) {
	drawBonusFloor(benchRuntime().display.canvas.surface, benchRuntime().display.canvas.width, benchRuntime().display.canvas.height, bonus.cellTiles(), bonus.pixels(), view);
}

std::vector<unsigned char> canvasBytes() {
	const unsigned char* pixels = (const unsigned char*)benchRuntime().display.canvas.surface->pixels;
	return std::vector<unsigned char>(pixels, pixels + benchRuntime().display.canvas.surface->pitch * benchRuntime().display.canvas.surface->h);
}

// Both floors give the same bytes for every view.
bool floorsAgree(BenchBonus& bonus) {
	std::vector<BonusFloorView> views(VIEWS, VIEWS + VIEW_COUNT);
	views.push_back(bonus.view());
	for (const BonusFloorView& view : views) {
		SDL_FillRect(benchRuntime().display.canvas.surface, NULL, 0);
		drawPlainFloor(bonus, view);
		std::vector<unsigned char> plain = canvasBytes();
		SDL_FillRect(benchRuntime().display.canvas.surface, NULL, 0);
		drawFastFloor(bonus, view);
		if (canvasBytes() != plain) return false;
	}
	return true;
}

template <void (*Draw)(BenchBonus&, const BonusFloorView&)>
void floorBenchmark(benchmark::State& state) {
	BenchBonus& bonus = benchBonus();
	if (!bonus.ready) {
		state.SkipWithError("no display");
		return;
	}
	static const bool agree = floorsAgree(bonus);
	if (!agree) {
		state.SkipWithError("the floors differ");
		return;
	}
	BonusFloorView view = bonus.view();
	for (auto _ : state) {
		Draw(bonus, view);
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}

void BM_BonusFloorPlain(benchmark::State& state) {
	floorBenchmark<drawPlainFloor>(state);
}

void BM_BonusFloor(benchmark::State& state) {
	floorBenchmark<drawFastFloor>(state);
}

void BM_BonusFrame(benchmark::State& state) {
	BenchBonus& bonus = benchBonus();
	if (!bonus.ready) {
		state.SkipWithError("no display");
		return;
	}
	for (auto _ : state) {
		bonus.drawFrame();
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}

BENCHMARK(BM_BonusFloorPlain);
BENCHMARK(BM_BonusFloor);
BENCHMARK(BM_BonusFrame);

} // namespace
