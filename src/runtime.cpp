/*
 * Builds the runtime, connecting its controls and frame feed to its other pieces.
 */
#include "runtime.h"

#include <string.h>

Runtime::Runtime() : controls(clock), feed(clock, controls, display, character, slots) {
	memset(menuPalette, 0, sizeof(menuPalette));
}
