// The title screen's plasma against filling the same surface with memset.

#include "io/gfx/video.h"
#include "menu/plasma.h"
#include "util.h"

#include "benchruntime.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <string.h>

namespace {

// Times the plasma's draw() and a memset of the whole canvas on one shared 320 x 240 display, and
// pairs the two with a goal of 4. The display is made by the first benchmark that asks for it;
// each tests ready before using the canvas. At exit the video is released before SDL is shut down.
struct Display {
		bool ready;
		Display() {
			ready = SDL_Init(SDL_INIT_VIDEO) == 0 && benchRuntime().display.video.create(320, 240);
		}
		~Display() {
			benchRuntime().display.video.release();
			SDL_Quit();
		}
};

Display& display() {
	static Display instance;
	return instance;
}

void BM_PlasmaDraw(benchmark::State& state) {
	if (!display().ready) {
		state.SkipWithError("no display");
		return;
	}
	Plasma plasma;
	for (auto _ : state) {
		plasma.draw(benchRuntime().display.canvas);
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_PlasmaDraw);

void BM_MemsetCanvas(benchmark::State& state) {
	if (!display().ready) {
		state.SkipWithError("no display");
		return;
	}
	int value = 0;
	for (auto _ : state) {
		// The byte cycles through 0 to 15, so successive fills differ. Pitch times height includes
		// any padding at the row ends.
		memset(benchRuntime().display.canvas.surface->pixels, value++ & 15, benchRuntime().display.canvas.surface->pitch * benchRuntime().display.canvas.surface->h);
		benchmark::DoNotOptimize(benchRuntime().display.canvas.surface->pixels);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_MemsetCanvas);

RatioPair pair("BM_PlasmaDraw", "BM_MemsetCanvas", 4.0);

} // namespace
