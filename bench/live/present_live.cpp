// What live play costs on a real display: the first demo level played
// without input for some seconds, as the game runs it (its own start-up,
// settings and frame pacing), measured from inside. Prints the time to the
// first picture, the share of one core and the peak resident memory while
// the level runs, and the interval between presented frames with its spread.
// With --bare it is a bare SDL program instead: a window of the same size,
// one picture, and the time to it, for comparison.
//
//   quillbox_present_live [--bare] SECONDS DATA-DIRECTORY [GAME OPTION...]

#include "game/game.h"
#include "io/gfx/video.h"
#include "options.h"
#include "replay/framefeed.h"
#include "runtime.h"
#include "startup.h"
#include "util.h"

#include <SDL.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

#include <memory>
#include <vector>

namespace {

double now() {
	timespec time;
	clock_gettime(CLOCK_MONOTONIC, &time);
	return time.tv_sec * 1000.0 + time.tv_nsec / 1e6;
}

double cpuMs() {
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0 +
		usage.ru_stime.tv_usec / 1000.0;
}

double started;

void pushKey(SDLKey key, bool down) {
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	event.key.keysym.sym = key;
	SDL_PushEvent(&event);
}

// Notes the time of every presented frame; after `seconds` of level it asks
// the game to end as a closed window would.
class Stopwatch : public FrameWatcher {
	public:
		double seconds;
		double firstPicture = -1;
		double measureFrom = -1, cpuFrom = 0;
		std::vector<double> shown;
		bool stopping = false;

		void frameShown(int frame) override {
			double time = now();
			if (firstPicture < 0) firstPicture = time - started;
			// Escape skips the planet screen; the loading and the first
			// second of the level are not measured.
			if (frame == 3 || frame == 5) pushKey(SDLK_ESCAPE, frame == 3);
			if (measureFrom < 0 && time - started > 1500 + firstPicture) {
				measureFrom = time;
				cpuFrom = cpuMs();
			}
			if (measureFrom < 0) return;
			shown.push_back(time);
			if (!stopping && time - measureFrom > seconds * 1000) {
				SDL_Event quit;
				memset(&quit, 0, sizeof(quit));
				quit.type = SDL_QUIT;
				SDL_PushEvent(&quit);
				stopping = true;
			}
		}
		void levelEnded(int, int, const char*) override {}
};

int bare(int width, int height) {
	if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
	SDL_Surface* screen = SDL_SetVideoMode(width, height, 8, SDL_HWPALETTE);
	if (!screen) return 1;
	SDL_FillRect(screen, NULL, 1);
	SDL_Flip(screen);
	printf("first picture %.1f ms (a bare SDL program, %d x %d)\n", now() - started, width, height);
	SDL_Quit();
	return 0;
}

} // namespace

int main(int argc, char** argv) {
	started = now();
	bool bareProgram = argc > 1 && !strcmp(argv[1], "--bare");
	if (bareProgram) {
		argv++;
		argc--;
	}
	if (argc < 3) {
		fprintf(stderr, "usage: %s [--bare] SECONDS DATA-DIRECTORY [GAME OPTION...]\n", argv[0]);
		return 2;
	}
	if (bareProgram) return bare(atoi(argv[1]), atoi(argv[2]));
	double seconds = atof(argv[1]);
	// The game sees its data directory and options as on its command line.
	std::vector<char*> arguments = {argv[0]};
	for (int i = 2; i < argc; i++) arguments.push_back(argv[i]);
	RunOptions options;
	char error[256];
	if (!parseRunOptions((int)arguments.size(), arguments.data(), options, error, sizeof(error))) {
		fprintf(stderr, "%s\n", error);
		return 2;
	}
	if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) return 1;
	Runtime runtime;
	if (loadMain(runtime, (int)arguments.size(), arguments.data(), &options)) return 1;
	paceLiveFrames(runtime, options.uncapped);
	Video& video = runtime.display.video;
	int refresh = video.refreshRate();
	Stopwatch watch;
	watch.seconds = seconds;
	runtime.feed.setFrameWatcher(&watch);
	char* levelName = createString("LEVEL0.000");
	std::unique_ptr<Game> game(new Game(runtime, levelName, 1));
	delete[] levelName;
	game->play();
	game.reset();
	double cpu = cpuMs() - watch.cpuFrom;
	double wall = watch.shown.empty() ? 0 : watch.shown.back() - watch.measureFrom;
	SDL_Surface* display = video.getDisplay();
	int width = display ? display->w : 0, height = display ? display->h : 0;
	bool accelerated = video.isAccelerated();
	unsigned int period = runtime.feed.getFramePeriod();
	runtime.feed.resetFrameFeed();
	freeMain(runtime);

	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	double sum = 0, squares = 0, shortest = 1e9, longest = 0;
	size_t intervals = watch.shown.size() > 1 ? watch.shown.size() - 1 : 0;
	for (size_t i = 0; i < intervals; i++) {
		double gap = watch.shown[i + 1] - watch.shown[i];
		sum += gap;
		squares += gap * gap;
		if (gap < shortest) shortest = gap;
		if (gap > longest) longest = gap;
	}
	double mean = intervals ? sum / intervals : 0;
	double spread = intervals ? sqrt(squares / intervals - mean * mean) : 0;
	printf("window %d x %d, acceleration %s, frame period %.2f ms\n", width, height, accelerated ? "on" : "off",
		period / 1000.0);
	if (refresh) printf("display refresh %d Hz (as the display tells)\n", refresh);
	else printf("display refresh unknown (%d Hz assumed)\n", FRAME_DEFAULT_RATE);
	printf("first picture %.1f ms\n", watch.firstPicture);
	printf("level: %.1f %% of one core, peak resident memory %.1f MB\n", wall > 0 ? cpu * 100 / wall : 0,
		usage.ru_maxrss / 1024.0);
	printf("presented every %.2f ms (standard deviation %.2f, shortest %.2f, longest %.2f) over %zu frames\n", mean,
		spread, intervals ? shortest : 0, longest, intervals);
	return 0;
}
