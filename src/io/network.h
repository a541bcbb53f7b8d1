#ifndef QUILLBOX_IO_NETWORK_H
#define QUILLBOX_IO_NETWORK_H

// TCP transport of network games: the server's listening socket (IPv6 and
// IPv4 where the system has both), a client's connection to a host given by
// address or name (begun here, made while the caller polls it), accepting
// clients, raw sends and receives and the liveness check. Every socket is
// non-blocking; callers keep the descriptors and poll them once per frame.
// Sending never raises a broken-pipe signal. Tests may put a Network of
// their own in `net` that makes and accepts connections another way (socket
// pairs in one process); sending, receiving and checking work on any
// connected stream socket.

#include "io/pendingconnection.h"

#include <stddef.h>

#include <memory>

// The port of server and clients.
#define NET_PORT 10052
#define NET_BACKLOG 31

// Splits "HOST", "HOST:PORT", "[IPV6]", "[IPV6]:PORT" or a bare IPv6
// address into the host (without brackets) and the port (-1 when none is
// given). False for an empty host, a bad port or characters no host name or
// address has.
bool splitHostPort(const char* text, char* host, size_t size, int& port);

class Network {
	private:
		int port;
		int error; // errno of the last failed call
		bool lan;  // discovery may reach the local networks
		// Look-ups given up (Escape, time-out) that could not be cancelled:
		// freed once they have finished.
		HostLookup* abandoned[8];

		void reapLookups(bool wait);
		// A pending connection's look-up, given up: freed now or once it has
		// finished (NULL: nothing).
		void abandonLookup(HostLookup* lookup);
		friend class PendingConnection;

	public:
		Network();
		virtual ~Network();

		// The port host binds and join connects to: NET_PORT unless a test or
		// the command line chose another (0 lets host take any free port).
		void setPort(int newPort) { port = newPort; }
		int getPort() const { return port; }
		// The local port a socket is bound to, or -1.
		int boundPort(int sock);

		// The listening socket, or ERR_SOCKET, ERR_BIND, ERR_LISTEN.
		virtual int host();
		// Begins connecting to the host at "HOST[:PORT]" (an IPv4 or IPv6
		// address or a host name; without a port the network's), `now` being
		// the time its polls are given (the time-out counts from it). An
		// address that is bad, or connects or fails at once, comes settled.
		// No socket stays open on failure or once it is given up.
		virtual std::unique_ptr<PendingConnection> startJoin(const char* address, unsigned int now);
		// A waiting client's socket, non-blocking; -1 when none is waiting.
		virtual int accept(int sock);
		// Sends up to length bytes: the count the system took (0 when it took
		// none for now), or -1 when the connection is broken.
		int send(int sock, const unsigned char* buffer, int length);
		// Receives up to length bytes without waiting: the count, 0 at the end
		// of the stream (the peer has closed), -1 when nothing has arrived, or
		// -2 when the connection is broken.
		int recv(int sock, unsigned char* buffer, int length);
		// Peeks without taking anything: false once the peer has closed or the
		// connection has failed.
		bool isConnected(int sock);
		void close(int sock);
		int getError() const { return error; }

		// Whether game discovery queries the local networks (broadcast and
		// multicast on every interface) besides this machine; the program
		// turns it on, tests keep to loopback.
		void setLanDiscovery(bool on) { lan = on; }
		bool lanDiscovery() const { return lan; }
};

#endif
