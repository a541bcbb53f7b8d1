/*
 * Holds one runtime for the whole process, constructed at the first call.
 */
#include "harness/screenruntime.h"

#include "runtime.h"

Runtime& screenTestRuntime() {
	static Runtime runtime;
	return runtime;
}
