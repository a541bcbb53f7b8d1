// Loading the largest demo level (level file, tile set, sprite set with
// MAINCHAR.000) against reading the same files' bytes with fread.

#include "io/file.h"
#include "io/gfx/video.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "util.h"

#include "benchruntime.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

RatioPair pair("BM_LoadDemoLevel", "BM_FreadDemoLevelFiles", 5.0);

// The parts of a level load that read the level's own data files.
class BenchLevel : public Level {
	public:
		BenchLevel() : Level(benchRuntime(), NULL) {}
		// Returns 0 on success and an error code otherwise. The order matters: the header names
		// the world for the tile set and the sprites, and the tile count is needed to read the
		// rest of the level from the same reader, which has already taken the header.
		int loadData(char* fileName) {
			std::optional<ByteReader> opened = openFile(runtime.searchPath, fileName);
			if (!opened) return ERR_FILE;
			ByteReader& file = *opened;
			std::optional<LevelHeader> header = readLevelHeader(file);
			if (!header) return ERR_FILE;
			unsigned char worldNum = header->worldNum;
			std::string tileSet = tileSetFileName(header->tileSetExtension, worldNum);
			int count = loadTiles((char*)tileSet.c_str());
			if (count < 0) return count;
			tiles = count;
			char* spritesName = createFileName("SPRITES", worldNum);
			int result = spriteSet.load(runtime.display.video, runtime.searchPath, spritesName);
			// The name is freed before the result is checked, so the error return does not leak
			// it.
			delete[] spritesName;
			if (result < 0) return result;
			sprites = spriteSet.getCount();
			std::unique_ptr<LevelFile> data = readLevelFile(file, tiles * 8);
			if (!data) return ERR_FILE;
			applyLevelFile(*data, false);
			return 0;
		}
};

long fileSize(const std::string& path) {
	struct stat info;
	// -1 marks a file that stat cannot reach. It is below any real size, so a missing level never
	// wins the search in DemoSet.
	return stat(path.c_str(), &info) ? -1 : (long)info.st_size;
}

struct DemoSet {
		std::string dir;
		std::string level;              // the largest level's name
		std::vector<std::string> files; // its files' paths
		bool ready = false;

		DemoSet() {
			// The demo set lies beside the build's bench folder.
			char exe[4096];
			// readlink adds no terminating zero, so one byte of the buffer is held back for it.
			ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
			if (length <= 0) return;
			exe[length] = 0;
			std::string path(exe);
			// The two cuts take off the program's name and then its folder: /b/bench/prog becomes
			// /b/bench, then /b, which gives /b/demo-data/.
			std::string build = path.substr(0, path.rfind('/'));
			build = build.substr(0, build.rfind('/'));
			dir = build + "/demo-data/";
			long largest = -1;
			for (int digit = 0; digit < 10; digit++) {
				std::string name = "level" + std::to_string(digit) + ".000";
				long size = fileSize(dir + name);
				// The strict comparison keeps the lowest digit when sizes are equal.
				if (size > largest) {
					largest = size;
					level = "LEVEL" + std::to_string(digit) + ".000";
				}
			}
			if (largest < 0) return;
			// The paths use lower-case names, while level keeps the upper-case form that is passed
			// to openFile. For LEVEL3.000, substr(5) leaves 3.000 and the path ends in level3.000.
			files = {dir + "level" + level.substr(5), dir + "blocks.000", dir + "sprites.000", dir + "mainchar.000"};
			for (const std::string& file : files)
				if (fileSize(file) < 0) return;

			setenv("SDL_VIDEODRIVER", "dummy", 0);
			if (SDL_Init(SDL_INIT_VIDEO) || !benchRuntime().display.video.create(320, 200)) return;
			benchRuntime().searchPath.first = new Path(NULL, createString(dir.c_str()));
			// Set only at the end, so every early return above leaves the set not ready and both
			// benchmarks skip.
			ready = true;
		}
};

DemoSet& demoSet() {
	static DemoSet set;
	return set;
}

void BM_FreadDemoLevelFiles(benchmark::State& state) {
	DemoSet& set = demoSet();
	if (!set.ready) {
		state.SkipWithError("demo data not found (build the quillbox-demo-data target)");
		return;
	}
	std::vector<unsigned char> buffer(1 << 20);
	size_t bytes = 0;
	for (auto _ : state) {
		for (const std::string& path : set.files) {
			FILE* file = fopen(path.c_str(), "rb");
			size_t got = fread(buffer.data(), 1, buffer.size(), file);
			fclose(file);
			bytes += got;
			benchmark::DoNotOptimize(buffer.data());
		}
	}
	state.SetBytesProcessed(bytes);
}

void BM_LoadDemoLevel(benchmark::State& state) {
	DemoSet& set = demoSet();
	if (!set.ready) {
		state.SkipWithError("demo data not found (build the quillbox-demo-data target)");
		return;
	}
	for (auto _ : state) {
		// Only the load is timed; freeing the level is not part of it.
		state.PauseTiming();
		BenchLevel* level = new BenchLevel;
		state.ResumeTiming();
		int result = level->loadData((char*)set.level.c_str());
		benchmark::DoNotOptimize(level->getTileLayer().tilePixels(0));
		state.PauseTiming();
		// The level is deleted before the result is checked, so a failed load frees it too. The
		// timer is started again before the loop goes on, because the next round begins by pausing
		// it.
		delete level;
		state.ResumeTiming();
		if (result) {
			state.SkipWithError("the demo level did not load");
			return;
		}
	}
}

BENCHMARK(BM_FreadDemoLevelFiles);
BENCHMARK(BM_LoadDemoLevel);

}
