#include "io/pendingconnection.h"

#include "io/network.h"
#include "io/socketsetup.h"
#include "types.h"
#include "util.h"

#include <arpa/inet.h>
#include <ctype.h>
#include <errno.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <stdio.h>
#include <string.h>

namespace {

// A host text that failed as a numeric address is a name only when it has
// a letter and no colon: "300.1.1.1" or "1.2.3" is a bad address, not a
// name to ask the resolver about.
bool isHostName(const char* host) {
	if (strchr(host, ':') || strchr(host, '%')) return false;
	for (const char* c = host; *c; c++)
		if (isalpha((unsigned char)*c)) return true;
	return false;
}

// The result of a finished connection attempt: the socket, or ERR_CONNECT
// (closed) when the peer refused it.
int connected(int sock, int& error) {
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
int startConnect(const addrinfo* address, bool& done, int& error) {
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

} // namespace

PendingConnection::PendingConnection(Network& owner, int settled)
	: network(owner), result(settled), lookup(NULL), found(NULL), next(NULL), sock(-1), failure(ERR_CONNECT),
	  start(0) {
	hostName[0] = 0;
}

PendingConnection::~PendingConnection() {
	cancel();
}

void PendingConnection::begin(const char* address, int defaultPort, unsigned int now) {
	int givenPort;
	if (!splitHostPort(address, hostName, sizeof(hostName), givenPort)) {
		settle(ERR_ADDRESS);
		return;
	}
	char service[8];
	snprintf(service, sizeof(service), "%d", givenPort > 0 ? givenPort : defaultPort);

	addrinfo hints = addrinfo();
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_STREAM;
	hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
	// IPv4 in the strict dotted form only (not "1.2.3" for 1.2.0.3).
	in_addr dotted;
	bool numeric = strchr(hostName, ':') || inet_pton(AF_INET, hostName, &dotted) == 1;
	if (!numeric || getaddrinfo(hostName, service, &hints, &found) != 0) {
		found = NULL;
		if (!isHostName(hostName)) {
			settle(ERR_ADDRESS);
			return;
		}
		// Names are looked up in the background while the caller's frames
		// run.
		lookup = startHostLookup(hostName, service);
		if (!lookup) {
			log("Could not look up the host", hostName);
			settle(ERR_ADDRESS);
			return;
		}
	}
	next = found;
	start = now;
	tryNextAddress();
}

void PendingConnection::tryNextAddress() {
	while (result == WAITING && !lookup && sock < 0) {
		if (!next) {
			log("Could not connect to server - code", network.error);
			settle(failure);
			return;
		}
		bool done;
		int attempt = startConnect(next, done, network.error);
		next = next->ai_next;
		if (attempt == ERR_SOCKET) failure = ERR_SOCKET;
		if (attempt < 0) continue;
		if (done) {
			settle(attempt);
			return;
		}
		sock = attempt;
	}
}

void PendingConnection::wait() {
	if (lookup) {
		// A short wait for the resolver takes the place of the frame's
		// pause.
		const gaicb* list[1] = {&lookup->request};
		timespec pause = {0, 10 * 1000 * 1000};
		gai_suspend(list, 1, &pause);
		int code = gai_error(&lookup->request);
		if (code == 0) {
			found = lookup->request.ar_result;
			lookup->request.ar_result = NULL;
			freeHostLookup(lookup);
			lookup = NULL;
			next = found;
		} else if (code != EAI_INPROGRESS) {
			freeHostLookup(lookup);
			lookup = NULL;
			log("Could not find the host", hostName);
			settle(ERR_ADDRESS);
		}
		return;
	}
	if (sock < 0) return;
	fd_set writable;
	FD_ZERO(&writable);
	FD_SET(sock, &writable);
	timeval pause = {0, 20};
	int ready = select(sock + 1, NULL, &writable, NULL, &pause);
	if (ready < 0 && errno != EINTR) {
		network.error = errno;
		log("Could not connect to server - code", network.error);
		settle(ERR_CONNECT);
		return;
	}
	if (ready > 0) {
		int attempt = sock;
		sock = -1;
		int answer = connected(attempt, network.error);
		if (answer >= 0) settle(answer);
		// Refused there: the host's next address, if it has one.
	}
}

int PendingConnection::poll(unsigned int now) {
	if (result != WAITING) return result;
	wait();
	if (result != WAITING) return result;
	if (now - start > NET_CONNECT_TIMEOUT) {
		settle(ERR_TIMEOUT);
		return result;
	}
	tryNextAddress();
	return result;
}

void PendingConnection::cancel() {
	if (result == WAITING) settle(ERR_BACK);
}

void PendingConnection::settle(int code) {
	result = code;
	// A look-up given up may still be running: the network frees it once it
	// has finished.
	network.abandonLookup(lookup);
	lookup = NULL;
	if (sock >= 0 && sock != code) ::close(sock);
	sock = -1;
	if (found) freeaddrinfo(found);
	found = NULL;
	next = NULL;
}
