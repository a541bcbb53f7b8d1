// libFuzzer target for the other data-file loaders and the data tool's kept
// encodings (encoding.bin): the first input byte picks a format, the rest is
// the file. Each is loaded the way the game loads it (through the engine
// class where there is one), from a folder in memory, which must fail
// cleanly or succeed, never crash, read outside a buffer or leak.

#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "io/gfx/video.h"
#include "io/modulefile.h"
#include "io/sound.h"
#include "io/soundfile.h"
#include "io/storedblocks.h"
#include "menu/menufile.h"
#include "planet/planet.h"
#include "planet/planetfile.h"
#include "runtime.h"
#include "scene/scene.h"
#include "scene/scenefile.h"
#include "util.h"

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace {

const char* const FILE_NAMES[] = {"font2.0fn", "fonts.000", "bonus.000", "sounds.000", "menu.000",
	"quillbox.000", "startup.0sc", "planet.000", "menusng.psm", "encoding.bin"};
const int FORMATS = sizeof(FILE_NAMES) / sizeof(FILE_NAMES[0]);

Path* folder;
Runtime* runtime;

void quiet() {
	// The loaders log every damaged file; libFuzzer's own output is enough.
	if (!freopen("/dev/null", "w", stdout)) abort();
}

void setUp() {
	folder = new Path(NULL);
	runtime = new Runtime();
	runtime->searchPath.first = folder;
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	if (SDL_Init(SDL_INIT_VIDEO) || !runtime->display.video.create(320, 200)) abort();
	quiet();
}

void load(int format) {
	const char* name = FILE_NAMES[format];
	Video& video = runtime->display.video;
	const SearchPath& searchPath = runtime->searchPath;
	switch (format) {
		case 0: Font::load(video, searchPath, "FONT2.0FN"); break;
		case 1: Font::loadSprites(video, searchPath, false); break;
		case 2: Font::loadSprites(video, searchPath, true); break;
		case 3:
			loadSounds(searchPath, "SOUNDS.000");
			freeSounds();
			break;
		case 4: {
			ByteReader file = *openFile(searchPath, name);
			readMenuData(file);
			break;
		}
		case 5: {
			ByteReader file = *openFile(searchPath, name);
			readLogoData(file);
			break;
		}
		case 6: Scene::load("STARTUP.0SC", *runtime); break;
		case 7: Planet::load("PLANET.000", *runtime); break;
		case 8: {
			ByteReader file = *openFile(searchPath, name);
			readModule(file);
			break;
		}
		case 9: {
			// The data tool's kept encodings: every stored block is decoded
			// against content of its length, as a build would.
			ByteReader file = *openFile(searchPath, name);
			std::optional<StoredBlocks> blocks = StoredBlocks::read(file);
			if (!blocks) break;
			for (size_t i = 0; i < blocks->size(); i++) {
				const StoredBlock& block = blocks->all()[i];
				if (block.length > 65536) continue;
				std::vector<unsigned char> content(block.length, 0);
				blocks->find((StoredKind)block.kind, content.data(), content.size());
			}
			break;
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (!folder) setUp();
	if (size < 1) return 0;
	int format = data[0] % FORMATS;
	folder->putFile(FILE_NAMES[format], std::vector<unsigned char>(data + 1, data + size));
	load(format);
	folder->putFile(FILE_NAMES[format], std::vector<unsigned char>());
	return 0;
}
