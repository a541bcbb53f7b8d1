// Decoding data-file primitives against plain fread of the same bytes.

#include "io/bytewriter.h"
#include "io/file.h"

#include "benchruntime.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Decoded size in bytes of the one block in each test file. The fread side reports its throughput
// with this size too, so both sides of a pair are rated per decoded byte, whatever length the file
// has on disk.
const int BLOCK = 64 * 1024;

struct Fixture {
		std::string dir;
		Fixture() {
			// mkdtemp writes the unique name over the six X's, so the pattern has to be a writable
			// array and not a string literal.
			char pattern[] = "/tmp/quillbox-bench-XXXXXX";
			dir = mkdtemp(pattern);
			benchRuntime().searchPath.first = new Path(NULL, strdupNew((dir + "/").c_str()));

			// Picture-like data: horizontal runs mixed with detailed stretches.
			std::vector<unsigned char> image(BLOCK);
			unsigned int seed = 99;
			for (int i = 0; i < BLOCK; i++) {
				seed = seed * 1103515245 + 12345;
				// Every third stretch of 256 bytes is noise from the generator's top byte; the
				// rest changes value only every 40 bytes. Bytes 256 to 279 are all 6, and 280
				// starts a run of 7.
				image[i] = (i / 256) % 3 == 0 ? (unsigned char)(seed >> 24) : (unsigned char)((i / 40) & 0x3F);
			}
			ByteWriter rle;
			rle.putRLE(image);
			rle.save(dir + "/rle.bin");
			ByteWriter planes;
			planes.putPixels(image.data(), image.size());
			planes.save(dir + "/planes.bin");
		}
		~Fixture() {
			// The files go first, since remove() takes a directory only when it is empty.
			remove((dir + "/rle.bin").c_str());
			remove((dir + "/planes.bin").c_str());
			remove(dir.c_str());
			delete benchRuntime().searchPath.first;
			benchRuntime().searchPath.first = NULL;
		}
		static char* strdupNew(const char* text) {
			char* copy = new char[strlen(text) + 1];
			memcpy(copy, text, strlen(text) + 1);
			return copy;
		}
};

Fixture& fixture() {
	static Fixture f;
	return f;
}

void freadFile(benchmark::State& state, const char* name) {
	std::string path = fixture().dir + "/" + name;
	std::vector<unsigned char> buffer(BLOCK + 2);
	for (auto _ : state) {
		FILE* file = fopen(path.c_str(), "rb");
		size_t got = fread(buffer.data(), 1, buffer.size(), file);
		fclose(file);
		benchmark::DoNotOptimize(got);
		benchmark::DoNotOptimize(buffer.data());
	}
	state.SetBytesProcessed(state.iterations() * BLOCK);
}

void BM_FreadRLEFile(benchmark::State& state) {
	freadFile(state, "rle.bin");
}

// Opens the file through the search list and decodes its one block.
template <typename Decode>
void decodeFile(benchmark::State& state, const char* name, Decode decode) {
	// Called for its side effect: the first call writes the files and sets the search path that
	// openFile reads below, and a filtered run may start here.
	fixture();
	for (auto _ : state) {
		// The open is timed here as fopen is in freadFile, so both sides include it.
		std::optional<ByteReader> file = openFile(benchRuntime().searchPath, name);
		std::vector<unsigned char> pixels = decode(*file);
		benchmark::DoNotOptimize(pixels.data());
	}
	state.SetBytesProcessed(state.iterations() * BLOCK);
}

void BM_DecodeRLE64K(benchmark::State& state) {
	decodeFile(state, "rle.bin", [](ByteReader& file) { return file.loadRLE(BLOCK); });
}

void BM_FreadPlanarFile(benchmark::State& state) {
	freadFile(state, "planes.bin");
}

void BM_DecodePlanar64K(benchmark::State& state) {
	decodeFile(state, "planes.bin", [](ByteReader& file) { return file.loadPixels(BLOCK); });
}

BENCHMARK(BM_FreadRLEFile);
BENCHMARK(BM_DecodeRLE64K);
BENCHMARK(BM_FreadPlanarFile);
BENCHMARK(BM_DecodePlanar64K);

RatioPair rlePair("BM_DecodeRLE64K", "BM_FreadRLEFile", 3.0);
RatioPair planarPair("BM_DecodePlanar64K", "BM_FreadPlanarFile", 3.0);

} // namespace
