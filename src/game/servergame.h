#ifndef QUILLBOX_GAME_SERVERGAME_H
#define QUILLBOX_GAME_SERVERGAME_H

// The hosting side of a network game: its own player is player 0, up to 31
// clients connect to its listening socket. It sends each client the game
// information, the players already present and the level file in chunks,
// takes the clients' joins, relays every client's messages to the others,
// counts scores, keeps the checkpoint, and sends every player's state every
// 20 ms. Clients that vanish are dropped at the once-a-second check and the
// others renumber their players.

#include "game/game.h"
#include "game/protocol.h"
#include "io/connection.h"
#include "io/discovery.h"

#include <memory>

// What one client may have queued before it counts as not keeping up.
#define SERVER_QUEUE 65536
#define SERVER_STATE_MS 20
// What is queued for a client goes out once in this many ms: a system call
// per client and frame would cost a loaded server more than its frame.
#define SERVER_FLUSH_MS 20

// Slot status besides the bytes of the level sent so far.
#define SLOT_FREE -1
#define SLOT_PLAYING -2

class ServerGame : public Game {
	private:
		int sock; // listening
		GameModeType modeType;
		int clientStatus[NET_SLOTS];
		Player* clientPlayer[NET_SLOTS]; // follows its record when players renumber
		std::unique_ptr<Connection> clients[NET_SLOTS];
		unsigned int flushTicks[NET_SLOTS]; // of the slot's last flush
		unsigned int lastHeard[NET_SLOTS];  // globalTicks of the slot's last message
		unsigned char* levelData; // owned; NULL without a level
		int levelSize;
		unsigned char message[MESSAGE_MAX];
		// Answers the browsers of the local network on the UDP port of the
		// same number.
		DiscoveryResponder responder;
		GameAnnouncement announcement;

		void closeAll();
		void announce();
		int playerNumber(const Player* player);
		MessageLimits limits();
		// To every connected client but `except` (-1: none).
		void broadcast(const unsigned char* data, int length, int except);
		void sendChunk(int slot);
		void receiveFrom(int slot);
		void handleJoin(int slot, const unsigned char* data, int length);
		void acceptClient(int slot, unsigned int ticks);
		void dropClient(int slot);

	protected:
		// One complete message from the slot's client (tests and the fuzz
		// target reach the handling here, without a socket).
		void handle(int slot, unsigned char* data, int length);

	public:
		// Hosts on the network's port and loads the first level; throws the
		// code when either fails.
		ServerGame(GameModeType mode, char* firstLevel, int gameDifficulty);
		~ServerGame() override;

		// Loads the next level and starts sending it to every client from
		// its first byte (NULL: the clients' games end).
		int setLevel(char* fileName) override;
		void send(const unsigned char* data, int length) override;
		int step(unsigned int ticks) override;
		void score(unsigned char team) override;
		void setCheckpoint(unsigned char gridX, unsigned char gridY) override;

		GameModeType getModeType() const { return modeType; }
		int getListeningSocket() const { return sock; }
		// For tests and the headless host: the slot's state.
		int getClientStatus(int slot) const { return slot >= 0 && slot < NET_SLOTS ? clientStatus[slot] : SLOT_FREE; }
		int getConnectedCount() const;
		const unsigned char* getLevelData() const { return levelData; }
		int getLevelSize() const { return levelSize; }
		const DiscoveryResponder& getResponder() const { return responder; }
};

#endif
