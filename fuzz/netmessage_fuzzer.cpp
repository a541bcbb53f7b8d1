// libFuzzer target for the message handling of network games. The input is
// a byte stream as a peer would send it: it is cut into messages by the
// connections' own framing and every message goes to a server (as if from
// one of two client slots, chosen by the first input byte's bits) and to a
// client, each with a level being played, and straight to the protocol's
// dispatch (unchecked), whatever state the games are in. Nothing may crash, read or write
// outside a buffer, allocate without bound or leak. The input is also read
// as a game-discovery datagram.

#include "game/clientgame.h"
#include "game/protocol.h"
#include "game/servergame.h"
#include "io/connection.h"
#include "io/discovery.h"
#include "io/network.h"
#include "level/level.h"
#include "runtime.h"

#include <stdint.h>
#include <string.h>

#include <memory>

namespace {

// What the games run on: no display, no search list, the network below.
Runtime gameRuntime;

// A level of four tiles and nothing else: enough for every level message.
class FuzzLevel : public Level {
	public:
		explicit FuzzLevel(Game* session) : Level(session->getRuntime(), session) { tiles = 4; }
};

class FuzzServer : public ServerGame {
	public:
		FuzzServer() : ServerGame(gameRuntime, M_TEAMBATTLE, 1) {}
		void take(int slot, unsigned char* data, int length) { handle(slot, data, length); }
};

class FuzzClient : public ClientGame {
	public:
		explicit FuzzClient(const GameInfo& info) : ClientGame(gameRuntime, info) {}
		int take(unsigned char* data, int length) { return handle(data, length); }
};

Network network;

// Takes every decoded message and does nothing with it.
class Sink : public GameMessageHandler, public LevelMessageHandler, public PlayerMessageHandler {
	public:
		void receiveGrid(const LevelGrid&) override {}
		void receiveStage(unsigned char) override {}
		void receiveProperty(const LevelProperty&) override {}
		void receiveAnims(const PlayerAnims&) override {}
		void receiveState(const PlayerState&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (!size) return 0;
	// The same bytes as a discovery datagram, of either kind.
	unsigned int nonce;
	GameAnnouncement announced;
	decodeDiscoveryQuery(data, (int)(size < 65536 ? size : 65536), nonce);
	decodeDiscoveryAnswer(data, (int)(size < 65536 ? size : 65536), nonce, announced);
	gameRuntime.network.net = &network;
	// Any free port: the server is never connected to.
	network.setPort(0);
	unsigned char slots = data[0];
	data++;
	size--;

	std::unique_ptr<FuzzServer> server(new FuzzServer());
	if (server->host(NULL) < 0) {
		server.reset();
		gameRuntime.network.net = NULL;
		return 0;
	}
	std::unique_ptr<FuzzLevel> serverLevel(new FuzzLevel(server.get()));
	server->setCurrentLevel(serverLevel.get());

	GameInfo info = {PROTOCOL_VERSION, M_TEAMBATTLE, 1, NET_MAX_PLAYERS, 1, 3};
	std::unique_ptr<FuzzClient> client(new FuzzClient(info));
	std::unique_ptr<FuzzLevel> clientLevel(new FuzzLevel(client.get()));
	client->setCurrentLevel(clientLevel.get());

	int offset = 0, available = (int)size, index = 0;
	int length;
	while ((length = messageSpan(data + offset, available - offset))) {
		unsigned char message[MESSAGE_MAX];
		if (length >= 2) {
			Sink sink;
			MessageHandlers handlers = {&sink, &sink, &sink};
			dispatchMessage(data + offset, length, handlers);
			memcpy(message, data + offset, length);
			server->take((slots >> (index & 7)) & 1, message, length);
			memcpy(message, data + offset, length);
			client->take(message, length);
			index++;
		}
		offset += length;
	}

	// Levels go before their games, as the level sequence has it.
	client->setCurrentLevel(NULL);
	server->setCurrentLevel(NULL);
	clientLevel.reset();
	serverLevel.reset();
	client.reset();
	server.reset();
	gameRuntime.network.net = NULL;
	return 0;
}
