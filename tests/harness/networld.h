#ifndef QUILLBOX_TESTS_NETWORLD_H
#define QUILLBOX_TESTS_NETWORLD_H

// A network game in one process: a server and its clients over loopback on
// a free port, a primary level of a LevelWorld for each machine, and the
// manual clock. Every machine steps once per frame(); while a client is
// being constructed (its waiting screens wait 20 ms a frame), each wait
// steps the server and the clients already there.

#include "game/clientgame.h"
#include "game/servergame.h"
#include "io/network.h"
#include "level/level.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/pairnetwork.h"
#include "harness/screenruntime.h"

#include "runtime.h"

#include <memory>
#include <string>
#include <vector>

// A TCP port nobody listens on now (nor, most likely, answers discovery).
int freeTcpPort();

// A peer made of a plain socket, for tests of what the server sends and of
// peers that break the rules.
class RawPeer {
	public:
		int sock;
		std::vector<unsigned char> received;

		explicit RawPeer(int port);
		~RawPeer();
		void send(const std::vector<unsigned char>& bytes);
		// Reads what has arrived.
		void read();
		// The complete messages received so far, cut by their length bytes.
		std::vector<std::vector<unsigned char>> messages() const;
		// Ends the connection: closed, or reset (no orderly close).
		void close(bool reset);
};

class NetTest : public ScreenDirTest {
	protected:
		Network network;   // TCP over loopback, on a free port
		PairNetwork pairs; // socket pairs, after usePairs()
		Network* savedNet;
		int port;
		std::unique_ptr<LevelWorld> world;
		std::string levelName;
		std::unique_ptr<ServerGame> server;
		std::unique_ptr<Level> serverLevel;
		std::vector<std::unique_ptr<ClientGame>> clients;
		std::vector<std::unique_ptr<Level>> clientLevels;
		// Raw peers read every frame (not owned).
		std::vector<RawPeer*> peers;

		void SetUp() override;
		void TearDown() override;

		// Connections are socket pairs from now on (before host()).
		void usePairs() { screenTestRuntime().network.net = &pairs; }
		// Hosts the world's level 0 (written first) and plays it on the server.
		void host(GameModeType mode);
		// A client joins; with a level, it loads the downloaded one as the
		// level sequence would. NULL (and a failed assertion) when joining
		// failed; the code in `code`.
		ClientGame* join(bool withLevel = true, int* code = NULL);
		// One frame of `ms` for every machine (server first). The first client
		// error is returned.
		int frame(unsigned int ms = 10);
		int frames(int count, unsigned int ms = 10);
		// Removes client i (its game ends; the server notices at a check).
		void leave(int index);

	public:
		// What one wait of a client being constructed runs.
		void stepAll(unsigned int ticks);
		static NetTest* current;
};

#endif
