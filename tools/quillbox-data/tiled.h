#ifndef QUILLBOX_DATA_TILED_H
#define QUILLBOX_DATA_TILED_H

// Maps of the Tiled map editor: what the data tool reads from a Tiled JSON
// map (.tmj) or XML map (.tmx) with its tilesets (embedded, or external .tsj
// and .tsx files), and helpers to write .tmj and .tsj files.
//
// The readers keep only what the level formats use and refuse what they
// cannot stand for (infinite maps, unknown layer data encodings); every
// message names the file and the item. Texts are byte strings as in json.h:
// each character U+0000..U+00FF is one byte.

#include "json.h"

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

// Flip bits of a global tile id.
#define TILED_FLIP_H 0x80000000u
#define TILED_FLIP_V 0x40000000u
#define TILED_FLIP_D 0x20000000u
#define TILED_ROTATE_HEX 0x10000000u
#define TILED_FLAGS 0xF0000000u

// At most this many cells per layer: far more than any level holds.
#define TILED_MAX_CELLS (1 << 22)

struct TiledProperty {
		std::string name;
		std::string type; // "string", "int", "float", "bool", "color", "file", "object", "class"
		std::string text; // strings, files, colours; "true"/"false" for bool
		double number;    // int, float, object
		TiledProperty() : number(0) {}
};

struct TiledTile {
		int id;
		std::vector<TiledProperty> properties;
};

struct TiledTileset {
		int firstGid;
		std::string name;
		std::string where; // for messages: the file, or "map.tmj: tileset 2"
		int tileWidth, tileHeight, tileCount, columns, margin, spacing;
		std::string image; // the picture's path (resolved against the tileset's file, UTF-8), "" for none
		int imageWidth, imageHeight;
		std::vector<TiledTile> tiles; // tiles with properties
		std::vector<TiledProperty> properties;

		TiledTileset() : firstGid(0), tileWidth(0), tileHeight(0), tileCount(0), columns(0), margin(0), spacing(0),
						 imageWidth(0), imageHeight(0) {}
		const TiledTile* tile(int id) const;
};

struct TiledObject {
		int id;
		std::string name, type;
		double x, y;
		bool point;
		bool polyline;
		std::vector<std::pair<double, double>> points; // relative to (x, y)
		std::vector<TiledProperty> properties;
		TiledObject() : id(0), x(0), y(0), point(false), polyline(false) {}
};

struct TiledLayer {
		enum Kind { TILES,
			OBJECTS,
			IMAGE,
			GROUP };
		Kind kind;
		std::string name;
		int width, height;
		std::vector<uint32_t> gids; // row by row; flip bits kept
		double parallaxX, parallaxY;
		std::vector<TiledObject> objects;
		std::vector<TiledProperty> properties;
		TiledLayer() : kind(TILES), width(0), height(0), parallaxX(1), parallaxY(1) {}
};

struct TiledMap {
		std::string where; // the map's file name
		int width, height, tileWidth, tileHeight;
		std::vector<TiledProperty> properties;
		std::vector<TiledTileset> tilesets; // by first gid
		std::vector<TiledLayer> layers;     // bottom first; groups flattened
		TiledMap() : width(0), height(0), tileWidth(0), tileHeight(0) {}

		// The tileset a global tile id (without flip bits) belongs to, or NULL.
		const TiledTileset* tilesetOf(uint32_t gid) const;
};

// How readers get the files a map names (external tilesets). Throws ToolError
// when a file cannot be read.
class TiledFiles {
	public:
		virtual ~TiledFiles() {}
		virtual std::string read(const std::string& path) const = 0;
};

// Files on disk.
class TiledDiskFiles : public TiledFiles {
	public:
		std::string read(const std::string& path) const override;
};

// Parses a map. `path` names it in messages and is where relative file names
// start. Throws ToolError.
TiledMap parseTiledJson(const std::string& text, const std::string& path, const TiledFiles& files);
// The member names the JSON readers use: others are skipped, never kept.
const std::set<std::string>& tiledJsonNames();
TiledMap parseTiledXml(const std::string& text, const std::string& path, const TiledFiles& files);
// By the file's extension (.tmx: XML, otherwise JSON).
TiledMap readTiledMap(const std::string& path, const TiledFiles& files);
// An external tileset (.tsx: XML, otherwise JSON).
TiledTileset readTiledTileset(const std::string& path, const TiledFiles& files);
TiledTileset parseTiledJsonTileset(const json::Value& value, const std::string& where, const std::string& dir);
TiledTileset parseTiledXmlTileset(const std::string& text, const std::string& path);
bool isTiledMapName(const std::string& path);

// Layer data as Tiled stores it: "csv" text, or "base64" with compression
// "" (none), "zlib" or "gzip". Exactly `cells` ids are expected.
std::vector<uint32_t> decodeTiledData(const std::string& encoding, const std::string& compression,
	const std::string& text, size_t cells, const std::string& where);

// Strings as text of the XML reader: UTF-8 in, byte strings out. Throws
// (naming `where`) for characters above U+00FF.
std::string latin1FromUtf8(const std::string& text, const std::string& where);
// File names the JSON reader gave as byte strings, back to UTF-8 for the file
// system.
std::string utf8FromLatin1(const std::string& text);

// The directory part of a path with its final "/", or "".
std::string directoryOf(const std::string& path);
// A file name from a map or tileset, against the directory it was read from.
std::string resolvePath(const std::string& dir, const std::string& name);

// Writing: a property of a map, tileset, tile, layer or object.
json::Value tiledProperty(const std::string& name, bool value);
json::Value tiledProperty(const std::string& name, long value);
json::Value tiledProperty(const std::string& name, const std::string& value);
// (A text, not a bool.)
inline json::Value tiledProperty(const std::string& name, const char* value) { return tiledProperty(name, std::string(value)); }
json::Value tiledProperty(const std::string& name, double value);
// A .tmj map of width x height cells of tileSize pixels; the caller adds
// layers, properties and tileset references.
json::Value tiledMapJson(int width, int height, int tileSize);
// An external tileset reference of a map.
json::Value tiledTilesetReference(int firstGid, const std::string& source);
// A .tsj tileset over a picture of `columns` x rows tiles.
json::Value tiledTilesetJson(const std::string& name, const std::string& image, int tileSize, int count, int columns,
	int imageWidth, int imageHeight);
// A tile layer (gids row by row) with the next layer id.
json::Value tiledTileLayer(int id, const std::string& name, int width, int height, const std::vector<uint32_t>& gids);
json::Value tiledObjectLayer(int id, const std::string& name);

// Typed access to a property list. Every error names the item
// ("level.tmj: map property \"water level\": ..."); unused() lists the names
// no one asked for, so that build can refuse unknown properties.
class TiledPropertyReader {
	public:
		TiledPropertyReader(const std::vector<TiledProperty>& list, const std::string& where);
		bool has(const std::string& name) const;
		long integer(const std::string& name, long min, long max, long fallback);
		double number(const std::string& name, double fallback); // int or float
		bool boolean(const std::string& name, bool fallback);
		std::string string(const std::string& name, size_t maxLength, const std::string& fallback);
		// Refuses every property that was not asked for.
		void refuseUnknown() const;
		[[noreturn]] void error(const std::string& name, const std::string& message) const;
		const std::string& where() const { return location; }

	private:
		const std::vector<TiledProperty>& properties;
		std::string location;
		std::vector<bool> used;
		const TiledProperty* find(const std::string& name, const char* type);
};

#endif
