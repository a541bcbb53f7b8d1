#include "harness/screenruntime.h"

#include "runtime.h"

Runtime& screenTestRuntime() {
	// bridge: the level kinds and menus under test still read the start-up's
	// runtime; this becomes a runtime of the harness's own once they do not.
	return transitionalRuntime; // bridge
}
