#include "harness/screenruntime.h"

#include "runtime.h"

Runtime& screenTestRuntime() {
	return transitionalRuntime; // bridge: ScreenTest works on the start-up's runtime
}
