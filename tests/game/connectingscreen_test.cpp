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

#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The test screens and input scripts still run on the start-up's runtime:
// the screen does too.
Runtime& startupRuntime = transitionalRuntime; // bridge

// A server whose queue is full: the connection stays pending while the
// screen runs.
class ConnectingScreenTest : public ScreenTest {
	protected:
		Network network;
		int full;
		std::vector<int> waiting;

		void SetUp() override {
			ScreenTest::SetUp();
			full = fillListener(network, waiting);
			// Frames wait for the cap, so the manual clock moves while the
			// screen polls its connection.
			startupRuntime.feed.setFrameCap(10);
		}
		void TearDown() override {
			startupRuntime.feed.setFrameCap(0);
			for (int sock : waiting) close(sock);
			close(full);
			ScreenTest::TearDown();
		}
};

TEST_F(ConnectingScreenTest, EscapeWhileConnectingGoesBack) {
	int before = openDescriptors();
	InputScript script;
	script.frames(3).key(SDLK_ESCAPE);
	EXPECT_EQ(connectToServer(startupRuntime, network, "127.0.0.1"), ERR_BACK);
	EXPECT_GE(script.frameCount(), 3);
	EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ConnectingScreenTest, ShowsOneLineOnBlackAQuarterAcrossAndJustAboveTheMiddle) {
	std::unique_ptr<Font> font(makeTestFont());
	ScopedGlobal<Font*> menuFont(startupRuntime.fonts.fontmn2, font.get());
	fillCanvas(9);
	const Canvas& canvas = startupRuntime.display.canvas;
	int ink = -1, black = -1, inLine = -1;
	InputScript script;
	script.frames(3).then([&] {
		ink = countPixels(0, 0, canvas.width, canvas.height, TEST_FONT_INK);
		black = countPixels(0, 0, canvas.width, canvas.height, 0);
		inLine = countPixels(canvas.width >> 2, (canvas.height >> 1) - 16, canvas.width, 8, TEST_FONT_INK);
	}).key(SDLK_ESCAPE);
	EXPECT_EQ(connectToServer(startupRuntime, network, "127.0.0.1"), ERR_BACK);
	// "CONNECTING TO SERVER": 18 letters of 6 x 8 ink.
	EXPECT_EQ(ink, 18 * 6 * 8);
	EXPECT_EQ(inLine, ink);
	EXPECT_EQ(black, canvas.width * canvas.height - ink);
}

TEST_F(ConnectingScreenTest, AServerThatNeverAnswersTimesOutAfterThirtySeconds) {
	// Long frames keep the test short.
	startupRuntime.feed.setFrameCap(250);
	int before = openDescriptors();
	unsigned int start = startupRuntime.clock.ticks;
	EXPECT_EQ(connectToServer(startupRuntime, network, "127.0.0.1"), ERR_TIMEOUT);
	EXPECT_GE(startupRuntime.clock.ticks - start, (unsigned int)NET_CONNECT_TIMEOUT);
	EXPECT_LT(startupRuntime.clock.ticks - start, (unsigned int)NET_CONNECT_TIMEOUT + 500);
	EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ConnectingScreenTest, ABadAddressFailsWithoutAFrame) {
	InputScript script;
	EXPECT_EQ(connectToServer(startupRuntime, network, "300.1.1.1"), ERR_ADDRESS);
	EXPECT_EQ(script.frameCount(), 0);
}

}  // namespace
