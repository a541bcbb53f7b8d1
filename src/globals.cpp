#include "globals.h"

#include "runtime.h"

// Bridge, to be removed: the start-up's runtime under the old names.
Runtime transitionalRuntime;
