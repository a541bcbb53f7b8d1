// A second-format level's frame and step. Drawing eight full layers, 12
// visible things and the avatar against the same blits from the same
// surfaces at precomputed rectangles; one step with 20,000 things and one
// avatar against the same overlap tests over a plain array.

#include "game/game.h"
#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/fontfile.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "level/tilelayer.h"
#include "nvxlevel/nvxanimfile.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "nvxlevel/nvxtilesetfile.h"
#include "player/player.h"

#include "benchruntime.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <vector>

namespace {

// Builds a small level in memory, loads it through the level's own load(), and times its drawing
// and stepping against hand-written loops doing comparable work. Two worlds are made on first use
// and then shared: drawBench() serves the four drawing benchmarks, stepBench() the two about
// stepping. Because the level outlives a benchmark, its ticks and avatar position carry over from
// one to the next. The RatioPair objects tie the results together by name, and the ratios are
// printed after the run.
RatioPair drawPair("BM_NvxDrawEightLayersThingsAndAvatar", "BM_NvxSameBlitsAtPrecomputedRectangles", 1.5);
// The layers go through the primary levels' tile drawer: what a layer adds
// (finding its cells, repeats, mirrored tiles) against that drawer given the
// same tiles at the same places.
RatioPair layersPair("BM_NvxDrawEightLayers", "BM_TileDrawerSameEightLayers", 1.2);
// The strings must equal the registered function names: a name without results has a median of -1,
// and its ratio is then left out without a message. The goal of 3.0 is met when the step takes at
// most three times the baseline.
RatioPair stepPair("BM_NvxStep20000Things", "BM_NvxOverlapTestsOverAnArray", 3.0);

const int WIDTH = 200, HEIGHT = 100; // 20,000 cells
// Must match the number of entries in the types table of makeWorld().
const int THINGS_SHOWN = 12;

// The level's state the benchmark reads and sets.
class BenchNvxLevel : public NVXLevel {
	public:
		BenchNvxLevel(Runtime& runtime, Game* session) : NVXLevel(runtime, session) {}
		using BaseLevel::prevStepTicks;
		using BaseLevel::prevTicks;
		using BaseLevel::ticks;
		using BaseLevel::viewX;
		using BaseLevel::viewY;
		using NVXLevel::tileSet;
};

// The tile set's pixels, for the blits of the baseline.
std::vector<unsigned char>& tileImages() {
	// Filled by makeWorld() and read by the blit baseline. Both worlds store the same pixels, so
	// it does not matter which was built last.
	static std::vector<unsigned char> images;
	return images;
}

// A world in memory: every layer full of a half see-through tile, the
// things either a dozen in view or one in every main-layer cell.
void makeWorld(Path* folder, bool everyCell) {
	std::string error;
	std::unique_ptr<NvxLevelFile> level(new NvxLevelFile);
	// The same name the tile set is stored under in the folder further down.
	level->setTileSetName("bench.nxt");
	for (int i = 0; i < NVX_LAYERS; i++) {
		NvxLayerFile& layer = level->layers[i];
		layer.present = true;
		// The pitch equals the width, so the tiles lie row after row without gaps and width *
		// height entries are enough.
		layer.width = layer.pitch = i == NVX_MAIN_LAYER ? WIDTH : 40;
		layer.height = i == NVX_MAIN_LAYER ? HEIGHT : 20;
		// Even layers consist of tile 1 and odd layers of tile 2. No cell is 0, which the
		// baselines skip as empty.
		layer.tiles.assign((size_t)layer.width * layer.height, (unsigned short)(1 + i % 2));
	}
	// Four bytes for each main-layer cell, sized before setEvent() writes to single cells.
	level->events.assign((size_t)WIDTH * HEIGHT * 4, 0);
	if (everyCell) {
		for (int y = 0; y < HEIGHT; y++)
			for (int x = 0; x < WIDTH; x++) level->setEvent(x, y, x % 2 ? 44 : 72, 0);
	} else {
		static const int types[THINGS_SHOWN] = {44, 45, 63, 63, 72, 141, 34, 36, 44, 45, 63, 72};
		// Two rows of six, with an empty row between them: thing 7 goes to cell (2 + 1, 2 + 2) =
		// (3, 4).
		for (int i = 0; i < THINGS_SHOWN; i++) level->setEvent(2 + i % 6, 2 + i / 6 * 2, types[i], 0);
	}
	// The same cell as the checkpoint set in Bench. In the full world it replaces the thing put
	// there by the loop, which is why the step benchmark expects 19,999 things and not 20,000.
	level->setEvent(5, 5, 29, 0);
	ByteWriter levelOut;
	writeNvxLevelFile(*level, levelOut, error);
	folder->putFile("bench.nxl", levelOut.bytes);

	NvxTileSetFile tiles;
	tiles.images.assign(3 * NVX_TILE_BYTES, 0);
	// Tile 0 stays blank. Tiles 1 and 2 get colours 21 and 22 in their left 16 columns; the right
	// 16 stay 0, the colour the baseline keys out.
	for (int t = 1; t < 3; t++)
		for (int y = 0; y < 32; y++) memset(&tiles.images[(size_t)t * NVX_TILE_BYTES + y * 32], 20 + t, 16);
	tileImages() = tiles.images;
	tiles.masks.assign(3 * NVX_MASK_BYTES, 0);
	tiles.flippedMasks.assign(3 * NVX_MASK_BYTES, 0);
	ByteWriter tilesOut;
	writeNvxTileSet(tiles, tilesOut, error);
	folder->putFile("bench.nxt", tilesOut.bytes);

	NvxAnimFile anims;
	anims.sets.resize(93);
	// Every animation is the same single 16 x 16 frame, so whichever one a thing or the avatar
	// uses, the baseline can blit a 16 x 16 rectangle for it.
	for (NvxAnimSet& set : anims.sets) {
		set.anims.resize(102);
		for (NvxAnimation& anim : set.anims) {
			NvxFrame frame;
			frame.width = frame.height = 16;
			frame.pixels.assign(256, 130);
			anim.frames.push_back(frame);
		}
	}
	ByteWriter animsOut;
	writeNvxAnimFile(anims, animsOut, error);
	folder->putFile("anims.nxa", animsOut.bytes);

	SpriteFontData font;
	SpriteFontCharacter character;
	character.widthField = 1;
	character.height = 4;
	character.pixels.assign(16, 3);
	font.characters.push_back(character);
	ByteWriter fontOut;
	writeSpriteFont(font, fontOut, error);
	folder->putFile("fonts.000", fontOut.bytes);
}

// One loaded level with its game and player. ready turns true only at the end of the constructor,
// so a benchmark must test it before touching the level. The level is declared after the game
// whose pointer it was given, so it would be destroyed first.
struct Bench {
		std::unique_ptr<Game> game;
		std::unique_ptr<BenchNvxLevel> level;
		bool ready = false;

		explicit Bench(bool everyCell) {
			setenv("SDL_VIDEODRIVER", "dummy", 0);
			// The canvas belongs to the shared runtime, so the second world reuses the one the
			// first created.
			if (SDL_Init(SDL_INIT_VIDEO) || (!benchRuntime().display.canvas.surface && !benchRuntime().display.video.create(320, 200))) return;
			Path* previous = benchRuntime().searchPath.first;
			Path* folder = new Path(NULL);
			makeWorld(folder, everyCell);
			// For the time of loading, the folder in memory takes the place of the usual search
			// path. The old path is put back before the result is tested, so a failed load
			// restores it too.
			benchRuntime().searchPath.first = folder;
			game.reset(new Game(benchRuntime(), (char*)"bench.nxl", 0));
			level.reset(new BenchNvxLevel(benchRuntime(), game.get()));
			int result = level->load((char*)"bench.nxl", 0, false);
			benchRuntime().searchPath.first = previous;
			// The folder goes away here, so all the level needs from its files has to be read by
			// now.
			delete folder;
			if (result) return;
			game->setCheckpoint(5, 5);
			// Needs the loaded level, since it takes the player's animations from it.
			game->resetPlayer(game->getLocalPlayer(), level.get(), LT_NVXLEVEL, level->getPlayerAnims());
			level->ticks = 1000;
			level->prevTicks = level->prevStepTicks = level->ticks;
			ready = true;
		}
		// Moves the clock on by 16 and the earlier times with it, so draw() starts with no
		// difference between them, however long the previous frame really took.
		void frame() {
			level->ticks += 16;
			level->prevTicks = level->prevStepTicks = level->ticks;
			level->draw();
		}
};

// Built only when a benchmark that needs it runs. The object is never deleted, so no destructor of
// the level or game runs at exit, when the runtime itself is torn down.
Bench& drawBench() {
	static Bench* bench = new Bench(false);
	return *bench;
}

Bench& stepBench() {
	static Bench* bench = new Bench(true);
	return *bench;
}

void BM_NvxDrawEightLayersThingsAndAvatar(benchmark::State& state) {
	Bench& bench = drawBench();
	if (!bench.ready) {
		state.SkipWithError("no level");
		return;
	}
	// Untimed frames, so that work done only in the first draws stays out of the result.
	for (int i = 0; i < 4; i++) bench.frame();
	for (auto _ : state) {
		bench.frame();
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}

// What the frame must blit: every layer's visible cells, the things' and the
// avatar's sprites, at rectangles worked out beforehand.
void BM_NvxSameBlitsAtPrecomputedRectangles(benchmark::State& state) {
	Bench& bench = drawBench();
	if (!bench.ready) {
		state.SkipWithError("no level");
		return;
	}
	// The view position read below is the one these frames leave behind, so they must come before
	// the rectangles are worked out.
	for (int i = 0; i < 4; i++) bench.frame();
	struct Blit {
			SDL_Surface* from;
			SDL_Rect src, dst;
	};
	std::vector<Blit> blits;
	// The tiles 32 to a row of one colour-keyed surface.
	const std::vector<unsigned char>& images = tileImages();
	int tileCount = (int)(images.size() / 1024);
	// A sheet row is 32 tiles, 1024 pixels wide, and the number of rows is rounded up: 3 tiles
	// give (3 + 31) / 32 = 1 row, a sheet of 1024 x 32.
	std::vector<unsigned char> sheet((size_t)32 * 32 * 32 * ((tileCount + 31) / 32), 0);
	// Tile t goes to column t % 32 of row t / 32, line by line, so tile 2 starts at byte 64 of the
	// sheet.
	for (int t = 0; t < tileCount; t++)
		for (int y = 0; y < 32; y++)
			memcpy(&sheet[((size_t)(t / 32) * 32 + y) * 1024 + (t % 32) * 32], &images[(size_t)t * 1024 + y * 32], 32);
	SDL_Surface* tileSurface = createSurface(benchRuntime().display.video, sheet.data(), 1024, 32 * ((tileCount + 31) / 32));
	SDL_SetColorKey(tileSurface, SDL_SRCCOLORKEY, 0);
	fixed viewX = bench.level->viewX, viewY = bench.level->viewY;
	// From the highest index down to 0, so lower layers cover higher ones.
	for (int i = NVX_LAYERS - 1; i >= 0; i--) {
		NVXLayer* layer = bench.level->getLayer(i);
		// A layer that does not scroll keeps offset 0 and so stays fixed to the screen.
		bool scrolls = i == NVX_MAIN_LAYER || layer->scrollsWithView();
		int offsetX = scrolls ? FTOI(viewX) : 0, offsetY = scrolls ? FTOI(viewY) : 0;
		// One cell more than the size alone needs, for a view that starts inside a tile: a height
		// of 200 gives rows 0 to 7, a width of 320 columns 0 to 10.
		for (int r = 0; r <= (benchRuntime().display.canvas.height - 1) / 32 + 1; r++) {
			for (int c = 0; c <= (benchRuntime().display.canvas.width - 1) / 32 + 1; c++) {
				// The whole tiles of the offset choose the cell and the remainder shifts the
				// picture: at offset 70, column 0 shows cell 2 at x = -6.
				int tile = layer->getTile(offsetX / 32 + c, offsetY / 32 + r);
				if (!tile) continue;
				Blit blit;
				blit.from = tileSurface;
				blit.src = {(Sint16)(32 * (tile % 32)), (Sint16)(32 * (tile / 32)), 32, 32};
				blit.dst = {(Sint16)(32 * c - offsetX % 32), (Sint16)(32 * r - offsetY % 32), 32, 32};
				blits.push_back(blit);
			}
		}
	}
	Sprite* thing = bench.level->getAnim(NVXA_ITEM_SET, 84, false)->getSprite();
	for (NVXEvent* event = bench.level->getEvents(); event; event = event->next) {
		Blit blit;
		blit.from = thing->getSurface();
		blit.src = {0, 0, 16, 16};
		blit.dst = {(Sint16)(FTOI(event->getX() - viewX) + 17), (Sint16)(FTOI(event->getY() - viewY) + 18), 16, 16};
		blits.push_back(blit);
	}
	NVXLevelPlayer* avatar = bench.level->getAvatar(bench.game->getLocalPlayer());
	Blit player;
	player.from = avatar->getAnim()->getSprite()->getSurface();
	player.src = {0, 0, 16, 16};
	player.dst = {(Sint16)(FTOI(avatar->getX() - viewX) + 17), (Sint16)(FTOI(avatar->getY() - viewY) - 14), 16, 16};
	// Last in the list, so the avatar covers the layers and the things.
	blits.push_back(player);
	for (auto _ : state) {
		SDL_FillRect(benchRuntime().display.canvas.surface, NULL, 0);
		for (Blit& blit : blits) {
			// SDL writes the clipped rectangle back into the one it is given. Without the copy, a
			// tile at x = -6 would be at 0 from the second pass on.
			SDL_Rect dst = blit.dst;
			SDL_BlitSurface(blit.from, &blit.src, benchRuntime().display.canvas.surface, &dst);
		}
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
	SDL_FreeSurface(tileSurface);
}

// Only the eight layers, as the frame draws them.
void BM_NvxDrawEightLayers(benchmark::State& state) {
	Bench& bench = drawBench();
	if (!bench.ready) {
		state.SkipWithError("no level");
		return;
	}
	for (int i = 0; i < 4; i++) bench.frame();
	BenchNvxLevel& level = *bench.level;
	const Canvas& canvas = benchRuntime().display.canvas;
	for (auto _ : state) {
		// Calls the layers directly, so the things, the avatar and the rest of level->draw() are
		// not in this time.
		for (int i = NVX_LAYERS - 1; i >= 0; i--) {
			NVXLayer* layer = level.getLayer(i);
			layer->draw(canvas, level.tileSet, level.viewX, level.viewY,
				i == NVX_MAIN_LAYER || layer->scrollsWithView());
		}
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}

// The same tiles at the same places straight through the tile drawer.
void BM_TileDrawerSameEightLayers(benchmark::State& state) {
	Bench& bench = drawBench();
	if (!bench.ready) {
		state.SkipWithError("no level");
		return;
	}
	for (int i = 0; i < 4; i++) bench.frame();
	struct Tile {
			int tile, x, y;
	};
	// Collected before the timed loop, so finding the cells costs the baseline nothing; that
	// lookup is part of what the ratio shows.
	std::vector<Tile> tiles;
	BenchNvxLevel& level = *bench.level;
	for (int i = NVX_LAYERS - 1; i >= 0; i--) {
		NVXLayer* layer = level.getLayer(i);
		bool scrolls = i == NVX_MAIN_LAYER || layer->scrollsWithView();
		int offsetX = scrolls ? FTOI(level.viewX) : 0, offsetY = scrolls ? FTOI(level.viewY) : 0;
		for (int r = 0; r <= (benchRuntime().display.canvas.height - 1) / 32 + 1; r++)
			for (int c = 0; c <= (benchRuntime().display.canvas.width - 1) / 32 + 1; c++) {
				int tile = layer->getTile(offsetX / 32 + c, offsetY / 32 + r);
				if (tile) tiles.push_back({tile, 32 * c - offsetX % 32, 32 * r - offsetY % 32});
			}
	}
	for (auto _ : state) {
		TileLayer& tileSet = level.tileSet.getPlain();
		// One begin() and end() enclose the tiles of all eight layers.
		tileSet.begin(benchRuntime().display.canvas.surface, &benchRuntime().display.canvas.surface->clip_rect);
		for (const Tile& tile : tiles) tileSet.drawTile(tile.tile, tile.x, tile.y);
		tileSet.end();
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}

void BM_NvxStep20000Things(benchmark::State& state) {
	Bench& bench = stepBench();
	if (!bench.ready) {
		state.SkipWithError("no level");
		return;
	}
	// The avatar far from every thing: nothing is taken.
	NVXLevelPlayer* avatar = bench.level->getAvatar(bench.game->getLocalPlayer());
	avatar->setPosition(ITOF(-4096), ITOF(-4096));
	for (auto _ : state) {
		// Unlike frame(), this leaves the earlier times alone, so step() sees the clock move on.
		bench.level->ticks += 16;
		// Put back before each step, so no movement made by step() can add up over the iterations
		// and bring the avatar near the things.
		avatar->setPosition(ITOF(-4096), ITOF(-4096));
		bench.level->step();
		benchmark::ClobberMemory();
	}
	// Counts what is left: 200 * 100 - 1 = 19,999. Fewer would mean that the steps also did the
	// work of collecting, so the run is reported as an error.
	int count = 0;
	for (NVXEvent* event = bench.level->getEvents(); event; event = event->next) count += !event->isCollected();
	if (count != WIDTH * HEIGHT - 1) state.SkipWithError("things were taken");
}

void BM_NvxOverlapTestsOverAnArray(benchmark::State& state) {
	Bench& bench = stepBench();
	if (!bench.ready) {
		state.SkipWithError("no level");
		return;
	}
	NVXLevelPlayer* avatar = bench.level->getAvatar(bench.game->getLocalPlayer());
	avatar->setPosition(ITOF(-4096), ITOF(-4096));
	// The corners of all cells as x, y pairs, 40,000 values, which the loop below therefore walks
	// in twos.
	std::vector<fixed> cells;
	for (int y = 0; y < HEIGHT; y++)
		for (int x = 0; x < WIDTH; x++) {
			cells.push_back(ITOF(x * 32));
			cells.push_back(ITOF(y * 32));
		}
	for (auto _ : state) {
		// The sum is handed to DoNotOptimize(), or the compiler could drop the tests as unused.
		int touched = 0;
		for (size_t i = 0; i < cells.size(); i += 2) touched += avatar->overlap(cells[i], cells[i + 1], ITOF(32), ITOF(32));
		benchmark::DoNotOptimize(touched);
	}
}

BENCHMARK(BM_NvxDrawEightLayersThingsAndAvatar);
BENCHMARK(BM_NvxSameBlitsAtPrecomputedRectangles);
BENCHMARK(BM_NvxDrawEightLayers);
BENCHMARK(BM_TileDrawerSameEightLayers);
BENCHMARK(BM_NvxStep20000Things);
BENCHMARK(BM_NvxOverlapTestsOverAnArray);

}
