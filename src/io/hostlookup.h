#ifndef QUILLBOX_IO_HOSTLOOKUP_H
#define QUILLBOX_IO_HOSTLOOKUP_H

// A host name looked up in the background (the resolver's own thread), so
// that a screen can go on drawing frames while it runs. The request holds
// pointers into the record: it stays where it is until freed.

#include <netdb.h>

// The longest host name or address text a client connects to.
#define NET_HOST_MAX 255

struct HostLookup {
		gaicb request;
		addrinfo hints;
		char name[NET_HOST_MAX + 1];
		char service[8];
};

// Starts looking up the name's stream addresses for the numeric service;
// NULL when the resolver would not take the request.
HostLookup* startHostLookup(const char* name, const char* service);
// Frees the record and whatever addresses it still holds (NULL: nothing).
// Only for a look-up that has finished or been cancelled.
void freeHostLookup(HostLookup* lookup);

#endif
