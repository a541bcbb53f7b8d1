#ifndef QUILLBOX_GAME_SERVERGAME_H
#define QUILLBOX_GAME_SERVERGAME_H

// The hosting side of a network game: its own player is player 0, up to 31
// clients connect to its listening socket. It sends each client the game
// information, the players already present and the level file in chunks,
// takes the clients' joins, relays the clients' messages to the others,
// counts scores, keeps the checkpoint, and sends every player's state every
// 20 ms. Clients that vanish are dropped at the once-a-second check and the
// others renumber their players.
//
// The host decides what happens to its game: a client's word that ends the
// level, names the next one or scores is taken only when the host's own
// level and rules allow it; other messages are relayed at a bounded rate
// (a client's own state goes out with everyone's every 20 ms); a client that
// keeps breaking the rules, floods, or holds a slot without joining, taking
// its level or reading is disconnected.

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

// Deadlines of a connection (ms of the clock): its join complete, its level
// taken, its queue moving.
#define SERVER_JOIN_MS 15000
#define SERVER_LEVEL_MS 60000
#define SERVER_STALL_MS 10000
// What a client may send: its states, and the messages that are relayed to
// the others (per second, and the most at once).
#define SERVER_STATE_RATE 200
#define SERVER_STATE_BURST 2000
#define SERVER_RELAY_RATE 64
#define SERVER_RELAY_BURST 256
// A client is disconnected after this many messages against the rules, or
// this many beyond the rates.
#define SERVER_REFUSED_MAX 16
#define SERVER_DROPPED_MAX 1000
// A client's kill reports (a point for another team) count at most this
// often.
#define SERVER_KILL_REPORT_MS 1000

// Slot status besides the bytes of the level sent so far.
#define SLOT_FREE -1
#define SLOT_PLAYING -2

// What the host keeps about a connection besides its status and player.
struct ClientRecord {
		unsigned int connected;  // clock times: of the connection,
		unsigned int levelStart; // of the current level's download,
		unsigned int moved;      // when its queue last moved or was empty
		unsigned long sent;      // the connection's bytes sent by then
		unsigned long levelEnd;  // its bytes sent once the level's last chunk is out
		bool levelTaken;         // the level's last chunk has gone out
		int refused;             // messages against the rules
		int dropped;             // messages beyond the rates
		int stateBudget;         // thousandths of a message
		int relayBudget;
		unsigned int budgetTime;
		unsigned int killReport; // when a kill report last counted (0: never)
		unsigned int heard;      // when its last message came (or its download ended)
};

class ServerGame : public Game {
	private:
		Network* network; // the runtime's; NULL: none, and hosting fails
		int sock;         // listening
		GameModeType modeType;
		int clientStatus[NET_SLOTS];
		Player* clientPlayer[NET_SLOTS];                // follows its record when players renumber
		std::unique_ptr<Connection> clients[NET_SLOTS]; // on the network (none without one)
		unsigned int flushTicks[NET_SLOTS];             // of the slot's last flush
		ClientRecord records[NET_SLOTS];
		unsigned int lastStep;    // clock time of the last step (0: none yet)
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
		int startLevel(char* fileName);
		void sendChunk(int slot);
		void receiveFrom(int slot);
		void handleJoin(int slot, const PlayerJoin& join);
		// What the host takes of one client's messages, by the host's rules
		// (in servermessages.cpp).
		class ClientMessages;
		void acceptClient(int slot, unsigned int ticks);
		// The connection is gone: `reason` for the log, NULL for the system's
		// error code.
		void dropClient(int slot, const char* reason = NULL);
		// Takes one message of the rate it belongs to; false when over it.
		bool withinRate(int slot, bool state);
		// Counts a message against the rules (logged).
		void refuse(int slot, const unsigned char* data, const char* why);
		// Disconnects a client past its limits; true when it was.
		bool enforceLimits(int slot);
		void checkDeadlines(int slot, unsigned int now);

	protected:
		// One complete message from the slot's client (tests and the fuzz
		// target reach the handling here, without a socket).
		void handle(int slot, unsigned char* data, int length);

	public:
		// A game not yet hosted: host() opens it on the runtime's network,
		// which outlives the game (start-up makes it before any game and
		// deletes it after the last).
		ServerGame(Runtime& runtime, GameModeType mode, int gameDifficulty);
		~ServerGame() override;

		// Hosts on the network's port and loads the first level: 0, or the
		// code when either fails (everything is closed again then).
		int host(char* firstLevel);

		// Loads the next level and starts sending it to every client from
		// its first byte (NULL: the clients' games end). A level that cannot
		// be opened or sent ends the game as the last level of an episode
		// does (logged).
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
		// For tests: the slot's connection (-1: none).
		int getClientSocket(int slot) const {
			return slot >= 0 && slot < NET_SLOTS && clientStatus[slot] != SLOT_FREE ? clients[slot]->getSocket() : -1;
		}
		const unsigned char* getLevelData() const { return levelData; }
		int getLevelSize() const { return levelSize; }
		const ClientRecord& getRecord(int slot) const { return records[slot >= 0 && slot < NET_SLOTS ? slot : 0]; }
};

#endif
