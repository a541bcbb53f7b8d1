/*
 * Moves length-prefixed messages through one socket without waiting for it. Outgoing messages are
 * copied into a ring by queue and leave it in flush; incoming bytes are gathered by fill in a flat
 * buffer, from which next hands out whole messages in place. A failure only sets the lost flag,
 * which stops sending and receiving, while the socket stays held until close or open.
 */
#include "io/connection.h"

#include "io/network.h"

#include <string.h>

Connection::Connection(Network& carrier, int queueSize)
	: network(carrier), sock(-1), lost(false), lostCode(0), output(new unsigned char[queueSize]), outputSize(queueSize),
	  outputStart(0), outputCount(0), sentTotal(0), inputStart(0), inputEnd(0) {}

Connection::~Connection() {
	close();
	delete[] output;
}

void Connection::open(int newSock) {
	close();
	sock = newSock;
	lost = false;
	lostCode = 0;
	outputStart = outputCount = 0;
	sentTotal = 0;
	inputStart = inputEnd = 0;
}

void Connection::close() {
	if (sock >= 0) network.close(sock);
	sock = -1;
	outputStart = outputCount = 0;
	inputStart = inputEnd = 0;
}

bool Connection::queue(const unsigned char* message, int length) {
	if (sock < 0 || lost || length <= 0) return false;
	if (length > outputSize - outputCount) {
		// A peer that does not keep up is dropped rather than sent half a
		// stream.
		lost = true;
		lostCode = 0;
		return false;
	}
	// The copy may wrap: in a ring of 10 with start 7 and count 1, a message of 5 puts 2 bytes at
	// 8 and 3 at the front.
	int end = (outputStart + outputCount) % outputSize;
	int first = outputSize - end < length ? outputSize - end : length;
	memcpy(output + end, message, first);
	memcpy(output, message + first, length - first);
	outputCount += length;
	return true;
}

void Connection::flush() {
	while (sock >= 0 && !lost && outputCount) {
		// One send covers only the stretch up to the ring's end; the next pass sends what wrapped
		// to the front.
		int run = outputSize - outputStart < outputCount ? outputSize - outputStart : outputCount;
		int sent = network.send(sock, output + outputStart, run);
		if (sent < 0) {
			lost = true;
			lostCode = network.getError();
			return;
		}
		if (!sent) return;
		outputStart = (outputStart + sent) % outputSize;
		outputCount -= sent;
		sentTotal += (unsigned long)sent;
		if (sent < run) return;
	}
}

void Connection::fill() {
	if (sock < 0 || lost) return;
	// What is left is at most one partial message: to the front.
	if (inputStart) {
		memmove(input, input + inputStart, inputEnd - inputStart);
		inputEnd -= inputStart;
		inputStart = 0;
	}
	// Complete messages must have been taken with next before this, so that the partial one left
	// over leaves room to receive into.
	int count = network.recv(sock, input + inputEnd, CONNECTION_INPUT - inputEnd);
	if (count > 0) {
		inputEnd += count;
	} else if (count == 0 || count == -2) {
		lost = true;
		lostCode = count ? network.getError() : 0;
	}
}

int messageSpan(const unsigned char* data, int available) {
	if (available <= 0) return 0;
	int length = data[0];
	// No message is shorter than its length and type: such a byte stands
	// alone.
	if (length < 2) length = 1;
	return length <= available ? length : 0;
}

int Connection::next(const unsigned char*& message) {
	message = input + inputStart;
	int length = messageSpan(message, inputEnd - inputStart);
	inputStart += length;
	return length;
}
