#ifndef QUILLBOX_IO_PENDINGCONNECTION_H
#define QUILLBOX_IO_PENDINGCONNECTION_H

// A client's connection to a host while it is being made (Network::startJoin
// begins it): the host's name looked up in the background, then each of its
// addresses tried in turn until one takes the connection. Nothing waits for
// more than a moment: the caller polls it once per frame and draws what it
// likes in between. Giving up (cancel, or destroying it) closes the socket
// being connected and leaves an unfinished look-up to the network to free.

#include "io/hostlookup.h"

class Network;

// How long a connection may take before poll gives up (ms of the time the
// caller passes).
#define NET_CONNECT_TIMEOUT 30000

class PendingConnection {
	private:
		Network& network;
		int result;                      // WAITING until settled
		char hostName[NET_HOST_MAX + 1]; // for the log
		HostLookup* lookup;              // while the name is looked up
		addrinfo* found;                 // the host's addresses, owned
		const addrinfo* next;            // the next of them to try
		int sock;                        // the attempt in flight (-1: none)
		int failure;                     // what running out of addresses answers
		unsigned int start;

		friend class Network;
		// Splits the address, then looks its host up or starts connecting.
		void begin(const char* address, int defaultPort, unsigned int now);
		// Starts connecting to the next address while nothing is in flight.
		void tryNextAddress();
		// One short wait for the look-up or the attempt in flight.
		void wait();
		// The answer from now on; everything still held is let go.
		void settle(int code);

	public:
		// poll's answer while the connection is still being made (no socket
		// and no result code has this value).
		static constexpr int WAITING = -1000;

		// A connection already settled: a connected socket (handed out by the
		// first poll) or a result code. For networks that connect at once.
		PendingConnection(Network& owner, int settled);
		~PendingConnection();
		PendingConnection(const PendingConnection&) = delete;
		PendingConnection& operator=(const PendingConnection&) = delete;

		// One step, `now` being the caller's clock in ms: WAITING; or the
		// connected socket (the caller's from then on); or ERR_SOCKET,
		// ERR_ADDRESS (also a name that cannot be resolved), ERR_CONNECT (also
		// when the server refused) or ERR_TIMEOUT after NET_CONNECT_TIMEOUT.
		// Once settled it answers the same again, without a step.
		int poll(unsigned int now);
		// Whether poll would still answer WAITING (asked without a step).
		bool waiting() const { return result == WAITING; }
		// Gives up a connection still being made: poll answers ERR_BACK.
		void cancel();
};

#endif
