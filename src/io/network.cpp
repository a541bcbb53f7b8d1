#include "io/network.h"

#include "io/hostlookup.h"
#include "io/socketsetup.h"
#include "types.h"

#include <arpa/inet.h>
#include <ctype.h>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <string.h>

// Codes that mean "try again later" and not a broken connection.
static bool wouldBlock(int code) {
	return code == EAGAIN || code == EWOULDBLOCK || code == EINTR;
}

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

Network::Network() : port(NET_PORT), error(0), lan(false) {
	for (HostLookup*& lookup : abandoned) lookup = NULL;
}

Network::~Network() {
	reapLookups(true);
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
		freeHostLookup(lookup);
		lookup = NULL;
	}
}

void Network::abandonLookup(HostLookup* lookup) {
	if (!lookup) return;
	int code = gai_cancel(&lookup->request);
	if (code != EAI_NOTCANCELED || gai_error(&lookup->request) != EAI_INPROGRESS) {
		freeHostLookup(lookup);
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

std::unique_ptr<PendingConnection> Network::startJoin(const char* address, unsigned int now) {
	std::unique_ptr<PendingConnection> pending(new PendingConnection(*this, PendingConnection::WAITING));
	pending->begin(address, port, now);
	return pending;
}

int Network::accept(int sock) {
	// With a listening socket from host this does not wait: -1 also means that no client is there
	// yet.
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
	// MSG_NOSIGNAL turns a write to a closed connection into an error; the SIGPIPE signal would
	// end the program by default.
	ssize_t sent = ::send(sock, buffer, length, MSG_NOSIGNAL);
	// Can be less than length, and 0 when the system's buffer is full; the caller has to send the
	// rest later.
	if (sent >= 0) return (int)sent;
	error = errno;
	return wouldBlock(error) ? 0 : -1;
}

int Network::recv(int sock, unsigned char* buffer, int length) {
	// Not 0, which would look like the end of the stream.
	if (length <= 0) return -1;
	ssize_t count = ::recv(sock, buffer, length, 0);
	if (count >= 0) return (int)count;
	error = errno;
	// -1 means nothing has arrived yet, -2 that the connection failed; 0 above is the peer's
	// orderly close.
	return wouldBlock(error) ? -1 : -2;
}

bool Network::isConnected(int sock) {
	unsigned char byte;
	// Peeking leaves the byte in place for the next recv.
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
	// Accepts the -1 of a failed accept, so callers need not test for it.
	if (sock >= 0) ::close(sock);
}
