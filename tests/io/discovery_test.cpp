// Game discovery: the query and answer layouts, a responder that is no
// amplifier, and a browser finding a hosted game over loopback.

#include "io/discovery.h"

#include "clock.h"

#include "harness/networld.h"
#include "harness/screenruntime.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// snprintf cuts a name that is too long for its array and still ends it with a zero, so tests can
// pass names of 60 characters.
GameAnnouncement sample(const std::string& host, const std::string& level) {
	GameAnnouncement game;
	game.instance = 0x01020304;
	game.port = 10052;
	game.mode = 2;
	game.players = 3;
	game.maxPlayers = 32;
	snprintf(game.hostName, sizeof(game.hostName), "%s", host.c_str());
	snprintf(game.level, sizeof(game.level), "%s", level.c_str());
	return game;
}

TEST(DiscoveryLayout, QueriesArePaddedAndAnythingElseIsNotAQuery) {
	// One byte longer than a query, so that the tests can work with a length one too many inside
	// the array.
	unsigned char query[DISCOVERY_QUERY_SIZE + 1];
	ASSERT_EQ(encodeDiscoveryQuery(query, 0xCAFE0001), DISCOVERY_QUERY_SIZE);
	unsigned int nonce = 0;
	EXPECT_TRUE(decodeDiscoveryQuery(query, DISCOVERY_QUERY_SIZE, nonce));
	EXPECT_EQ(nonce, 0xCAFE0001u);
	struct Case {
			const char* what;
			int length;
			int at; // byte changed (-1: none)
	} bad[] = {
		{"short", DISCOVERY_QUERY_SIZE - 1, -1},
		{"long", DISCOVERY_QUERY_SIZE + 1, -1},
		{"magic", DISCOVERY_QUERY_SIZE, 0},
		{"version", DISCOVERY_QUERY_SIZE, 4},
		{"kind", DISCOVERY_QUERY_SIZE, 5},
		{"padding", DISCOVERY_QUERY_SIZE, 100},
	};
	for (const Case& c : bad) {
		unsigned char copy[DISCOVERY_QUERY_SIZE + 1] = {0};
		memcpy(copy, query, DISCOVERY_QUERY_SIZE);
		// Flips a single bit and leaves the rest valid, so a refusal can only come from that one
		// byte.
		if (c.at >= 0) copy[c.at] ^= 0x40;
		EXPECT_FALSE(decodeDiscoveryQuery(copy, c.length, nonce)) << c.what;
	}
}

TEST(DiscoveryLayout, AnAnswerFitsTheRoomItIsGivenAndReadsBack) {
	std::string longName(60, 'h');
	// The room shrinks from a whole query to 21 bytes, where the 60-character host name has to be
	// cut; with 20, further down, the encoder returns 0. That is why the names are compared only
	// at the full size, while the numbers must survive in every room.
	for (int room : {DISCOVERY_QUERY_SIZE, 60, 22, 21}) {
		unsigned char answer[DISCOVERY_QUERY_SIZE];
		int length = encodeDiscoveryAnswer(answer, room, 77, sample(longName, "castle1.nxl"));
		ASSERT_GT(length, 0) << room;
		EXPECT_LE(length, room);
		unsigned int nonce = 0;
		GameAnnouncement read;
		ASSERT_TRUE(decodeDiscoveryAnswer(answer, length, nonce, read)) << room;
		EXPECT_EQ(nonce, 77u);
		EXPECT_EQ(read.instance, 0x01020304u);
		EXPECT_EQ(read.port, 10052);
		EXPECT_EQ(read.players, 3);
		EXPECT_EQ(read.maxPlayers, 32);
		EXPECT_EQ(read.mode, 2);
		if (room == DISCOVERY_QUERY_SIZE) {
			EXPECT_EQ(std::string(read.hostName), longName.substr(0, DISCOVERY_NAME_MAX));
			EXPECT_STREQ(read.level, "castle1.nxl");
		}
		// Every shorter piece of it is refused.
		for (int cut = 0; cut < length; cut++) EXPECT_FALSE(decodeDiscoveryAnswer(answer, cut, nonce, read)) << cut;
	}
	unsigned char tiny[20];
	EXPECT_EQ(encodeDiscoveryAnswer(tiny, 20, 1, sample("h", "l")), 0);

	// Names keep printable characters only; impossible counts are refused.
	unsigned char answer[DISCOVERY_QUERY_SIZE];
	int length = encodeDiscoveryAnswer(answer, sizeof(answer), 5, sample("a\tb", "lvl"));
	unsigned int nonce;
	GameAnnouncement read;
	ASSERT_TRUE(decodeDiscoveryAnswer(answer, length, nonce, read));
	// The tab comes back as a question mark, so the name keeps its three characters.
	EXPECT_STREQ(read.hostName, "a?b");
	Bytes tooMany(answer, answer + length);
	tooMany[11] = 33; // more players than the maximum
	EXPECT_FALSE(decodeDiscoveryAnswer(tooMany.data(), length, nonce, read));
}

// A plain UDP socket on loopback.
class UdpPeer {
	public:
		int sock;
		// From 127.0.0.<host>: another host to the responder.
		explicit UdpPeer(int host = 1) : sock(socket(AF_INET, SOCK_DGRAM, 0)) {
			fcntl(sock, F_SETFL, O_NONBLOCK);
			sockaddr_in from = sockaddr_in();
			from.sin_family = AF_INET;
			from.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + host);
			bind(sock, (sockaddr*)&from, sizeof(from));
		}
		~UdpPeer() { close(sock); }
		void send(int port, const unsigned char* data, int length) {
			sockaddr_in to = sockaddr_in();
			to.sin_family = AF_INET;
			to.sin_port = htons((unsigned short)port);
			to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			sendto(sock, data, length, 0, (sockaddr*)&to, sizeof(to));
		}
		// Reads until recv() fails, which on this non-blocking socket is what happens when nothing
		// is waiting. An empty datagram returns 0 and still counts as received.
		std::vector<Bytes> receive() {
			std::vector<Bytes> out;
			unsigned char buffer[2048];
			ssize_t n;
			while ((n = recv(sock, buffer, sizeof(buffer), 0)) >= 0) out.push_back(Bytes(buffer, buffer + n));
			return out;
		}
};

// Binding to port 0 makes the system choose a free port, and getsockname() tells which. The socket
// is closed again so that the responder can bind that number itself.
int freeUdpPort() {
	int sock = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in address = sockaddr_in();
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(sock, (sockaddr*)&address, sizeof(address));
	socklen_t size = sizeof(address);
	getsockname(sock, (sockaddr*)&address, &size);
	close(sock);
	return ntohs(address.sin_port);
}

TEST(DiscoveryResponderTest, AnswersAFewQueriesASecondPerSenderAndNothingMalformed) {
	DiscoveryResponder responder;
	int port = freeUdpPort();
	ASSERT_TRUE(responder.open(port));
	GameAnnouncement game = sample(std::string(60, 'n'), std::string(60, 'l'));
	UdpPeer peer, other(2);
	unsigned char query[DISCOVERY_QUERY_SIZE];
	encodeDiscoveryQuery(query, 9);

	// A flood from one sender: a few answers, each no larger than the query.
	for (int i = 0; i < 10; i++) peer.send(port, query, sizeof(query));
	// Sent after the flood, so an allowance shared by all senders would already be used up when
	// its turn comes.
	other.send(port, query, sizeof(query));
	responder.poll(1000, game);
	std::vector<Bytes> answers = peer.receive();
	EXPECT_EQ((int)answers.size(), DISCOVERY_SENDER_RATE);
	for (const Bytes& answer : answers) EXPECT_LE(answer.size(), sizeof(query));
	EXPECT_EQ(other.receive().size(), 1u); // another sender has its own allowance

	// Malformed datagrams get nothing, whatever their size.
	Bytes big(1500, 0);
	// The long datagram begins with a valid query, so only its length can give it away.
	memcpy(big.data(), query, sizeof(query));
	peer.send(port, big.data(), (int)big.size());
	peer.send(port, query, 10);
	Bytes garbage(DISCOVERY_QUERY_SIZE, 0xAB);
	peer.send(port, garbage.data(), (int)garbage.size());
	// 1100 ms after the flood, so the silence comes from the malformed datagrams and not from an
	// allowance still used up.
	responder.poll(2100, game);
	EXPECT_EQ(peer.receive().size(), 0u);
	// At least six of the ten queries in the flood, and the three malformed datagrams.
	EXPECT_GE(responder.getIgnored(), 6 + 3);

	// A second later the sender is answered again.
	peer.send(port, query, sizeof(query));
	responder.poll(2200, game);
	answers = peer.receive();
	ASSERT_EQ(answers.size(), 1u);
	unsigned int nonce;
	GameAnnouncement read;
	ASSERT_TRUE(decodeDiscoveryAnswer(answers[0].data(), (int)answers[0].size(), nonce, read));
	EXPECT_EQ(nonce, 9u);
}

// Gives the fixture a suite name of its own for the test below.
typedef NetTest DiscoveryGameTest;

TEST_F(DiscoveryGameTest, ABrowserFindsTheHostedGameAndItsAddressJoinsIt) {
	host(M_RACE);
	DiscoveryBrowser browser;
	ASSERT_TRUE(browser.open(port, false));
	for (int i = 0; i < 5 && !browser.getCount(); i++) {
		// Stepping on both sides of the frame lets a query sent by the first step be answered
		// during the frame and picked up by the second.
		browser.step(screenTestRuntime().clock.ticks);
		frame(20);
		browser.step(screenTestRuntime().clock.ticks);
	}
	ASSERT_EQ(browser.getCount(), 1); // on 127.0.0.1 and ::1, but one game
	const FoundGame* found = browser.getGame(0);
	EXPECT_EQ(found->game.mode, M_RACE);
	EXPECT_EQ(found->game.players, 1);
	EXPECT_EQ(found->game.maxPlayers, 32);
	EXPECT_EQ(found->game.port, port);
	EXPECT_EQ(std::string(found->game.level), levelName);
	EXPECT_GT(strlen(found->game.hostName), 0u);
	EXPECT_GE(found->rtt, 0);
	EXPECT_LT(found->rtt, 1000);

	// The address joins the game: the list shows the new player.
	std::string address = found->address;
	// Joining on the network's own port would now fail, so success shows that the port in the
	// address was used.
	network.setPort(1); // the address carries the port
	// join() waits inside itself while the host runs in this same thread, so each wait has to step
	// the host or no reply would come. The hook is a plain function pointer and can capture
	// nothing, hence the static current.
	setManualDelayHook([](unsigned int ticks) { NetTest::current->stepAll(ticks); });
	ClientGame* client = new ClientGame(screenTestRuntime());
	int code = client->join((char*)address.c_str());
	// A failed ASSERT returns from the test at once, before the fixture's list has the client, so
	// it is deleted first.
	if (code < 0) delete client;
	ASSERT_EQ(code, 0) << "joining " << address << " failed: " << code;
	setManualDelayHook(NULL);
	clients.emplace_back(client);
	clientLevels.emplace_back();
	// 120 frames of 10 ms are 1.2 seconds, time for the browser to learn the new player count.
	for (int i = 0; i < 120; i++) {
		frame(10);
		browser.step(screenTestRuntime().clock.ticks);
	}
	ASSERT_EQ(browser.getCount(), 1);
	EXPECT_EQ(browser.getGame(0)->game.players, 2);

	// A game that has ended drops out of the list.
	leave(0);
	// The server lets go of its level before the level is destroyed, so it never points at freed
	// memory on its way out.
	server->setCurrentLevel(NULL);
	serverLevel.reset();
	server.reset();
	// Moves the clock by hand through 40 steps of 100 ms, four seconds in which no answer comes.
	// The runtime's ticks are copied over each time because the browser is given those.
	for (int i = 0; i < 40; i++) {
		advanceTicks(100);
		screenTestRuntime().clock.ticks = getTicks();
		browser.step(screenTestRuntime().clock.ticks);
	}
	EXPECT_EQ(browser.getCount(), 0);
}

} // namespace
