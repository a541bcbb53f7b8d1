#include "harness/testruntime.h"

#include "clock.h"
#include "harness/harness.h"

#include <stdlib.h>

void RuntimeTest::SetUp() {
	openTestDisplay(runtime, canvasWidth(), canvasHeight());
}

void RuntimeTest::TearDown() {
	drainEvents();
	runtime.feed.resetFrameFeed();
	useSystemClock();
	runtime.display.video.release();
	SDL_Quit();
	runtime.searchPath.clear();
}

void RuntimeDirTest::SetUp() {
	RuntimeTest::SetUp();
	dir = makeTempDir();
	setSearchPaths(runtime.searchPath, {dir});
}
