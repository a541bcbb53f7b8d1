#include "game/connectingscreen.h"

#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/network.h"
#include "replay/framefeed.h"
#include "runtime.h"

#include "harness/descriptors.h"
#include "harness/fulllistener.h"
#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/menufixture.h"
#include "harness/scoped.h"
#include "harness/testruntime.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A server whose queue is full: the connection stays pending while the
// screen runs on a runtime of the test's own.
class ConnectingScreenTest : public RuntimeTest {
	protected:
		Network network;
		int full;
		std::vector<int> waiting;

		// Pixels of the colour in the rectangle of the runtime's canvas.
		int countInk(int x, int y, int w, int h, int index) {
			const Canvas& canvas = runtime.display.canvas;
			int count = 0;
			for (int row = y; row < y + h && row < canvas.height; row++) {
				const unsigned char* line = (const unsigned char*)canvas.surface->pixels + row * canvas.surface->pitch;
				for (int column = x; column < x + w && column < canvas.width; column++) count += line[column] == index;
			}
			return count;
		}

		void SetUp() override {
			RuntimeTest::SetUp();
			full = fillListener(network, waiting);
			// Frames wait for the cap, so the manual clock moves while the
			// screen polls its connection.
			runtime.feed.setFrameCap(10);
		}
		void TearDown() override {
			runtime.feed.setFrameCap(0);
			for (int sock : waiting) close(sock);
			close(full);
			RuntimeTest::TearDown();
		}
};

TEST_F(ConnectingScreenTest, EscapeWhileConnectingGoesBack) {
	int before = openDescriptors();
	InputScript script;
	script.frames(3).key(SDLK_ESCAPE);
	EXPECT_EQ(connectToServer(runtime, network, "127.0.0.1"), ERR_BACK);
	EXPECT_GE(script.frameCount(), 3);
	EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ConnectingScreenTest, ShowsOneLineOnBlackAQuarterAcrossAndJustAboveTheMiddle) {
	std::unique_ptr<Font> font(makeMenuTestFont(runtime.display.video));
	ScopedGlobal<Font*> menuFont(runtime.fonts.fontmn2, font.get());
	SDL_FillRect(runtime.display.canvas.surface, NULL, 9);
	const Canvas& canvas = runtime.display.canvas;
	int ink = -1, black = -1, inLine = -1;
	InputScript script;
	script.frames(3).then([&] {
						ink = countInk(0, 0, canvas.width, canvas.height, TEST_FONT_INK);
						black = countInk(0, 0, canvas.width, canvas.height, 0);
						inLine = countInk(canvas.width >> 2, (canvas.height >> 1) - 16, canvas.width, 8, TEST_FONT_INK);
					})
		.key(SDLK_ESCAPE);
	EXPECT_EQ(connectToServer(runtime, network, "127.0.0.1"), ERR_BACK);
	// "CONNECTING TO SERVER": 18 letters of 6 x 8 ink.
	EXPECT_EQ(ink, 18 * 6 * 8);
	EXPECT_EQ(inLine, ink);
	EXPECT_EQ(black, canvas.width * canvas.height - ink);
}

TEST_F(ConnectingScreenTest, AServerThatNeverAnswersTimesOutAfterThirtySeconds) {
	// Long frames keep the test short.
	runtime.feed.setFrameCap(250);
	int before = openDescriptors();
	unsigned int start = runtime.clock.ticks;
	EXPECT_EQ(connectToServer(runtime, network, "127.0.0.1"), ERR_TIMEOUT);
	EXPECT_GE(runtime.clock.ticks - start, (unsigned int)NET_CONNECT_TIMEOUT);
	EXPECT_LT(runtime.clock.ticks - start, (unsigned int)NET_CONNECT_TIMEOUT + 500);
	EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ConnectingScreenTest, ABadAddressFailsWithoutAFrame) {
	InputScript script;
	EXPECT_EQ(connectToServer(runtime, network, "300.1.1.1"), ERR_ADDRESS);
	EXPECT_EQ(script.frameCount(), 0);
}

} // namespace
