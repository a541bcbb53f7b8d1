#ifndef QUILLBOX_IO_DISCOVERY_H
#define QUILLBOX_IO_DISCOVERY_H

// Finding network games on the local network: a host answers discovery
// queries on the UDP port of its TCP port's number, and a browser sends a
// query round once a second and keeps the games that answered. Layouts in
// docs/protocol.md. The responder is no amplifier: a query is padded to
// DISCOVERY_QUERY_SIZE bytes and an answer never exceeds the query it
// answers; each sender gets a few answers a second, and anything malformed
// gets none. Sockets are non-blocking and polled once per frame.

#include "io/network.h"

#include <sys/socket.h>

#define DISCOVERY_QUERY_SIZE 128
#define DISCOVERY_VERSION 1
// Host name and level name in an answer, at most.
#define DISCOVERY_NAME_MAX 40
// Answers per sender address within a second, and to everybody together.
#define DISCOVERY_SENDER_RATE 4
#define DISCOVERY_TOTAL_RATE 64
// Senders the responder tells apart (the least recent makes room).
#define DISCOVERY_SENDERS 32
// Datagrams one poll reads at most.
#define DISCOVERY_POLL_MAX 16
#define DISCOVERY_GAMES 16
#define DISCOVERY_ROUND_MS 1000
// A game that has not answered for this long is gone from the list.
#define DISCOVERY_EXPIRE_MS 3500
// Places for the broadcast and multicast targets of a query round.
#define DISCOVERY_TARGETS 16

struct GameAnnouncement {
		unsigned int instance; // tells the same game apart when it answers on two addresses
		unsigned short port;   // TCP
		unsigned char mode, players, maxPlayers;
		char hostName[DISCOVERY_NAME_MAX + 1];
		char level[DISCOVERY_NAME_MAX + 1];

		GameAnnouncement();
};

// The query: DISCOVERY_QUERY_SIZE bytes into buffer (that size at least).
int encodeDiscoveryQuery(unsigned char* buffer, unsigned int nonce);
// True for a well-formed query of exactly DISCOVERY_QUERY_SIZE bytes.
bool decodeDiscoveryQuery(const unsigned char* data, int length, unsigned int& nonce);
// The answer into at most `room` bytes (names shortened to fit): its length,
// or 0 when not even the fixed part fits.
int encodeDiscoveryAnswer(unsigned char* buffer, int room, unsigned int nonce, const GameAnnouncement& game);
// True for a well-formed answer; names keep only printable characters.
bool decodeDiscoveryAnswer(const unsigned char* data, int length, unsigned int& nonce, GameAnnouncement& game);

class DiscoveryResponder {
	private:
		int socks[2]; // IPv4 and IPv6, -1 where not open
		struct Sender {
				sockaddr_storage address; // the port is not part of it
				unsigned int windowStart;
				int count;
				bool used;
		} senders[DISCOVERY_SENDERS];
		unsigned int totalStart;
		int totalCount;
		int answered, ignored;

		bool allow(const sockaddr_storage& from, unsigned int ticks);

	public:
		DiscoveryResponder();
		~DiscoveryResponder();
		// Binds the UDP port on every address of each family the system has;
		// false when neither could be bound.
		bool open(int port);
		void close();
		bool isOpen() const { return socks[0] >= 0 || socks[1] >= 0; }
		// Answers the queries that have come.
		void poll(unsigned int ticks, const GameAnnouncement& game);
		int getIgnored() const { return ignored; }
};

struct FoundGame {
		GameAnnouncement game;
		char address[NET_HOST_MAX + 10]; // "HOST:PORT" or "[HOST]:PORT", for join
		int rtt;                         // ms, the shortest seen lately
		unsigned int seen;               // ticks of the last answer
};

class DiscoveryBrowser {
	private:
		int socks[2];
		int port;
		bool lan;
		unsigned int nextRound;
		unsigned int nonce;
		// The query rounds still answered: nonce and real send time (us).
		unsigned int roundNonce[4];
		long long roundSent[4];
		int rounds;
		FoundGame games[DISCOVERY_GAMES];
		int count;

		void sendRound();
		void receive(int sock, unsigned int ticks);

	public:
		DiscoveryBrowser();
		~DiscoveryBrowser();
		// Queries the games on `port`: this machine's, and with `lan` those of
		// the local networks (broadcast on each IPv4 network, the all-nodes
		// group on each IPv6 link).
		bool open(int queryPort, bool withLan);
		void close();
		// Once a second a query round; reads the answers; forgets games that
		// stopped answering.
		void step(unsigned int ticks);
		int getCount() const { return count; }
		const FoundGame* getGame(int index) const { return index >= 0 && index < count ? games + index : 0; }
};

// The name of a game mode as lists show it ("coop", "battle", ...).
const char* gameModeName(int mode);

#endif
