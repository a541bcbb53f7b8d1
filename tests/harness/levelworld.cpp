/*
 * Builds a small set of level data files from models in memory, so that tests can run the real
 * loaders on known contents. The constructor fills the models with defaults, tests may change
 * them, and write() turns each into a file in the directory. Tiles, sprites and font characters
 * are each filled with a single colour that follows from their number, so a pixel on the canvas
 * tells what was drawn there. makeColourFont() and readColourText() use the same idea to read text
 * back.
 */
#include "harness/levelworld.h"

#include "harness/harness.h"
#include "harness/screenruntime.h"

#include "io/bytewriter.h"
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

TileSetFile makeTiles(int count) {
	TileSetFile tiles;
	for (int i = 0; i < 256; i++) {
		// The mask clears the two lowest bits, so entry 9 becomes (8, 24, 60).
		tiles.palette[i] = {(Uint8)(i & 0xFC), (Uint8)((i * 3) & 0xFC), (Uint8)((i * 7) & 0xFC), 0};
		tiles.skyPalette[i] = {0, 0, (Uint8)(i & 0xFC), 0};
	}
	tiles.pixels.resize(count * TILE_BYTES);
	// Tile t is filled with colour 10 + t: tile 3 shows as 13.
	for (int t = 0; t < count; t++) memset(tiles.pixels.data() + t * TILE_BYTES, 10 + t, TILE_BYTES);
	return tiles;
}

SpriteSetFile makeSprites(int count) {
	SpriteSetFile set;
	set.xOffsets.assign(count, 0);
	set.yOffsets.assign(count, 0);
	set.sprites.resize(count);
	for (int i = 0; i < count; i++) {
		SpriteEntry& entry = set.sprites[i];
		entry.present = true;
		entry.record.width = 1;
		entry.record.height = 2;
		// Eight pixels belong to width 1 and height 2, as one unit of width stands for four
		// pixels. Sprite i has colour 20 + i.
		entry.record.pixels.assign(8, (unsigned char)(20 + i));
	}
	set.stored = count;
	return set;
}

LevelWorld::LevelWorld(const std::string& directory)
	: dir(directory), world(5), level(new LevelFile), panel(new PanelFile), withPlanet(true) {
	level->worldNum = world;
	level->tileSetExtension = "999";
	// Eight mask bytes for each of the four tiles made below, all zero; a test that adds tiles has
	// to enlarge this too.
	level->masks.assign(4 * 8, 0);
	level->startColumn = 3;
	level->startRowMinusOne = 4;
	tiles = makeTiles(4);
	sprites = makeSprites(3);
	sprites.sprites[1].fromMainchar = true;
	planet.id = 5;
	planet.name = "ALPHA";
	planet.pixels.assign(PLANET_PIXELS, 0);
}

std::string LevelWorld::levelName(int levelDigit) const {
	char* name = createFileName("LEVEL", levelDigit, world);
	std::string result(name);
	// The name is an array that the caller owns, so it is copied and then freed.
	delete[] name;
	return result;
}

std::string LevelWorld::path(const std::string& name) const {
	// Only the file name is lowered, never the directory: PANEL.000 is written as panel.000.
	std::string lower = name;
	for (char& c : lower)
		if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
	return dir + "/" + lower;
}

std::string LevelWorld::write(int levelDigit) {
	std::string error;
	level->levelNum = levelDigit;

	ByteWriter levelOut;
	// A writer that fails marks the test as failed, yet the remaining files are still written.
	if (!writeLevelFile(*level, levelOut, error)) ADD_FAILURE() << error;
	writeBytes(path(levelName(levelDigit)), levelOut.bytes);

	ByteWriter tilesOut;
	if (!writeTileSet(tiles, tilesOut, error)) ADD_FAILURE() << error;
	std::string tileSet = tileSetFileName(level->tileSetExtension, world);
	// Without a tile set name there is no file to write to, and the tiles are left out.
	if (!tileSet.empty()) writeBytes(path(tileSet), tilesOut.bytes);

	ByteWriter spritesOut, maincharOut;
	if (!writeSpriteSet(sprites, spritesOut, maincharOut, error)) ADD_FAILURE() << error;
	char* spritesName = createFileName("SPRITES", world);
	writeBytes(path(spritesName), spritesOut.bytes);
	delete[] spritesName;
	writeBytes(path("MAINCHAR.000"), maincharOut.bytes);

	ByteWriter panelOut;
	writePanel(*panel, panelOut);
	writeBytes(path("PANEL.000"), panelOut.bytes);

	// The level font: a few characters are enough.
	SpriteFontData font;
	for (int i = 0; i < 4; i++) {
		SpriteFontCharacter character;
		character.widthField = 1;
		character.height = 6;
		// Four pixels per unit of width times six rows; character i has colour 200 + i.
		character.pixels.assign(4 * 6, (unsigned char)(200 + i));
		font.characters.push_back(character);
	}
	ByteWriter fontOut;
	if (!writeSpriteFont(font, fontOut, error)) ADD_FAILURE() << error;
	writeBytes(path("FONTS.000"), fontOut.bytes);

	char* planetName = createFileName("PLANET", world);
	if (withPlanet) {
		ByteWriter planetOut;
		if (!writePlanetFile(planet, planetOut, error)) ADD_FAILURE() << error;
		writeBytes(path(planetName), planetOut.bytes);
	} else {
		// An earlier write() to the same directory may have left a planet file, which the loader
		// would still find.
		remove(path(planetName).c_str());
	}
	delete[] planetName;
	return levelName(levelDigit);
}

Font* makeColourFont(const std::string& dir, const char* name) {
	FontFileData data;
	data.halfLineHeight = 4;
	for (int i = 0; i < 128; i++) {
		FontImage image;
		image.width = 3;
		image.height = 5;
		// Character i is a solid block of colour i, which is what readColourText() relies on.
		image.pixels.assign(15, (unsigned char)i);
		data.characters.push_back(image);
	}
	ByteWriter out;
	std::string error;
	if (!writeFontFile(data, out, error)) ADD_FAILURE() << error;
	std::string lower = name;
	for (char& c : lower)
		if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
	writeBytes(dir + "/" + lower, out.bytes);
	// Read back from where it was written, whatever the test's search list.
	SearchPath written;
	// A list of its own leaves the harness's search list as the test set it.
	setSearchPaths(written, {dir});
	// release() hands the font over: the caller has to delete it.
	Font* font = Font::load(screenTestRuntime().display.video, written, name).release();
	written.clear();
	return font;
}

std::string readColourText(int x, int y, int length) {
	return readColourText(screenTestRuntime().display.canvas, x, y, length);
}

std::string readColourText(const Canvas& canvas, int x, int y, int length) {
	std::string text;
	for (int i = 0; i < length; i++) {
		// Characters are taken to start 5 pixels apart, and the middle of each 3 x 5 block is
		// sampled. With x = 10, the third character is read at 10 + 10 + 1 = 21.
		int index = pixelAt(canvas, x + 5 * i + 1, y + 2);
		char c = ' ';
		// The colour is the character's number in the font: 1 to 26 are a to z, 27 to 52 A to Z
		// and 53 to 62 the digits, so 28 reads as B. Colour 0 and places outside the canvas (-1)
		// stay a space, and higher colours become #.
		if (index >= 1 && index <= 26) c = 'a' + index - 1;
		else if (index >= 27 && index <= 52) c = 'A' + index - 27;
		else if (index >= 53 && index <= 62) c = '0' + index - 53;
		else if (index > 0) c = '#';
		text += c;
	}
	return text;
}
