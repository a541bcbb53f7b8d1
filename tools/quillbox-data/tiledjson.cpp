// Tiled's JSON maps (.tmj) and tilesets (.tsj).

#include "tiled.h"

#include "error.h"

namespace {

// Treats a JSON null like a missing key, so the readers below fall back to their defaults for
// both.
const json::Value* member(const json::Value& object, const char* key) {
	const json::Value* found = object.find(key);
	return found && !found->isNull() ? found : NULL;
}

// The fallback is returned without a range check, and callers use this to detect a missing key:
// "firstgid" has the range 1 and up with fallback 0, and a tile "id" has the range 0 and up with
// fallback -1.
long integer(const json::Value& object, const char* key, long min, long max, long fallback, const std::string& where) {
	const json::Value* found = member(object, key);
	if (!found) return fallback;
	// The range is tested on the double, before the cast to long, so a huge number is reported and
	// not converted. The code after it relies on fail not returning.
	if (!found->isInteger() || found->asNumber() < min || found->asNumber() > max) {
		fail("%s: \"%s\" must be a whole number %ld..%ld", where.c_str(), key, min, max);
	}
	return (long)found->asNumber();
}

double number(const json::Value& object, const char* key, double fallback, const std::string& where) {
	const json::Value* found = member(object, key);
	if (!found) return fallback;
	if (!found->isNumber()) fail("%s: \"%s\" must be a number", where.c_str(), key);
	return found->asNumber();
}

// A missing string and an empty one both come back as "", so callers that need a value test for
// empty.
std::string text(const json::Value& object, const char* key, const std::string& where) {
	const json::Value* found = member(object, key);
	if (!found) return std::string();
	if (!found->isString()) fail("%s: \"%s\" must be a string", where.c_str(), key);
	return found->asString();
}

// Returns a reference into the JSON tree, valid only while that tree lives. The shared static
// vector gives a missing list something to refer to, so callers can loop over the result without a
// test.
const std::vector<json::Value>& list(const json::Value& object, const char* key, const std::string& where) {
	static const std::vector<json::Value> none;
	const json::Value* found = member(object, key);
	if (!found) return none;
	if (!found->isArray()) fail("%s: \"%s\" must be an array", where.c_str(), key);
	return found->elements();
}

// Reads a "properties" array, which Tiled uses alike for maps, layers, objects, tilesets and
// tiles. Numbers go into the number field, while booleans are kept as the text "true" or "false".
// Messages name an entry by its index until its name is known.
std::vector<TiledProperty> properties(const json::Value& object, const std::string& where) {
	std::vector<TiledProperty> result;
	const std::vector<json::Value>& entries = list(object, "properties", where);
	for (size_t i = 0; i < entries.size(); i++) {
		const json::Value& entry = entries[i];
		std::string at = where + ": property " + std::to_string(i);
		if (!entry.isObject()) fail("%s: must be an object", at.c_str());
		TiledProperty property;
		property.name = text(entry, "name", at);
		property.type = text(entry, "type", at);
		// Tiled's default property type is string, so an entry without a type is read as one.
		if (property.type.empty()) property.type = "string";
		const json::Value* value = member(entry, "value");
		std::string named = where + ": property \"" + property.name + "\"";
		if (property.type == "int" || property.type == "float" || property.type == "object") {
			if (!value || !value->isNumber()) fail("%s: its value must be a number", named.c_str());
			if (property.type != "float" && !value->isInteger()) fail("%s: its value must be a whole number", named.c_str());
			property.number = value->asNumber();
		} else if (property.type == "bool") {
			if (!value || !value->isBool()) fail("%s: its value must be true or false", named.c_str());
			property.text = value->asBool() ? "true" : "false";
		} else if (property.type == "class") {
			// Custom classes hold members of their own; no level field is one.
		} else {
			// Every type not named above lands here, including Tiled's "color" and "file", whose
			// values are strings in JSON.
			if (!value || !value->isString()) fail("%s: its value must be a string", named.c_str());
			property.text = value->asString();
		}
		result.push_back(property);
	}
	return result;
}

// Declared early because readLayer and readLayers call each other for nested groups.
void readLayers(const std::vector<json::Value>& layers, TiledMap& map, int depth);

// Reads one layer and appends it to map.layers. A group adds no entry of its own: its children are
// appended in its place, in file order, so the rest of the program sees a flat list.
void readLayer(const json::Value& layer, TiledMap& map, int depth) {
	// Counts the layers collected so far, which serves as a label only until the layer's name has
	// been read.
	std::string where = map.where + ": layer " + std::to_string(map.layers.size());
	if (!layer.isObject()) fail("%s: must be an object", where.c_str());
	TiledLayer result;
	result.name = text(layer, "name", where);
	where = map.where + ": layer \"" + result.name + "\"";
	std::string type = text(layer, "type", where);
	result.properties = properties(layer, where);
	result.parallaxX = number(layer, "parallaxx", 1, where);
	result.parallaxY = number(layer, "parallaxy", 1, where);
	if (type == "group") {
		// Bounds the recursion for deeply nested input. Top-level layers have depth 0, so groups
		// at depths 0 to 8 are read and a tenth one inside the other nine is refused.
		if (depth > 8) fail("%s: groups nested too deeply", where.c_str());
		readLayers(list(layer, "layers", where), map, depth + 1);
		return;
	}
	if (type == "tilelayer") {
		result.kind = TiledLayer::TILES;
		// Tiled stores infinite layers as "chunks" in place of one data array, so such a layer has
		// no fixed grid to read.
		if (member(layer, "chunks")) fail("%s: is infinite (give the map a fixed size)", where.c_str());
		result.width = integer(layer, "width", 1, TILED_MAX_CELLS, 0, where);
		result.height = integer(layer, "height", 1, TILED_MAX_CELLS, 0, where);
		// Missing sizes arrive here as 0. The product is formed in long long because each side
		// alone may be as large as TILED_MAX_CELLS, and their product could overflow an int.
		if (!result.width || !result.height || (long long)result.width * result.height > TILED_MAX_CELLS) {
			fail("%s: needs a width and height of at most %d cells", where.c_str(), TILED_MAX_CELLS);
		}
		size_t cells = (size_t)result.width * result.height;
		const json::Value* data = member(layer, "data");
		if (!data) fail("%s: has no data", where.c_str());
		if (data->isArray()) {
			if (data->size() != cells) fail("%s: data holds %zu cells, not %zu", where.c_str(), data->size(), cells);
			result.gids.reserve(cells);
			for (size_t i = 0; i < cells; i++) {
				const json::Value& gid = (*data)[i];
				// The upper limit is 2^32 - 1, the full unsigned range, because Tiled keeps flip
				// flags in the highest bits: 2147483649 is gid 1 flipped horizontally. The value
				// is stored with its flags.
				if (!gid.isInteger() || gid.asNumber() < 0 || gid.asNumber() > 4294967295.0) {
					fail("%s: cell %zu is no tile id", where.c_str(), i);
				}
				result.gids.push_back((uint32_t)gid.asInteger());
			}
		} else if (data->isString()) {
			// A string without an "encoding" is taken as base64. The expected cell count goes
			// along to the decoder, as the array branch checks its own.
			std::string encoding = text(layer, "encoding", where);
			result.gids = decodeTiledData(encoding.empty() ? "base64" : encoding, text(layer, "compression", where),
				data->asString(), cells, where);
		} else {
			fail("%s: data must be an array or a string", where.c_str());
		}
	} else if (type == "objectgroup") {
		result.kind = TiledLayer::OBJECTS;
		const std::vector<json::Value>& objects = list(layer, "objects", where);
		for (size_t i = 0; i < objects.size(); i++) {
			const json::Value& entry = objects[i];
			std::string at = where + ": object " + std::to_string(i);
			if (!entry.isObject()) fail("%s: must be an object", at.c_str());
			TiledObject object;
			object.id = integer(entry, "id", 0, 0x7FFFFFFF, 0, at);
			object.name = text(entry, "name", at);
			at = where + ": object \"" + object.name + "\"";
			object.type = text(entry, "type", at);
			// The class of an object may be stored under "type" or "class"; "type" wins when it is
			// not empty.
			if (object.type.empty()) object.type = text(entry, "class", at);
			object.x = number(entry, "x", 0, at);
			object.y = number(entry, "y", 0, at);
			const json::Value* point = member(entry, "point");
			// Anything but a JSON true, including a missing key, leaves this false.
			object.point = point && point->isBool() && point->asBool();
			const json::Value* polyline = member(entry, "polyline");
			if (polyline) {
				if (!polyline->isArray()) fail("%s: polyline must be an array", at.c_str());
				object.polyline = true;
				for (const json::Value& node : polyline->elements()) {
					if (!node.isObject()) fail("%s: polyline points must be objects", at.c_str());
					// Points stay relative to the object's own x and y, as Tiled stores them.
					object.points.push_back(std::make_pair(number(node, "x", 0, at), number(node, "y", 0, at)));
				}
			}
			object.properties = properties(entry, at);
			result.objects.push_back(object);
		}
	} else if (type == "imagelayer") {
		result.kind = TiledLayer::IMAGE;
	} else {
		fail("%s: unknown layer type \"%s\"", where.c_str(), type.c_str());
	}
	map.layers.push_back(result);
}

void readLayers(const std::vector<json::Value>& layers, TiledMap& map, int depth) {
	for (const json::Value& layer : layers) readLayer(layer, map, depth);
}

}

// Serves tilesets embedded in a map as well as separate ones. It does not set firstGid, which
// belongs to the map's reference and is filled in by parseTiledJson. dir is the directory that the
// image name is relative to.
TiledTileset parseTiledJsonTileset(const json::Value& value, const std::string& where, const std::string& dir) {
	if (!value.isObject()) fail("%s: a tileset must be a JSON object", where.c_str());
	TiledTileset tileset;
	tileset.where = where;
	tileset.name = text(value, "name", where);
	tileset.tileWidth = integer(value, "tilewidth", 0, 4096, 0, where);
	tileset.tileHeight = integer(value, "tileheight", 0, 4096, 0, where);
	tileset.tileCount = integer(value, "tilecount", 0, 1 << 20, 0, where);
	tileset.columns = integer(value, "columns", 0, 1 << 20, 0, where);
	tileset.margin = integer(value, "margin", 0, 4096, 0, where);
	tileset.spacing = integer(value, "spacing", 0, 4096, 0, where);
	// File names as the file system has them (the JSON reader gives bytes).
	std::string image = utf8FromLatin1(text(value, "image", where));
	if (!image.empty()) tileset.image = resolvePath(dir, image);
	tileset.imageWidth = integer(value, "imagewidth", 0, 1 << 20, 0, where);
	tileset.imageHeight = integer(value, "imageheight", 0, 1 << 20, 0, where);
	tileset.properties = properties(value, where);
	const std::vector<json::Value>& tiles = list(value, "tiles", where);
	for (size_t i = 0; i < tiles.size(); i++) {
		std::string at = where + ": tile entry " + std::to_string(i);
		if (!tiles[i].isObject()) fail("%s: must be an object", at.c_str());
		TiledTile tile;
		// Tile ids start at 0, so -1 can only mean that the key is missing.
		tile.id = integer(tiles[i], "id", 0, 1 << 20, -1, at);
		if (tile.id < 0) fail("%s: has no id", at.c_str());
		tile.properties = properties(tiles[i], where + ": tile " + std::to_string(tile.id));
		tileset.tiles.push_back(tile);
	}
	return tileset;
}

// The keys handed to json::parse along with the source. Every key looked up in the functions above
// and below is listed, so a new lookup needs its name added here too.
const std::set<std::string>& tiledJsonNames() {
	static const std::set<std::string> names = {"chunks", "class", "columns", "compression", "data", "encoding",
		"firstgid", "height", "id", "image", "imageheight", "imagewidth", "infinite", "layers", "margin", "name",
		"objects", "orientation", "parallaxx", "parallaxy", "point", "polyline", "properties", "source", "spacing",
		"tilecount", "tileheight", "tiles", "tilesets", "tilewidth", "type", "value", "width", "x", "y"};
	return names;
}

TiledMap parseTiledJson(const std::string& source, const std::string& path, const TiledFiles& files) {
	json::Value root;
	std::string error;
	// The base name, such as "level.tmj" for "maps/level.tmj", is what messages about the map's
	// content use; the checks on the file as a whole use the full path.
	std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
	if (!json::parse(source, root, error, &tiledJsonNames())) fail("%s: %s", path.c_str(), error.c_str());
	if (!root.isObject()) fail("%s: must hold a JSON object", path.c_str());
	TiledMap map;
	map.where = name;
	if (text(root, "type", name) != "map") fail("%s: is no Tiled map (its \"type\" is not \"map\")", name.c_str());
	std::string orientation = text(root, "orientation", name);
	if (orientation != "orthogonal") fail("%s: orientation must be orthogonal", name.c_str());
	const json::Value* infinite = member(root, "infinite");
	if (infinite && infinite->isBool() && infinite->asBool()) fail("%s: is infinite (give the map a fixed size)", name.c_str());
	// Missing sizes become 0 and pass here. The level and bonus importers then refuse them when
	// they compare the grid with the size they need.
	map.width = integer(root, "width", 0, TILED_MAX_CELLS, 0, name);
	map.height = integer(root, "height", 0, TILED_MAX_CELLS, 0, name);
	map.tileWidth = integer(root, "tilewidth", 0, 4096, 0, name);
	map.tileHeight = integer(root, "tileheight", 0, 4096, 0, name);
	map.properties = properties(root, name + ": map");
	const std::vector<json::Value>& tilesets = list(root, "tilesets", name);
	for (size_t i = 0; i < tilesets.size(); i++) {
		std::string at = name + ": tileset " + std::to_string(i);
		if (!tilesets[i].isObject()) fail("%s: must be an object", at.c_str());
		// The upper limit keeps first gids within 28 bits, below the four highest bits that Tiled
		// uses as flags in a cell.
		long firstGid = integer(tilesets[i], "firstgid", 1, 0x0FFFFFFF, 0, at);
		if (!firstGid) fail("%s: has no firstgid", at.c_str());
		std::string source = utf8FromLatin1(text(tilesets[i], "source", at));
		// An entry without "source" is an embedded tileset and is parsed from the entry itself.
		// Otherwise the entry only refers to a file, whose path is relative to the map's
		// directory.
		TiledTileset tileset = source.empty()
			? parseTiledJsonTileset(tilesets[i], at, directoryOf(path))
			: readTiledTileset(resolvePath(directoryOf(path), source), files);
		tileset.firstGid = firstGid;
		map.tilesets.push_back(tileset);
	}
	readLayers(list(root, "layers", name), map, 0);
	return map;
}
