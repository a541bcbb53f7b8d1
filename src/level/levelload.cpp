// Loading a primary-format level: the level file, its tile set and sprite
// set, and the level's palette effects (the panel loads itself; levelloader
// fills the collision map, the event sets and the bullet sets); the planet
// name and title of the loading screen.

#include "level/level.h"

#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "level/levelloader.h"
#include "level/spritesetfile.h"
#include "level/tilesetfile.h"
#include "planet/planetfile.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

#include <memory>
#include <vector>

// The name under which a level received over the network is stored.
#define DOWNLOADED_LEVEL "quillbox.tmp"

// A name from a data file for a log line: control bytes shown as "?".
static void printableName(const char* name, char* out, size_t size) {
	size_t i = 0;
	for (; name[i] && i + 1 < size; i++) {
		unsigned char c = name[i];
		out[i] = (c < 32 || c == 127) ? '?' : c;
	}
	out[i] = 0;
}

// A file name that a level file carries: only plain names are used, anything
// else counts as a missing file.
static char* usableFileName(const std::string& name) {
	if (name.empty()) return NULL;
	if (!isPlainFileName(name.c_str())) {
		char shown[64];
		printableName(name.c_str(), shown, sizeof(shown));
		log("Could not open file", shown);
		return NULL;
	}
	return createString(name.c_str());
}

const char* levelTitle(const char* fileName) {
	char digit = strlen(fileName) > 5 ? fileName[5] : 0;
	if (digit == '0') return " LEVEL ONE";
	if (digit == '1') return " LEVEL TWO";
	if (digit == '2') return "SECRET LEVEL";
	return " LEVEL";
}

PaletteEffect* createLevelEffects(unsigned char type, bool checkpoint, SDL_Color* skyPalette, bool& sky) {
	PaletteEffect* effects = NULL;
	sky = type == 2;
	if (type == 2) effects = new SkyPaletteEffect(156, 100, FH / 2, skyPalette, effects);
	else if (type == 8) effects = new P2DPaletteEffect(128, 64, FH / 8, effects);
	else if (type == 9) effects = new P1DPaletteEffect(128, 32, FH / 2, effects);
	else if (type == 11) effects = new WaterPaletteEffect(ITOF(1024), effects);

	effects = new RotatePaletteEffect(112, 4, ITOF(32), effects);
	effects = new RotatePaletteEffect(116, 8, ITOF(16), effects);
	effects = new RotatePaletteEffect(124, 3, ITOF(16), effects);
	if (type != 8 && type != 9) effects = new RotatePaletteEffect(132, 8, ITOF(16), effects);
	if (type != 2 && type != 8) effects = new RotatePaletteEffect(160, 32, -ITOF(16), effects);
	if (type != 2) {
		effects = new RotatePaletteEffect(192, 32, -ITOF(32), effects);
		effects = new RotatePaletteEffect(224, 16, ITOF(16), effects);
	}

	if (checkpoint) effects = new FadeInPaletteEffect(500, effects);
	else effects = new WhiteInPaletteEffect(500, effects);
	return effects;
}

int Level::loadTiles(char* fileName) {
	std::optional<ByteReader> file = openFile(runtime.searchPath, fileName);
	if (!file) return ERR_FILE;
	// The pixels go straight to where drawing reads them.
	unsigned char* pixels = tileLayer.reserve(TILE_SET_MAX_TILES, TILE_KEY);
	int produced = 0;
	std::optional<TileSetFile> data = readTileSet(*file, pixels, TILE_STREAM_MAX, produced);
	if (!data) {
		tileLayer.clear();
		return file->damaged();
	}
	memcpy(palette, data->palette, sizeof(palette));
	memcpy(skyPalette, data->skyPalette, sizeof(skyPalette));
	int count = produced / TILE_BYTES;
	if (!tileLayer.classify(count)) tileLayer.clear();
	return count;
}

// Gives a sprite the image of a record (a record without image leaves the
// sprite as it is).
static void setSpriteImage(Video& video, Sprite* sprite, const SpriteRecord& record) {
	if (record.hasImage()) sprite->setPixels(video, record.pixels.data(), record.pixelWidth(), record.rows(), SPRITE_KEY);
}

void Level::loadSprite(ByteReader* file, Sprite* sprite) {
	std::optional<SpriteRecord> record = readSpriteRecord(*file);
	if (record) setSpriteImage(runtime.display.video, sprite, *record);
}

// The planet's name from the planet file of the level's world; "CUSTOM"
// without one.
void readPlanetNameFor(const SearchPath& searchPath, const char* fileName, char* name) {
	if (!strcmp(fileName, DOWNLOADED_LEVEL)) {
		copyString(name, "DOWNLOADED", PLANET_NAME_MAX);
		return;
	}
	copyString(name, "CUSTOM", PLANET_NAME_MAX);
	size_t length = strlen(fileName);
	const char* extension = fileName + (length > 3 ? length - 3 : 0);
	char* planetFile = createFileName("PLANET", extension);
	// No planet file: a custom level (looking for one is no failure).
	if (isPlainFileName(planetFile) && findDataFile(searchPath, planetFile)) {
		std::optional<ByteReader> file = openFile(searchPath, planetFile);
		std::optional<std::string> stored = file ? readPlanetName(*file) : std::nullopt;
		if (file && !stored) file->damaged();
		else if (file) copyString(name, stored->c_str(), PLANET_NAME_MAX);
	}
	delete[] planetFile;
}

int Level::load(char* fileName, unsigned char newDifficulty, bool checkpoint) {
	difficulty = newDifficulty;
	font = Font::loadSprites(runtime.display.video, runtime.searchPath, false).release();
	if (!font) return ERR_FILE;

	int result = panel.load(runtime.display.video, runtime.searchPath);
	if (result < 0) {
		release();
		return result;
	}

	std::optional<ByteReader> file = openFile(runtime.searchPath, fileName);
	if (!file) {
		release();
		return ERR_FILE;
	}

	std::optional<LevelHeader> header = readLevelHeader(*file);
	if (!header) {
		result = file->damaged();
		release();
		return result;
	}
	levelNum = header->levelNum;
	worldNum = header->worldNum;
	const std::string& extension = header->tileSetExtension;

	std::string tileSetName = tileSetFileName(extension, worldNum);
	if (tileSetName.empty()) {
		char shown[64];
		printableName(("BLOCKS." + extension).c_str(), shown, sizeof(shown));
		log("Could not open file", shown);
		release();
		return ERR_FILE;
	}
	result = loadTiles((char*)tileSetName.c_str());
	if (result < 0) {
		release();
		return result;
	}
	tiles = result;

	char* spritesName = createFileName("SPRITES", worldNum);
	result = spriteSet.load(runtime.display.video, runtime.searchPath, spritesName);
	delete[] spritesName;
	if (result < 0) {
		release();
		return result;
	}
	sprites = spriteSet.getCount();

	LevelFile* data = readLevelFile(*file, tiles * 8).release();
	if (!data) {
		result = file->damaged();
		release();
		return result;
	}
	applyLevelFile(*data, checkpoint);
	delete data;

	endTime = (5 - difficulty) * 120000;
	panel.resetEnergyBar();
	events.setHead(NULL);
	bullets = NULL;
	return 0;
}

// Everything of the data pass, once the whole file has been read.
void Level::applyLevelFile(const LevelFile& file, bool checkpoint) {
	loadEventSets(file, events);
	GridTotals totals = loadCollisionMap(file, events, tiles, difficulty, collisionMap);
	enemies = totals.enemies;
	items = totals.items;

	for (int i = 0; i < LEVEL_PATHS; i++) {
		int length = file.pathNodes(i) ? file.pathNodes(i) : 1;
		path[i].length = length;
		path[i].node = 0;
		delete[] path[i].x;
		delete[] path[i].y;
		path[i].x = new short[length];
		path[i].y = new short[length];
		for (int j = 0; j < length; j++) {
			path[i].x[j] = file.pathX(i, j) * 4;
			path[i].y[j] = file.pathY(i, j);
		}
	}

	for (int i = 0; i < LEVEL_ANIMS; i++) {
		const LevelFileAnim& stored = file.anims[i];
		// A record has room for 19 frames.
		int frames = stored.frames < ANIM_RECORD_FRAMES ? stored.frames : ANIM_RECORD_FRAMES;
		Anim& anim = animSet[i];
		anim.setData(frames, stored.shootX, stored.shootY, stored.accessoryX, stored.accessoryY, stored.accessory, stored.yOffset);
		for (int j = 0; j < frames; j++) {
			anim.setFrame(j, true);
			anim.setFrameData(getSprite(stored.sprite[j]), stored.frameX[j], stored.frameY[j]);
		}
	}
	for (int i = 0; i < LEVEL_ANIMS; i++) animSet[i].setAccessory(getAnim(animSet[i].getAccessoryNumber()));

	for (int i = 0; i < LEVEL_SOUNDS; i++) soundMap[i] = findSound(file.soundNames[i].c_str());
	delete[] musicFile;
	musicFile = usableFileName(file.musicFile);
	delete[] sceneFile;
	sceneFile = usableFileName(file.sceneFile);

	startX = file.startColumn & 0xFF;
	startY = file.startRow();
	// Set without a message: the game tells the others when the level starts.
	nextLevelNum = fileNextLevel = file.nextLevel;
	nextWorldNum = fileNextWorld = file.nextWorld;
	waterLevelTarget = ITOF(file.waterLevel);
	waterLevel = ITOF(file.waterLevel) - ITOF(8);
	waterLevelSpeed = 0;

	for (int i = 0; i < PLAYER_ANIMS; i++) {
		playerAnimNumbers[i] = file.playerAnims[i][0];
		playerAnims[i] = getAnim(playerAnimNumbers[i]);
	}

	memcpy(miscAnims, file.miscAnims, sizeof(miscAnims));

	loadBulletSets(file, bulletSet);

	delete paletteEffects;
	paletteEffects = createLevelEffects(file.effectType, checkpoint, skyPalette, sky);
	skyOrb = file.skyOrb;
}
