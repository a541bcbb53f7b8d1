/*
 * Finds running games over UDP. A responder answers each valid query with a description of its
 * game, within limits on the rate per sender and in total. A browser sends rounds of queries to
 * this machine and, if asked, to the local network, and accepts only answers that carry the nonce
 * of a recent round, which also gives the round trip time. Both work on non-blocking sockets, one
 * for IPv4 and one for IPv6, and are driven by regular calls of poll and step with the current
 * ticks.
 */
#include "io/discovery.h"

#include "io/socketsetup.h"
#include "util.h"

#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <linux/sockios.h>

static const unsigned char MAGIC[4] = {'Q', 'B', 'O', 'X'};
#define KIND_QUERY 'Q'
#define KIND_ANSWER 'A'
// Magic, version, kind, nonce.
#define HEAD_SIZE 10
// The head, mode, players, maximum, port, instance and the host name's
// length byte; the level's length byte follows the host name.
#define ANSWER_FIXED 20
#define MODES 5

GameAnnouncement::GameAnnouncement() : instance(0), port(0), mode(0), players(0), maxPlayers(0) {
	hostName[0] = level[0] = 0;
}

const char* gameModeName(int mode) {
	static const char* names[MODES] = {"single", "coop", "battle", "team battle", "race"};
	return mode >= 0 && mode < MODES ? names[mode] : "unknown";
}

// Shifts give the same big-endian bytes whatever the machine's own byte order is.
static void putBig32(unsigned char* at, unsigned int value) {
	at[0] = (unsigned char)(value >> 24);
	at[1] = (unsigned char)(value >> 16);
	at[2] = (unsigned char)(value >> 8);
	at[3] = (unsigned char)value;
}

static unsigned int getBig32(const unsigned char* at) {
	return ((unsigned int)at[0] << 24) | ((unsigned int)at[1] << 16) | ((unsigned int)at[2] << 8) | at[3];
}

static void putHead(unsigned char* buffer, unsigned char kind, unsigned int nonce) {
	memcpy(buffer, MAGIC, 4);
	buffer[4] = DISCOVERY_VERSION;
	buffer[5] = kind;
	putBig32(buffer + 6, nonce);
}

// The length is tested before any byte is read, and nonce is written only when the whole head
// matches.
static bool checkHead(const unsigned char* data, int length, unsigned char kind, unsigned int& nonce) {
	if (!data || length < HEAD_SIZE || memcmp(data, MAGIC, 4) || data[4] != DISCOVERY_VERSION || data[5] != kind)
		return false;
	nonce = getBig32(data + 6);
	return true;
}

int encodeDiscoveryQuery(unsigned char* buffer, unsigned int nonce) {
	// A query is padded to the longest size an answer may have, so the responder never sends more
	// bytes than it received.
	memset(buffer, 0, DISCOVERY_QUERY_SIZE);
	putHead(buffer, KIND_QUERY, nonce);
	return DISCOVERY_QUERY_SIZE;
}

bool decodeDiscoveryQuery(const unsigned char* data, int length, unsigned int& nonce) {
	if (length != DISCOVERY_QUERY_SIZE || !checkHead(data, length, KIND_QUERY, nonce)) return false;
	// The padding is zeros: anything else is not our query.
	for (int i = HEAD_SIZE; i < length; i++)
		if (data[i]) return false;
	return true;
}

// Stops at the terminator, the longest name allowed or the room left, whichever comes first, so a
// long name is cut rather than refused.
static int boundedLength(const char* text, int room) {
	int length = 0;
	while (length < room && length < DISCOVERY_NAME_MAX && text[length]) length++;
	return length;
}

int encodeDiscoveryAnswer(unsigned char* buffer, int room, unsigned int nonce, const GameAnnouncement& game) {
	if (room < ANSWER_FIXED + 1) return 0;
	putHead(buffer, KIND_ANSWER, nonce);
	buffer[10] = game.mode;
	buffer[11] = game.players;
	buffer[12] = game.maxPlayers;
	buffer[13] = (unsigned char)(game.port >> 8);
	buffer[14] = (unsigned char)game.port;
	putBig32(buffer + 15, game.instance);
	// The host name's length byte is at 19 and its text starts at 20. For the host "abc" the
	// level's length byte is then at 23 and its text at 24.
	int at = ANSWER_FIXED - 1;
	// The extra byte taken off is kept for the level's length, which must be there even when the
	// host name uses up the room.
	int host = boundedLength(game.hostName, room - ANSWER_FIXED - 1);
	buffer[at++] = (unsigned char)host;
	memcpy(buffer + at, game.hostName, host);
	at += host;
	int level = boundedLength(game.level, room - at - 1);
	buffer[at++] = (unsigned char)level;
	memcpy(buffer + at, game.level, level);
	return at + level;
}

// A name from an answer: printable characters only.
static bool readName(const unsigned char* data, int length, int& at, char* out) {
	if (at >= length) return false;
	int n = data[at++];
	// Both limits are needed: one keeps the name and its final zero within out, the other keeps
	// the read within the datagram.
	if (n > DISCOVERY_NAME_MAX || at + n > length) return false;
	// Anything outside 32 to 126 becomes a question mark byte by byte, so an accented letter in
	// UTF-8 shows as two.
	for (int i = 0; i < n; i++) out[i] = data[at + i] >= 32 && data[at + i] < 127 ? (char)data[at + i] : '?';
	out[n] = 0;
	at += n;
	return true;
}

bool decodeDiscoveryAnswer(const unsigned char* data, int length, unsigned int& nonce, GameAnnouncement& game) {
	if (length < ANSWER_FIXED + 1 || length > DISCOVERY_QUERY_SIZE || !checkHead(data, length, KIND_ANSWER, nonce))
		return false;
	// Filled apart from the result, so that an answer refused halfway leaves the caller's game
	// untouched.
	GameAnnouncement read;
	read.mode = data[10];
	read.players = data[11];
	read.maxPlayers = data[12];
	read.port = (unsigned short)((data[13] << 8) | data[14]);
	read.instance = getBig32(data + 15);
	// A mode outside the table, no places, more players than places or port 0 cannot describe a
	// game to join.
	if (read.mode >= MODES || !read.maxPlayers || read.players > read.maxPlayers || !read.port) return false;
	int at = ANSWER_FIXED - 1;
	// Both names must end exactly where the datagram does; trailing bytes refuse the whole answer.
	if (!readName(data, length, at, read.hostName) || !readName(data, length, at, read.level) || at != length)
		return false;
	game = read;
	return true;
}

// A UDP socket of the family bound to `port` on every address (0: any
// port), or -1.
static int udpSocket(int family, int port) {
	int sock = socket(family, SOCK_DGRAM, 0);
	if (sock < 0) return -1;
	// The receive loops run until the socket has nothing more, which on a blocking socket would
	// stall the caller.
	setNonBlocking(sock);
	if (family == AF_INET6) {
		int on = 1;
		// Without this the IPv6 socket would claim the port for IPv4 too and clash with the
		// separate IPv4 socket.
		setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
	}
	int bound = bindEveryAddress(sock, family, port);
	if (bound < 0) {
		::close(sock);
		return -1;
	}
	return sock;
}

// Two senders are the same when their addresses are (ports aside).
static bool sameHost(const sockaddr_storage& a, const sockaddr_storage& b) {
	if (a.ss_family != b.ss_family) return false;
	if (a.ss_family == AF_INET)
		return ((const sockaddr_in&)a).sin_addr.s_addr == ((const sockaddr_in&)b).sin_addr.s_addr;
	if (a.ss_family == AF_INET6)
		return !memcmp(&((const sockaddr_in6&)a).sin6_addr, &((const sockaddr_in6&)b).sin6_addr, sizeof(in6_addr));
	return false;
}

DiscoveryResponder::DiscoveryResponder() : totalStart(0), totalCount(0), answered(0), ignored(0) {
	socks[0] = socks[1] = -1;
	memset(senders, 0, sizeof(senders));
}

DiscoveryResponder::~DiscoveryResponder() {
	close();
}

bool DiscoveryResponder::open(int port) {
	close();
	// Port 0 would let the system choose a port that no browser knows to query.
	if (port <= 0 || port > 65535) return false;
	socks[0] = udpSocket(AF_INET, port);
	socks[1] = udpSocket(AF_INET6, port);
	return isOpen();
}

void DiscoveryResponder::close() {
	for (int& sock : socks) {
		if (sock >= 0) ::close(sock);
		sock = -1;
	}
}

// Counts answers in windows of one second, for all senders together and for each sender in a small
// table. A refused query raises neither count.
bool DiscoveryResponder::allow(const sockaddr_storage& from, unsigned int ticks) {
	// The unsigned difference stays right when the ticks wrap: from 4294967000 to 500 it gives
	// 796, still the same window.
	if (!totalCount || ticks - totalStart >= 1000) {
		totalStart = ticks;
		totalCount = 0;
	}
	if (totalCount >= DISCOVERY_TOTAL_RATE) return false;
	Sender* sender = NULL;
	Sender* oldest = NULL;
	for (Sender& entry : senders) {
		if (entry.used && sameHost(entry.address, from)) {
			sender = &entry;
			break;
		}
		// Picks the entry to reuse if the sender is new: a free one when there is one, else the
		// one whose window began longest ago.
		if (!oldest || !entry.used || (oldest->used && ticks - entry.windowStart > ticks - oldest->windowStart))
			oldest = &entry;
	}
	if (!sender) {
		sender = oldest;
		sender->used = true;
		sender->address = from;
		sender->windowStart = ticks;
		sender->count = 0;
	}
	if (ticks - sender->windowStart >= 1000) {
		sender->windowStart = ticks;
		sender->count = 0;
	}
	if (sender->count >= DISCOVERY_SENDER_RATE) return false;
	sender->count++;
	totalCount++;
	return true;
}

void DiscoveryResponder::poll(unsigned int ticks, const GameAnnouncement& game) {
	for (int sock : socks) {
		if (sock < 0) continue;
		// Bounds the work of one call on each socket; datagrams beyond it wait for the next poll.
		for (int i = 0; i < DISCOVERY_POLL_MAX; i++) {
			unsigned char buffer[DISCOVERY_QUERY_SIZE + 1];
			sockaddr_storage from;
			socklen_t size = sizeof(from);
			ssize_t length = recvfrom(sock, buffer, sizeof(buffer), MSG_TRUNC, (sockaddr*)&from, &size);
			if (length < 0) break;
			// Decoding comes before the rate check, so malformed datagrams do not use up the
			// allowance for real queries.
			unsigned int nonce;
			// MSG_TRUNC gives a longer datagram's whole length: not a query.
			if (!decodeDiscoveryQuery(buffer, (int)length, nonce) || !allow(from, ticks)) {
				ignored++;
				continue;
			}
			unsigned char answer[DISCOVERY_QUERY_SIZE];
			int out = encodeDiscoveryAnswer(answer, (int)length, nonce, game);
			if (out && sendto(sock, answer, out, MSG_NOSIGNAL, (sockaddr*)&from, size) == out) answered++;
		}
	}
}

// Wall clock time, because the kernel's receive stamps that it is compared with are on that clock.
static long long realMicroseconds() {
	timespec now;
	clock_gettime(CLOCK_REALTIME, &now);
	return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

DiscoveryBrowser::DiscoveryBrowser() : port(NET_PORT), lan(false), nextRound(0), nonce(0), rounds(0), count(0) {
	socks[0] = socks[1] = -1;
	// Different browsers (and runs) use different nonces.
	nonce = (unsigned int)getpid() * 2654435761u ^ (unsigned int)realMicroseconds();
}

DiscoveryBrowser::~DiscoveryBrowser() {
	close();
}

bool DiscoveryBrowser::open(int queryPort, bool withLan) {
	close();
	port = queryPort;
	lan = withLan;
	// Any free port will do here, since answers go back to the address a query came from.
	socks[0] = udpSocket(AF_INET, 0);
	socks[1] = udpSocket(AF_INET6, 0);
	if (socks[0] >= 0) {
		int on = 1;
		// The system refuses to send to a broadcast address unless the socket has this option.
		setsockopt(socks[0], SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
	}
	// With no rounds sent, the next step queries at once whatever its ticks are.
	count = rounds = 0;
	nextRound = 0;
	return socks[0] >= 0 || socks[1] >= 0;
}

void DiscoveryBrowser::close() {
	for (int& sock : socks) {
		if (sock >= 0) ::close(sock);
		sock = -1;
	}
}

// Collects the target addresses first, records the round under a new nonce, then sends the same
// query to every target whose family has a socket.
void DiscoveryBrowser::sendRound() {
	sockaddr_storage targets[DISCOVERY_TARGETS];
	int n = 0;
	sockaddr_in v4 = sockaddr_in();
	v4.sin_family = AF_INET;
	v4.sin_port = htons((unsigned short)port);
	v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	// Loopback is queried in every round, so games on this machine are found without the local
	// network.
	memcpy(&targets[n++], &v4, sizeof(v4));
	sockaddr_in6 v6 = sockaddr_in6();
	v6.sin6_family = AF_INET6;
	v6.sin6_port = htons((unsigned short)port);
	v6.sin6_addr = in6addr_loopback;
	memcpy(&targets[n++], &v6, sizeof(v6));

	ifaddrs* interfaces = NULL;
	if (lan && getifaddrs(&interfaces) == 0) {
		unsigned int linked[DISCOVERY_TARGETS];
		int links = 0;
		for (ifaddrs* i = interfaces; i && n < DISCOVERY_TARGETS; i = i->ifa_next) {
			if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
			if (i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr) {
				// The interface's broadcast address is used with the query port put in.
				sockaddr_in target = *(sockaddr_in*)i->ifa_broadaddr;
				target.sin_port = htons((unsigned short)port);
				memcpy(&targets[n++], &target, sizeof(target));
			} else if (i->ifa_addr->sa_family == AF_INET6 && (i->ifa_flags & IFF_MULTICAST)) {
				unsigned int index = if_nametoindex(i->ifa_name);
				// An interface is listed once for each of its addresses, but one multicast query
				// per link is enough. Index 0 means the lookup failed, and is skipped the same
				// way.
				bool seen = !index;
				for (int k = 0; k < links; k++) seen = seen || linked[k] == index;
				if (seen) continue;
				linked[links++] = index;
				sockaddr_in6 target = sockaddr_in6();
				target.sin6_family = AF_INET6;
				target.sin6_port = htons((unsigned short)port);
				inet_pton(AF_INET6, "ff02::1", &target.sin6_addr);
				// The all-nodes address is the same on every link, so the scope must name the
				// interface to send on.
				target.sin6_scope_id = index;
				memcpy(&targets[n++], &target, sizeof(target));
			}
		}
		freeifaddrs(interfaces);
	}

	nonce++;
	unsigned char query[DISCOVERY_QUERY_SIZE];
	encodeDiscoveryQuery(query, nonce);
	// The oldest round makes room.
	if (rounds == 4) {
		memmove(roundNonce, roundNonce + 1, 3 * sizeof(roundNonce[0]));
		// Shifted together with the nonces, as a nonce and its sending time are paired by index.
		memmove(roundSent, roundSent + 1, 3 * sizeof(roundSent[0]));
		rounds = 3;
	}
	roundNonce[rounds] = nonce;
	roundSent[rounds] = realMicroseconds();
	rounds++;
	for (int i = 0; i < n; i++) {
		int sock = socks[targets[i].ss_family == AF_INET6 ? 1 : 0];
		if (sock < 0) continue;
		socklen_t size = targets[i].ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
		// A failed send is not reported: that target just brings no answer in this round.
		sendto(sock, query, sizeof(query), MSG_NOSIGNAL, (sockaddr*)&targets[i], size);
	}
}

// "HOST:PORT" for an IPv4 (or mapped) address, "[HOST]:PORT" for IPv6.
static void addressText(const sockaddr_storage& from, unsigned short port, char* out, size_t size) {
	char host[NET_HOST_MAX + 1] = "";
	if (from.ss_family == AF_INET6) {
		const sockaddr_in6& v6 = (const sockaddr_in6&)from;
		if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
			// A mapped address holds the IPv4 address in the last 4 of its 16 bytes.
			inet_ntop(AF_INET, v6.sin6_addr.s6_addr + 12, host, sizeof(host));
			snprintf(out, size, "%s:%u", host, port);
			return;
		}
		// Unlike inet_ntop this takes the scope into account, without which a link-local address
		// cannot be connected to.
		getnameinfo((const sockaddr*)&from, sizeof(sockaddr_in6), host, sizeof(host), NULL, 0, NI_NUMERICHOST);
		snprintf(out, size, "[%s]:%u", host, port);
		return;
	}
	inet_ntop(AF_INET, &((const sockaddr_in&)from).sin_addr, host, sizeof(host));
	snprintf(out, size, "%s:%u", host, port);
}

void DiscoveryBrowser::receive(int sock, unsigned int ticks) {
	for (int i = 0; i < DISCOVERY_POLL_MAX; i++) {
		unsigned char buffer[DISCOVERY_QUERY_SIZE + 1];
		sockaddr_storage from;
		socklen_t size = sizeof(from);
		ssize_t length = recvfrom(sock, buffer, sizeof(buffer), MSG_TRUNC, (sockaddr*)&from, &size);
		if (length < 0) return;
		unsigned int answerNonce;
		GameAnnouncement game;
		if (!decodeDiscoveryAnswer(buffer, (int)length, answerNonce, game)) continue;
		int round = -1;
		for (int r = 0; r < rounds; r++)
			if (roundNonce[r] == answerNonce) round = r;
		// Not an answer to our queries.
		if (round < 0) continue;
		// The kernel's receive time, so the frame rate does not add to it.
		timeval stamp;
		long long received = ioctl(sock, SIOCGSTAMP, &stamp) == 0
			? (long long)stamp.tv_sec * 1000000 + stamp.tv_usec
			: realMicroseconds();
		// Rounded up to whole milliseconds: 1200 microseconds count as 2.
		int rtt = (int)((received - roundSent[round] + 999) / 1000);
		// The wall clock may be set back between sending and receiving.
		if (rtt < 0) rtt = 0;

		FoundGame* entry = NULL;
		// One game can answer by several routes, such as loopback and broadcast. Instance and port
		// identify it, so it is listed once, under the address that answered first, while its
		// details and time are refreshed.
		for (int g = 0; g < count; g++)
			if (games[g].game.instance == game.instance && games[g].game.port == game.port) entry = games + g;
		if (!entry) {
			// A full list turns away new games but goes on refreshing those it has.
			if (count == DISCOVERY_GAMES) continue;
			entry = games + count++;
			addressText(from, game.port, entry->address, sizeof(entry->address));
		}
		entry->rtt = rtt;
		entry->game = game;
		entry->seen = ticks;
	}
}

void DiscoveryBrowser::step(unsigned int ticks) {
	if (socks[0] < 0 && socks[1] < 0) return;
	// Waiting answers are read before the expiry check, so a game that has just answered is not
	// dropped.
	for (int sock : socks)
		if (sock >= 0) receive(sock, ticks);
	for (int g = 0; g < count;) {
		if (ticks - games[g].seen > DISCOVERY_EXPIRE_MS) {
			// The others keep their order (and the menu its selection).
			for (int k = g + 1; k < count; k++) games[k - 1] = games[k];
			// g stays where it is, because the next game has moved into this place.
			count--;
		} else {
			g++;
		}
	}
	// The signed difference tells due from not yet due even when the ticks wrap between the two.
	if (!rounds || (int)(ticks - nextRound) >= 0) {
		sendRound();
		nextRound = ticks + DISCOVERY_ROUND_MS;
	}
}
