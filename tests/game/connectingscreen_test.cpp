#include "game/connectingscreen.h"

#include "globals.h"
#include "io/network.h"
#include "replay/framefeed.h"

#include "harness/descriptors.h"
#include "harness/fulllistener.h"
#include "harness/harness.h"
#include "harness/inputscript.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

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
			setFrameCap(10);
		}
		void TearDown() override {
			setFrameCap(0);
			for (int sock : waiting) close(sock);
			close(full);
			ScreenTest::TearDown();
		}
};

TEST_F(ConnectingScreenTest, EscapeWhileConnectingGoesBack) {
	int before = openDescriptors();
	InputScript script;
	script.frames(3).key(SDLK_ESCAPE);
	EXPECT_EQ(connectToServer(network, "127.0.0.1"), ERR_BACK);
	EXPECT_GE(script.frameCount(), 3);
	EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ConnectingScreenTest, AServerThatNeverAnswersTimesOutAfterThirtySeconds) {
	// Long frames keep the test short.
	setFrameCap(250);
	int before = openDescriptors();
	unsigned int start = globalTicks;
	EXPECT_EQ(connectToServer(network, "127.0.0.1"), ERR_TIMEOUT);
	EXPECT_GE(globalTicks - start, (unsigned int)NET_CONNECT_TIMEOUT);
	EXPECT_LT(globalTicks - start, (unsigned int)NET_CONNECT_TIMEOUT + 500);
	EXPECT_EQ(openDescriptors(), before);
}

TEST_F(ConnectingScreenTest, ABadAddressFailsWithoutAFrame) {
	InputScript script;
	EXPECT_EQ(connectToServer(network, "300.1.1.1"), ERR_ADDRESS);
	EXPECT_EQ(script.frameCount(), 0);
}

}  // namespace
