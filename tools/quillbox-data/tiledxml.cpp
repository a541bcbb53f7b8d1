// Tiled's XML maps (.tmx) and tilesets (.tsx), read with pugixml.

#include "tiled.h"

#include "error.h"

#include <math.h>
#include <pugixml.hpp>
#include <stdlib.h>
#include <string.h>

namespace {

// The XML reader's memory: every block it takes is counted, and while a text
// is parsed it may take at most about 8 bytes a byte of text and 16
// megabytes more; beyond that the parse fails as out of memory.
struct XmlMemory {
		// Counts the sizes pugixml asks for, without the XML_HEADER bytes in front of each block.
		// xmlAllocate adds and xmlDeallocate subtracts the same size, so the count falls back once
		// a document is destroyed.
		size_t used = 0;
		size_t budget = 0; // 0: no parse running, no limit
};

XmlMemory xmlMemory;
const size_t XML_HEADER = 16; // keeps the blocks aligned

// The size is written into the block's first bytes so that xmlDeallocate, which gets only a
// pointer, can take it off the count again. pugixml takes NULL as out of memory, and parse turns
// that into its own message.
void* xmlAllocate(size_t size) {
	if (xmlMemory.budget && xmlMemory.used + size > xmlMemory.budget) return NULL;
	unsigned char* block = (unsigned char*)malloc(size + XML_HEADER);
	if (!block) return NULL;
	memcpy(block, &size, sizeof(size));
	xmlMemory.used += size;
	return block + XML_HEADER;
}

void xmlDeallocate(void* pointer) {
	if (!pointer) return;
	unsigned char* block = (unsigned char*)pointer - XML_HEADER;
	size_t size;
	memcpy(&size, block, sizeof(size));
	xmlMemory.used -= size;
	free(block);
}

// Set before a document is parsed: xmlDeallocate steps back XML_HEADER bytes from the pointer it
// gets, so a block from pugixml's default allocator must not reach it. The comma gives the void
// call a value to initialise the constant with.
const bool xmlMemoryCounted = (pugi::set_memory_management_functions(xmlAllocate, xmlDeallocate), true);

std::string attribute(const pugi::xml_node& node, const char* name, const std::string& where) {
	return latin1FromUtf8(node.attribute(name).as_string(), where + ": " + name);
}

// A missing attribute gives fallback without a range check, so a caller can pass one outside
// min..max to tell missing from wrong: readTileset asks for a tile id of at least 0 with fallback
// -1, and then refuses -1 itself.
long integer(const pugi::xml_node& node, const char* name, long min, long max, long fallback, const std::string& where) {
	pugi::xml_attribute found = node.attribute(name);
	if (!found) return fallback;
	const char* value = found.value();
	char* end;
	long long number = strtoll(value, &end, 10);
	// Refuses an empty value and trailing characters such as "12px". A number too large for
	// strtoll comes back as the largest long long, so the range test catches it too.
	if (!*value || *end || number < min || number > max) {
		fail("%s: \"%s\" must be a whole number %ld..%ld", where.c_str(), name, min, max);
	}
	return (long)number;
}

double number(const char* value, const std::string& what, const std::string& where) {
	char* end;
	double result = strtod(value, &end);
	// strtod also reads "inf" and "nan", which would spoil later arithmetic, so only finite
	// results pass.
	if (!*value || *end || !isfinite(result)) fail("%s: \"%s\" must be a number", where.c_str(), what.c_str());
	return result;
}

double number(const pugi::xml_node& node, const char* name, double fallback, const std::string& where) {
	pugi::xml_attribute found = node.attribute(name);
	return found ? number(found.value(), name, where) : fallback;
}

// A property's value lands in number or in text depending on its type: int, float and object fill
// number, while bool, string and the remaining types fill text. Of a class property only the name
// and type are kept.
std::vector<TiledProperty> properties(const pugi::xml_node& node, const std::string& where) {
	std::vector<TiledProperty> result;
	for (pugi::xml_node entry : node.child("properties").children("property")) {
		TiledProperty property;
		property.name = attribute(entry, "name", where);
		std::string named = where + ": property \"" + property.name + "\"";
		property.type = attribute(entry, "type", named);
		if (property.type.empty()) property.type = "string";
		// Strings with line breaks are kept as the element's text.
		const char* value = entry.attribute("value") ? entry.attribute("value").value() : entry.text().get();
		if (property.type == "int" || property.type == "float" || property.type == "object") {
			property.number = number(value, "value", named);
			// Whole numbers are read as doubles too, so "2.0" passes for an int and "2.5" is
			// refused.
			if (property.type != "float" && floor(property.number) != property.number) {
				fail("%s: its value must be a whole number", named.c_str());
			}
		} else if (property.type == "bool") {
			if (strcmp(value, "true") && strcmp(value, "false")) fail("%s: its value must be true or false", named.c_str());
			property.text = value;
		} else if (property.type != "class") {
			property.text = latin1FromUtf8(value, named);
		}
		result.push_back(property);
	}
	return result;
}

// Reads a <tileset> element, whether it is the root of its own file or embedded in a map. Missing
// sizes become 0, and dir is the directory that the picture's relative path starts from. firstGid
// is left to parseTiledXml, since only a map knows it.
TiledTileset readTileset(const pugi::xml_node& node, const std::string& where, const std::string& dir) {
	TiledTileset tileset;
	tileset.where = where;
	tileset.name = attribute(node, "name", where);
	tileset.tileWidth = integer(node, "tilewidth", 0, 4096, 0, where);
	tileset.tileHeight = integer(node, "tileheight", 0, 4096, 0, where);
	tileset.tileCount = integer(node, "tilecount", 0, 1 << 20, 0, where);
	tileset.columns = integer(node, "columns", 0, 1 << 20, 0, where);
	tileset.margin = integer(node, "margin", 0, 4096, 0, where);
	tileset.spacing = integer(node, "spacing", 0, 4096, 0, where);
	pugi::xml_node image = node.child("image");
	if (image) {
		// File names stay as the file system has them (UTF-8).
		std::string source = image.attribute("source").as_string();
		if (!source.empty()) tileset.image = resolvePath(dir, source);
		tileset.imageWidth = integer(image, "width", 0, 1 << 20, 0, where);
		tileset.imageHeight = integer(image, "height", 0, 1 << 20, 0, where);
	}
	tileset.properties = properties(node, where);
	for (pugi::xml_node entry : node.children("tile")) {
		TiledTile tile;
		tile.id = integer(entry, "id", 0, 1 << 20, -1, where + ": tile");
		if (tile.id < 0) fail("%s: a tile has no id", where.c_str());
		tile.properties = properties(entry, where + ": tile " + std::to_string(tile.id));
		tileset.tiles.push_back(tile);
	}
	return tileset;
}

pugi::xml_document* parse(pugi::xml_document& document, const std::string& text, const std::string& path) {
	(void)xmlMemoryCounted;
	// The allowance is added to what is already in use, so other live documents don't eat into it.
	// A text of 1000 bytes may take 8000 + 16777216 = 16785216 bytes more.
	xmlMemory.budget = xmlMemory.used + text.size() * 8 + (16 << 20);
	pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
	// Lifted before the checks below, because fail throws and a limit left behind would also bind
	// allocations made outside a parse.
	xmlMemory.budget = 0;
	if (result.status == pugi::status_out_of_memory) {
		fail("%s: holds more than a file of its size may (refused to keep memory bounded)", path.c_str());
	}
	if (!result) fail("%s: not a well-formed XML file (%s at byte %ld)", path.c_str(), result.description(), (long)result.offset);
	return &document;
}

// Appends the layers to map.layers in document order. A group adds no layer of its own: its
// children are put in the same flat list by recursion. map.where must be set before the call, as
// the messages start with it.
void readLayers(const pugi::xml_node& parent, TiledMap& map, int depth) {
	for (pugi::xml_node node : parent.children()) {
		std::string kind = node.name();
		if (kind != "layer" && kind != "objectgroup" && kind != "imagelayer" && kind != "group") continue;
		TiledLayer layer;
		layer.name = attribute(node, "name", map.where + ": layer");
		std::string where = map.where + ": layer \"" + layer.name + "\"";
		layer.properties = properties(node, where);
		layer.parallaxX = number(node, "parallaxx", 1, where);
		layer.parallaxY = number(node, "parallaxy", 1, where);
		if (kind == "group") {
			// Bounds the recursion. The outermost group is met at depth 0, so nine nested groups
			// pass and the tenth, at depth 9, is refused.
			if (depth > 8) fail("%s: groups nested too deeply", where.c_str());
			readLayers(node, map, depth + 1);
			continue;
		}
		if (kind == "layer") {
			layer.kind = TiledLayer::TILES;
			layer.width = integer(node, "width", 1, TILED_MAX_CELLS, 0, where);
			layer.height = integer(node, "height", 1, TILED_MAX_CELLS, 0, where);
			// Each side may reach the limit by itself, so the product is taken in long long to
			// keep it from overflowing. A missing width or height arrives here as 0.
			if (!layer.width || !layer.height || (long long)layer.width * layer.height > TILED_MAX_CELLS) {
				fail("%s: needs a width and height of at most %d cells", where.c_str(), TILED_MAX_CELLS);
			}
			size_t cells = (size_t)layer.width * layer.height;
			pugi::xml_node data = node.child("data");
			if (!data) fail("%s: has no data", where.c_str());
			// Tiled stores the cells of infinite maps in <chunk> elements, which have no fixed
			// width and height to fill.
			if (data.child("chunk")) fail("%s: is infinite (give the map a fixed size)", where.c_str());
			std::string encoding = data.attribute("encoding").as_string();
			// Without an encoding each cell is a <tile> element; with one, decodeTiledData unpacks
			// the element's text. Both ways are given the same cell count.
			if (encoding.empty()) {
				layer.gids.reserve(cells);
				for (pugi::xml_node tile : data.children("tile")) {
					// Tested before the push, so gids never grows beyond the cells reserved,
					// however many elements the file holds.
					if (layer.gids.size() == cells) fail("%s: data holds more than %zu cells", where.c_str(), cells);
					// A missing gid means an empty cell, 0. All 32 bits are allowed because Tiled
					// keeps the flip flags in the top bits.
					layer.gids.push_back((uint32_t)integer(tile, "gid", 0, 0xFFFFFFFFl, 0, where));
				}
				if (layer.gids.size() != cells) fail("%s: data holds %zu cells, not %zu", where.c_str(), layer.gids.size(), cells);
			} else {
				layer.gids = decodeTiledData(encoding, data.attribute("compression").as_string(), data.text().get(), cells, where);
			}
		} else if (kind == "objectgroup") {
			layer.kind = TiledLayer::OBJECTS;
			for (pugi::xml_node entry : node.children("object")) {
				TiledObject object;
				object.id = integer(entry, "id", 0, 0x7FFFFFFF, 0, where + ": object");
				object.name = attribute(entry, "name", where + ": object");
				std::string at = where + ": object \"" + object.name + "\"";
				// Depending on its version, Tiled writes an object's type as "type" or as "class";
				// "type" wins when both are there.
				object.type = attribute(entry, entry.attribute("type") ? "type" : "class", at);
				object.x = number(entry, "x", 0, at);
				object.y = number(entry, "y", 0, at);
				object.point = (bool)entry.child("point");
				pugi::xml_node polyline = entry.child("polyline");
				if (polyline) {
					object.polyline = true;
					std::string points = polyline.attribute("points").as_string();
					size_t at0 = 0;
					// Cuts the text at spaces: "0,0 16,-8" gives the pair "0,0", moves at0 to 4,
					// then takes "16,-8" and ends. Doubled spaces give empty pairs, which are
					// skipped. "1,2,3" is refused, as number rejects the rest "2,3".
					while (at0 < points.size()) {
						size_t space = points.find(' ', at0);
						std::string pair = points.substr(at0, space == std::string::npos ? std::string::npos : space - at0);
						at0 = space == std::string::npos ? points.size() : space + 1;
						if (pair.empty()) continue;
						size_t comma = pair.find(',');
						if (comma == std::string::npos) fail("%s: polyline points must be x,y pairs", at.c_str());
						object.points.push_back(std::make_pair(number(pair.substr(0, comma).c_str(), "points", at),
							number(pair.substr(comma + 1).c_str(), "points", at)));
					}
				}
				object.properties = properties(entry, at);
				layer.objects.push_back(object);
			}
		} else {
			layer.kind = TiledLayer::IMAGE;
		}
		map.layers.push_back(layer);
	}
}

}

TiledTileset parseTiledXmlTileset(const std::string& text, const std::string& path) {
	pugi::xml_document document;
	parse(document, text, path);
	pugi::xml_node node = document.child("tileset");
	if (!node) fail("%s: is no Tiled tileset (no <tileset> element)", path.c_str());
	return readTileset(node, path, directoryOf(path));
}

TiledMap parseTiledXml(const std::string& text, const std::string& path, const TiledFiles& files) {
	pugi::xml_document document;
	parse(document, text, path);
	// Messages about a map use its bare file name: "levels/a.tmx" becomes "a.tmx". The full path
	// is still needed below to resolve tileset files.
	std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
	pugi::xml_node root = document.child("map");
	if (!root) fail("%s: is no Tiled map (no <map> element)", name.c_str());
	TiledMap map;
	map.where = name;
	if (strcmp(root.attribute("orientation").as_string(), "orthogonal")) fail("%s: orientation must be orthogonal", name.c_str());
	if (root.attribute("infinite").as_int() != 0) fail("%s: is infinite (give the map a fixed size)", name.c_str());
	map.width = integer(root, "width", 0, TILED_MAX_CELLS, 0, name);
	map.height = integer(root, "height", 0, TILED_MAX_CELLS, 0, name);
	map.tileWidth = integer(root, "tilewidth", 0, 4096, 0, name);
	map.tileHeight = integer(root, "tileheight", 0, 4096, 0, name);
	map.properties = properties(root, name + ": map");
	int index = 0;
	for (pugi::xml_node node : root.children("tileset")) {
		std::string at = name + ": tileset " + std::to_string(index++);
		// The upper limit leaves the top four bits free, where Tiled keeps flip and rotation flags
		// in a cell's gid.
		long firstGid = integer(node, "firstgid", 1, 0x0FFFFFFF, 0, at);
		if (!firstGid) fail("%s: has no firstgid", at.c_str());
		std::string source = node.attribute("source").as_string();
		// A tileset with a source lives in its own file, named relative to the map and fetched
		// through files; one without is embedded in the map element itself.
		TiledTileset tileset = source.empty() ? readTileset(node, at, directoryOf(path))
											  : readTiledTileset(resolvePath(directoryOf(path), source), files);
		tileset.firstGid = firstGid;
		map.tilesets.push_back(tileset);
	}
	readLayers(root, map, 0);
	return map;
}
