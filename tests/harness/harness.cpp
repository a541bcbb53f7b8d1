/*
 * Gives tests a display without a screen, input events made by hand, palette pixels to compare,
 * and temporary directories to read data from. The fixtures and the short overloads share the one
 * runtime of screenTestRuntime(), so whatever a set-up changes there has to be undone by the
 * tear-down before the next test. Injected events go through SDL's own queue and need SDL to be
 * up. Temporary directories outlive their test and are removed when the program exits.
 */
#include "harness/harness.h"

#include "clock.h"
#include "harness/screenruntime.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/video.h"
#include "runtime.h"
#include "util.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

void openTestDisplay(Runtime& runtime, int canvasWidth, int canvasHeight) {
	// The last argument 0 keeps a driver that the environment already names.
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
	Video& video = runtime.display.video;
	// A window of the canvas's own size: tests look at the canvas.
	video.setFullscreen(false);
	video.setScale(1);
	video.setAspect(true);
	ASSERT_TRUE(video.create(canvasWidth, canvasHeight)) << SDL_GetError();
	useManualClock(1000);
	// Both clocks get the same value, so no time lies between them when the test starts.
	runtime.clock.ticks = 1000;
	runtime.controls.clearStates();
	// Comes last, because opening the window can queue events of its own.
	drainEvents();
}

void ScreenTest::SetUp() {
	openTestDisplay(screenTestRuntime(), canvasWidth(), canvasHeight());
}

void ScreenTest::TearDown() {
	Runtime& runtime = screenTestRuntime();
	// Events and controls are cleared while SDL is still running, and the video is released before
	// SDL_Quit.
	drainEvents();
	runtime.controls.clearStates();
	useSystemClock();
	runtime.display.video.release();
	SDL_Quit();
	clearSearchPaths();
}

void ScreenDirTest::SetUp() {
	ScreenTest::SetUp();
	dir = makeTempDir();
	// The inherited tear-down clears this list again.
	setSearchPaths({dir});
}

void DataDirTest::SetUp() {
	dir = makeTempDir();
	setSearchPaths({dir});
}

void DataDirTest::TearDown() {
	clearSearchPaths();
}

static void push(SDL_Event& event) {
	// SDL copies the event into its queue, so callers can pass a local one.
	SDL_PushEvent(&event);
}

void pushKey(int sym, bool down) {
	SDL_Event event;
	// Fields that are not set below would otherwise hold random stack contents.
	memset(&event, 0, sizeof(event));
	event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	event.key.keysym.sym = (SDLKey)sym;
	push(event);
}

void pushButton(int button, bool down) {
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
	event.jbutton.button = button;
	event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
	push(event);
}

void pushAxis(int axis, int value) {
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = SDL_JOYAXISMOTION;
	event.jaxis.axis = axis;
	// SDL keeps this in a signed 16-bit field: -32768 to 32767.
	event.jaxis.value = value;
	push(event);
}

void pushQuit() {
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = SDL_QUIT;
	push(event);
}

void drainEvents() {
	SDL_Event event;
	while (SDL_PollEvent(&event)) {
	}
}

int pixelAt(const Canvas& target, int x, int y) {
	const SDL_Surface* canvas = target.surface;
	if (!canvas || x < 0 || y < 0 || x >= canvas->w || y >= canvas->h) return -1;
	// One byte per pixel, and rows lie `pitch` bytes apart, which can be more than the width. With
	// a pitch of 320, (5, 2) is byte 645.
	return ((unsigned char*)canvas->pixels)[y * canvas->pitch + x];
}

int countPixels(const Canvas& canvas, int x, int y, int w, int h, int index) {
	int count = 0;
	// The rectangle may reach past the canvas: pixels out there read as -1 and match no palette
	// index.
	for (int row = y; row < y + h; row++)
		for (int column = x; column < x + w; column++)
			if (pixelAt(canvas, column, row) == index) count++;
	return count;
}

void fillCanvas(const Canvas& canvas, int index) {
	if (canvas.surface) SDL_FillRect(canvas.surface, NULL, index);
}

int pixelAt(int x, int y) {
	return pixelAt(screenTestRuntime().display.canvas, x, y);
}

int countPixels(int x, int y, int w, int h, int index) {
	return countPixels(screenTestRuntime().display.canvas, x, y, w, h, index);
}

void fillCanvas(int index) {
	fillCanvas(screenTestRuntime().display.canvas, index);
}

static std::vector<std::string>& tempDirs() {
	// Built on first use and destroyed at normal program exit, which is when the directories are
	// deleted.
	static struct Dirs {
			std::vector<std::string> list;
			~Dirs() {
				for (const std::string& dir : list) {
					std::string command = "rm -rf '" + dir + "'";
					if (system(command.c_str())) {
					}
				}
			}
	} dirs;
	return dirs.list;
}

std::string makeTempDir() {
	const char* base = getenv("TMPDIR");
	std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillbox-test-XXXXXX";
	// mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
	// zero.
	std::vector<char> buffer(pattern.begin(), pattern.end());
	buffer.push_back(0);
	// Callers get an empty string when no directory could be made.
	if (!mkdtemp(buffer.data())) return "";
	std::string dir(buffer.data());
	tempDirs().push_back(dir);
	return dir;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
	std::ofstream out(path, std::ios::binary);
	out.write((const char*)bytes.data(), bytes.size());
}

std::vector<unsigned char> readBytes(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	// A file that cannot be opened reads as an empty vector.
	return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void setSearchPaths(SearchPath& searchPath, const std::vector<std::string>& directories) {
	searchPath.clear();
	// Each new entry goes in front of the list, so the directories are added from last to first:
	// for {a, b}, b is added and then a before it, and a is searched first.
	for (size_t i = directories.size(); i-- > 0;) {
		std::string dir = directories[i];
		// An empty name stays empty; with a slash added it would mean the root directory.
		if (!dir.empty() && dir.back() != '/') dir += "/";
		searchPath.first = new Path(searchPath.first, createString(dir.c_str()));
	}
}

void setSearchPaths(const std::vector<std::string>& directories) {
	setSearchPaths(screenTestRuntime().searchPath, directories);
}

void clearSearchPaths() {
	screenTestRuntime().searchPath.clear();
}

ByteReader readDataFile(const char* name) {
	return readDataFile(screenTestRuntime().searchPath, name);
}

ByteReader readDataFile(const SearchPath& searchPath, const char* name) {
	std::optional<ByteReader> file = openFile(searchPath, name);
	if (file) return std::move(*file);
	// This marks the test as failed but does not stop it, so a reader must still be returned.
	ADD_FAILURE() << "no data file " << name;
	return ByteReader(std::vector<unsigned char>(), name);
}
