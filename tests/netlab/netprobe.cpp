// A test client of the network laboratory: it joins a game like the game's
// client does (greeting, level download, join), moves its player (the x
// position and the score, a sequence number, change with every state it
// sends, every 10 ms), and measures what it receives of every other player:
// the longest gap between two of their state messages, and for players whose
// score moves (the other probes), the longest gap between two changes.
//
//   quillbox_netprobe HOST[:PORT] SECONDS NAME
//
// Prints one line per event ("download", "joined", "lost") and, on SIGUSR1
// and at the end, one "peer" line per other player, after which the maxima
// start again. Exit status: 0 after SECONDS in the game, 3 when the
// connection ended first, 2 when it could not join.

#include "game/protocol.h"
#include "io/network.h"
#include "util.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t reportAsked = 0;

void askReport(int) {
	reportAsked = 1;
}

long long nowMs() {
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

int connectTo(const char* text) {
	char host[NET_HOST_MAX + 1];
	int port;
	if (!splitHostPort(text, host, sizeof(host), port)) return -1;
	char service[16];
	snprintf(service, sizeof(service), "%d", port > 0 ? port : NET_PORT);
	addrinfo hints = addrinfo();
	hints.ai_socktype = SOCK_STREAM;
	addrinfo* found = NULL;
	if (getaddrinfo(host, service, &hints, &found)) return -1;
	int sock = -1;
	for (addrinfo* a = found; a && sock < 0; a = a->ai_next) {
		sock = socket(a->ai_family, SOCK_STREAM, 0);
		if (sock >= 0 && connect(sock, a->ai_addr, a->ai_addrlen)) {
			close(sock);
			sock = -1;
		}
	}
	freeaddrinfo(found);
	if (sock < 0) return -1;
	int on = 1;
	setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
	return sock;
}

struct Peer {
		long long lastState = 0, lastChange = 0;
		long long maxGap = 0, maxChangeGap = 0;
		long states = 0, changes = 0;
		unsigned int lastSeq = 0;
		bool seqSeen = false;
};

class Probe {
	public:
		int sock;
		std::string name;
		int slot = -1, self = -1;
		bool joinSent = false;
		long downloaded = 0;
		long long downloadStart = 0;
		// By number: the name and the order of its join ("brio#3"), so
		// that players of the same name stay apart; "" while unknown.
		std::vector<std::string> players;
		int joins = 0;
		std::map<std::string, Peer> peers;
		std::vector<unsigned char> input;
		std::vector<unsigned char> output;
		unsigned int sequence = 0;
		long long lastHeard = nowMs();

		Probe(int s, const std::string& n) : sock(s), name(n) {}

		void queue(const unsigned char* message, int length) { output.insert(output.end(), message, message + length); }

		bool flush() {
			while (!output.empty()) {
				ssize_t sent = send(sock, output.data(), output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
				if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
				output.erase(output.begin(), output.begin() + sent);
			}
			return true;
		}

		void report() {
			long long now = nowMs();
			for (auto& entry : peers) {
				Peer& peer = entry.second;
				// A gap still open counts too.
				long long open = peer.lastState ? now - peer.lastState : 0;
				long long gap = open > peer.maxGap ? open : peer.maxGap;
				long long openChange = peer.changes && peer.lastChange ? now - peer.lastChange : 0;
				long long changeGap = openChange > peer.maxChangeGap ? openChange : peer.maxChangeGap;
				printf("peer %s states %ld maxgap %lld changes %ld maxchangegap %lld\n", entry.first.c_str(), peer.states,
					gap, peer.changes, peer.changes > 1 ? changeGap : -1);
				peer.maxGap = peer.maxChangeGap = 0;
				peer.states = peer.changes = 0;
			}
			printf("report %s players %d\n", name.c_str(), (int)players.size());
			fflush(stdout);
		}

		void handle(const unsigned char* m, int length) {
			long long now = nowMs();
			switch (m[1]) {
				case MSG_GAME_INFO:
					if (length >= GAME_INFO_LENGTH) slot = m[7];
					break;
				case MSG_LEVEL_DATA:
					if (!downloadStart) downloadStart = now;
					if (length > 4) {
						downloaded += length - 4;
					} else if (!joinSent) {
						printf("download %ld bytes in %lld ms\n", downloaded, now - downloadStart);
						PlayerJoin join;
						join.slot = (unsigned char)slot;
						join.player = join.team = 0;
						const unsigned char cols[4] = {4, 3, 2, 8};
						memcpy(join.cols, cols, 4);
						copyString(join.name, name.c_str(), sizeof(join.name));
						unsigned char message[MESSAGE_MAX];
						queue(message, encodePlayerJoin(message, join));
						joinSent = true;
					}
					break;
				case MSG_PLAYER_JOIN: {
					PlayerJoin join;
					if (!decodePlayerJoin(m, length, join)) break;
					if ((int)players.size() <= join.player) players.resize(join.player + 1);
					// A repeated join of a known player keeps its label.
					if (players[join.player].empty()) players[join.player] = std::string(join.name) + "#" + std::to_string(++joins);
					if (joinSent && self < 0 && join.slot == slot) {
						self = join.player;
						printf("joined as %d\n", self);
					}
					break;
				}
				case MSG_PLAYER_LEAVE:
					if (m[2] < players.size()) {
						printf("left %s\n", players[m[2]].c_str());
						peers.erase(players[m[2]]);
						players.erase(players.begin() + m[2]);
						if (self > m[2]) self--;
					}
					break;
				case MSG_PLAYER_STATE: {
					int p = m[2];
					if (length < PLAYER_STATE_LENGTH || p == self || self < 0 || p >= (int)players.size() || players[p].empty())
						break;
					Peer& peer = peers[players[p]];
					if (peer.lastState && now - peer.lastState > peer.maxGap) peer.maxGap = now - peer.lastState;
					peer.lastState = now;
					peer.states++;
					unsigned int seq = ((unsigned int)m[19] << 24) | (m[20] << 16) | (m[21] << 8) | m[22];
					if (!peer.seqSeen || seq != peer.lastSeq) {
						if (peer.lastChange && now - peer.lastChange > peer.maxChangeGap) peer.maxChangeGap = now - peer.lastChange;
						if (peer.seqSeen) peer.changes++;
						peer.lastChange = now;
						peer.lastSeq = seq;
						peer.seqSeen = true;
					}
					break;
				}
				default:
					break;
			}
			fflush(stdout);
		}

		// The state of the probe's own player: moving right and back.
		void sendState() {
			unsigned char m[MESSAGE_MAX];
			memset(m, 0, PLAYER_STATE_LENGTH);
			m[0] = PLAYER_STATE_LENGTH;
			m[1] = MSG_PLAYER_STATE;
			sequence++;
			bool right = (sequence / 100) % 2 == 0;
			m[5] = !right;
			m[6] = right;
			m[19] = (unsigned char)(sequence >> 24);
			m[20] = (unsigned char)(sequence >> 16);
			m[21] = (unsigned char)(sequence >> 8);
			m[22] = (unsigned char)sequence;
			m[23] = 3; // energy
			m[24] = 3; // lives
			m[27] = right;
			int x = (64 + (int)(sequence % 200)) << 10, y = 96 << 10;
			for (int i = 0; i < 4; i++) {
				m[37 + i] = (unsigned char)(x >> (24 - 8 * i));
				m[41 + i] = (unsigned char)(y >> (24 - 8 * i));
			}
			queue(m, PLAYER_STATE_LENGTH);
		}

		// Reads what has come: false once the connection has ended.
		bool read() {
			unsigned char buffer[8192];
			while (true) {
				ssize_t n = recv(sock, buffer, sizeof(buffer), MSG_DONTWAIT);
				if (n == 0) return false;
				if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
				input.insert(input.end(), buffer, buffer + n);
				lastHeard = nowMs();
				size_t at = 0;
				while (at < input.size()) {
					int length = input[at] < 2 ? 1 : input[at];
					if (at + length > input.size()) break;
					if (length >= 2) handle(input.data() + at, length);
					at += length;
				}
				input.erase(input.begin(), input.begin() + at);
			}
		}
};

} // namespace

int main(int argc, char** argv) {
	if (argc != 4) {
		fprintf(stderr, "usage: quillbox_netprobe HOST[:PORT] SECONDS NAME\n");
		return 2;
	}
	signal(SIGUSR1, askReport);
	signal(SIGPIPE, SIG_IGN);
	long long seconds = atoll(argv[2]);
	int sock = -1;
	// The host may still be starting.
	for (int i = 0; i < 100 && sock < 0; i++) {
		sock = connectTo(argv[1]);
		if (sock < 0) usleep(100000);
	}
	if (sock < 0) {
		printf("could not connect to %s\n", argv[1]);
		return 2;
	}
	Probe probe(sock, argv[3]);
	long long start = nowMs(), nextState = start;
	while (true) {
		long long now = nowMs();
		if (probe.self >= 0 && now - start >= seconds * 1000) break;
		if (reportAsked) {
			reportAsked = 0;
			probe.report();
		}
		if (!probe.read()) {
			printf("lost %s after %lld ms of silence\n", probe.name.c_str(), nowMs() - probe.lastHeard);
			probe.report();
			return 3;
		}
		if (probe.self >= 0 && now >= nextState) {
			probe.sendState();
			nextState = now + 10;
		}
		if (!probe.flush()) {
			printf("lost %s (send failed)\n", probe.name.c_str());
			return 3;
		}
		pollfd wait = {sock, POLLIN, 0};
		poll(&wait, 1, 5);
	}
	probe.report();
	close(sock);
	return 0;
}
