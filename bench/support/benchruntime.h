#ifndef QUILLBOX_BENCH_BENCHRUNTIME_H
#define QUILLBOX_BENCH_BENCHRUNTIME_H

// The runtime the benchmarks run on, the one the level kinds and menus they
// measure are made on. Made on first use; what they measure holds on to it,
// so no hot loop asks for it.

#include "runtime.h"

inline Runtime& benchRuntime() {
	static Runtime runtime;
	return runtime;
}

#endif
