/*
 * Runs a server, its clients and raw socket peers in one thread by stepping them in turn on the
 * manual clock. Hosting writes the level and settles the port, joining adds clients, and each
 * frame then advances the time once for all of them. A join blocks inside the client's own
 * waiting, so a delay hook keeps the other machines moving meanwhile. The fixture swaps its
 * network into the shared runtime and puts the old one back at the end.
 */
#include "harness/networld.h"

#include "clock.h"
#include "player/player.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int freeTcpPort() {
	Network network;
	// Port 0 lets the system choose. The socket is closed before returning, so the number is free
	// but not reserved.
	network.setPort(0);
	int sock = network.host();
	int port = network.boundPort(sock);
	network.close(sock);
	return port;
}

RawPeer::RawPeer(int port) : sock(socket(AF_INET, SOCK_STREAM, 0)) {
	sockaddr_in address = sockaddr_in();
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	address.sin_port = htons((unsigned short)port);
	if (connect(sock, (sockaddr*)&address, sizeof(address)) != 0) ADD_FAILURE() << "connect failed";
	// Set only after the blocking connect has finished; from here on read() returns at once when
	// nothing is waiting.
	fcntl(sock, F_SETFL, O_NONBLOCK);
}

RawPeer::~RawPeer() {
	if (sock >= 0) ::close(sock);
}

void RawPeer::send(const std::vector<unsigned char>& bytes) {
	// MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
	// would end the test process. A partial send counts as a failure too.
	if (::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL) != (ssize_t)bytes.size()) ADD_FAILURE() << "send";
}

void RawPeer::read() {
	unsigned char buffer[65536];
	ssize_t n;
	while (sock >= 0 && (n = ::recv(sock, buffer, sizeof(buffer), 0)) > 0) received.insert(received.end(), buffer, buffer + n);
}

std::vector<std::vector<unsigned char>> RawPeer::messages() const {
	std::vector<std::vector<unsigned char>> out;
	size_t at = 0;
	while (at < received.size()) {
		// The length byte counts itself, and 0 or 1 stands alone as one byte, so the loop always
		// advances. The bytes 3 7 7 0 5 9 give a message of three bytes and one of a single byte;
		// the unfinished 5 9 is left out.
		size_t length = received[at] < 2 ? 1 : received[at];
		if (at + length > received.size()) break;
		out.push_back(std::vector<unsigned char>(received.begin() + at, received.begin() + at + length));
		at += length;
	}
	return out;
}

void RawPeer::close(bool reset) {
	if (reset) {
		// Lingering switched on with a time of zero makes close() reset the connection.
		linger off = {1, 0};
		setsockopt(sock, SOL_SOCKET, SO_LINGER, &off, sizeof(off));
	}
	::close(sock);
	// Keeps the destructor and read() off a descriptor number that the system may have given to
	// something else.
	sock = -1;
}

NetTest* NetTest::current = NULL;

// The hook is a plain function without a fixture argument, so it finds the running test through
// NetTest::current.
static void stepHook(unsigned int ticks) {
	if (NetTest::current) NetTest::current->stepAll(ticks);
}

void NetTest::SetUp() {
	ScreenDirTest::SetUp();
	Network*& net = screenTestRuntime().network.net;
	savedNet = net;
	net = &network;
	network.setPort(0);
	port = 0;
	world.reset(new LevelWorld(dir));
	current = this;
}

void NetTest::TearDown() {
	setManualDelayHook(NULL);
	current = NULL;
	for (size_t i = 0; i < clients.size(); i++) {
		// Each game lets go of its level before the level is destroyed, and the levels go before
		// the games.
		if (clients[i]) clients[i]->setCurrentLevel(NULL);
	}
	clientLevels.clear();
	clients.clear();
	if (server) server->setCurrentLevel(NULL);
	serverLevel.reset();
	server.reset();
	screenTestRuntime().network.net = savedNet;
	ScreenDirTest::TearDown();
}

void NetTest::host(GameModeType mode) {
	levelName = world->write(0);
	network.setPort(0);
	server.reset(new ServerGame(screenTestRuntime(), mode, 1));
	int code = server->host((char*)levelName.c_str());
	ASSERT_EQ(code, 0) << "hosting failed: " << code;
	// False after usePairs(), where there is no port to pass on. Otherwise the port the system
	// chose becomes the one that clients connect to.
	if (screenTestRuntime().network.net == &network) {
		port = network.boundPort(server->getListeningSocket());
		network.setPort(port);
	}
	ASSERT_EQ(server->loadLevel((char*)levelName.c_str(), false, serverLevel), 0);
	server->setCurrentLevel(serverLevel.get());
}

void NetTest::stepAll(unsigned int ticks) {
	if (server) server->step(ticks);
	for (auto& client : clients)
		if (client) client->step(ticks);
	for (RawPeer* peer : peers) peer->read();
}

ClientGame* NetTest::join(bool withLevel, int* code) {
	// The joining client is not in the clients list yet, so the hook steps the others and never
	// re-enters this one.
	setManualDelayHook(stepHook);
	ClientGame* client = new ClientGame(screenTestRuntime());
	int error = client->join((char*)"127.0.0.1");
	if (error < 0) {
		delete client;
		setManualDelayHook(NULL);
		if (code) *code = error;
		else ADD_FAILURE() << "joining failed: " << error;
		return NULL;
	}
	setManualDelayHook(NULL);
	clients.emplace_back(client);
	// Added even without a level, so that a client and its level share the same index.
	clientLevels.emplace_back();
	if (withLevel) {
		char name[] = DOWNLOADED_LEVEL;
		int result = client->loadLevel(name, false, clientLevels.back());
		EXPECT_EQ(result, 0);
		client->setCurrentLevel(clientLevels.back().get());
	}
	if (code) *code = 0;
	return client;
}

int NetTest::frame(unsigned int ms) {
	advanceTicks(ms);
	unsigned int ticks = getTicks();
	screenTestRuntime().clock.ticks = ticks;
	if (server) server->step(ticks);
	int result = 0;
	for (auto& client : clients) {
		if (!client) continue;
		int r = client->step(ticks);
		// Keeps the first non-zero result, yet the remaining clients still get their step.
		if (r && !result) result = r;
	}
	for (RawPeer* peer : peers) peer->read();
	return result;
}

int NetTest::frames(int count, unsigned int ms) {
	int result = 0;
	for (int i = 0; i < count && !result; i++) result = frame(ms);
	return result;
}

void NetTest::leave(int index) {
	// The emptied slots stay in both lists, so the other clients keep their indexes; the loops
	// skip the null entries.
	clients[index]->setCurrentLevel(NULL);
	clientLevels[index].reset();
	clients[index].reset();
}
