#include "harness/testruntime.h"

#include "clock.h"
#include "harness/harness.h"

#include <stdlib.h>

void RuntimeTest::SetUp() {
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
	Video& video = runtime.display.video;
	// A window of the canvas's own size: tests look at the canvas.
	video.setFullscreen(false);
	video.setScale(1);
	video.setAspect(true);
	ASSERT_TRUE(video.create(canvasWidth(), canvasHeight())) << SDL_GetError();
	useManualClock(1000);
	runtime.clock.ticks = 1000;
	runtime.controls.clearStates();
	drainEvents();
}

void RuntimeTest::TearDown() {
	drainEvents();
	runtime.feed.resetFrameFeed();
	useSystemClock();
	runtime.display.video.release();
	SDL_Quit();
}
