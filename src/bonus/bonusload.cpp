// Loading the bonus stage: the map, its tile set and sky, the sprites of
// BONUS.000, the font and the palette effects.

#include "bonus/bonus.h"

#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

// Tile colours of walls: a mask block with any of them is solid.
#define WALL_FIRST 0xC0
#define WALL_LAST 0xCF

// Makes an empty stage that load() fills. playerAnims points at the first entries of animSet, and
// applyMap() later fills those entries in place, so the pointers stay valid.
Bonus::Bonus(Runtime& runtime, LevelSession* session)
	: BaseLevel(runtime, session), background(NULL), font(NULL), spriteSet(NULL), direction(0), musicFile(NULL), startX(0), startY(0) {
	memset(tiles, 0, sizeof(tiles));
	memset(events, 0, sizeof(events));
	memset(tilePixels, 0, sizeof(tilePixels));
	memset(mask, 0, sizeof(mask));
	for (int i = 0; i < BONUS_PLAYER_ANIMS; i++) playerAnims[i] = animSet + i;
}

Bonus::~Bonus() {
	release();
}

// Serves both the destructor and a failed load(). Pointers are cleared after freeing, so a second
// call frees nothing twice. font is tested here before it is deleted below, because it tells
// whether a load got far enough for the panel font's palette to need restoring.
void Bonus::release() {
	Font* panelBigFont = runtime.fonts.panelBigFont;
	if (font && panelBigFont) panelBigFont->restorePalette(runtime.display.video);
	if (background) SDL_FreeSurface(background);
	background = NULL;
	delete[] spriteSet;
	spriteSet = NULL;
	sprites = 0;
	delete font;
	font = NULL;
	delete[] musicFile;
	musicFile = NULL;
}

// A name from the map: only plain file names are opened.
static bool usableName(const std::string& name) {
	if (!name.empty() && isPlainFileName(name.c_str())) return true;
	log("Could not open file", name.empty() ? "(no name)" : "(not a plain file name)");
	return false;
}

int Bonus::loadSprites() {
	std::optional<ByteReader> file = openFile(runtime.searchPath, "BONUS.000");
	if (!file) return ERR_FILE;
	std::optional<std::vector<BonusSpriteRecord>> read = readBonusSprites(*file);
	if (!read) return file->damaged();
	const std::vector<BonusSpriteRecord>& records = *read;
	sprites = (int)records.size();
	// The extra sprite at the end stays blank; getSprite() falls back on it when the file holds no
	// sprites.
	spriteSet = new Sprite[sprites + 1];
	Video& video = runtime.display.video;
	for (int i = 0; i <= sprites; i++) {
		Sprite& sprite = spriteSet[i];
		const BonusSpriteRecord* record = i < sprites ? &records[i] : NULL;
		if (record && record->width && record->height) sprite.setPixels(video, record->pixels.data(), record->width, record->height, 0);
		else sprite.clearPixels(video);
		sprite.xOffset = 0;
		sprite.yOffset = 0;
	}
	return 0;
}

int Bonus::loadTiles(const char* fileName) {
	std::optional<ByteReader> file = openFile(runtime.searchPath, fileName);
	if (!file) return ERR_FILE;
	// Ownership leaves the smart pointer here, so data must be deleted by hand once the sky has
	// been copied.
	BonusTileSetFile* data = readBonusTileSet(*file).release();
	if (!data) return file->damaged();
	memcpy(palette, data->palette, sizeof(palette));
	memcpy(tilePixels, data->pixels, BONUS_TILE_SET_BYTES);
	unsigned char sky[BONUS_SKY_W * BONUS_SKY_H];
	// Rows lie BONUS_SKY_STORED_W bytes apart in the file but BONUS_SKY_W apart in the strip, so
	// they are copied one by one.
	for (int row = 0; row < BONUS_SKY_H; row++) memcpy(sky + row * BONUS_SKY_W, data->sky + row * BONUS_SKY_STORED_W, BONUS_SKY_W);
	delete data;
	background = createSurface(runtime.display.video, sky, BONUS_SKY_W, BONUS_SKY_H);
	if (!background) return ERR_VIDEO;

	for (int t = 0; t < BONUS_TILES; t++) {
		uint64_t bits = 0;
		const unsigned char* tile = tilePixels + t * BONUS_TILE_BYTES;
		for (int p = 0; p < BONUS_TILE_BYTES; p++) {
			if (tile[p] < WALL_FIRST || tile[p] > WALL_LAST) continue;
			// Pixel p is row * 32 + column, so p >> 7 is the block row and (p & 31) >> 2 the block
			// column. Row 5, column 9 is p = 169, block row 1, block column 2, bit 10. A single
			// wall pixel makes its whole block solid.
			int block = ((p >> 7) << 3) | ((p & 31) >> 2);
			bits |= (uint64_t)1 << block;
		}
		mask[t] = bits;
	}
	return 0;
}

Sprite* Bonus::getSprite(int sprite) {
	if (!spriteSet) return NULL;
	if (sprite < 0) sprite = 0;
	// Numbers past the set show its last sprite; an empty set the blank one.
	if (sprite >= sprites) sprite = sprites ? sprites - 1 : 0;
	return spriteSet + sprite;
}

// Needs the sprites loaded first, because the animation frames take pointers into spriteSet.
void Bonus::applyMap(const BonusMapFile& map) {
	for (int i = 0; i < BONUS_ANIMS; i++) {
		const LevelFileAnim& stored = map.anims[i];
		// A record has room for 19 frames; an animation has at least one.
		int frames = stored.frames < ANIM_RECORD_FRAMES ? stored.frames : ANIM_RECORD_FRAMES;
		if (frames < 1) frames = 1;
		Anim& anim = animSet[i];
		anim.setData(frames, stored.shootX, stored.shootY, stored.accessoryX, stored.accessoryY, stored.accessory, stored.yOffset);
		for (int f = 0; f < frames; f++) {
			anim.setFrame(f, true);
			anim.setFrameData(getSprite(stored.sprite[f]), stored.frameX[f], stored.frameY[f]);
		}
	}
	// Tile numbers index the tile pixels and the masks, so a stored 200 becomes 59 rather than
	// reaching past them.
	for (int i = 0; i < BONUS_CELLS; i++) tiles[i] = map.tiles[i] > BONUS_LAST_TILE ? BONUS_LAST_TILE : map.tiles[i];
	memcpy(events, map.events, BONUS_CELLS);
	// The map gives seconds, the clock counts milliseconds: 120 becomes 120000.
	endTime = map.timeLimit * 1000u;
	items = map.items;
	// Keeps the start inside the 256 x 256 grid: column 260 becomes 4.
	startX = map.startColumn & 0xFF;
	startY = map.startRow & 0xFF;
}

// Reads the font, the map, the sprites and then the tile set named by the map. The first failure
// skips the remaining reads, and a single exit frees the map and whatever was loaded. Returns 0
// only when all four are in place.
int Bonus::load(char* fileName) {
	font = Font::loadSprites(runtime.display.video, runtime.searchPath, true).release();
	if (!font) return ERR_FILE;

	BonusMapFile* map = NULL;
	int result = 0;
	{
		std::optional<ByteReader> file = openFile(runtime.searchPath, fileName);
		if (!file) result = ERR_FILE;
		else if (!(map = readBonusMap(*file).release())) result = file->damaged();
	}
	if (!result) result = loadSprites();
	if (!result) {
		if (usableName(map->tileSet)) {
			char* tileSetName = createFileName(map->tileSet.c_str(), 0);
			result = loadTiles(tileSetName);
			delete[] tileSetName;
		} else {
			result = ERR_FILE;
		}
	}
	if (result) {
		delete map;
		release();
		return result;
	}

	// Music is optional: an unusable name leaves musicFile NULL and the load still succeeds.
	if (usableName(map->music)) {
		musicFile = createString(map->music.c_str());
		playMusic(runtime.searchPath, musicFile);
	}
	applyMap(*map);
	delete map;

	// Each effect is handed the one made before it, so the three form a chain and paletteEffects
	// holds just its head.
	PaletteEffect* effects = new RotatePaletteEffect(112, 16, ITOF(32), NULL);
	effects = new RotatePaletteEffect(192, 16, ITOF(32), effects);
	paletteEffects = new RotatePaletteEffect(240, 16, ITOF(32), effects);
	Font* panelBigFont = runtime.fonts.panelBigFont;
	// This remapping of the shared panel font lasts until release() restores it.
	if (panelBigFont) panelBigFont->mapPalette(0, 32, 15, -16);
	return 0;
}
