// Loading a second-format level: the level file, the tile set it names and
// the animation library.

#include "nvxlevel/nvxlevel.h"

#include "globals.h"
#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "nvxlevel/nvxanimfile.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "nvxlevel/nvxtilesetfile.h"
#include "util.h"

#include <string.h>

#include <memory>
#include <string>

NVXLevel::NVXLevel(LevelSession* session)
	: BaseLevel(session), events(NULL), font(NULL), mask(NULL), flippedMask(NULL),
	  tiles(0), musicFile(NULL), nextLevel(NULL), spriteSet(NULL), flippedSpriteSet(NULL), animSets(NULL),
	  flippedAnimSets(NULL), animCounts(NULL), nAnimSets(0), layer(NULL), mods(NULL), TSF(false), difficulty(0),
	  startX(1), startY(1), waterLevel(0), waterLevelTarget(0), waterLevelSpeed(0), stepAvatarCount(0) {
	for (int i = 0; i < NVX_LAYERS; i++) layers[i] = NULL;
	playerAnims[0] = playerAnims[1] = NULL;
	memset(warpTargets, 0, sizeof(warpTargets));
}

NVXLevel::~NVXLevel() {
	release();
	// The panel fonts were recoloured for this level's palette.
	if (panelBigFont) panelBigFont->restorePalette();
	if (panelSmallFont) panelSmallFont->restorePalette();
}

void NVXLevel::release() {
	while (events) {
		NVXEvent* next = events->next;
		delete events;
		events = next;
	}
	delete[] mods;
	mods = NULL;
	for (int i = 0; i < NVX_LAYERS; i++) {
		delete layers[i];
		layers[i] = NULL;
	}
	layer = NULL;
	delete[] mask;
	delete[] flippedMask;
	mask = flippedMask = NULL;
	delete[] musicFile;
	delete[] nextLevel;
	musicFile = nextLevel = NULL;
	for (int i = 0; i < nAnimSets; i++) {
		if (animSets) delete[] animSets[i];
		if (flippedAnimSets) delete[] flippedAnimSets[i];
	}
	delete[] animSets;
	delete[] flippedAnimSets;
	delete[] animCounts;
	animSets = flippedAnimSets = NULL;
	animCounts = NULL;
	nAnimSets = 0;
	playerAnims[0] = playerAnims[1] = NULL;
	delete[] spriteSet;
	delete[] flippedSpriteSet;
	spriteSet = flippedSpriteSet = NULL;
	sprites = 0;
	tileSet.clear();
	flippedTileSet.clear();
	delete font;
	font = NULL;
}

// A name read from a level: a plain file name, else none. A name that does
// not exist as it stands gets the extension.
static char* levelName(const std::string& stored, const char* extension) {
	if (stored.empty() || !isPlainFileName(stored.c_str())) return NULL;
	if (fileExists(stored.c_str())) return createString(stored.c_str());
	return createString(stored.c_str(), extension);
}

int NVXLevel::load(char* fileName, unsigned char diff, bool) {
	release();
	difficulty = diff > 3 ? 3 : diff;
	font = Font::loadSprites(false).release();
	if (!font) return ERR_FILE;

	std::optional<NvxLevelFile> data;
	{
		std::optional<ByteReader> file = openFile(fileName);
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

	nextLevel = levelName(data->nextLevel(), ".nxl");
	musicFile = levelName(data->musicFile(), ".nxb");

	int value = TSF ? -tiles : tiles;
	for (int i = 0; i < NVX_LAYERS; i++) {
		const NvxLayerFile& stored = data->layers[i];
		if (!stored.present) {
			layers[i] = new NVXLayer();
			continue;
		}
		layers[i] = new NVXLayer(stored.width, stored.height, (int)(stored.flags & 0xFF));
		for (int y = 0; y < stored.height; y++) {
			for (int x = 0; x < stored.width; x++) layers[i]->setTile(x, y, stored.tile(x, y), value);
		}
	}
	layer = layers[NVX_MAIN_LAYER];

	int width = layer->getWidth();
	int height = layer->getHeight();
	mods = new NVXModifier[(size_t)width * height];
	memset(mods, 0, sizeof(NVXModifier) * (size_t)width * height);
	startX = startY = 1;
	memset(warpTargets, 0, sizeof(warpTargets));
	// Kept oldest first: the list is walked in the order the cells were read.
	NVXEvent** tail = &events;
	int things = 0;
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			unsigned char type = (unsigned char)data->eventType(x, y);
			int properties = data->eventProperties(x, y);
			NVXModifier& mod = mods[(size_t)y * width + x];
			if (!isNVXModifierType(type) && ++things > NVX_MAX_THINGS) {
				log("Damaged level file", (std::string(fileName) + ": too many things").c_str());
				release();
				return ERR_FILE;
			}
			NVXEvent* event = createNVXEvent(x, y, type, properties);
			if (event) {
				*tail = event;
				tail = &event->next;
				continue;
			}
			mod.type = type;
			mod.properties = properties;
			if (type == NVXM_WARP_TARGET) warpTargets[properties & 0xFF] = true;
			if (type == NVXM_START) {
				startX = x;
				startY = y;
			}
		}
	}
	data.reset();

	result = loadSprites();
	if (result < 0) {
		release();
		return result;
	}

	// Below the bottom of the level.
	waterLevel = ITOF((height + 1) * 32) - ITOF(8);
	waterLevelTarget = ITOF((height + 1) * 32);
	waterLevelSpeed = 0;

	endTime = (unsigned int)(5 - difficulty) * 120000;

	if (panelBigFont) panelBigFont->mapPalette(0, 32, 64, 8);
	if (panelSmallFont) {
		panelSmallFont->mapPalette(75, 5, 64, 8);
		// Drawn over the level, not the panel's black wells: its black is
		// see-through.
		panelSmallFont->setSeeThrough(0);
	}
	return 0;
}

int NVXLevel::loadTiles(const char* fileName) {
	std::optional<NvxTileSetFile> data;
	{
		std::optional<ByteReader> file = openFile(fileName);
		std::string reason;
		if (!file) return ERR_FILE;
		data = readNvxTileSet(*file, reason);
		if (!data) {
			log("Damaged tile set", (std::string(file->getPath()) + ": " + reason).c_str());
			return ERR_FILE;
		}
	}
	memcpy(palette, data->palette, sizeof(palette));
	TSF = data->isLarge();
	tiles = data->tiles();
	makeTileLayers(*data);

	// One byte a pixel: the collision test is a single read.
	size_t bytes = (size_t)tiles * 1024;
	mask = new unsigned char[bytes];
	flippedMask = new unsigned char[bytes];
	for (int t = 0; t < tiles; t++) {
		for (int y = 0; y < 32; y++) {
			for (int x = 0; x < 32; x++) {
				mask[(size_t)t * 1024 + y * 32 + x] = data->maskBit(data->masks, t, x, y);
				flippedMask[(size_t)t * 1024 + y * 32 + x] = data->maskBit(data->flippedMasks, t, x, y);
			}
		}
	}
	return tiles | ((TSF ? NVX_LARGE_SLOTS : NVX_SMALL_SLOTS) << 16);
}

void NVXLevel::makeTileLayers(const NvxTileSetFile& data) {
	int count = tiles < (int)(data.images.size() / 1024) ? tiles : (int)(data.images.size() / 1024);
	if (count <= 0) return;
	tileSet.build(data.images.data(), count, 0);
	unsigned char* mirrored = flippedTileSet.reserve(count, 0);
	for (int t = 0; t < count; t++) {
		for (int y = 0; y < 32; y++) {
			const unsigned char* row = &data.images[(size_t)t * 1024 + y * 32];
			unsigned char* out = mirrored + (size_t)t * 1024 + y * 32;
			for (int x = 0; x < 32; x++) out[x] = row[31 - x];
		}
	}
	flippedTileSet.classify(count);
}

int NVXLevel::loadSprites() {
	std::optional<NvxAnimFile> data;
	{
		std::optional<ByteReader> file = openFile(NVX_ANIMS_FILE);
		std::string reason;
		if (!file) return ERR_FILE;
		data = readNvxAnimFile(*file, reason);
		if (!data) {
			log("Damaged animation library", (std::string(file->getPath()) + ": " + reason).c_str());
			return ERR_FILE;
		}
	}
	sprites = data->frames();
	spriteSet = new Sprite[sprites ? sprites : 1];
	flippedSpriteSet = new Sprite[sprites ? sprites : 1];
	nAnimSets = (int)data->sets.size();
	animSets = new Anim*[nAnimSets ? nAnimSets : 1];
	flippedAnimSets = new Anim*[nAnimSets ? nAnimSets : 1];
	animCounts = new int[nAnimSets ? nAnimSets : 1];
	int s = 0;
	for (int i = 0; i < nAnimSets; i++) {
		const NvxAnimSet& set = data->sets[i];
		int count = (int)set.anims.size();
		animCounts[i] = count;
		animSets[i] = count ? new Anim[count] : NULL;
		flippedAnimSets[i] = count ? new Anim[count] : NULL;
		for (int j = 0; j < count; j++) {
			const NvxAnimation& stored = set.anims[j];
			int frames = (int)stored.frames.size();
			Anim& anim = animSets[i][j];
			Anim& flipped = flippedAnimSets[i][j];
			anim.setData(frames, 0, 0, 0, 0, 0, 0);
			flipped.setData(frames, 0, 0, 0, 0, 0, 0);
			for (int k = 0; k < frames; k++, s++) {
				loadSprite(stored.frames[k], spriteSet + s, flippedSpriteSet + s);
				anim.setFrame(k, false);
				anim.setFrameData(spriteSet + s, 0, 0);
				flipped.setFrame(k, false);
				flipped.setFrameData(flippedSpriteSet + s, 0, 0);
			}
			anim.setFrame(0, false);
			flipped.setFrame(0, false);
		}
	}
	if (NVXA_PLAYER_SET < nAnimSets) {
		playerAnims[0] = animSets[NVXA_PLAYER_SET];
		playerAnims[1] = flippedAnimSets[NVXA_PLAYER_SET];
	}
	return 0;
}

void NVXLevel::loadSprite(const NvxFrame& frame, Sprite* sprite, Sprite* flippedSprite) {
	if (!frame.width || !frame.height) {
		// Both stay drawable: an empty frame draws nothing.
		sprite->clearPixels();
		flippedSprite->clearPixels();
		return;
	}
	sprite->xOffset = (short)frame.xOffset;
	sprite->yOffset = (short)frame.yOffset;
	sprite->setPixels(frame.pixels.data(), frame.width, frame.height, 0);
	std::vector<unsigned char> mirrored(frame.pixels.size());
	for (int y = 0; y < frame.height; y++) {
		const unsigned char* row = &frame.pixels[(size_t)y * frame.width];
		unsigned char* out = &mirrored[(size_t)y * frame.width];
		for (int x = 0; x < frame.width; x++) out[x] = row[frame.width - 1 - x];
	}
	flippedSprite->xOffset = (short)(-frame.xOffset - frame.width);
	flippedSprite->yOffset = (short)frame.yOffset;
	flippedSprite->setPixels(mirrored.data(), frame.width, frame.height, 0);
}
