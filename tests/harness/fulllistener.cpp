/*
 * Listens on a loopback port chosen by the system, hands that port to the network and starts four
 * connections that are never accepted.
 */
#include "harness/fulllistener.h"

#include "io/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

int fillListener(Network& network, std::vector<int>& waiting) {
	int full = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address = sockaddr_in();
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (bind(full, (sockaddr*)&address, sizeof(address)) != 0 || listen(full, 0) != 0) return full;
	socklen_t size = sizeof(address);
	// The address was bound with port 0, so the number really assigned has to be read back.
	getsockname(full, (sockaddr*)&address, &size);
	network.setPort(ntohs(address.sin_port));
	for (int i = 0; i < 4; i++) {
		int sock = socket(AF_INET, SOCK_STREAM, 0);
		fcntl(sock, F_SETFL, O_NONBLOCK);
		connect(sock, (sockaddr*)&address, sizeof(address));
		waiting.push_back(sock);
	}
	return full;
}
