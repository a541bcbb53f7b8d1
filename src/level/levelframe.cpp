// The per-frame code of a primary-format level.

#include "level/level.h"

int Level::play() {
	// The frame loop, the step and the drawing come with the level runtime;
	// until then a loaded level goes straight back to the menu.
	return 0;
}

void Level::receive(unsigned char*) {
	// Level messages are applied by the level runtime.
}
