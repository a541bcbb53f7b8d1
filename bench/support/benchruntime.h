#ifndef QUILLBOX_BENCH_BENCHRUNTIME_H
#define QUILLBOX_BENCH_BENCHRUNTIME_H

// The runtime the benchmarks run on, the one the level kinds and menus they
// measure are made on. Bound at compile time, so reaching a piece costs what
// a global does.

#include "runtime.h"

inline Runtime& benchRuntime() {
	// bridge: what they measure still reads the start-up's runtime; an inline
	// Runtime of the benchmarks' own once it does not.
	return transitionalRuntime; // bridge
}

#endif
