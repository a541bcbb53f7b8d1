#include "io/network.h"

#include "globals.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/socketsetup.h"
#include "loop.h"
#include "util.h"

#include <arpa/inet.h>
#include <ctype.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <string.h>

static bool wouldBlock(int code) {
	return code == EAGAIN || code == EWOULDBLOCK || code == EINTR;
}

// Player states are small and frequent: no waiting to fill a packet.
static void setNoDelay(int sock) {
	int on = 1;
	setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

// A name being looked up in the background, with what the look-up reads.
struct HostLookup {
	gaicb request;
	addrinfo hints;
	char name[NET_HOST_MAX + 1];
	char service[8];
};

static bool parsePortText(const char* text, int& port) {
	int value = 0, digits = 0;
	for (; *text; text++, digits++) {
		if (*text < '0' || *text > '9' || digits >= 5) return false;
		value = value * 10 + (*text - '0');
	}
	if (!digits || value < 1 || value > 65535) return false;
	port = value;
	return true;
}

bool splitHostPort(const char* text, char* host, size_t size, int& port) {
	port = -1;
	if (!text || !host || !size) return false;
	const char* begin = text;
	const char* end;
	if (*text == '[') {
		begin = text + 1;
		end = strchr(begin, ']');
		if (!end) return false;
		const char* rest = end + 1;
		if (*rest == ':') {
			if (!parsePortText(rest + 1, port)) return false;
		} else if (*rest) {
			return false;
		}
	} else {
		const char* colon = strchr(text, ':');
		// More than one colon: a bare IPv6 address, which takes no port.
		if (colon && !strchr(colon + 1, ':')) {
			if (!parsePortText(colon + 1, port)) return false;
			end = colon;
		} else {
			end = text + strlen(text);
		}
	}
	size_t length = (size_t)(end - begin);
	if (!length || length > NET_HOST_MAX || length >= size) return false;
	for (const char* c = begin; c < end; c++) {
		if (!isalnum((unsigned char)*c) && !strchr(".-_:%", *c)) return false;
	}
	memcpy(host, begin, length);
	host[length] = 0;
	return true;
}

// A host text that failed as a numeric address is a name only when it has
// a letter and no colon: "300.1.1.1" or "1.2.3" is a bad address, not a
// name to ask the resolver about.
static bool isHostName(const char* host) {
	if (strchr(host, ':') || strchr(host, '%')) return false;
	for (const char* c = host; *c; c++)
		if (isalpha((unsigned char)*c)) return true;
	return false;
}

Network::Network() : port(NET_PORT), error(0), lan(false) {
	for (HostLookup*& lookup : abandoned) lookup = NULL;
}

Network::~Network() {
	reapLookups(true);
}

static void freeLookup(HostLookup* lookup) {
	if (!lookup) return;
	if (lookup->request.ar_result) freeaddrinfo(lookup->request.ar_result);
	delete lookup;
}

void Network::reapLookups(bool wait) {
	for (HostLookup*& lookup : abandoned) {
		if (!lookup) continue;
		if (wait) {
			// At the end of the program: a resolver still busy gets a few
			// seconds before its memory is left to the system.
			const gaicb* list[1] = {&lookup->request};
			timespec limit = {3, 0};
			gai_suspend(list, 1, &limit);
		}
		if (gai_error(&lookup->request) == EAI_INPROGRESS) continue;
		freeLookup(lookup);
		lookup = NULL;
	}
}

void Network::abandonLookup(HostLookup* lookup) {
	if (!lookup) return;
	int code = gai_cancel(&lookup->request);
	if (code != EAI_NOTCANCELED || gai_error(&lookup->request) != EAI_INPROGRESS) {
		freeLookup(lookup);
		return;
	}
	reapLookups(false);
	for (HostLookup*& slot : abandoned) {
		if (!slot) {
			slot = lookup;
			return;
		}
	}
	// Every place taken by look-ups that never end: this one is left to the
	// system rather than freed under the resolver's feet.
}

int Network::boundPort(int sock) {
	sockaddr_storage address;
	socklen_t size = sizeof(address);
	if (getsockname(sock, (sockaddr*)&address, &size) < 0) return -1;
	if (address.ss_family == AF_INET6) return ntohs(((sockaddr_in6*)&address)->sin6_port);
	if (address.ss_family == AF_INET) return ntohs(((sockaddr_in*)&address)->sin_port);
	return -1;
}

// A listening socket of the family bound to every local address, or a
// result code with `error` set.
static int listenOn(int family, int port, int& error) {
	int sock = socket(family, SOCK_STREAM, 0);
	if (sock < 0) {
		error = errno;
		return ERR_SOCKET;
	}
	setNonBlocking(sock);
	// A server started again at once can take its port back.
	int on = 1;
	setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));

	if (family == AF_INET6) {
		// IPv4 clients too, as mapped addresses, whatever the system's
		// default.
		int off = 0;
		setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
	}
	int bound = bindEveryAddress(sock, family, port);
	if (bound < 0) {
		error = errno;
		::close(sock);
		return ERR_BIND;
	}
	if (listen(sock, NET_BACKLOG) < 0) {
		error = errno;
		::close(sock);
		return ERR_LISTEN;
	}
	return sock;
}

int Network::host() {
	// One socket for both families where the system has IPv6; IPv4 alone
	// where it has not.
	int sock = listenOn(AF_INET6, port, error);
	if (sock >= 0) return sock;
	return listenOn(AF_INET, port, error);
}

// The result of a finished connection attempt: the socket, or ERR_CONNECT
// (closed) when the peer refused it.
static int connected(int sock, int& error) {
	int code = 0;
	socklen_t size = sizeof(code);
	if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &code, &size) < 0) code = errno;
	if (!code) {
		setNoDelay(sock);
		return sock;
	}
	error = code;
	::close(sock);
	return ERR_CONNECT;
}

// Starts connecting to one address: the socket (connecting or connected,
// `done` telling which) or ERR_SOCKET / ERR_CONNECT.
static int startConnect(const addrinfo* address, bool& done, int& error) {
	done = false;
	int sock = socket(address->ai_family, SOCK_STREAM, 0);
	if (sock < 0) {
		error = errno;
		return ERR_SOCKET;
	}
	setNonBlocking(sock);
	if (connect(sock, address->ai_addr, address->ai_addrlen) == 0) {
		setNoDelay(sock);
		done = true;
		return sock;
	}
	if (errno == EINPROGRESS) return sock;
	error = errno;
	::close(sock);
	return ERR_CONNECT;
}

// What join holds while it works, released on every way out.
namespace {
struct JoinState {
	addrinfo* found = NULL;
	HostLookup* lookup = NULL;
	int sock = -1;

	~JoinState() {
		if (sock >= 0) ::close(sock);
		if (found) freeaddrinfo(found);
	}
};
}  // namespace

int Network::join(const char* address) {
	char hostName[NET_HOST_MAX + 1];
	int givenPort;
	if (!splitHostPort(address, hostName, sizeof(hostName), givenPort)) return ERR_ADDRESS;
	char service[8];
	snprintf(service, sizeof(service), "%d", givenPort > 0 ? givenPort : port);

	JoinState state;
	addrinfo hints = addrinfo();
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_STREAM;
	hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
	// IPv4 in the strict dotted form only (not "1.2.3" for 1.2.0.3).
	in_addr dotted;
	bool numeric = strchr(hostName, ':') || inet_pton(AF_INET, hostName, &dotted) == 1;
	if (!numeric || getaddrinfo(hostName, service, &hints, &state.found) != 0) {
		state.found = NULL;
		if (!isHostName(hostName)) return ERR_ADDRESS;
		// Names are looked up in the background while the screen runs.
		HostLookup* lookup = new HostLookup();
		copyString(lookup->name, hostName, sizeof(lookup->name));
		copyString(lookup->service, service, sizeof(lookup->service));
		lookup->hints.ai_family = AF_UNSPEC;
		lookup->hints.ai_socktype = SOCK_STREAM;
		lookup->hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
		lookup->request.ar_name = lookup->name;
		lookup->request.ar_service = lookup->service;
		lookup->request.ar_request = &lookup->hints;
		gaicb* list[1] = {&lookup->request};
		if (getaddrinfo_a(GAI_NOWAIT, list, 1, NULL) != 0) {
			delete lookup;
			log("Could not look up the host", hostName);
			return ERR_ADDRESS;
		}
		state.lookup = lookup;
	}

	const addrinfo* next = state.found;
	unsigned int start = globalTicks;
	int failure = ERR_CONNECT;
	while (true) {
		// The next address to try, once the name is known.
		while (!state.lookup && state.sock < 0) {
			if (!next) {
				log("Could not connect to server - code", error);
				return failure;
			}
			bool done;
			int sock = startConnect(next, done, error);
			next = next->ai_next;
			if (sock == ERR_SOCKET) failure = ERR_SOCKET;
			if (sock < 0) continue;
			if (done) return sock;
			state.sock = sock;
		}

		if (::loop(NORMAL_LOOP, NULL) == ERR_QUIT) {
			abandonLookup(state.lookup);
			return ERR_QUIT;
		}
		if (controls.release(CTRL_ESCAPE)) {
			abandonLookup(state.lookup);
			return ERR_BACK;
		}
		video.clearScreen(0);
		if (fontmn2) fontmn2->showString("CONNECTING TO SERVER", canvasW >> 2, (canvasH >> 1) - 16);

		if (state.lookup) {
			// A short wait for the resolver takes the place of the frame's
			// pause.
			const gaicb* list[1] = {&state.lookup->request};
			timespec wait = {0, 10 * 1000 * 1000};
			gai_suspend(list, 1, &wait);
			int code = gai_error(&state.lookup->request);
			if (code == 0) {
				state.found = state.lookup->request.ar_result;
				state.lookup->request.ar_result = NULL;
				freeLookup(state.lookup);
				state.lookup = NULL;
				next = state.found;
			} else if (code != EAI_INPROGRESS) {
				freeLookup(state.lookup);
				state.lookup = NULL;
				log("Could not find the host", hostName);
				return ERR_ADDRESS;
			}
		} else {
			fd_set writable;
			FD_ZERO(&writable);
			FD_SET(state.sock, &writable);
			timeval wait = {0, 20};
			int ready = select(state.sock + 1, NULL, &writable, NULL, &wait);
			if (ready < 0 && errno != EINTR) {
				error = errno;
				log("Could not connect to server - code", error);
				return ERR_CONNECT;
			}
			if (ready > 0) {
				int sock = state.sock;
				state.sock = -1;
				int result = connected(sock, error);
				if (result >= 0) return result;
				// Refused there: the host's next address, if it has one.
			}
		}
		if (globalTicks - start > NET_CONNECT_TIMEOUT) {
			abandonLookup(state.lookup);
			return ERR_TIMEOUT;
		}
	}
}

int Network::accept(int sock) {
	int client = ::accept(sock, NULL, NULL);
	if (client < 0) {
		error = errno;
		return -1;
	}
	setNonBlocking(client);
	setNoDelay(client);
	return client;
}

int Network::send(int sock, const unsigned char* buffer, int length) {
	if (length <= 0) return 0;
	ssize_t sent = ::send(sock, buffer, length, MSG_NOSIGNAL);
	if (sent >= 0) return (int)sent;
	error = errno;
	return wouldBlock(error) ? 0 : -1;
}

int Network::recv(int sock, unsigned char* buffer, int length) {
	if (length <= 0) return -1;
	ssize_t count = ::recv(sock, buffer, length, 0);
	if (count >= 0) return (int)count;
	error = errno;
	return wouldBlock(error) ? -1 : -2;
}

bool Network::isConnected(int sock) {
	unsigned char byte;
	ssize_t count = ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
	// A peek of 0 is the end of the stream: the peer has gone for good.
	if (count > 0) return true;
	if (count == 0) {
		error = 0;
		return false;
	}
	error = errno;
	return wouldBlock(error);
}

void Network::close(int sock) {
	if (sock >= 0) ::close(sock);
}
