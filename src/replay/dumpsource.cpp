/*
 * Holds the current source; nested scopes must end in reverse order.
 */
#include "replay/dumpsource.h"

#include <stddef.h>

static DumpSource* current = NULL;

DumpScope::DumpScope(DumpSource* source) : previous(current) {
	current = source;
}

DumpScope::~DumpScope() {
	current = previous;
}

DumpSource* getDumpSource() {
	return current;
}
