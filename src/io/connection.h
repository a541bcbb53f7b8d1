#ifndef QUILLBOX_IO_CONNECTION_H
#define QUILLBOX_IO_CONNECTION_H

// One TCP connection of a network game carrying length-prefixed messages
// (byte 0 of every message is its total length): a bounded output queue, so
// that every message goes out whole however much the system takes at a
// time, and an input buffer from which complete messages are taken.
// Both buffers are allocated once, when the connection is made; nothing on
// the per-frame path allocates.
//
// A connection is made on the Network that carries it and keeps using it to
// the end: the network must outlive every connection made on it (start-up's
// network lives until the program ends; a test's outlives its games).

// The longest message.
#define MESSAGE_MAX 255
// What a frame reads from one connection at most (the per-frame budget).
#define CONNECTION_INPUT 4096

// The length of the message at the start of `available` bytes of a stream:
// 0 while it has not all arrived; a length byte of 0 or 1 stands alone
// (length 1).
int messageSpan(const unsigned char* data, int available);

class Network;

class Connection {
	private:
		Network& network;      // not owned; outlives the connection
		int sock;              // -1 when closed
		bool lost;             // end of stream, an error or an overflow
		int lostCode;          // errno when known, else 0
		unsigned char* output; // ring of outputSize bytes
		int outputSize, outputStart, outputCount;
		unsigned long sentTotal; // bytes the system took since the opening
		unsigned char input[CONNECTION_INPUT];
		int inputStart, inputEnd;

		Connection(const Connection&);
		Connection& operator=(const Connection&);

	public:
		Connection(Network& network, int queueSize);
		~Connection();

		// Takes over the socket (closing any held one) with empty buffers.
		void open(int newSock);
		void close();
		bool isOpen() const { return sock >= 0; }
		int getSocket() const { return sock; }
		// Noticed as gone: the peer closed, the system reported an error, or
		// the output queue could not take a message.
		bool isLost() const { return lost; }
		int getLostCode() const { return lostCode; }

		// Queues the whole message; a full queue marks the connection lost
		// (false). Nothing is queued on a closed or lost connection.
		bool queue(const unsigned char* message, int length);
		int queueSpace() const { return outputSize - outputCount; }
		int queued() const { return outputCount; }
		// Bytes sent since the connection was opened: whether its queue moves.
		unsigned long getSent() const { return sentTotal; }
		// Sends what the system takes now.
		void flush();
		// Reads what has arrived, at most what the input buffer has room for.
		void fill();
		// The next complete message: its length (byte 0) with `message`
		// pointing at it, valid until the next fill; 0 when none is complete.
		// A length byte of 0 or 1 is taken alone and reported as length 1.
		int next(const unsigned char*& message);
};

#endif
