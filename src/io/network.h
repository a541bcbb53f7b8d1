#ifndef QUILLBOX_IO_NETWORK_H
#define QUILLBOX_IO_NETWORK_H

// TCP transport of network games: the server's listening socket, a client's
// connection (with its cancellable connecting screen), accepting clients,
// raw sends and receives and the liveness check. Every socket is
// non-blocking; callers keep the descriptors and poll them once per frame.
// Sending never raises a broken-pipe signal. Tests may put a Network of
// their own in `net` that makes and accepts connections another way (socket
// pairs in one process); sending, receiving and checking work on any
// connected stream socket.

// The port of server and clients.
#define NET_PORT 10052
#define NET_BACKLOG 31
// How long join waits for the connection (ms of globalTicks).
#define NET_CONNECT_TIMEOUT 30000

class Network {
	private:
		int port;
		int error; // errno of the last failed call

	public:
		Network();
		virtual ~Network() {}

		// The port host binds and join connects to: NET_PORT unless a test or
		// the command line chose another (0 lets host take any free port).
		void setPort(int newPort) { port = newPort; }
		int getPort() const { return port; }
		// The local port a socket is bound to, or -1.
		int boundPort(int sock);

		// The listening socket, or ERR_SOCKET, ERR_BIND, ERR_LISTEN.
		virtual int host();
		// A socket connected to the dotted IPv4 address, showing the
		// connecting screen while it takes; or ERR_SOCKET, ERR_ADDRESS,
		// ERR_CONNECT (also when the server refused), ERR_TIMEOUT, ERR_BACK
		// (Escape) or ERR_QUIT. No socket stays open on failure.
		virtual int join(const char* address);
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
};

#endif
