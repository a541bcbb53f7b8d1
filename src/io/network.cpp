/*
 * Opens and uses non-blocking IPv4 stream sockets. One side calls host and takes clients from the
 * listening socket with accept; the other calls join, which runs the game loop until the
 * connection is made or given up. Sockets are handed out as plain descriptors that the caller
 * passes to close, while one whose set-up fails is closed here. The errno of a failed transfer or
 * connection attempt is kept in error.
 */
#include "io/network.h"

#include "globals.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "loop.h"
#include "util.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

// Codes that mean "try again later" and not a broken connection.
static bool wouldBlock(int code) {
	return code == EAGAIN || code == EWOULDBLOCK || code == EINTR;
}

static bool setNonBlocking(int sock) {
	int flags = fcntl(sock, F_GETFL, 0);
	return flags >= 0 && fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Player states are small and frequent: no waiting to fill a packet.
static void setNoDelay(int sock) {
	int on = 1;
	setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

Network::Network() : port(NET_PORT), error(0) {}

int Network::boundPort(int sock) {
	// Asks the system for the port, which also works when it chose one itself because port 0 was
	// requested.
	sockaddr_in address;
	socklen_t size = sizeof(address);
	if (getsockname(sock, (sockaddr*)&address, &size) < 0) return -1;
	return ntohs(address.sin_port);
}

int Network::host() {
	int sock = socket(AF_INET, SOCK_STREAM, 0);
	if (sock < 0) {
		error = errno;
		return ERR_SOCKET;
	}
	setNonBlocking(sock);
	// A server started again at once can take its port back.
	int on = 1;
	setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));

	sockaddr_in address = sockaddr_in();
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_ANY);
	address.sin_port = htons((unsigned short)port);
	if (bind(sock, (sockaddr*)&address, sizeof(address)) < 0) {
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

// The result of a finished connection attempt: the socket, or ERR_CONNECT
// (closed) when the peer refused it.
static int connected(int sock, int& error) {
	// SO_ERROR holds the outcome of a connection attempt that finished in the background, 0 for
	// success.
	int code = 0;
	socklen_t size = sizeof(code);
	if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &code, &size) < 0) code = errno;
	if (!code) {
		setNoDelay(sock);
		return sock;
	}
	error = code;
	log("Could not connect to server - code", code);
	::close(sock);
	return ERR_CONNECT;
}

int Network::join(const char* address) {
	int sock = socket(AF_INET, SOCK_STREAM, 0);
	if (sock < 0) {
		error = errno;
		return ERR_SOCKET;
	}
	setNonBlocking(sock);

	sockaddr_in server = sockaddr_in();
	server.sin_family = AF_INET;
	server.sin_port = htons((unsigned short)port);
	if (!address || inet_pton(AF_INET, address, &server.sin_addr) != 1) {
		::close(sock);
		return ERR_ADDRESS;
	}

	if (connect(sock, (sockaddr*)&server, sizeof(server)) == 0) {
		setNoDelay(sock);
		return sock;
	}
	// A non-blocking connect usually reports EINPROGRESS and carries on in the background; any
	// other code is a real failure.
	if (errno != EINPROGRESS) {
		error = errno;
		log("Could not connect to server - code", error);
		::close(sock);
		return ERR_CONNECT;
	}

	unsigned int start = globalTicks;
	while (true) {
		if (::loop(NORMAL_LOOP, NULL) == ERR_QUIT) {
			::close(sock);
			return ERR_QUIT;
		}
		if (controls.release(CTRL_ESCAPE)) {
			::close(sock);
			return ERR_BACK;
		}
		video.clearScreen(0);
		if (fontmn2) fontmn2->showString("CONNECTING TO SERVER", canvasW >> 2, (canvasH >> 1) - 16);

		// Rebuilt on each pass, because select overwrites the set.
		fd_set writable;
		FD_ZERO(&writable);
		FD_SET(sock, &writable);
		// At most 20 microseconds, so the frame is hardly held up.
		timeval wait = {0, 20};
		int ready = select(sock + 1, NULL, &writable, NULL, &wait);
		if (ready < 0 && errno != EINTR) {
			error = errno;
			log("Could not connect to server - code", error);
			::close(sock);
			return ERR_CONNECT;
		}
		// Tested before ready, so a connection completed after the limit is still given up.
		if (globalTicks - start > NET_CONNECT_TIMEOUT) {
			::close(sock);
			return ERR_TIMEOUT;
		}
		// Writable only means that the attempt is over; connected finds out whether it succeeded.
		if (ready > 0) return connected(sock, error);
	}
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
