#ifndef QUILLBOX_TESTS_PAIRNETWORK_H
#define QUILLBOX_TESTS_PAIRNETWORK_H

// A Network whose connections are socket pairs within the process: a join makes
// a pair and leaves one end for the next accept. No TCP stack is involved, so
// a test measures what the games do rather than what loopback TCP costs (on a
// loopback connection the sender also pays for the receiver's protocol work).

#include "io/network.h"

#include <deque>

class PairNetwork : public Network {
	private:
		std::deque<int> pending;

	public:
		~PairNetwork() override;
		// A descriptor standing for the listening socket.
		int host() override;
		// Never waits: the pair is connected at once.
		std::unique_ptr<PendingConnection> startJoin(const char* address, unsigned int now) override;
		int accept(int sock) override;
};

#endif
