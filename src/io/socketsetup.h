#ifndef QUILLBOX_IO_SOCKETSETUP_H
#define QUILLBOX_IO_SOCKETSETUP_H

// What the game's TCP sockets and the discovery's UDP sockets are set up
// with alike.

// The socket returns at once from every call instead of waiting.
bool setNonBlocking(int sock);

// Binds the socket to `port` (0: any) on every address of its family
// (AF_INET or AF_INET6); what bind returns.
int bindEveryAddress(int sock, int family, int port);

// A TCP socket sends at once: player states are small and frequent, no
// waiting to fill a packet.
void setNoDelay(int sock);

#endif
