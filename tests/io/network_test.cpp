/*
 * Tests connecting, accepting, sending and receiving over real sockets on the local machine. The
 * fixture hosts a listener on a free port and points its Network at that port; join then drives a
 * PendingConnection with a made-up clock until it yields a descriptor or a negative error. Most
 * calls return at once, so the tests retry in bounded loops where data or a connection may take a
 * moment. Several tests compare the number of open descriptors before and after, so whatever they
 * open in between must be closed first.
 */
#include "io/network.h"

#include "types.h"

#include "harness/descriptors.h"
#include "harness/fulllistener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Polls a connection being made until it settles, the time it is given
// moving 10 ms a poll (so a connection that never comes times out).
int join(Network& network, const char* address) {
	// The clock is passed in and not read, so a time-out is reached after a number of polls, not
	// after real waiting.
	unsigned int now = 5000;
	std::unique_ptr<PendingConnection> pending = network.startJoin(address, now);
	while (pending->waiting()) pending->poll(now += 10);
	// Polling a settled connection again gives its result. A descriptor outlives the pending
	// object and belongs to the caller, who has to close it.
	return pending->poll(now);
}

class NetworkTest : public ::testing::Test {
	protected:
		Network network;
		int listener;
		int port;

		void SetUp() override {
			// Port 0 lets the system choose a free port, so parallel runs do not collide. The
			// chosen port is then set on the network, because addresses without a port use it.
			network.setPort(0);
			listener = network.host();
			ASSERT_GE(listener, 0);
			port = network.boundPort(listener);
			ASSERT_GT(port, 0);
			network.setPort(port);
		}
		void TearDown() override {
			network.close(listener);
		}

		// A connected pair: (client, server side).
		void connectPair(int& client, int& server) {
			// The client can finish connecting before accept is called, since the system completes
			// it from the listener's queue. That is why one thread can do both ends in turn.
			client = join(network, "127.0.0.1");
			ASSERT_GE(client, 0);
			server = -1;
			// accept gives -1 while nobody is there, hence the retries.
			for (int i = 0; i < 1000 && server < 0; i++) server = network.accept(listener);
			ASSERT_GE(server, 0);
		}
};

TEST_F(NetworkTest, BadAddressesFailWithoutLeavingASocketOpen) {
	// Counted after the fixture's listener is open, so a difference comes from the failed joins.
	int before = openDescriptors();
	for (const char* address : {"300.1.1.1", "1.2.3", "", "127.0.0.1 ", "[::1", "[::1]x", "host:0", "host:65536",
			 "host:", "host:12a", "a/b", "fe80::1%"}) {
		EXPECT_EQ(join(network, address), ERR_ADDRESS) << address;
	}
	EXPECT_EQ(join(network, NULL), ERR_ADDRESS);
	EXPECT_EQ(openDescriptors(), before);
}

// Port -1 means that the text names none. Several colons without brackets are read as a bare IPv6
// address, so such an address needs brackets to carry a port.
TEST(HostPort, AddressTextsSplitIntoHostAndPort) {
	struct Case {
			const char* text;
			bool valid;
			const char* host;
			int port;
	} cases[] = {
		{"192.168.1.20", true, "192.168.1.20", -1},
		{"192.168.1.20:10060", true, "192.168.1.20", 10060},
		{"game-server.example", true, "game-server.example", -1},
		{"game-server.example:1", true, "game-server.example", 1},
		{"::1", true, "::1", -1},
		{"fe80::1%eth0", true, "fe80::1%eth0", -1},
		{"[::1]", true, "::1", -1},
		{"[2001:db8::7]:65535", true, "2001:db8::7", 65535},
		{"[::1]:", false, "", -1},
		{"[]:10052", false, "", -1},
		{":10052", false, "", -1},
		{"host:100000", false, "", -1},
		{"host name", false, "", -1},
	};
	for (const Case& c : cases) {
		char host[NET_HOST_MAX + 1] = "";
		int port = 0;
		EXPECT_EQ(splitHostPort(c.text, host, sizeof(host), port), c.valid) << c.text;
		if (!c.valid) continue;
		EXPECT_STREQ(host, c.host) << c.text;
		EXPECT_EQ(port, c.port) << c.text;
	}
	char small[4];
	int port;
	// Four characters and the terminator need five bytes. A host that does not fit is refused, not
	// shortened.
	EXPECT_FALSE(splitHostPort("abcd", small, sizeof(small), port));
}

TEST_F(NetworkTest, JoinsByIPv4AndIPv6AddressAndByNameWithOrWithoutAPort) {
	int before = openDescriptors();
	std::string withPort = ":" + std::to_string(port);
	// The listener takes both families (where the system has IPv6).
	int probe = socket(AF_INET6, SOCK_STREAM, 0);
	// Being able to make an IPv6 socket is taken as the sign that the system has the family;
	// otherwise those addresses are left out.
	bool ipv6 = probe >= 0;
	if (probe >= 0) close(probe);
	std::vector<std::string> addresses = {"127.0.0.1", "127.0.0.1" + withPort, "localhost", "localhost" + withPort};
	if (ipv6) {
		addresses.push_back("::1");
		addresses.push_back("[::1]" + withPort);
	}
	Network other; // its own port is wrong: only the text's port reaches the listener
	other.setPort(port == 1 ? 2 : 1);
	for (const std::string& address : addresses) {
		// If the listener's port were 1, ":1" would also be found in "::1", which has no port, so
		// that address is excluded by name.
		bool ported = address.find(withPort) != std::string::npos && address != "::1";
		Network& joiner = ported ? other : network;
		int client = join(joiner, address.c_str());
		ASSERT_GE(client, 0) << address;
		int server = -1;
		for (int i = 0; i < 1000 && server < 0; i++) server = network.accept(listener);
		EXPECT_GE(server, 0) << address;
		unsigned char message[3] = {3, 5, 1};
		EXPECT_EQ(network.send(client, message, 3), 3);
		network.close(client);
		network.close(server);
	}
	EXPECT_EQ(openDescriptors(), before);
}

TEST_F(NetworkTest, AcceptWithNobodyWaitingReturnsAtOnce) {
	EXPECT_EQ(network.accept(listener), -1);
}

TEST_F(NetworkTest, SendsExactlyTheLengthAndReceivesWithoutWaiting) {
	int client, server;
	connectPair(client, server);
	// The first byte is the length, 8. The 99s behind it must not be sent.
	unsigned char message[12] = {8, 4, 1, 2, 3, 4, 5, 6, 99, 99, 99, 99};
	EXPECT_EQ(network.send(client, message, message[0]), 8);
	unsigned char received[32];
	int count = 0;
	// A stream may deliver the bytes in pieces, so they are gathered. The buffer has room for more
	// than 8, so that surplus bytes would show in the count.
	for (int i = 0; i < 1000 && count < 8; i++) {
		int n = network.recv(server, received + count, sizeof(received) - count);
		if (n > 0) count += n;
	}
	EXPECT_EQ(count, 8);
	EXPECT_EQ(0, memcmp(received, message, 8));
	// Nothing more has come: -1, at once.
	EXPECT_EQ(network.recv(server, received, sizeof(received)), -1);
	EXPECT_TRUE(network.isConnected(server));
	network.close(client);
	network.close(server);
}

TEST_F(NetworkTest, APeerThatClosedIsNoLongerConnectedAndSendsRaiseNoSignal) {
	int client, server;
	connectPair(client, server);
	network.close(client);
	// End of the stream, for good: also a peek of nothing is an end.
	EXPECT_FALSE(network.isConnected(server));
	// 0 marks the end of the stream, unlike -1 for nothing yet. The client variable merely lends a
	// byte of space here; its descriptor is already closed.
	EXPECT_EQ(network.recv(server, (unsigned char*)&client, 1), 0);
	// Writing into a closed connection fails instead of ending the program
	// (SIGPIPE is not ignored here).
	signal(SIGPIPE, SIG_DFL);
	unsigned char message[64] = {64};
	int result = 0;
	// The first send can still succeed, because the system learns that the other side is gone from
	// the answer to it. The loop goes on until a send fails.
	for (int i = 0; i < 100 && result >= 0; i++) result = network.send(server, message, 64);
	EXPECT_EQ(result, -1);
	network.close(server);
}

TEST_F(NetworkTest, ARefusedConnectionIsReportedAsSuch) {
	// A port nobody listens on: the one just given up.
	Network other;
	other.setPort(0);
	int sock = other.host();
	ASSERT_GE(sock, 0);
	// The port has to be asked for while the socket is still open.
	int freePort = other.boundPort(sock);
	other.close(sock);
	other.setPort(freePort);
	int before = openDescriptors();
	EXPECT_EQ(join(other, "127.0.0.1"), ERR_CONNECT);
	EXPECT_EQ(openDescriptors(), before);
}

// A listener whose queue is full leaves further connections pending.
class PendingNetworkTest : public NetworkTest {
	protected:
		int full;
		std::vector<int> waiting;

		void SetUp() override {
			// The base fixture comes first, as it sets up the network that fillListener uses. The
			// test joins without naming a port, so the network must be aimed at the full listener
			// afterwards.
			NetworkTest::SetUp();
			full = fillListener(network, waiting);
		}
		void TearDown() override {
			for (int sock : waiting) close(sock);
			close(full);
			NetworkTest::TearDown();
		}
};

TEST_F(PendingNetworkTest, AConnectionNeverAnsweredTimesOutOrIsGivenUpWithoutLeavingASocketOpen) {
	int before = openDescriptors();
	std::unique_ptr<PendingConnection> pending = network.startJoin("127.0.0.1", 1000);
	// The limit itself still counts as waiting; one millisecond more ends it. The result then
	// stays ERR_TIMEOUT on later polls.
	EXPECT_EQ(pending->poll(1000 + NET_CONNECT_TIMEOUT), PendingConnection::WAITING);
	EXPECT_EQ(pending->poll(1000 + NET_CONNECT_TIMEOUT + 1), ERR_TIMEOUT);
	EXPECT_FALSE(pending->waiting());
	EXPECT_EQ(pending->poll(2000 + NET_CONNECT_TIMEOUT), ERR_TIMEOUT);
	// The socket is closed by the time-out itself, while the pending object still exists.
	EXPECT_EQ(openDescriptors(), before);

	// The time-out counts from the start, whatever the clock says: also
	// across its wrap.
	pending = network.startJoin("127.0.0.1", 0xFFFFFF00u);
	EXPECT_EQ(pending->poll(NET_CONNECT_TIMEOUT - 0x100), PendingConnection::WAITING);
	pending->cancel();
	// By now the time-out has passed as well, but the cancelling came first and decides the
	// result.
	EXPECT_EQ(pending->poll(NET_CONNECT_TIMEOUT), ERR_BACK);
	EXPECT_EQ(openDescriptors(), before);

	pending = network.startJoin("127.0.0.1", 0);
	EXPECT_TRUE(pending->waiting());
	// Destroying a connection that is still waiting must close its socket too.
	pending.reset();
	EXPECT_EQ(openDescriptors(), before);
}

} // namespace
