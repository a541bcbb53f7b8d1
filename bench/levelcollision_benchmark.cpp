// A mask query at scattered points of a busy level against a plain byte read
// at scattered places of a table as large as the grid and the masks.

#include "level/level.h"

#include "ratio.h"

#include <benchmark/benchmark.h>

#include <stdint.h>

#include <vector>

namespace {

RatioPair pair("BM_MaskQuery", "BM_RandomByteRead", 3.0);

const int POINTS = 4096;

uint32_t nextRandom(uint32_t& state) {
	state = state * 1664525u + 1013904223u;
	return state >> 8;
}

// Every cell a tile with a scattered mask.
class BusyLevel : public Level {
	public:
		BusyLevel() : Level(NULL) {
			uint32_t state = 1;
			for (int t = 0; t < 256; t++)
				for (int m = 0; m < 64; m++) mask[t][m] = (nextRandom(state) & 1) != 0;
			for (int r = 0; r < LEVEL_ROWS; r++)
				for (int c = 0; c < LEVEL_COLUMNS; c++) grid[r][c].tile = (unsigned char)nextRandom(state);
		}
		static size_t tableBytes() { return sizeof(((BusyLevel*)0)->grid) + sizeof(((BusyLevel*)0)->mask); }
};

void BM_MaskQuery(benchmark::State& state) {
	static BusyLevel level;
	std::vector<fixed> xs(POINTS), ys(POINTS);
	uint32_t seed = 7;
	for (int i = 0; i < POINTS; i++) {
		xs[i] = (fixed)(nextRandom(seed) % ITOF(LEVEL_COLUMNS * 32));
		ys[i] = (fixed)(nextRandom(seed) % ITOF(LEVEL_ROWS * 32));
	}
	for (auto _ : state) {
		int solid = 0;
		for (int i = 0; i < POINTS; i++) solid += level.checkMaskDown(xs[i], ys[i]);
		benchmark::DoNotOptimize(solid);
	}
	state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_MaskQuery)->Repetitions(5);

void BM_RandomByteRead(benchmark::State& state) {
	std::vector<unsigned char> table(BusyLevel::tableBytes());
	uint32_t seed = 3;
	for (size_t i = 0; i < table.size(); i++) table[i] = (unsigned char)(nextRandom(seed) & 1);
	std::vector<uint32_t> at(POINTS);
	for (int i = 0; i < POINTS; i++) at[i] = nextRandom(seed) % table.size();
	for (auto _ : state) {
		int solid = 0;
		for (int i = 0; i < POINTS; i++) solid += table[at[i]];
		benchmark::DoNotOptimize(solid);
	}
	state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_RandomByteRead)->Repetitions(5);

} // namespace
