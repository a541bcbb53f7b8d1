/*
 * Thin wrappers over fcntl, bind and setsockopt for a descriptor that stays the caller's: none of
 * them closes it, and setNoDelay keeps a failure to itself.
 */
#include "io/socketsetup.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

bool setNonBlocking(int sock) {
	// The present flags are read first, since F_SETFL replaces the whole set and would otherwise
	// drop them.
	int flags = fcntl(sock, F_GETFL, 0);
	return flags >= 0 && fcntl(sock, F_SETFL, flags | O_NONBLOCK) == 0;
}

int bindEveryAddress(int sock, int family, int port) {
	if (family == AF_INET6) {
		sockaddr_in6 address = sockaddr_in6();
		address.sin6_family = AF_INET6;
		address.sin6_addr = in6addr_any;
		address.sin6_port = htons((unsigned short)port);
		return bind(sock, (sockaddr*)&address, sizeof(address));
	}
	sockaddr_in address = sockaddr_in();
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_ANY);
	address.sin_port = htons((unsigned short)port);
	return bind(sock, (sockaddr*)&address, sizeof(address));
}

void setNoDelay(int sock) {
	int on = 1;
	setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}
