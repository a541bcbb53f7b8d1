#ifndef QUILLBOX_DATA_DEMO_SOUNDS_H
#define QUILLBOX_DATA_DEMO_SOUNDS_H

// The demo set's sound effects, in SOUNDS.000 order (effect 10 is the menus'
// choice sound).

#include <string>
#include <vector>

struct DemoSound {
		std::string name; // at most 8 characters, so that level files can name it
		std::vector<unsigned char> samples;
};

std::vector<DemoSound> demoSounds();

#endif
