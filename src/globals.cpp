#include "runtime.h"

// Bridge, to be removed: see runtime.h.
Runtime transitionalRuntime;
