/*
 * Brings up and takes down the runtime or search list that a test owns, and forwards the harness's
 * free helpers to it. Tests therefore name no runtime in their calls.
 */
#include "harness/testruntime.h"

#include "clock.h"
#include "harness/harness.h"

#include <stdlib.h>

void RuntimeTest::SetUp() {
	// The sizes are virtual calls, so a derived fixture's override already applies here.
	openTestDisplay(runtime, canvasWidth(), canvasHeight());
}

void RuntimeTest::TearDown() {
	drainEvents();
	runtime.feed.resetFrameFeed();
	// The clock source belongs to the process, so a later test would otherwise inherit the manual
	// one.
	useSystemClock();
	// The video lets go of its SDL resources while SDL is still running.
	runtime.display.video.release();
	SDL_Quit();
	runtime.searchPath.clear();
}

int RuntimeTest::pixelAt(int x, int y) const {
	// The leading :: is needed, because the member of the same name hides the free function.
	return ::pixelAt(runtime.display.canvas, x, y);
}

int RuntimeTest::countPixels(int x, int y, int w, int h, int index) const {
	return ::countPixels(runtime.display.canvas, x, y, w, h, index);
}

void RuntimeTest::fillCanvas(int index) const {
	::fillCanvas(runtime.display.canvas, index);
}

void RuntimeTest::setSearchPaths(const std::vector<std::string>& directories) {
	::setSearchPaths(runtime.searchPath, directories);
}

ByteReader RuntimeTest::readDataFile(const char* name) const {
	return ::readDataFile(runtime.searchPath, name);
}

void SearchDirTest::SetUp() {
	dir = makeTempDir();
	::setSearchPaths(searchPath, {dir});
}

void SearchDirTest::TearDown() {
	searchPath.clear();
}

ByteReader SearchDirTest::readDataFile(const char* name) const {
	return ::readDataFile(searchPath, name);
}

void RuntimeDirTest::SetUp() {
	// The display comes first; the inherited TearDown also clears the search list set below.
	RuntimeTest::SetUp();
	dir = makeTempDir();
	setSearchPaths({dir});
}
