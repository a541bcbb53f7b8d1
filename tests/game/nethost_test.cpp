// The headless host and the command-line join, in-process on the demo data:
// a raw peer joins the hosted game; a signal ends the host cleanly.

#include "startup.h"

#include "clock.h"
#include "game/protocol.h"
#include "io/network.h"

#include "harness/descriptors.h"
#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/networld.h"
#include "harness/programrun.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A port nobody listens on now.
int freePort() {
	// Port 0 lets the system pick an unused port, and boundPort() reads back which one. The socket
	// is closed before returning, so that the game under test can bind that number or, in the join
	// test, find nobody listening on it.
	Network network;
	network.setPort(0);
	int sock = network.host();
	int port = network.boundPort(sock);
	network.close(sock);
	return port;
}

class HeadlessGame : public ProgramTest {
	protected:
		std::string output, errors;

		HeadlessGame() : ProgramTest("level0.000") {}
		int run(std::vector<std::string> args) {
			args.insert(args.begin(), demoDataDir());
			return runProgram(args, output, errors);
		}
};

TEST_F(HeadlessGame, TheHostTakesJoinsAndLeavesAndEndsOnASignal) {
	int port = freePort();
	// Counted before the host or the peer opens a socket, so the count at the end must match
	// exactly.
	int before = openDescriptors();
	std::unique_ptr<RawPeer> peer;
	InputScript script;
	script.frames(30).then([&] { peer.reset(new RawPeer(port)); });
	script.frames(400).then([&] {
		// Downloaded by now: join.
		peer->read();
		// Byte 0 is the whole length: 9 bytes up to the last colour, then three letters and the
		// closing zero make 13.
		std::vector<unsigned char> join = {13, MSG_PLAYER_JOIN, 0, 0, 0, 1, 2, 3, 4, 'R', 'a', 'w', 0};
		peer->send(join);
	});
	script.frames(20).then([&] { peer->close(false); });
	script.frames(150).then([] { raise(SIGTERM); });
	// Frames left over on purpose: if the signal failed, the script would run out and finished()
	// would be true below.
	script.frames(50);
	EXPECT_EQ(run({"--host=LEVEL0.000", "--mode=race", "--port=" + std::to_string(port)}), 0);
	EXPECT_NE(output.find("Client 0 connected."), std::string::npos) << output;
	EXPECT_NE(output.find("Player 1 (client 0) joined the game."), std::string::npos) << output;
	EXPECT_NE(output.find("Player 1 joined team 1."), std::string::npos) << output;
	EXPECT_NE(output.find("Client 0 disconnected"), std::string::npos) << output;
	EXPECT_NE(output.find("Player 1 (client 0) left the game."), std::string::npos) << output;
	peer.reset();
	// Every socket is closed again.
	EXPECT_EQ(openDescriptors(), before);
	// Not stopped by the end of the input script: the signal did it.
	EXPECT_FALSE(script.finished());
}

TEST_F(HeadlessGame, AFailedJoinSaysWhyOnStandardError) {
	struct Case {
			const char* address;
			const char* text;
	} cases[] = {
		{"300.1.1.1", "INVALID ADDRESS"},
		{"127.0.0.1", "COULD NOT CONNECT"}, // nobody listens there
	};
	for (const Case& c : cases) {
		InputScript script;
		script.frames(100);
		EXPECT_EQ(run({std::string("--join=") + c.address, "--port=" + std::to_string(freePort())}), 1);
		EXPECT_NE(errors.find(c.text), std::string::npos) << errors;
	}
}

} // namespace
