/*
 * Runs a name look-up through glibc's getaddrinfo_a from one heap record that owns all the request
 * points to.
 */
#include "io/hostlookup.h"

#include "util.h"

HostLookup* startHostLookup(const char* name, const char* service) {
	// The empty parentheses zero the record, so ar_result starts as NULL and the unset hints are
	// zero, as getaddrinfo requires.
	HostLookup* lookup = new HostLookup();
	copyString(lookup->name, name, sizeof(lookup->name));
	copyString(lookup->service, service, sizeof(lookup->service));
	lookup->hints.ai_family = AF_UNSPEC;
	lookup->hints.ai_socktype = SOCK_STREAM;
	lookup->hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
	lookup->request.ar_name = lookup->name;
	lookup->request.ar_service = lookup->service;
	lookup->request.ar_request = &lookup->hints;
	gaicb* list[1] = {&lookup->request};
	if (getaddrinfo_a(GAI_NOWAIT, list, 1, NULL) != 0) {
		delete lookup;
		return NULL;
	}
	return lookup;
}

void freeHostLookup(HostLookup* lookup) {
	if (!lookup) return;
	if (lookup->request.ar_result) freeaddrinfo(lookup->request.ar_result);
	delete lookup;
}
