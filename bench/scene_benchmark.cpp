// Decoding one cutscene animation frame against a memcpy of the frame's
// 320 x 200 pixels.

#include "scene/scenefile.h"

#include "ratio.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

unsigned int seed = 42;

int below(int n) {
	seed = seed * 1103515245u + 12345u;
	return (int)((seed >> 8) % (unsigned int)n);
}

void rectangle(Bytes& picture, int x0, int y0, int w, int h, unsigned char colour) {
	for (int y = y0; y < y0 + h && y < SCENE_HEIGHT; y++)
		for (int x = x0; x < x0 + w && x < SCENE_WIDTH; x++) picture[y * SCENE_WIDTH + x] = colour;
}

// An animation frame: a drawn scene (flat areas, shapes, detail) in which a
// figure of 80 x 90 pixels moves and a few lights change.
struct Frames {
		Bytes before, after, ff, compacted, background;

		Frames() : before(SCENE_PIXELS, 3) {
			for (int s = 0; s < 40; s++)
				rectangle(before, below(SCENE_WIDTH), below(SCENE_HEIGHT), 5 + below(100), 5 + below(60),
					(unsigned char)below(256));
			for (int n = 0; n < 4000; n++) before[below(SCENE_PIXELS)] = (unsigned char)below(256);
			after = before;
			for (int y = 0; y < 90; y++)
				for (int x = 0; x < 80; x++) {
					after[(60 + y) * SCENE_WIDTH + 100 + x] = (unsigned char)(((x ^ y) & 7) + 200);
					before[(60 + y) * SCENE_WIDTH + 96 + x] = (unsigned char)(((x ^ y) & 7) + 200);
				}
			for (int n = 0; n < 20; n++) rectangle(after, below(SCENE_WIDTH), below(SCENE_HEIGHT), 6, 4, 250);
			ff = encodeFF(before.data(), after.data());
			compacted = encodeCompacted(before.data(), after.data());
			Bytes black(SCENE_PIXELS, 0);
			background = encodeCompacted(black.data(), after.data());
		}
};

Frames& frames() {
	static Frames f;
	return f;
}

void BM_MemcpyFramePixels(benchmark::State& state) {
	Bytes source = frames().after, target(SCENE_PIXELS);
	for (auto _ : state) {
		memcpy(target.data(), source.data(), SCENE_PIXELS);
		benchmark::DoNotOptimize(target.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * SCENE_PIXELS);
}

typedef void (*FrameDecoder)(const unsigned char* data, int size, unsigned char* pixels);

// Decodes one frame over and over onto the same buffer.
void decodeFrames(benchmark::State& state, FrameDecoder decode, const Bytes& data, Bytes pixels) {
	for (auto _ : state) {
		decode(data.data(), (int)data.size(), pixels.data());
		benchmark::DoNotOptimize(pixels.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * SCENE_PIXELS);
	state.counters["frameBytes"] = (double)data.size();
}

// Both frames turn `before` into `after`; decoding one again onto its own
// result gives the same picture, so the buffer needs no reset.
void BM_DecodeFFFrame(benchmark::State& state) {
	decodeFrames(state, decodeFF, frames().ff, frames().before);
}

void BM_DecodeCompactedFrame(benchmark::State& state) {
	decodeFrames(state, decodeCompacted, frames().compacted, frames().before);
}

// A whole compacted picture (a 1 L background), the largest frame there is.
void BM_DecodeCompactedPicture(benchmark::State& state) {
	decodeFrames(state, decodeCompacted, frames().background, Bytes(SCENE_PIXELS, 0));
}

BENCHMARK(BM_MemcpyFramePixels);
BENCHMARK(BM_DecodeFFFrame);
BENCHMARK(BM_DecodeCompactedFrame);
BENCHMARK(BM_DecodeCompactedPicture);

RatioPair ffPair("BM_DecodeFFFrame", "BM_MemcpyFramePixels", 0);
RatioPair compactedPair("BM_DecodeCompactedFrame", "BM_MemcpyFramePixels", 0);
RatioPair picturePair("BM_DecodeCompactedPicture", "BM_MemcpyFramePixels", 0);

} // namespace
