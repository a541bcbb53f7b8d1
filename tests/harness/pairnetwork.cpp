/*
 * Replaces listening and connecting with socket pairs, passing one end of each from startJoin() to
 * accept() through a queue.
 */
#include "harness/pairnetwork.h"

#include "types.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

PairNetwork::~PairNetwork() {
	// Only ends that were not accepted are left here; accept() hands the others to its caller.
	for (int sock : pending) ::close(sock);
}

int PairNetwork::host() {
	int pair[2];
	if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) < 0) return ERR_SOCKET;
	::close(pair[1]);
	// Its other end is already closed: accept() ignores the descriptor and looks only at the
	// queue.
	return pair[0];
}

std::unique_ptr<PendingConnection> PairNetwork::startJoin(const char*, unsigned int) {
	int pair[2];
	if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) < 0)
		return std::unique_ptr<PendingConnection>(new PendingConnection(*this, ERR_SOCKET));
	fcntl(pair[0], F_SETFL, O_NONBLOCK);
	fcntl(pair[1], F_SETFL, O_NONBLOCK);
	pending.push_back(pair[1]);
	return std::unique_ptr<PendingConnection>(new PendingConnection(*this, pair[0]));
}

int PairNetwork::accept(int) {
	if (pending.empty()) return -1;
	// Oldest first, so joins are accepted in the order they were made.
	int sock = pending.front();
	pending.pop_front();
	return sock;
}
