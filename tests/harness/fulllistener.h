#ifndef QUILLBOX_TESTS_FULLLISTENER_H
#define QUILLBOX_TESTS_FULLLISTENER_H

// A loopback listener whose queue is full: a connection to it stays pending
// for as long as the test likes.

#include <vector>

class Network;

// The listener, with the network's port set to it; the connections that
// fill its queue go into `waiting`. The caller closes them all.
int fillListener(Network& network, std::vector<int>& waiting);

#endif
