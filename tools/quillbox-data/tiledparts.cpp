/*
 * Turns bytes, numbers and animation records into the text of Tiled properties and back, draws and
 * writes tileset pictures, and reads tile layers and tileset pixels out of a loaded map. The
 * functions keep no state between calls; what they share is the text format, so a change on the
 * writing side (hex, numberList, animText) needs its match on the reading side (unhex,
 * parseNumbers, parseAnim). Lists of numbers, alone or inside an animation text, all pass through
 * parseNumbers. The readers carry on after a refusal as if the value were good, so reader.error,
 * the refuse callbacks and fail must not return.
 */
#include "tiledparts.h"

#include "demo/glyphs.h"
#include "error.h"
#include "output.h"

#include "level/spritesetfile.h"
#include "level/tilesetfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Two lower-case digits per byte, high half first: 0x2f becomes "2f". unhex takes this back and
// accepts capitals too.
std::string hex(const unsigned char* data, size_t length) {
	static const char DIGITS[] = "0123456789abcdef";
	std::string text;
	for (size_t i = 0; i < length; i++) {
		text += DIGITS[data[i] >> 4];
		text += DIGITS[data[i] & 15];
	}
	return text;
}

// True for a length of 0 as well.
bool allZero(const unsigned char* data, size_t length) {
	for (size_t i = 0; i < length; i++) {
		if (data[i]) return false;
	}
	return true;
}

// A missing property yields minLength zero bytes. One that is present but empty yields no bytes,
// which is refused unless minLength is 0.
std::vector<unsigned char> unhex(TiledPropertyReader& reader, const std::string& name, size_t minLength, size_t maxLength) {
	// The limit leaves room for one byte more than allowed, so a slightly long text reaches the
	// size check below, which can say how many bytes it holds.
	std::string text = reader.string(name, 2 * maxLength + 2, "");
	std::vector<unsigned char> bytes;
	if (text.size() % 2) reader.error(name, "needs two hex digits per byte");
	for (size_t i = 0; i < text.size(); i += 2) {
		int value = 0;
		for (int j = 0; j < 2; j++) {
			char c = text[i + j];
			int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
				: c >= 'A' && c <= 'F'                                        ? c - 'A' + 10
																			  : -1;
			if (digit < 0) reader.error(name, "needs two hex digits per byte");
			value = value * 16 + digit;
		}
		bytes.push_back((unsigned char)value);
	}
	if (!reader.has(name)) bytes.assign(minLength, 0);
	if (bytes.size() < minLength || bytes.size() > maxLength) {
		reader.error(name, "holds " + std::to_string(bytes.size()) + " bytes, " + (minLength == maxLength ? "not " + std::to_string(minLength) : "at most " + std::to_string(maxLength)));
	}
	return bytes;
}

// Asking for length as both minimum and maximum makes the copy below exact. A missing property
// fills out with zeros, so a field that is all zero reads back the same when it was left out.
void unhexInto(TiledPropertyReader& reader, const std::string& name, unsigned char* out, size_t length) {
	std::vector<unsigned char> bytes = unhex(reader, name, length, length);
	memcpy(out, bytes.data(), length);
}

std::string numberList(const long* values, size_t count) {
	std::string text;
	for (size_t i = 0; i < count; i++) {
		if (i) text += ' ';
		text += std::to_string(values[i]);
	}
	return text;
}

// Whole numbers separated by spaces or commas.
std::vector<long> parseNumbers(const std::string& text, long min, long max, size_t maxCount,
	const std::function<void(const std::string&)>& refuse) {
	// refuse has to throw: when strtol finds no number, end equals at, and the loop would stay on
	// the same character. Text that is empty or only separators gives an empty list without a
	// refusal.
	std::vector<long> values;
	const char* at = text.c_str();
	while (true) {
		while (*at == ' ' || *at == ',') at++;
		if (!*at) break;
		char* end;
		long value = strtol(at, &end, 10);
		// A number must run up to a separator or the end of the text, so "12a" is refused rather
		// than read as 12.
		if (end == at || (*end && *end != ' ' && *end != ',')) refuse("\"" + text + "\" is not a list of whole numbers");
		// strtol clamps a number too big for a long to the largest or smallest long, so it fails
		// this test too wherever the bounds are narrower.
		if (value < min || value > max) {
			refuse(std::to_string(value) + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
		}
		if (values.size() == maxCount) refuse("more than " + std::to_string(maxCount) + " numbers");
		values.push_back(value);
		at = end;
	}
	return values;
}

// Gives exactly count values: zeros when the property is missing, otherwise the numbers in the
// text. parseNumbers refuses too many and the check after it too few, so the final resize only
// adds anything for a missing property.
std::vector<long> numbersProperty(TiledPropertyReader& reader, const std::string& name, long min, long max,
	size_t count) {
	std::string text = reader.string(name, 4096, "");
	std::vector<long> values = parseNumbers(text, min, max, count, [&](const std::string& message) { reader.error(name, message); });
	if (reader.has(name) && values.size() != count) reader.error(name, "needs " + std::to_string(count) + " numbers");
	values.resize(count, 0);
	return values;
}

// "frames=2 shoot=0,-3 accessory=0,0,0 yoffset=-4 sprites=5,6 x=0,0 y=0,0"
std::string animText(const LevelFileAnim& anim) {
	// The lists normally stop at the frame count, but the record can hold values in later slots,
	// and these must survive a round trip. With frames=2 and a non-zero sprite in slot 4, used
	// becomes 5 and each list gets five entries, while frames is still written as 2.
	int used = anim.frames < ANIM_RECORD_FRAMES ? anim.frames : ANIM_RECORD_FRAMES;
	for (int j = ANIM_RECORD_FRAMES - 1; j >= used; j--) {
		if (anim.sprite[j] || anim.frameX[j] || anim.frameY[j]) {
			used = j + 1;
			break;
		}
	}
	long sprites[ANIM_RECORD_FRAMES], x[ANIM_RECORD_FRAMES], y[ANIM_RECORD_FRAMES];
	for (int j = 0; j < used; j++) {
		sprites[j] = anim.sprite[j];
		x[j] = anim.frameX[j];
		y[j] = anim.frameY[j];
	}
	auto join = [](const long* values, int count) {
		std::string text;
		for (int i = 0; i < count; i++) text += (i ? "," : "") + std::to_string(values[i]);
		return text;
	};
	std::string text = "frames=" + std::to_string(anim.frames);
	text += " shoot=" + std::to_string(anim.shootX) + "," + std::to_string(anim.shootY);
	text += " accessory=" + std::to_string(anim.accessory) + "," + std::to_string(anim.accessoryX) + "," +
		std::to_string(anim.accessoryY);
	text += " yoffset=" + std::to_string(anim.yOffset);
	text += " sprites=" + join(sprites, used) + " x=" + join(x, used) + " y=" + join(y, used);
	return text;
}

// Reads what animText writes, with the keys in any order and each at most once. Fields whose key
// is absent, and list slots past the last number given, keep what anim held before, so the caller
// decides the defaults. Only frames is always set.
void parseAnim(TiledPropertyReader& reader, const std::string& name, LevelFileAnim& anim) {
	std::string text = reader.string(name, 4096, "");
	auto refuse = [&](const std::string& message) { reader.error(name, message); };
	std::vector<std::string> seen;
	size_t at = 0;
	bool framesGiven = false;
	size_t spriteCount = 0;
	while (at < text.size()) {
		size_t space = text.find(' ', at);
		std::string item = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
		at = space == std::string::npos ? text.size() : space + 1;
		if (item.empty()) continue;
		size_t equals = item.find('=');
		if (equals == std::string::npos) refuse("\"" + item + "\" is not key=values");
		std::string key = item.substr(0, equals), values = item.substr(equals + 1);
		for (const std::string& other : seen) {
			if (other == key) refuse("\"" + key + "\" given twice");
		}
		seen.push_back(key);
		// Items are already split at spaces, so only commas can separate the numbers here.
		// parseNumbers enforces maxCount and the line after it minCount.
		auto list = [&](long min, long max, size_t minCount, size_t maxCount) {
			std::vector<long> numbers = parseNumbers(values, min, max, maxCount, [&](const std::string& message) { refuse(key + ": " + message); });
			if (numbers.size() < minCount) refuse(key + ": needs " + std::to_string(minCount) + " numbers");
			return numbers;
		};
		if (key == "frames") {
			anim.frames = list(0, 255, 1, 1)[0];
			framesGiven = true;
		} else if (key == "shoot") {
			std::vector<long> v = list(-128, 127, 2, 2);
			anim.shootX = v[0];
			anim.shootY = v[1];
		} else if (key == "accessory") {
			// One list call has one range, so it takes the span of both kinds of value and the
			// next line narrows it: "200,0,0" passes, "0,200,0" and "-1,0,0" do not.
			std::vector<long> v = list(-128, 255, 3, 3);
			if (v[0] < 0 || v[1] > 127 || v[2] > 127) refuse("accessory: animation 0..255, then x and y -128..127");
			anim.accessory = v[0];
			anim.accessoryX = v[1];
			anim.accessoryY = v[2];
		} else if (key == "yoffset") {
			anim.yOffset = list(-128, 127, 1, 1)[0];
		} else if (key == "sprites" || key == "x" || key == "y") {
			bool sprites = key == "sprites";
			// A minimum of 0 lets "sprites=" through, which animText writes when no slot is in
			// use.
			std::vector<long> v = list(sprites ? 0 : -128, sprites ? 255 : 127, 0, ANIM_RECORD_FRAMES);
			for (size_t j = 0; j < v.size(); j++) {
				if (sprites) anim.sprite[j] = v[j];
				else if (key == "x") anim.frameX[j] = v[j];
				else anim.frameY[j] = v[j];
			}
			if (sprites) spriteCount = v.size();
		} else {
			refuse("unknown key \"" + key + "\" (frames, shoot, accessory, yoffset, sprites, x, y)");
		}
	}
	// Without a frames key the length of the sprite list counts: "sprites=5,6" means two frames,
	// and an empty text means none.
	if (!framesGiven) anim.frames = spriteCount;
}

// Drawing

int brightest(const SDL_Color* palette, bool dark, int avoid) {
	// The weighted sum below runs from 0 to 2550, so both starting values lose to the first colour
	// tried. Ties go to the lower index. Passing an earlier result as avoid gives a second,
	// different index; -1 rules out nothing extra.
	int best = 0, bestValue = dark ? 1 << 20 : -1;
	for (int i = 0; i < 256; i++) {
		if (i == TILE_KEY || i == SPRITE_KEY || i == avoid) continue;
		int value = palette[i].r * 3 + palette[i].g * 6 + palette[i].b;
		if (dark ? value < bestValue : value > bestValue) {
			best = i;
			bestValue = value;
		}
	}
	return best;
}

// A box with the number in it, in the picture's own colours.
void drawNumberBox(Image& image, int left, int top, int number, int ink, int fill) {
	for (int y = 0; y < TILE_SIZE; y++) {
		for (int x = 0; x < TILE_SIZE; x++) {
			bool edge = x == 0 || y == 0 || x == TILE_SIZE - 1 || y == TILE_SIZE - 1;
			image.at(left + x, top + y) = edge ? ink : fill;
		}
	}
	std::string digits = std::to_string(number);
	int width = 0;
	for (char c : digits) width += glyph(c).width + 1;
	// width counts a gap after the last digit too; the + 1 takes it off again so that the visible
	// digits are centred.
	int x = left + (TILE_SIZE - width + 1) / 2, y = top + (TILE_SIZE - GLYPH_BASELINE) / 2;
	for (char c : digits) {
		const Glyph& g = glyph(c);
		for (int row = 0; row < GLYPH_ROWS; row++)
			for (int col = 0; col < g.width && col < GLYPH_MAX_WIDTH; col++)
				if (g.ink[row][col] && x + col < left + TILE_SIZE && y + row < top + TILE_SIZE) image.at(x + col, y + row) = ink;
		x += g.width + 1;
	}
}

// isStandIn looks for this same property, so name, type and value have to agree in both.
void markStandIn(json::Value& tileset) {
	json::Value standIn = json::Value::array();
	standIn.push(tiledProperty(TILED_STAND_IN, true));
	tileset.set("properties", standIn);
}

// The JSON is written as given, so any picture name in it must already be stem + ".png".
void writeTileset(const std::string& outDir, const std::string& stem, const json::Value& tileset, const Image& picture) {
	writePng(joinPath(outDir, stem + ".png"), picture);
	writeJson(joinPath(outDir, stem + ".tsj"), tileset);
}

bool isStandIn(const TiledTileset& tileset) {
	for (const TiledProperty& property : tileset.properties) {
		if (property.name == TILED_STAND_IN && property.type == "bool" && property.text == "true") return true;
	}
	return false;
}

// The point sits in the middle of its cell, column 3 at 3.5 tiles, so dividing by TILE_SIZE still
// finds the cell after a nudge of less than half a tile.
json::Value tiledPointObject(int id, const std::string& name, long column, long row) {
	json::Value object = json::Value::object();
	object.set("height", 0);
	object.set("id", id);
	object.set("name", name);
	object.set("point", true);
	object.set("rotation", 0);
	object.set("type", "");
	object.set("visible", true);
	object.set("width", 0);
	object.set("x", column * TILE_SIZE + TILE_SIZE / 2);
	object.set("y", row * TILE_SIZE + TILE_SIZE / 2);
	return object;
}

// Calls put for each filled cell, row by row from the top left, with an id counted from 0 within
// wanted. A null wanted means the layer must be empty. Cells are checked as they are reached, so
// put may already have run for earlier cells when a later one fails.
void forEachTile(const TiledMap& map, const TiledLayer& layer, const TiledTileset* wanted, int width, int height,
	bool flipsAllowed, const std::function<void(int column, int row, int id, uint32_t flips)>& put) {
	std::string at = map.where + ": layer \"" + layer.name + "\"";
	if (layer.kind != TiledLayer::TILES) fail("%s: must be a tile layer", at.c_str());
	if (layer.width != width || layer.height != height) {
		fail("%s: is %d x %d cells, the map must be %d x %d", at.c_str(), layer.width, layer.height, width, height);
	}
	for (int row = 0; row < height; row++) {
		for (int column = 0; column < width; column++) {
			uint32_t gid = layer.gids[(size_t)row * width + column];
			// The flip bits share the number with the tile id and must come off before the empty
			// test and the tileset lookup.
			uint32_t flips = gid & TILED_FLAGS;
			gid &= ~TILED_FLAGS;
			if (!gid) continue;
			char cell[64];
			snprintf(cell, sizeof(cell), "cell (%d, %d)", column, row);
			if (flips && (!flipsAllowed || (flips & ~TILED_FLIP_H))) {
				fail("%s, %s: a flipped or rotated tile (%s)", at.c_str(), cell,
					flipsAllowed ? "only horizontal flips are kept" : "this layer cannot flip tiles");
			}
			const TiledTileset* tileset = map.tilesetOf(gid);
			// With a firstGid of 257, gid 260 is tile 3. The tileCount test after this catches
			// numbers past the tileset's last tile.
			long id = tileset ? (long)gid - tileset->firstGid : -1;
			if (!tileset || id >= tileset->tileCount) fail("%s, %s: tile id %u is in no tileset", at.c_str(), cell, gid);
			if (tileset != wanted) {
				fail("%s, %s: a tile of tileset \"%s\" (this layer takes tiles of \"%s\")", at.c_str(), cell,
					tileset->name.c_str(), wanted ? wanted->name.c_str() : "none");
			}
			put(column, row, (int)id, flips);
		}
	}
}

// Returns the tiles one after another, one byte per pixel, so tile t starts at t * tileSize *
// tileSize. The whole picture is handed back through picture as well.
std::vector<unsigned char> tilesetPixels(const TiledTileset& tileset, int tileSize, Image& picture) {
	const char* name = tileset.name.c_str();
	if (tileset.image.empty()) fail("%s: tileset \"%s\" names no picture", tileset.where.c_str(), name);
	if (tileset.margin || tileset.spacing) fail("%s: tileset \"%s\" must have no margin or spacing", tileset.where.c_str(), name);
	try {
		picture = readPng(tileset.image);
	} catch (const ToolError& e) {
		fail("%s: tileset \"%s\": %s", tileset.where.c_str(), name, e.what());
	}
	int columns = tileset.columns > 0 ? tileset.columns : 1;
	// Rounds up for a part-filled last row: 10 tiles in 4 columns need 3 rows. A larger picture is
	// accepted and the rest of it ignored.
	int rows = (tileset.tileCount + columns - 1) / columns;
	if (picture.width < columns * tileSize || picture.height < rows * tileSize) {
		fail("%s: tileset \"%s\": %s is %d x %d pixels, too small for %d tiles in %d columns", tileset.where.c_str(), name,
			tileset.image.c_str(), picture.width, picture.height, tileset.tileCount, columns);
	}
	size_t tileBytes = (size_t)tileSize * tileSize;
	std::vector<unsigned char> pixels((size_t)tileset.tileCount * tileBytes);
	for (int t = 0; t < tileset.tileCount; t++) {
		// Tile 6 in 4 columns is column 2, row 1. The copy below steps by picture.width, as the
		// picture may be wider than its columns.
		int left = t % columns * tileSize, top = t / columns * tileSize;
		for (int y = 0; y < tileSize; y++) {
			memcpy(&pixels[t * tileBytes + (size_t)y * tileSize], &picture.pixels[(size_t)(top + y) * picture.width + left], tileSize);
		}
	}
	return pixels;
}
