/*
 * Picks the parser for Tiled maps and tilesets by file extension, unpacks layer data into 32-bit
 * tile ids, and builds the JSON for maps, tilesets and layers to be written. File contents come
 * through the TiledFiles object passed in, while parsing itself is left to the XML and JSON
 * functions. decodeTiledData sends base64 text through decodeBase64 and, if compressed,
 * inflateData, and must end with exactly the number of cells asked for. TiledPropertyReader
 * remembers which properties were looked up, so refuseUnknown belongs after the last lookup. Bad
 * input ends in fail, with the item named in the message.
 */
#include "tiled.h"

#include "error.h"
#include "output.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

// Tiles are searched by id, not by position, as the list holds just those with properties. NULL
// therefore also stands for a tile without any.
const TiledTile* TiledTileset::tile(int id) const {
	for (const TiledTile& entry : tiles) {
		if (entry.id == id) return &entry;
	}
	return NULL;
}

// Takes the highest first gid that is not above gid, whatever order the tilesets are in. With
// first gids 1 and 257, gid 300 belongs to the second, as its tile 43. The tile count is not
// checked, so a gid past a tileset's last tile still finds it. Flip bits must be removed first, or
// the id would seem huge.
const TiledTileset* TiledMap::tilesetOf(uint32_t gid) const {
	const TiledTileset* found = NULL;
	for (const TiledTileset& tileset : tilesets) {
		if (tileset.firstGid <= (long long)gid && (!found || tileset.firstGid > found->firstGid)) found = &tileset;
	}
	return found;
}

std::string TiledDiskFiles::read(const std::string& path) const {
	std::vector<unsigned char> bytes = readFileBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

bool isTiledMapName(const std::string& path) {
	if (path.size() < 4) return false;
	std::string end = path.substr(path.size() - 4);
	for (char& c : end) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	return end == ".tmj" || end == ".tmx";
}

TiledMap readTiledMap(const std::string& path, const TiledFiles& files) {
	std::string text = files.read(path);
	std::string lower = path;
	for (char& c : lower) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	// The lower-case copy serves the extension test alone; the path goes on unchanged, so messages
	// and relative names keep their spelling.
	if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".tmx") == 0) return parseTiledXml(text, path, files);
	return parseTiledJson(text, path, files);
}

TiledTileset readTiledTileset(const std::string& path, const TiledFiles& files) {
	std::string text = files.read(path);
	std::string lower = path;
	for (char& c : lower) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".tsx") == 0) return parseTiledXmlTileset(text, path);
	json::Value value;
	std::string error;
	// Passing tiledJsonNames makes the parser skip members that the readers do not use.
	if (!json::parse(text, value, error, &tiledJsonNames())) fail("%s: %s", path.c_str(), error.c_str());
	return parseTiledJsonTileset(value, path, directoryOf(path));
}

// The final slash stays so that resolvePath can simply join: "maps/level.tmj" gives "maps/", and
// "tiles.tsj" becomes "maps/tiles.tsj". A bare file name gives "", which leaves names as they are.
std::string directoryOf(const std::string& path) {
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string resolvePath(const std::string& dir, const std::string& name) {
	// An empty name must stay empty, since it means that there is no picture; with the directory
	// in front it would look like a path.
	if (name.empty() || name[0] == '/') return name;
	return dir + name;
}


// Layer data

static int base64Value(char c) {
	if (c >= 'A' && c <= 'Z') return c - 'A';
	if (c >= 'a' && c <= 'z') return c - 'a' + 26;
	if (c >= '0' && c <= '9') return c - '0' + 52;
	if (c == '+') return 62;
	if (c == '/') return 63;
	return -1;
}

// Gathers 6 bits per character and puts out a byte whenever 8 are there. For "TWFu", T and W give
// 12 bits: byte 77 goes out and 4 bits wait for F. Left-over bits at the end are dropped, and
// missing padding is accepted.
static std::vector<unsigned char> decodeBase64(const std::string& text, const std::string& where) {
	std::vector<unsigned char> out;
	out.reserve(text.size() / 4 * 3);
	unsigned int buffer = 0;
	int bits = 0;
	bool ended = false;
	for (char c : text) {
		if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
		if (c == '=') {
			ended = true;
			continue;
		}
		int value = base64Value(c);
		// After the first "=" just white space and further "=" may follow.
		if (value < 0 || ended) fail("%s: layer data is not base64", where.c_str());
		buffer = (buffer << 6) | value;
		bits += 6;
		if (bits >= 8) {
			bits -= 8;
			// Bits already put out stay in buffer above the waiting ones; the cast to a byte cuts
			// them off, and later shifts push them out.
			out.push_back((unsigned char)(buffer >> bits));
		}
	}
	return out;
}

static std::vector<unsigned char> inflateData(const std::vector<unsigned char>& packed, size_t expected, bool gzip,
	const std::string& where) {
	// The spare byte exposes data that is too long: it either fills that byte, so produced differs
	// from expected, or stops short of Z_STREAM_END. The buffer never grows, so a small packed
	// text cannot demand more memory than the layer needs.
	std::vector<unsigned char> out(expected + 1);
	z_stream stream;
	memset(&stream, 0, sizeof(stream));
	// Adding 16 to the window bits makes zlib expect a gzip header instead of a zlib one.
	if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) fail("%s: cannot unpack layer data", where.c_str());
	stream.next_in = const_cast<unsigned char*>(packed.data());
	stream.avail_in = (uInt)packed.size();
	stream.next_out = out.data();
	stream.avail_out = (uInt)out.size();
	int result = inflate(&stream, Z_FINISH);
	size_t produced = out.size() - stream.avail_out;
	// Has to come before fail, which throws and would leave zlib's state allocated.
	inflateEnd(&stream);
	if (result != Z_STREAM_END || produced != expected) {
		fail("%s: layer data does not unpack to %zu cells", where.c_str(), expected / 4);
	}
	out.resize(expected);
	return out;
}

std::vector<uint32_t> decodeTiledData(const std::string& encoding, const std::string& compression,
	const std::string& text, size_t cells, const std::string& where) {
	std::vector<uint32_t> gids;
	if (encoding == "csv") {
		gids.reserve(cells);
		const char* at = text.c_str();
		while (true) {
			while (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t') at++;
			if (!*at) break;
			// Checked before strtoull, which would accept a sign. It also refuses an empty cell,
			// as in "1,,2", while a comma after the last cell passes because the text ends there.
			if (*at < '0' || *at > '9') fail("%s: layer data: cell %zu is no tile id", where.c_str(), gids.size());
			char* end;
			unsigned long long value = strtoull(at, &end, 10);
			// The full 32 bits are allowed because the flip bits are at the top. A number too long
			// for strtoull comes back as its maximum and is refused here too.
			if (value > 0xFFFFFFFFull) fail("%s: layer data: cell %zu is no tile id", where.c_str(), gids.size());
			// Stops at the first cell too many, so overlong text cannot make the list grow beyond
			// the layer.
			if (gids.size() == cells) fail("%s: layer data holds more than %zu cells", where.c_str(), cells);
			gids.push_back((uint32_t)value);
			at = end;
			while (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t') at++;
			if (*at == ',') at++;
			else if (*at) fail("%s: layer data: cell %zu is no tile id", where.c_str(), gids.size());
		}
	} else if (encoding == "base64") {
		std::vector<unsigned char> bytes = decodeBase64(text, where);
		if (compression == "zlib" || compression == "gzip") {
			bytes = inflateData(bytes, cells * 4, compression == "gzip", where);
		} else if (!compression.empty()) {
			fail("%s: layer data compression \"%s\" is not supported (use CSV, or base64 with zlib or gzip)",
				where.c_str(), compression.c_str());
		}
		if (bytes.size() != cells * 4) fail("%s: layer data holds %zu cells, not %zu", where.c_str(), bytes.size() / 4, cells);
		gids.resize(cells);
		for (size_t i = 0; i < cells; i++) {
			const unsigned char* b = &bytes[i * 4];
			// Ids are stored lowest byte first, whatever the machine's own order. Bytes 05 00 00
			// 80 give 0x80000005, tile 5 with TILED_FLIP_H. The top byte is cast first because
			// shifting it as an int could run into the sign bit.
			gids[i] = b[0] | (b[1] << 8) | (b[2] << 16) | ((uint32_t)b[3] << 24);
		}
	} else {
		fail("%s: layer data encoding \"%s\" is not supported", where.c_str(), encoding.c_str());
	}
	if (gids.size() != cells) fail("%s: layer data holds %zu cells, not %zu", where.c_str(), gids.size(), cells);
	return gids;
}


// Text

std::string latin1FromUtf8(const std::string& text, const std::string& where) {
	std::string out;
	for (size_t i = 0; i < text.size(); i++) {
		unsigned char c = text[i];
		// Lead bytes C2 and C3 cover exactly U+0080 to U+00FF, so two bytes become one: C3 A9
		// gives (3 << 6) | 0x29 = E9. Other lead bytes, stray continuation bytes and a sequence
		// cut off by the end are refused.
		if (c < 0x80) {
			out += (char)c;
		} else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() && ((unsigned char)text[i + 1] & 0xC0) == 0x80) {
			out += (char)(((c & 0x03) << 6) | ((unsigned char)text[i + 1] & 0x3F));
			i++;
		} else {
			fail("%s: holds a character that no data file can store", where.c_str());
		}
	}
	return out;
}

// The reverse of latin1FromUtf8: E9 becomes C3 A9. Each byte of 0x80 and above grows to two, so
// text that is already UTF-8 must not be passed in.
std::string utf8FromLatin1(const std::string& text) {
	std::string out;
	for (unsigned char c : text) {
		if (c < 0x80) {
			out += (char)c;
		} else {
			out += (char)(0xC0 | (c >> 6));
			out += (char)(0x80 | (c & 0x3F));
		}
	}
	return out;
}


// Writing

json::Value tiledProperty(const std::string& name, bool value) {
	json::Value property = json::Value::object();
	property.set("name", name);
	property.set("type", "bool");
	property.set("value", value);
	return property;
}

json::Value tiledProperty(const std::string& name, long value) {
	json::Value property = json::Value::object();
	property.set("name", name);
	property.set("type", "int");
	property.set("value", value);
	return property;
}

json::Value tiledProperty(const std::string& name, const std::string& value) {
	json::Value property = json::Value::object();
	property.set("name", name);
	property.set("type", "string");
	property.set("value", value);
	return property;
}

json::Value tiledProperty(const std::string& name, double value) {
	json::Value property = json::Value::object();
	property.set("name", name);
	property.set("type", "float");
	property.set("value", value);
	return property;
}

json::Value tiledMapJson(int width, int height, int tileSize) {
	json::Value map = json::Value::object();
	map.set("compressionlevel", -1);
	map.set("height", height);
	map.set("infinite", false);
	// Layers and tilesets start as empty arrays, so the map is complete even if the caller adds
	// none. The next ids start at 1 and do not follow what is added later unless the caller sets
	// them.
	map.set("layers", json::Value::array());
	map.set("nextlayerid", 1);
	map.set("nextobjectid", 1);
	map.set("orientation", "orthogonal");
	map.set("renderorder", "right-down");
	map.set("tiledversion", "1.8.2");
	map.set("tileheight", tileSize);
	map.set("tilesets", json::Value::array());
	map.set("tilewidth", tileSize);
	map.set("type", "map");
	map.set("version", "1.8");
	map.set("width", width);
	return map;
}

json::Value tiledTilesetReference(int firstGid, const std::string& source) {
	json::Value reference = json::Value::object();
	reference.set("firstgid", firstGid);
	reference.set("source", source);
	return reference;
}

json::Value tiledTilesetJson(const std::string& name, const std::string& image, int tileSize, int count, int columns,
	int imageWidth, int imageHeight) {
	json::Value tileset = json::Value::object();
	tileset.set("columns", columns);
	tileset.set("image", image);
	tileset.set("imageheight", imageHeight);
	tileset.set("imagewidth", imageWidth);
	tileset.set("margin", 0);
	tileset.set("name", name);
	tileset.set("spacing", 0);
	tileset.set("tilecount", count);
	tileset.set("tiledversion", "1.8.2");
	tileset.set("tileheight", tileSize);
	tileset.set("tilewidth", tileSize);
	tileset.set("type", "tileset");
	tileset.set("version", "1.8");
	return tileset;
}

// Holds the members that tile and object layers share; the callers add what belongs to their type.
static json::Value layerBase(int id, const std::string& name, const char* type) {
	json::Value layer = json::Value::object();
	layer.set("id", id);
	layer.set("name", name);
	layer.set("opacity", 1);
	layer.set("type", type);
	layer.set("visible", true);
	layer.set("x", 0);
	layer.set("y", 0);
	return layer;
}

json::Value tiledTileLayer(int id, const std::string& name, int width, int height, const std::vector<uint32_t>& gids) {
	json::Value layer = layerBase(id, name, "tilelayer");
	json::Value data = json::Value::array();
	// As an unsigned long, an id with its top flip bit set stays a large positive number. The list
	// must hold width x height ids, which is not checked here.
	for (uint32_t gid : gids) data.push((unsigned long)gid);
	layer.set("data", data);
	layer.set("height", height);
	layer.set("width", width);
	return layer;
}

json::Value tiledObjectLayer(int id, const std::string& name) {
	json::Value layer = layerBase(id, name, "objectgroup");
	layer.set("draworder", "topdown");
	layer.set("objects", json::Value::array());
	return layer;
}


// Reading properties

TiledPropertyReader::TiledPropertyReader(const std::vector<TiledProperty>& list, const std::string& where)
	: properties(list), location(where), used(list.size(), false) {
	// Names must be unique because find stops at the first match; a second one would stay unused
	// and be reported as unknown instead. The list is kept by reference and must outlive the
	// reader.
	for (size_t i = 0; i < list.size(); i++) {
		for (size_t j = 0; j < i; j++) {
			if (list[j].name == list[i].name) error(list[i].name, "given twice");
		}
	}
}

void TiledPropertyReader::error(const std::string& name, const std::string& message) const {
	fail("%s property \"%s\": %s", location.c_str(), name.c_str(), message.c_str());
}

// Does not mark the property as used, so one that is merely tested this way is still refused by
// refuseUnknown.
bool TiledPropertyReader::has(const std::string& name) const {
	for (const TiledProperty& property : properties) {
		if (property.name == name) return true;
	}
	return false;
}

const TiledProperty* TiledPropertyReader::find(const std::string& name, const char* type) {
	for (size_t i = 0; i < properties.size(); i++) {
		if (properties[i].name != name) continue;
		// Marked before the type is checked, so the name counts as known either way.
		used[i] = true;
		const std::string& actual = properties[i].type;
		// "number" takes int and float, and "string" takes string and file; other types must match
		// exactly. An int is therefore fine for number(), but a float is refused by integer().
		bool numberOk = !strcmp(type, "number") && (actual == "int" || actual == "float");
		bool stringOk = !strcmp(type, "string") && (actual == "string" || actual == "file");
		if (actual != type && !numberOk && !stringOk) {
			error(name, "must be of type " + std::string(!strcmp(type, "number") ? "int or float" : type) + ", is " + actual);
		}
		return &properties[i];
	}
	return NULL;
}

long TiledPropertyReader::integer(const std::string& name, long min, long max, long fallback) {
	const TiledProperty* property = find(name, "int");
	if (!property) return fallback;
	double value = property->number;
	// The range is tested as a double, before the cast, because converting a double that does not
	// fit a long is undefined. Both limits are allowed, and the fallback is returned without a
	// test.
	if (value < min || value > max) {
		char message[96];
		snprintf(message, sizeof(message), "%.0f is out of range %ld..%ld", value, min, max);
		error(name, message);
	}
	return (long)value;
}

double TiledPropertyReader::number(const std::string& name, double fallback) {
	const TiledProperty* property = find(name, "number");
	return property ? property->number : fallback;
}

bool TiledPropertyReader::boolean(const std::string& name, bool fallback) {
	const TiledProperty* property = find(name, "bool");
	return property ? property->text == "true" : fallback;
}

std::string TiledPropertyReader::string(const std::string& name, size_t maxLength, const std::string& fallback) {
	const TiledProperty* property = find(name, "string");
	if (!property) return fallback;
	// The length counts bytes, which equals characters because these texts hold one byte for each.
	if (property->text.size() > maxLength) error(name, "longer than " + std::to_string(maxLength) + " characters");
	return property->text;
}

// Stops at the first property that no lookup has marked. A reader that asks for some properties
// only under a condition will have them refused when the condition does not hold.
void TiledPropertyReader::refuseUnknown() const {
	for (size_t i = 0; i < properties.size(); i++) {
		if (!used[i]) error(properties[i].name, "unknown (see quillbox-data export --help)");
	}
}
