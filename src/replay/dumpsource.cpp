/*
 * Switches the current source by scope; nested scopes must end innermost first.
 */
#include "replay/dumpsource.h"

DumpScope::DumpScope(DumpSources& sources, DumpSource* source) : sources(sources), previous(sources.current) {
	sources.current = source;
}

DumpScope::~DumpScope() {
	sources.current = previous;
}
