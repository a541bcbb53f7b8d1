// Loading a second-format level: the level file and the tile set it names
// (the animation library loads itself).

#include "nvxlevel/nvxlevel.h"

#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "nvxlevel/nvxtilesetfile.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

#include <memory>
#include <string>

NVXLevel::NVXLevel(Runtime& runtime, LevelSession* session)
	: BaseLevel(runtime, session), font(NULL),
	  musicFile(NULL), nextLevel(NULL), layer(NULL), difficulty(0),
	  startX(1), startY(1), waterLevel(0), waterLevelTarget(0), waterLevelSpeed(0), stepAvatarCount(0) {
	for (int i = 0; i < NVX_LAYERS; i++) layers[i] = NULL;
}

NVXLevel::~NVXLevel() {
	release();
	// The panel fonts were recoloured for this level's palette.
	Fonts& fonts = runtime.fonts;
	if (fonts.panelBigFont) fonts.panelBigFont->restorePalette(runtime.display.video);
	if (fonts.panelSmallFont) fonts.panelSmallFont->restorePalette(runtime.display.video);
}

void NVXLevel::release() {
	events.clear();
	collisionMap.clear();
	for (int i = 0; i < NVX_LAYERS; i++) {
		delete layers[i];
		layers[i] = NULL;
	}
	layer = NULL;
	delete[] musicFile;
	delete[] nextLevel;
	musicFile = nextLevel = NULL;
	animLibrary.clear();
	sprites = 0;
	tileSet.clear();
	delete font;
	font = NULL;
}

// A name read from a level: a plain file name, else none. A name that is not
// found as it stands along the search list gets the extension.
static char* levelName(const SearchPath& searchPath, const std::string& stored, const char* extension) {
	if (stored.empty() || !isPlainFileName(stored.c_str())) return NULL;
	if (findDataFile(searchPath, stored.c_str())) return createString(stored.c_str());
	return createString(stored.c_str(), extension);
}

int NVXLevel::load(char* fileName, unsigned char diff, bool) {
	release();
	difficulty = diff > 3 ? 3 : diff;
	font = Font::loadSprites(runtime.display.video, runtime.searchPath, false).release();
	if (!font) return ERR_FILE;

	std::optional<NvxLevelFile> data;
	{
		std::optional<ByteReader> file = openFile(runtime.searchPath, fileName);
		std::string reason;
		if (file) data = readNvxLevelFile(*file, reason);
		if (!data) {
			if (file) log("Damaged level file", (std::string(file->getPath()) + ": " + reason).c_str());
			release();
			return ERR_FILE;
		}
	}

	std::string tileSetName = data->tileSetName();
	if (!isPlainFileName(tileSetName.c_str())) {
		log("Level names no usable tile set", fileName);
		release();
		return ERR_FILE;
	}
	int result = loadTiles(tileSetName.c_str());
	if (result < 0) {
		release();
		return result;
	}

	nextLevel = levelName(runtime.searchPath, data->nextLevel(), ".nxl");
	musicFile = levelName(runtime.searchPath, data->musicFile(), ".nxb");

	for (int i = 0; i < NVX_LAYERS; i++) layers[i] = NVXLayer::fromFile(data->layers[i], tileSet.storedForm()).release();
	layer = layers[NVX_MAIN_LAYER];

	int width = layer->getWidth();
	int height = layer->getHeight();
	collisionMap.setLayer(layer);
	startX = startY = 1;
	// Kept oldest first: the list is walked in the order the cells were read.
	int things = 0;
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			unsigned char type = (unsigned char)data->eventType(x, y);
			int properties = data->eventProperties(x, y);
			if (!isNVXModifierType(type) && ++things > NVX_MAX_THINGS) {
				log("Damaged level file", (std::string(fileName) + ": too many things").c_str());
				release();
				return ERR_FILE;
			}
			NVXEvent* event = createNVXEvent(x, y, type, properties);
			if (event) {
				events.append(event);
				continue;
			}
			collisionMap.setModifier(x, y, type, properties);
			if (type == NVXM_START) {
				startX = x;
				startY = y;
			}
		}
	}
	data.reset();

	result = animLibrary.load(runtime.display.video, runtime.searchPath);
	if (result < 0) {
		release();
		return result;
	}
	sprites = animLibrary.getSpriteCount();

	// Below the bottom of the level.
	waterLevel = ITOF((height + 1) * 32) - ITOF(8);
	waterLevelTarget = ITOF((height + 1) * 32);
	waterLevelSpeed = 0;

	endTime = (unsigned int)(5 - difficulty) * 120000;

	Fonts& fonts = runtime.fonts;
	if (fonts.panelBigFont) fonts.panelBigFont->mapPalette(0, 32, 64, 8);
	if (fonts.panelSmallFont) {
		fonts.panelSmallFont->mapPalette(75, 5, 64, 8);
		// Drawn over the level, not the panel's black wells: its black is
		// see-through.
		fonts.panelSmallFont->setSeeThrough(0);
	}
	return 0;
}

int NVXLevel::loadTiles(const char* fileName) {
	std::optional<NvxTileSetFile> data = loadNvxTileSetFile(runtime.searchPath, fileName);
	if (!data) return ERR_FILE;
	memcpy(palette, data->palette, sizeof(palette));
	tileSet.build(*data);
	collisionMap.setMasks(*data, tileSet.getTiles());
	return 0;
}
