// Events in a level's step and frame: one step plus one frame with 200
// walkers alive against a frame with no events plus 200 sprite draws, and
// the same with 2,000 walkers against 200 (the cost should grow no faster
// than the number of events).

#include "game/game.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "level/event/event.h"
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

RatioPair walkersPair("BM_StepAndDraw200Walkers", "BM_DrawEmptyPlus200Sprites", 2.0);
RatioPair scalingPair("BM_StepAndDraw2000Walkers", "BM_StepAndDraw200Walkers", 12.0);
// A hostile level: an event in every cell (report only; its time per step
// and frame gives the steps a second).
RatioPair hostilePair("BM_StepAndDrawEveryCellAnEvent", "BM_StepAndDraw200Walkers", 0);

// The walkers' cells: rows 12, 14, ... 22 on floors one row below, between
// walls in columns 32 and 49, around the player at (40, 20).
const int FIRST_ROW = 12, LAST_ROW = 22;
const int LEFT_WALL = 32, RIGHT_WALL = 49;
const unsigned char WALKER = 1;
const int SPRITE_SIZE = 16;

class BenchLevel : public Level {
	public:
		bool ready = false;

		explicit BenchLevel(Game* session) : Level(session->getRuntime(), session) {
			setenv("SDL_VIDEODRIVER", "dummy", 0);
			if (SDL_Init(SDL_INIT_VIDEO) || !benchRuntime().display.video.create(320, 240)) return;
			// Tile 0 is see-through, tile 1 solid and opaque.
			std::vector<unsigned char> pixels(2 * TILE_BYTES, TILE_KEY);
			memset(pixels.data() + TILE_BYTES, 40, TILE_BYTES);
			tiles = 2;
			tileLayer.build(pixels.data(), tiles, TILE_KEY);
			collisionMap.setMask(1, ~(uint64_t)0);

			sprites = 1;
			Sprite* made = spriteSet.make(runtime.display.video, 1);
			std::vector<unsigned char> image(SPRITE_SIZE * SPRITE_SIZE, 22);
			made[0].setPixels(benchRuntime().display.video, image.data(), SPRITE_SIZE, SPRITE_SIZE, 254);
			animSet[1].setData(1, 0, 0, 0, 0, 0, 0);
			animSet[1].setFrame(0, false);
			animSet[1].setFrameData(made, 0, 0);

			for (int row = FIRST_ROW; row <= LAST_ROW; row += 2)
				for (int column = 0; column < LEVEL_COLUMNS; column++) collisionMap.row(row + 1)[column].tile = 1;
			for (int row = FIRST_ROW; row <= LAST_ROW; row += 2) {
				collisionMap.row(row)[LEFT_WALL].tile = 1;
				collisionMap.row(row)[RIGHT_WALL].tile = 1;
				for (int column = LEFT_WALL + 1; column < RIGHT_WALL; column++) collisionMap.row(row)[column].event = WALKER;
			}
			signed char* walker = events.properties(WALKER);
			walker[E_BEHAVIOUR] = 2;
			walker[E_MODIFIER] = 7; // harmless, so the player stays put
			walker[E_LEFTANIM] = 1;
			walker[E_RIGHTANIM] = 1;
			walker[E_MOVEMENTSP] = 1;
			waterLevel = waterLevelTarget = ITOF(LEVEL_ROWS * 32);
			endTime = 0xFFFFFFFFu;
			ticks = 1000;
			prevTicks = prevStepTicks = ticks;
			viewH = 240;
			createAvatar(game->getLocalPlayer(), NULL, 40, 20);
			ready = true;
		}

		// Exactly `count` walkers alive, spread over the walkers' cells, with
		// the camera on the player first.
		void setWalkers(int count) {
			events.deleteEvents();
			for (int i = 0; i < 4; i++) drawOnly();
			int columns = RIGHT_WALL - LEFT_WALL - 1, rows = (LAST_ROW - FIRST_ROW) / 2 + 1;
			for (int i = 0; i < count; i++) {
				int cell = i % (columns * rows);
				events.setHead(new Event(this, (unsigned char)(LEFT_WALL + 1 + cell % columns), (unsigned char)(FIRST_ROW + 2 * (cell / columns))));
			}
		}
		int countEvents() {
			int count = 0;
			for (Event* event = events.getHead(); event; event = event->getNext()) count++;
			return count;
		}
		void clearEvents() {
			events.deleteEvents();
		}
		// A step and a frame, 16 ms after the last.
		void stepAndDraw() {
			ticks += 16;
			step();
			prevTicks = ticks;
			draw();
		}
		void drawOnly() {
			ticks += 16;
			prevTicks = prevStepTicks = ticks;
			draw();
		}
		Sprite* walkerSprite() { return spriteSet.getSprite(0); }
		// Where each walker's image is drawn on the screen: x, y pairs (an
		// animation's image hangs 30 pixels above the feet, 1 to the right).
		void walkerPositions(std::vector<int>& at) {
			for (Event* event = events.getHead(); event; event = event->getNext()) {
				at.push_back(FTOI(event->getX() - viewX) + 1);
				at.push_back(FTOI(event->getY() - viewY) - 30);
			}
		}
		// Every cell's event: the walker, or only the walkers' cells.
		void fillEveryCell(bool every) {
			for (int row = 0; row < LEVEL_ROWS; row++)
				for (int column = 0; column < LEVEL_COLUMNS; column++) {
					bool walkers = row >= FIRST_ROW && row <= LAST_ROW && (row - FIRST_ROW) % 2 == 0 && column > LEFT_WALL &&
						column < RIGHT_WALL;
					collisionMap.row(row)[column].event = every || walkers ? WALKER : 0;
				}
		}
};

BenchLevel& benchLevel() {
	static Game* game = new Game(benchRuntime(), (char*)"LEVEL0.000", 0);
	static BenchLevel* level = new BenchLevel(game);
	return *level;
}

void stepAndDraw(benchmark::State& state, int walkers) {
	BenchLevel& level = benchLevel();
	if (!level.ready) {
		state.SkipWithError("no display");
		return;
	}
	level.setWalkers(walkers);
	for (int i = 0; i < 4; i++) level.stepAndDraw();
	for (auto _ : state) {
		level.stepAndDraw();
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
	if (level.countEvents() != walkers) state.SkipWithError("walkers were lost or spawned");
	level.clearEvents();
}

void BM_StepAndDraw200Walkers(benchmark::State& state) {
	stepAndDraw(state, 200);
}

void BM_StepAndDraw2000Walkers(benchmark::State& state) {
	stepAndDraw(state, 2000);
}

// The baseline: the frame without events, and the walkers' sprite drawn
// once for each walker where the walkers are drawn.
void BM_DrawEmptyPlus200Sprites(benchmark::State& state) {
	BenchLevel& level = benchLevel();
	if (!level.ready) {
		state.SkipWithError("no display");
		return;
	}
	level.setWalkers(200);
	for (int i = 0; i < 4; i++) level.stepAndDraw();
	std::vector<int> at;
	level.walkerPositions(at);
	level.clearEvents();
	Sprite* sprite = level.walkerSprite();
	for (auto _ : state) {
		level.drawOnly();
		for (size_t i = 0; i + 1 < at.size(); i += 2) sprite->draw(benchRuntime().display.canvas, at[i], at[i + 1], true);
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}

// Every cell an event, spawned around the view as the level does.
void BM_StepAndDrawEveryCellAnEvent(benchmark::State& state) {
	BenchLevel& level = benchLevel();
	if (!level.ready) {
		state.SkipWithError("no display");
		return;
	}
	level.clearEvents();
	level.fillEveryCell(true);
	for (int i = 0; i < 4; i++) level.stepAndDraw();
	for (auto _ : state) {
		level.stepAndDraw();
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
	state.counters["events"] = level.countEvents();
	level.clearEvents();
	level.fillEveryCell(false);
}

BENCHMARK(BM_DrawEmptyPlus200Sprites);
BENCHMARK(BM_StepAndDraw200Walkers);
BENCHMARK(BM_StepAndDraw2000Walkers);
BENCHMARK(BM_StepAndDrawEveryCellAnEvent);

} // namespace
