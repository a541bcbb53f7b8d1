/*
 * Checks how a connection cuts a byte stream into messages and sends out queued ones, over a Unix
 * socket pair. The fixture opens the connection on one end and keeps the other as a bare peer, so
 * the tests write and read raw bytes there. Incoming bytes pass through fill() and then next()
 * until it returns 0; outgoing ones through queue() and then flush().
 */
#include "io/connection.h"

#include "io/network.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

// A connection over one end of a socket pair; the test holds the other end.
// The network is declared first: it outlives the connection.
class ConnectionTest : public ::testing::Test {
	protected:
		Network network;
		int peer;
		Connection connection;

		ConnectionTest() : peer(-1), connection(network, 1024) {}

		void SetUp() override {
			int pair[2];
			ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
			// Neither end may block: one thread plays both sides, so a read with nothing to take
			// would hang the test.
			fcntl(pair[0], F_SETFL, O_NONBLOCK);
			fcntl(pair[1], F_SETFL, O_NONBLOCK);
			connection.open(pair[0]);
			peer = pair[1];
		}
		void TearDown() override {
			if (peer >= 0) close(peer);
		}

		void write(const std::vector<unsigned char>& bytes) {
			ASSERT_EQ(::write(peer, bytes.data(), bytes.size()), (ssize_t)bytes.size());
		}
		// The complete messages now available, each as its bytes.
		std::vector<std::vector<unsigned char>> read() {
			connection.fill();
			std::vector<std::vector<unsigned char>> messages;
			const unsigned char* message;
			int length;
			while ((length = connection.next(message))) messages.push_back(std::vector<unsigned char>(message, message + length));
			return messages;
		}
};

TEST_F(ConnectionTest, MessagesAreCutByTheirLengthAcrossReads) {
	// A message's first byte is its whole length, itself included: 3 takes 5 and 1 with it, while
	// 4 has only three of its bytes until the 7 arrives.
	write({3, 5, 1, 4, 4, 2});
	auto first = read();
	ASSERT_EQ(first.size(), 1u);
	EXPECT_EQ(first[0], (std::vector<unsigned char>{3, 5, 1}));
	EXPECT_TRUE(read().empty()); // half a checkpoint so far
	write({7});
	auto second = read();
	ASSERT_EQ(second.size(), 1u);
	EXPECT_EQ(second[0], (std::vector<unsigned char>{4, 4, 2, 7}));
}

TEST_F(ConnectionTest, LengthBytesOfZeroOrOneStandAlone) {
	// A length counts its own byte, so 0 and 1 have nothing after them; the cut goes on at the 3.
	write({0, 1, 3, 5, 2});
	auto messages = read();
	ASSERT_EQ(messages.size(), 3u);
	EXPECT_EQ(messages[0], (std::vector<unsigned char>{0}));
	EXPECT_EQ(messages[1], (std::vector<unsigned char>{1}));
	EXPECT_EQ(messages[2], (std::vector<unsigned char>{3, 5, 2}));
}

TEST_F(ConnectionTest, EveryMessageGoesOutWholeThoughTheSystemTakesPartsAtATime) {
	// A small socket buffer: most sends are partial.
	int size = 4096;
	setsockopt(connection.getSocket(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
	setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
	std::vector<unsigned char> sent, received;
	unsigned char message[200];
	int next = 0;
	for (int round = 0; round < 400; round++) {
		while (connection.queueSpace() >= 200) {
			// Lengths run from 2 to 2 + 197 = 199, so 200 free bytes always have room for one more
			// message.
			int length = 2 + next % 198;
			message[0] = (unsigned char)length;
			message[1] = (unsigned char)next;
			for (int i = 2; i < length; i++) message[i] = (unsigned char)(next + i);
			ASSERT_TRUE(connection.queue(message, length));
			sent.insert(sent.end(), message, message + length);
			next++;
		}
		connection.flush();
		unsigned char buffer[700];
		ssize_t n = ::read(peer, buffer, sizeof(buffer)); // a slow reader
		if (n > 0) received.insert(received.end(), buffer, buffer + n);
	}
	// Flushing and reading take turns, because flush() can only go on once the peer has made room.
	while (connection.queued()) {
		connection.flush();
		unsigned char buffer[4096];
		ssize_t n = ::read(peer, buffer, sizeof(buffer));
		if (n > 0) received.insert(received.end(), buffer, buffer + n);
	}
	unsigned char buffer[65536];
	ssize_t n;
	while ((n = ::read(peer, buffer, sizeof(buffer))) > 0) received.insert(received.end(), buffer, buffer + n);
	EXPECT_FALSE(connection.isLost());
	EXPECT_GT(next, 1000);
	EXPECT_EQ(received, sent);
}

TEST_F(ConnectionTest, AQueueThatOverflowsLosesTheConnectionInsteadOfSendingHalf) {
	unsigned char message[255] = {255};
	int queued = 0;
	while (connection.queue(message, 255)) queued++;
	// Four messages take 1020 of the 1024 bytes; the fifth does not fit in the 4 left and loses
	// the connection.
	EXPECT_EQ(queued, 1024 / 255);
	EXPECT_TRUE(connection.isLost());
	// Three bytes would still fit, but a lost connection takes nothing more.
	EXPECT_FALSE(connection.queue(message, 3));
}

TEST_F(ConnectionTest, ThePeerClosingIsNoticed) {
	write({3, 5, 0});
	close(peer);
	// Keeps TearDown() from closing the same descriptor again.
	peer = -1;
	EXPECT_EQ(read().size(), 1u);
	EXPECT_FALSE(connection.isLost()); // the message came before the end
	read();
	EXPECT_TRUE(connection.isLost());
}

} // namespace
