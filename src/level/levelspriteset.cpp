#include "level/levelspriteset.h"

#include "io/file.h"
#include "io/gfx/sprite.h"
#include "level/spritesetfile.h"

#include <vector>

LevelSpriteSet::LevelSpriteSet() : sprites(NULL), sheet(NULL), count(0) {}

LevelSpriteSet::~LevelSpriteSet() {
	clear();
}

int LevelSpriteSet::load(Video& video, const SearchPath& searchPath, char* fileName) {
	std::optional<ByteReader> file = openFile(searchPath, fileName);
	if (!file) return ERR_FILE;
	std::optional<ByteReader> mainchar = openFile(searchPath, "MAINCHAR.000");
	if (!mainchar) return ERR_FILE;

	std::optional<SpriteSetFile> data = readSpriteSet(*file, &*mainchar);
	if (!data) {
		return mainchar->isDamaged() ? mainchar->damaged() : file->damaged();
	}

	count = data->count();
	sprites = new Sprite[count + 1];
	// One sheet for the set: a surface for each sprite costs more than the
	// rest of the level's loading.
	std::vector<Sprite*> onSheet;
	std::vector<const unsigned char*> images;
	std::vector<int> widths, heights;
	for (int i = 0; i < count; i++) {
		Sprite& sprite = sprites[i];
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
	sheet = makeSpriteSheet(video, onSheet.data(), (int)onSheet.size(), images.data(), widths.data(), heights.data(),
		SPRITE_KEY);
	sprites[count].clearPixels(video);
	sprites[count].xOffset = 0;
	sprites[count].yOffset = 0;
	return 0;
}

Sprite* LevelSpriteSet::make(Video& video, int newCount) {
	clear();
	count = newCount;
	sprites = new Sprite[count + 1];
	sprites[count].clearPixels(video);
	return sprites;
}

void LevelSpriteSet::clear() {
	delete[] sprites;
	sprites = NULL;
	// After the sprites that show it.
	if (sheet) SDL_FreeSurface(sheet);
	sheet = NULL;
	count = 0;
}

Sprite* LevelSpriteSet::getSprite(unsigned char sprite) {
	if (!sprites) return NULL;
	// Numbers past the set show the extra empty sprite.
	return sprites + (sprite < count ? sprite : count);
}
