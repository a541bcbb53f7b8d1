#ifndef QUILLBOX_GAME_CONNECTINGSCREEN_H
#define QUILLBOX_GAME_CONNECTINGSCREEN_H

// The screen a client shows while it connects to its server: "CONNECTING TO
// SERVER" on black, one frame at a time, until the network's pending
// connection settles, Escape goes back, the window closes or the connection
// times out.

class Network;
class Runtime;

// A socket connected to the host at the address (see Network::startJoin),
// or ERR_SOCKET, ERR_ADDRESS, ERR_CONNECT, ERR_TIMEOUT, ERR_BACK (Escape) or
// ERR_QUIT. No socket stays open on failure. The screen is the runtime's.
int connectToServer(Runtime& runtime, Network& network, const char* address);

#endif
