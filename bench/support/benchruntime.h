#ifndef QUILLBOX_BENCH_BENCHRUNTIME_H
#define QUILLBOX_BENCH_BENCHRUNTIME_H

// The runtime the benchmarks run on: the start-up's, as the level kinds and
// the menus they measure still draw on its display and read its pieces.
// Bound at compile time, so reaching a piece costs what a global does.

#include "runtime.h"

inline Runtime& benchRuntime() {
	return transitionalRuntime; // bridge
}

#endif
