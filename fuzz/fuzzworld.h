#ifndef QUILLBOX_FUZZ_FUZZWORLD_H
#define QUILLBOX_FUZZ_FUZZWORLD_H

// What the level loaders' fuzz targets share: a small well-formed world in a
// folder in memory, one of whose files each input replaces.

#include "clock.h"
#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/fontfile.h"
#include "runtime.h"

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

// The runtime the level loaders' targets run on.
inline Runtime& fuzzRuntime() {
	static Runtime runtime;
	return runtime;
}

// For LLVMFuzzerInitialize: SDL without a display mode (showing the loading
// screen would cost far more than the load, and surfaces need none) on the
// manual clock, the loader's log lines out of the way, and an empty folder
// in memory as the whole search list of fuzzRuntime().
inline Path* startFuzzWorld() {
	setenv("SDL_VIDEODRIVER", "dummy", 1);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	if (SDL_Init(SDL_INIT_VIDEO)) abort();
	useManualClock(1000);
	if (!freopen("/dev/null", "w", stdout)) abort();
	Path* world = new Path(NULL);
	fuzzRuntime().searchPath.first = world;
	return world;
}

// The in-level font every level loads, one tiny character.
inline void putFuzzFont(Path* world) {
	SpriteFontData font;
	SpriteFontCharacter character;
	character.widthField = 1;
	character.height = 4;
	character.pixels.assign(16, 3);
	font.characters.push_back(character);
	ByteWriter out;
	std::string error;
	writeSpriteFont(font, out, error);
	world->putFile("fonts.000", out.bytes);
}

// The world's files that inputs replace: the first input byte picks one, the
// rest of the input becomes it, and the file an earlier input replaced is put
// back first.
class FuzzFiles {
	private:
		const char* const* names;
		std::vector<std::vector<unsigned char>> originals;
		int replaced;

	public:
		FuzzFiles(const char* const* fileNames, int count) : names(fileNames), originals(count), replaced(-1) {}

		void setOriginal(Path* world, int index, const std::vector<unsigned char>& bytes) {
			originals[index] = bytes;
			world->putFile(names[index], bytes);
		}
		// The index of the file replaced; size must not be 0.
		int replace(Path* world, const uint8_t* data, size_t size) {
			int which = data[0] % (int)originals.size();
			if (replaced >= 0 && replaced != which) world->putFile(names[replaced], originals[replaced]);
			world->putFile(names[which], std::vector<unsigned char>(data + 1, data + size));
			replaced = which;
			return which;
		}
};

#endif
