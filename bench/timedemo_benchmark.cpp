// The whole game as fast as it goes: a timedemo of a scripted run through the
// first demo level (loading, planet screen and level, all drawn), in frames
// per second of its own count, next to presenting an unchanged canvas on the
// same display driver. The timedemo runs the game program itself, so its
// start-up and shut-down stay out of the figure.

#include "ratio.h"

#include "benchruntime.h"
#include "io/gfx/video.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

RatioPair timedemoPair("BM_TimedemoFrame/iterations:1/manual_time", "BM_PresentUnchangedCanvas", 0);

// Stand, run right, jump now and then: a run that scrolls and animates.
std::string writeRecording() {
	char path[] = "/tmp/quillbox-timedemo-XXXXXX";
	int fd = mkstemp(path);
	if (fd < 0) return "";
	FILE* file = fdopen(fd, "w");
	if (!file) {
		close(fd);
		return "";
	}
	fprintf(file, "quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 1\ncanvas 320 200\n");
	for (int frame = 0; frame < 3000; frame++) {
		int mask = frame < 60 ? 0 : 0x8;   // right
		if (frame % 90 > 70) mask |= 0x10; // jump
		fprintf(file, "16 %04x\n", mask);
	}
	fclose(file);
	return path;
}

void BM_TimedemoFrame(benchmark::State& state) {
	std::string recording = writeRecording();
	if (recording.empty()) {
		state.SkipWithError("no recording");
		return;
	}
	// The program keeps its settings and saves under /tmp, not in the user's folder.
	std::string command = "cd /tmp && XDG_CONFIG_HOME=/tmp/quillbox-bench-config XDG_DATA_HOME=/tmp/quillbox-bench-data "
						  "SDL_VIDEODRIVER=dummy "
						  "SDL_AUDIODRIVER=dummy '" QUILLBOX_PROGRAM "' --timedemo='" +
		recording + "' '" QUILLBOX_DEMO_DATA "' 2>/dev/null";
	for (auto _ : state) {
		FILE* output = popen(command.c_str(), "r");
		int frames = 0;
		unsigned int ms = 0;
		char line[256];
		while (output && fgets(line, sizeof(line), output)) {
			double fps;
			if (sscanf(line, "%d frames in %u ms (%lf fps)", &frames, &ms, &fps) == 3) break;
		}
		if (output) pclose(output);
		if (frames <= 0) {
			state.SkipWithError("the timedemo did not run");
			break;
		}
		// Time per frame, as the program measured it.
		state.SetIterationTime(ms / 1000.0 / frames);
		state.counters["fps"] = frames * 1000.0 / (ms ? ms : 1);
	}
	unlink(recording.c_str());
}

void BM_PresentUnchangedCanvas(benchmark::State& state) {
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	if (!benchRuntime().display.canvas.surface && (SDL_InitSubSystem(SDL_INIT_VIDEO) || !benchRuntime().display.video.create(320, 200))) {
		state.SkipWithError("no display");
		return;
	}
	for (auto _ : state) benchRuntime().display.video.flip(16, NULL, NULL);
	state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TimedemoFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentUnchangedCanvas)->Unit(benchmark::kMicrosecond);

} // namespace
