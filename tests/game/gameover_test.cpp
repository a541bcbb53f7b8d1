#include "game/gameover.h"

#include "clock.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/testruntime.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// The game-over screen on a runtime of the test's own: no font (the screen
// then only clears), the manual clock moved by the screen's own waits.
class GameOverTest : public RuntimeTest {
	protected:
		static int pressAfter; // waits before the key goes down (-1: none)
		static int pressedKey;
		static int waits;
		static void pressLater(unsigned int) {
			if (waits++ == pressAfter) pushKey(pressedKey, true);
		}
		void SetUp() override {
			RuntimeTest::SetUp();
			pressAfter = -1;
			waits = 0;
			setManualDelayHook(pressLater);
		}
		void TearDown() override {
			setManualDelayHook(NULL);
			RuntimeTest::TearDown();
		}
};

int GameOverTest::pressAfter = -1;
int GameOverTest::pressedKey = 0;
int GameOverTest::waits = 0;

TEST_F(GameOverTest, LastsItsTimeUnlessAKeyEndsItAndShowsNothingButBlackWithoutAFont) {
	const Canvas& canvas = runtime.display.canvas;
	SDL_FillRect(canvas.surface, NULL, 9);
	unsigned int start = runtime.clock.ticks;
	EXPECT_EQ(showGameOver(runtime, 1234), 0);
	unsigned int lasted = runtime.clock.ticks - start;
	EXPECT_GE(lasted, (unsigned int)GAME_OVER_MS);
	EXPECT_LT(lasted, (unsigned int)GAME_OVER_MS + 100);
	// The screen was cleared on the runtime's own canvas.
	const unsigned char* pixels = (const unsigned char*)canvas.surface->pixels;
	int lit = 0;
	for (int y = 0; y < canvas.height; y++)
		for (int x = 0; x < canvas.width; x++) lit += pixels[y * canvas.surface->pitch + x] != 0;
	EXPECT_EQ(lit, 0);

	// Enter, Escape, fire and jump end it early, on the runtime's controls.
	for (int key : {SDLK_RETURN, SDLK_ESCAPE, SDLK_LALT, SDLK_SPACE}) {
		runtime.controls.clearStates();
		pressAfter = 5;
		pressedKey = key;
		waits = 0;
		start = runtime.clock.ticks;
		EXPECT_EQ(showGameOver(runtime, 0), 0) << key;
		EXPECT_LT(runtime.clock.ticks - start, 500u) << key;
		pushKey(key, false);
		drainEvents();
	}
}

TEST_F(GameOverTest, AClosedWindowQuits) {
	SDL_Event quit;
	memset(&quit, 0, sizeof(quit));
	quit.type = SDL_QUIT;
	SDL_PushEvent(&quit);
	EXPECT_EQ(showGameOver(runtime, 0), ERR_QUIT);
}

} // namespace
