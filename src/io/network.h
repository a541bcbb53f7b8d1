#ifndef QUILLBOX_IO_NETWORK_H
#define QUILLBOX_IO_NETWORK_H

// TCP transport of network games. (Placeholder until multiplayer lands.)
class Network {
	public:
		Network() {}
		~Network() {}
};

#endif
