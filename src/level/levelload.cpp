// Loading a primary-format level: the level file, its tile set, sprite set
// and panel, and the level's palette effects; the planet name and title of
// the loading screen.

#include "level/level.h"

#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "level/panelfile.h"
#include "planet/planetfile.h"
#include "level/spritesetfile.h"
#include "level/tilesetfile.h"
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

int Level::loadPanel() {
	std::optional<ByteReader> file = openFile("PANEL.000");
	if (!file) return ERR_FILE;
	PanelFile* data = readPanel(*file).release();
	if (!data) return file->damaged();

	panel = createSurface(data->image(), PANEL_W, PANEL_H);
	unsigned char icon[PANEL_ICON_W * PANEL_ICON_H];
	for (int i = 0; i < PANEL_ICONS; i++) {
		data->getIcon(i, icon);
		panelAmmo[i] = createSurface(icon, PANEL_ICON_W, PANEL_ICON_H);
	}
	delete data;
	bool made = panel != NULL;
	for (int i = 0; i < PANEL_ICONS; i++) made = made && panelAmmo[i];
	if (!made) {
		deletePanel();
		return ERR_VIDEO;
	}
	return 0;
}

int Level::loadTiles(char* fileName) {
	std::optional<ByteReader> file = openFile(fileName);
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
static void setSpriteImage(Sprite* sprite, const SpriteRecord& record) {
	if (record.hasImage()) sprite->setPixels(record.pixels.data(), record.pixelWidth(), record.rows(), SPRITE_KEY);
}

void Level::loadSprite(ByteReader* file, Sprite* sprite) {
	std::optional<SpriteRecord> record = readSpriteRecord(*file);
	if (record) setSpriteImage(sprite, *record);
}

int Level::loadSprites(char* fileName) {
	std::optional<ByteReader> file = openFile(fileName);
	if (!file) return ERR_FILE;
	std::optional<ByteReader> mainchar = openFile("MAINCHAR.000");
	if (!mainchar) return ERR_FILE;

	std::optional<SpriteSetFile> data = readSpriteSet(*file, &*mainchar);
	if (!data) {
		return mainchar->isDamaged() ? mainchar->damaged() : file->damaged();
	}

	sprites = data->count();
	spriteSet = new Sprite[sprites + 1];
	// One sheet for the set: a surface for each sprite costs more than the
	// rest of the level's loading.
	std::vector<Sprite*> onSheet;
	std::vector<const unsigned char*> images;
	std::vector<int> widths, heights;
	for (int i = 0; i < sprites; i++) {
		Sprite& sprite = spriteSet[i];
		sprite.xOffset = data->xOffsets[i] << 2;
		sprite.yOffset = data->yOffsets[i];
		const SpriteEntry& entry = data->sprites[i];
		// A record without an image leaves the sprite without one; an absent
		// sprite is a transparent pixel.
		if (entry.present && !entry.record.hasImage()) continue;
		onSheet.push_back(&sprite);
		images.push_back(entry.present ? entry.record.pixels.data() : NULL);
		widths.push_back(entry.present ? entry.record.pixelWidth() : 1);
		heights.push_back(entry.present ? entry.record.rows() : 1);
	}
	spriteSheet = makeSpriteSheet(onSheet.data(), (int)onSheet.size(), images.data(), widths.data(), heights.data(),
		SPRITE_KEY);
	spriteSet[sprites].clearPixels();
	spriteSet[sprites].xOffset = 0;
	spriteSet[sprites].yOffset = 0;
	return 0;
}

// The planet's name from the planet file of the level's world; "CUSTOM"
// without one.
void readPlanetNameFor(const char* fileName, char* name) {
	if (!strcmp(fileName, DOWNLOADED_LEVEL)) {
		copyString(name, "DOWNLOADED", PLANET_NAME_MAX);
		return;
	}
	copyString(name, "CUSTOM", PLANET_NAME_MAX);
	size_t length = strlen(fileName);
	const char* extension = fileName + (length > 3 ? length - 3 : 0);
	char* planetFile = createFileName("PLANET", extension);
	// No planet file: a custom level (looking for one is no failure).
	if (isPlainFileName(planetFile) && fileExists(planetFile)) {
		std::optional<ByteReader> file = openFile(planetFile);
		std::optional<std::string> stored = file ? readPlanetName(*file) : std::nullopt;
		if (file && !stored) file->damaged();
		else if (file) copyString(name, stored->c_str(), PLANET_NAME_MAX);
	}
	delete[] planetFile;
}

int Level::load(char* fileName, unsigned char newDifficulty, bool checkpoint) {
	difficulty = newDifficulty;
	font = Font::loadSprites(false).release();
	if (!font) return ERR_FILE;

	int result = loadPanel();
	if (result < 0) {
		release();
		return result;
	}

	std::optional<ByteReader> file = openFile(fileName);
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
	result = loadSprites(spritesName);
	delete[] spritesName;
	if (result < 0) {
		release();
		return result;
	}

	LevelFile* data = readLevelFile(*file, tiles * 8).release();
	if (!data) {
		result = file->damaged();
		release();
		return result;
	}
	applyLevelFile(*data, checkpoint);
	delete data;

	endTime = (5 - difficulty) * 120000;
	energyBar = 0;
	events = NULL;
	bullets = NULL;
	return 0;
}

// Everything of the data pass, once the whole file has been read.
void Level::applyLevelFile(const LevelFile& file, bool checkpoint) {
	memcpy(eventSet, file.eventSet, sizeof(eventSet));
	for (int i = 0; i < EVENT_SETS; i++) eventSet[i][E_MOVEMENTSP] = (signed char)(eventSet[i][E_MOVEMENTSP] + 1);

	// The grid (stored by column, kept by row; hits and timers start at 0),
	// the difficulty filter and the totals. Each cell is decided on its own,
	// so the order does not matter.
	enemies = 0;
	items = 0;
	// Hits and timers all start at 0.
	memset(grid, 0, sizeof(grid));
	// In bands of columns: the stored columns of a band stay in the cache
	// while its rows are written out.
	const int band = 16;
	for (int first = 0; first < LEVEL_COLUMNS; first += band)
	for (int row = 0; row < LEVEL_ROWS; row++) {
		GridElement* cell = &grid[row][first];
		for (int column = first; column < first + band; column++, cell++) {
			const unsigned char* stored = file.grid[column][row];
			unsigned char event = stored[1] & 0x7F;
			// Event 127 has no property set: such a cell has no event.
			if (event == EVENT_SETS) event = 0;
			if (event) {
				const signed char* set = eventSet[event];
				// Counted whether or not this difficulty keeps it.
				if (!set[E_MODIFIER] && set[E_HITSTOKILL]) enemies++;
				else if (set[E_ADDEDSCORE]) items++;
				if (set[E_DIFFICULTY] > difficulty) event = 0;
			}
			cell->tile = stored[0];
			cell->bg = (unsigned char)(stored[1] >> 7);
			cell->event = event;
		}
	}

	memset(mask, 0, sizeof(mask));
	for (int t = 0; t < tiles && t < file.maskTiles(); t++) {
		for (int row = 0; row < 8; row++) {
			unsigned char bits = file.masks[t * 8 + row];
			mask[t] |= (uint64_t)bits << (row * 8);
		}
	}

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

	memcpy(bulletSet, file.bulletSet, sizeof(bulletSet));
	for (int i = 0; i < BULLET_TYPES; i++) {
		signed char* bullet = bulletSet[i];
		// Leftward speeds are never positive, rightward ones never negative
		// (-128 has no positive counterpart in a byte and becomes 127).
		if (bullet[4] > 0) bullet[4] = -bullet[4];
		if (bullet[6] > 0) bullet[6] = -bullet[6];
		if (bullet[5] < 0) bullet[5] = bullet[5] == -128 ? 127 : -bullet[5];
		if (bullet[7] < 0) bullet[7] = bullet[7] == -128 ? 127 : -bullet[7];
	}

	delete paletteEffects;
	paletteEffects = createLevelEffects(file.effectType, checkpoint, skyPalette, sky);
	skyOrb = file.skyOrb;
}
