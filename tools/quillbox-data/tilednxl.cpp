/*
 * Turns a level held as an NvxLevelFile into a Tiled map with two tilesets, and rebuilds such a
 * level from a parsed map. Export sizes the map to the largest present layer, draws the tile and
 * event pictures, numbers their tiles in one shared range, and writes the layers in drawing order.
 * Import goes through tilesets, map properties, tile layers and then events, because the slot
 * count decides how tile values are packed and the main layer's size decides where events land.
 * Both directions share the layer names, the bit layout of tile values and the property defaults,
 * so a change on one side needs its match on the other. What the map has no field for travels as
 * "unread" properties.
 */
#include "tilednxl.h"

#include "error.h"
#include "output.h"
#include "tiled.h"
#include "tiledlevel.h"
#include "tiledparts.h"

#include "io/bytewriter.h"
#include "io/storedblocks.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtilesetfile.h"

#include <stdio.h>
#include <string.h>

#include <memory>

namespace {

// One tile for each value of the event type byte, so a tile's id in the events tileset is the
// event type itself.
#define NXL_EVENT_TILES 256
// 256 tiles in 16 columns make a 16 x 16 grid.
#define NXL_EVENT_COLUMNS 16
#define NXL_MODIFIERS "modifiers"
#define NXL_PROPERTIES "event properties"
// Layers at most this many tiles wide stay put; wider ones scroll with the view.
#define NXL_STILL_WIDTH 30

// Export writes these names and import compares against them, so "layer 3" is tied to index 3
// whatever its position in the map.
std::string layerName(int i) { return "layer " + std::to_string(i); }

// A tile value keeps its number in the low 12 bits (0..4095) for a large tile set and in the low
// 10 (0..1023) for a small one.
int numberMask(bool large) { return large ? 0xFFF : 0x3FF; }
// The flip bit sits just above the number, so a value means nothing until the form is known: 0x405
// is tile 5 flipped in the small form, but tile 1029 unflipped in the large one.
int flipBit(bool large) { return large ? 0x1000 : 0x400; }

// Compares what the writer would store, not the fields in memory. If either level cannot be
// written the answer is false, which makes the callers keep the raw bytes.
bool sameBytes(const NvxLevelFile& a, const NvxLevelFile& b) {
	ByteWriter first, second;
	std::string error;
	return writeNvxLevelFile(a, first, error) && writeNvxLevelFile(b, second, error) && first.bytes == second.bytes;
}

// Whether the writer, given a blank head (or information stream), stores the
// same file: then it holds nothing the map does not say otherwise.
bool headIsPlain(const NvxLevelFile& level) {
	std::unique_ptr<NvxLevelFile> plain(new NvxLevelFile(level));
	// Blanking the head wipes the title too, so it is put back before comparing; otherwise a
	// titled level would not count as plain.
	plain->head.assign(NVX_TABLE_AT, 0);
	plain->setTitle(level.title());
	return sameBytes(level, *plain);
}

bool infoIsPlain(const NvxLevelFile& level) {
	std::unique_ptr<NvxLevelFile> plain(new NvxLevelFile(level));
	// The names are put back after blanking for the same reason. A stream with anything else in it
	// that the writer keeps compares unequal, and export then stores it whole as hex.
	plain->info.assign(NVX_INFO_SIZE, 0);
	plain->setTileSetName(level.tileSetName());
	plain->setNextLevel(level.nextLevel());
	plain->setMusicFile(level.musicFile());
	return sameBytes(level, *plain);
}

// The bool parameter turns a masked flag such as flags & NVX_WARP into true or false first, so the
// map gets a bool property and not the bit's number.
void pushBool(json::Value& properties, const char* name, bool value) { properties.push(tiledProperty(name, value)); }

}

// Without a tile set the export still works: the small form is assumed, the palette is a grey ramp
// and the tiles are numbered boxes.
void exportNxlTiled(const NvxLevelFile& level, const NvxTileSetFile* tiles, const std::string& outDir) {
	// Starting from 1 x 1 gives a level with no present layers a valid one-cell map.
	int width = 1, height = 1;
	for (const NvxLayerFile& layer : level.layers) {
		if (!layer.present) continue;
		if (layer.width > width) width = layer.width;
		if (layer.height > height) height = layer.height;
	}
	// The cast makes the product a size_t; two sides near 65535 would overflow an int.
	if ((size_t)width * height > TILED_MAX_CELLS) fail("the level's layers span %d x %d tiles: too many for a Tiled map", width, height);
	// The form comes from the tile set, not from the level. With none given, a value of 0x1005 is
	// read as tile 5 and its bit 0x1000 is counted as lost below.
	bool large = tiles ? tiles->isLarge() : false;
	int mask = numberMask(large), flip = flipBit(large);
	int highest = 0, lost = 0;
	for (const NvxLayerFile& layer : level.layers) {
		if (!layer.present) continue;
		for (unsigned short value : layer.tiles) {
			// The highest number in use decides how many tiles the sheet needs, since a cell may
			// name a tile the tile set does not have.
			if ((value & mask) > highest) highest = value & mask;
			if (value & ~(mask | flip)) lost++;
		}
	}
	// This is a warning and the export goes on, but a level rebuilt from the map will lack those
	// bits.
	if (lost) fprintf(stderr, "quillbox-data: %d tile values hold bits beyond the tile number and flip bit; the Tiled map drops them\n", lost);

	SDL_Color grey[256];
	for (int i = 0; i < 256; i++) grey[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	const SDL_Color* palette = tiles ? tiles->palette : grey;
	int ink = brightest(palette, false, 0), fill = brightest(palette, true, 0);

	int count = tiles ? tiles->tiles() : 0;
	// The sheet covers the tile set and the numbers the level uses. With 100 tiles in the set and
	// tile 120 in use, count becomes 121 and tiles 100 to 120 are drawn as numbered boxes. The
	// masked number stays below the slot count, so this growth cannot pass the limit that import
	// checks.
	if (highest + 1 > count) count = highest + 1;
	Image tilePicture(NVX_TILE_SIZE, NVX_TILE_SIZE * count, 0);
	tilePicture.setPalette(palette);
	tilePicture.transparent = 0;
	for (int t = 0; t < count; t++) {
		// The picture is one tile wide, so a tile's rows lie next to each other and one memcpy
		// moves the whole tile.
		if (tiles && t < tiles->tiles()) memcpy(&tilePicture.pixels[(size_t)t * NVX_TILE_BYTES], &tiles->images[(size_t)t * NVX_TILE_BYTES], NVX_TILE_BYTES);
		else drawNumberBox(tilePicture, 0, t * NVX_TILE_SIZE, t, ink, fill);
	}
	json::Value tileset = tiledTilesetJson(TILED_TILES, "tiles.png", NVX_TILE_SIZE, count, 1, NVX_TILE_SIZE, NVX_TILE_SIZE * count);
	// The mark tells the boxes apart from real artwork, so that a build does not take them for a
	// tile set to write out.
	if (!tiles) markStandIn(tileset);
	writeTileset(outDir, "tiles", tileset, tilePicture);

	Image eventPicture(NVX_TILE_SIZE * NXL_EVENT_COLUMNS, NVX_TILE_SIZE * (NXL_EVENT_TILES / NXL_EVENT_COLUMNS), 0);
	eventPicture.setPalette(palette);
	eventPicture.transparent = 0;
	json::Value entries = json::Value::array();
	for (int e = 0; e < NXL_EVENT_TILES; e++) {
		// The operators group from left to right, giving the grid cell first and pixels second:
		// type 29 is in column 13, row 1, so it is drawn at (416, 32).
		drawNumberBox(eventPicture, e % NXL_EVENT_COLUMNS * NVX_TILE_SIZE, e / NXL_EVENT_COLUMNS * NVX_TILE_SIZE, e, ink, fill);
		// Type 0 means no event. Its picture is drawn to keep ids equal to types, but it gets no
		// description.
		if (!e) continue;
		json::Value properties = json::Value::array();
		properties.push(tiledProperty("kind", std::string(isNVXModifierType((unsigned char)e) ? "modifier" : "event")));
		if (e == 29) properties.push(tiledProperty("meaning", std::string("start")));
		if (e == 240) properties.push(tiledProperty("meaning", std::string("warp target (its id: the low byte of the properties)")));
		json::Value entry = json::Value::object();
		entry.set("id", e);
		entry.set("properties", properties);
		entries.push(entry);
	}
	json::Value events = tiledTilesetJson(TILED_EVENTS, "events.png", NVX_TILE_SIZE, NXL_EVENT_TILES, NXL_EVENT_COLUMNS,
		eventPicture.width, eventPicture.height);
	events.set("tiles", entries);
	writeTileset(outDir, "events", events, eventPicture);

	// Tiled reserves gid 0 for an empty cell, so tiles begin at 1 and events follow directly. With
	// 100 tiles the events begin at 101, and type 29 has gid 130.
	const int tilesGid = 1, eventsGid = tilesGid + count;
	json::Value map = tiledMapJson(width, height, NVX_TILE_SIZE);
	json::Value references = json::Value::array();
	references.push(tiledTilesetReference(tilesGid, "tiles.tsj"));
	references.push(tiledTilesetReference(eventsGid, "events.tsj"));
	map.set("tilesets", references);

	json::Value layers = json::Value::array();
	int layerId = 1;
	size_t cells = (size_t)width * height;
	// Appends one tile layer to the map. It takes the next id from the shared layerId, so ids
	// follow the order of the calls and not the layer index. Absent layers are written too, with
	// empty cells, because their flags and sizes must survive.
	auto tileLayer = [&](int i) {
		const NvxLayerFile& layer = level.layers[i];
		std::vector<uint32_t> gids(cells, 0);
		if (layer.present) {
			for (int y = 0; y < layer.height; y++) {
				for (int x = 0; x < layer.width; x++) {
					unsigned short value = layer.tile(x, y);
					// Value 0 becomes an empty cell. Tile 0 with the flip bit is not 0, so it is
					// written as a flipped tile and comes back unchanged.
					if (!value) continue;
					// The index uses the map's width, not the layer's, so a smaller layer sits in
					// the top left corner. In the small form 0x405 becomes gid 6 with Tiled's
					// horizontal flip.
					gids[(size_t)y * width + x] = (tilesGid + (value & mask)) | (value & flip ? TILED_FLIP_H : 0);
				}
			}
		}
		json::Value entry = tiledTileLayer(layerId++, layerName(i), width, height, gids);
		double parallax = layer.present && layer.width > NXL_STILL_WIDTH ? 1 : 0;
		entry.set("parallaxx", parallax);
		entry.set("parallaxy", parallax);
		json::Value properties = json::Value::array();
		if (!layer.present) pushBool(properties, "empty", true);
		// The size is written just where import's default would be wrong: the map's size for a
		// present layer, 0 x 0 for an absent one.
		if (layer.present ? layer.width != width || layer.height != height : layer.width || layer.height) {
			properties.push(tiledProperty("width", (long)layer.width));
			properties.push(tiledProperty("height", (long)layer.height));
		}
		// Import takes the width as the default pitch, so an equal pitch can be left out.
		if (layer.pitch != layer.width) properties.push(tiledProperty("pitch", (long)layer.pitch));
		pushBool(properties, "tile x", layer.flags & NVX_TILE_X);
		pushBool(properties, "tile y", layer.flags & NVX_TILE_Y);
		pushBool(properties, "limit", layer.flags & NVX_LIMIT);
		pushBool(properties, "warp", layer.flags & NVX_WARP);
		// The low four bits have their own bool properties above; the rest are kept as one number,
		// and import refuses a number that touches those four.
		if (layer.flags & ~0xFu) properties.push(tiledProperty("unread flags", (long)(layer.flags & ~0xFu)));
		entry.set("properties", properties);
		layers.push(entry);
	};
	// Tiled draws the first layer at the back: the game draws 7 to 3, its
	// events, then 2 to 0.
	for (int i = NVX_LAYERS - 1; i >= NVX_MAIN_LAYER; i--) tileLayer(i);
	std::vector<uint32_t> modifiers(cells, 0), things(cells, 0);
	json::Value objects = json::Value::array();
	int objectId = 1;
	for (int y = 0; y < level.mainHeight(); y++) {
		for (int x = 0; x < level.mainWidth(); x++) {
			int type = level.eventType(x, y);
			// The type picks one of the two grids, so a cell is filled on the modifier layer or on
			// the event layer, not on both.
			if (type) (isNVXModifierType((unsigned char)type) ? modifiers : things)[(size_t)y * width + x] = eventsGid + type;
			int properties = level.eventProperties(x, y);
			// An event takes four bytes, and the low nibble of the second is outside both the type
			// and the properties. In a main layer 100 wide, cell (5, 2) is event 205 and its
			// nibble is in byte 821.
			int nibble = level.events[((size_t)y * level.mainWidth() + x) * 4 + 1] & 0x0F;
			// The object depends on these bits and not on the type, so property bits in a cell
			// without an event are kept too.
			if (!properties && !nibble) continue;
			json::Value object = tiledPointObject(objectId++, "properties", x, y);
			json::Value values = json::Value::array();
			values.push(tiledProperty("value", (long)properties));
			if (nibble) values.push(tiledProperty("low nibble", (long)nibble));
			object.set("properties", values);
			objects.push(object);
		}
	}
	layers.push(tiledTileLayer(layerId++, NXL_MODIFIERS, width, height, modifiers));
	layers.push(tiledTileLayer(layerId++, TILED_EVENTS, width, height, things));
	for (int i = NVX_MAIN_LAYER - 1; i >= 0; i--) tileLayer(i);
	json::Value objectLayer = tiledObjectLayer(layerId++, NXL_PROPERTIES);
	objectLayer.set("objects", objects);
	layers.push(objectLayer);
	map.set("layers", layers);
	// Both counters were raised after each use, so they now hold the next free ids, which Tiled
	// expects here.
	map.set("nextlayerid", layerId);
	map.set("nextobjectid", objectId);

	json::Value properties = json::Value::array();
	properties.push(tiledProperty("format", std::string("nxl")));
	properties.push(tiledProperty("title", level.title()));
	properties.push(tiledProperty("tile set", level.tileSetName()));
	properties.push(tiledProperty("next level", level.nextLevel()));
	properties.push(tiledProperty("music", level.musicFile()));
	// The gids no longer show which form the values had, so it is recorded here; import takes the
	// mask and flip bit from it.
	properties.push(tiledProperty("tile slots", (long)(large ? NVX_LARGE_SLOTS : NVX_SMALL_SLOTS)));
	// Raw bytes are added just when a blank head or stream would not give the same file, which
	// keeps the usual map free of long hex strings.
	if (!headIsPlain(level)) properties.push(tiledProperty("unread head", hex(level.head.data(), level.head.size())));
	if (!infoIsPlain(level)) properties.push(tiledProperty("unread info", hex(level.info.data(), level.info.size())));
	map.set("properties", properties);
	writeJson(joinPath(outDir, TILED_LEVEL_MAP), map);
}

// Fills the level from the map and reports the tile set's form in large. A layer the map does not
// name is left as it was in the level, so pass a freshly constructed one.
void nxlFromTiled(const TiledMap& map, NvxLevelFile& level, bool& large) {
	const std::string& where = map.where;
	if (map.width < 1 || map.height < 1 || map.width > NVX_LAYER_MAX_SIDE || map.height > NVX_LAYER_MAX_SIDE) {
		fail("%s: the map is %d x %d cells, a second-format level 1..65535 each way", where.c_str(), map.width, map.height);
	}
	if (map.tileWidth != NVX_TILE_SIZE || map.tileHeight != NVX_TILE_SIZE) {
		fail("%s: tiles are %d x %d pixels, a second-format level's are 32 x 32", where.c_str(), map.tileWidth, map.tileHeight);
	}
	const TiledTileset *tiles = NULL, *events = NULL;
	for (const TiledTileset& tileset : map.tilesets) {
		// The slot points at the variable to fill, so one lookup serves to refuse unknown names,
		// catch duplicates and tell the two tilesets apart further down.
		const TiledTileset** slot = tileset.name == TILED_TILES ? &tiles : tileset.name == TILED_EVENTS ? &events
																										: NULL;
		if (!slot) {
			fail("%s: unknown tileset \"%s\" (a second-format level uses \"tiles\" and \"events\")", tileset.where.c_str(),
				tileset.name.c_str());
		}
		if (*slot) fail("%s: a second tileset named \"%s\"", tileset.where.c_str(), tileset.name.c_str());
		*slot = &tileset;
		if (tileset.tileWidth != NVX_TILE_SIZE || tileset.tileHeight != NVX_TILE_SIZE) {
			fail("%s: tileset \"%s\" has tiles of %d x %d pixels, not 32 x 32", tileset.where.c_str(), tileset.name.c_str(),
				tileset.tileWidth, tileset.tileHeight);
		}
		TiledPropertyReader tilesetProperties(tileset.properties, tileset.where + ": tileset");
		// The value is not used here. Reading it makes the property known, so that refuseUnknown
		// accepts it on this tileset and still refuses it on the events one.
		if (slot == &tiles) tilesetProperties.boolean(TILED_STAND_IN, false);
		tilesetProperties.refuseUnknown();
		for (const TiledTile& tile : tileset.tiles) {
			TiledPropertyReader reader(tile.properties, tileset.where + ": tile " + std::to_string(tile.id));
			// Written for people; build does not read them.
			if (slot == &events) {
				reader.string("kind", 4096, "");
				reader.string("meaning", 4096, "");
			}
			reader.refuseUnknown();
		}
	}
	if (!tiles) fail("%s: no tileset named \"tiles\" (use the tiles.tsj of an exported level)", where.c_str());
	// A tile's id is taken as the event type, so a sheet of another size would not match the
	// types. The events tileset may be missing; "tiles" may not.
	if (events && events->tileCount != NXL_EVENT_TILES) {
		fail("%s: tileset \"events\" has %d tiles, not %d (one per event type)", events->where.c_str(), events->tileCount,
			NXL_EVENT_TILES);
	}

	TiledPropertyReader properties(map.properties, where + ": map");
	std::string format = properties.string("format", 32, "nxl");
	if (format != "nxl") properties.error("format", "this map is a \"" + format + "\", not a second-format level");
	// The range check lets through values between the two forms, such as 2048, so the next line
	// narrows it to exactly the two.
	long slots = properties.integer("tile slots", NVX_SMALL_SLOTS, NVX_LARGE_SLOTS, NVX_SMALL_SLOTS);
	if (slots != NVX_SMALL_SLOTS && slots != NVX_LARGE_SLOTS) properties.error("tile slots", "must be 1024 or 4096");
	large = slots == NVX_LARGE_SLOTS;
	// Holding the sheet to the slot count keeps its tile ids inside the number bits and clear of
	// the flip bit.
	if (tiles->tileCount < 1 || tiles->tileCount > slots) {
		fail("%s: tileset \"tiles\" has %d tiles, a tile set of %ld slots holds 1..%ld", tiles->where.c_str(), tiles->tileCount,
			slots, slots);
	}
	// The raw bytes go in before the title and names are set, because those are stored inside
	// them. In the other order the old hex would overwrite names edited in Tiled.
	if (properties.has("unread head")) level.head = unhex(properties, "unread head", NVX_TABLE_AT, NVX_TABLE_AT);
	if (properties.has("unread info")) level.info = unhex(properties, "unread info", NVX_INFO_SIZE, NVX_STREAM_MAX);
	if (!level.setTitle(properties.string("title", 4096, ""))) properties.error("title", "at most 31 bytes");
	// A missing property is told apart from an empty one, which the next check refuses with its
	// own message.
	if (!properties.has("tile set")) properties.error("tile set", "missing (the name of the tile set file the level uses)");
	if (!level.setTileSetName(properties.string("tile set", 4096, "")) || level.tileSetName().empty()) {
		properties.error("tile set", "a name of 1..63 bytes");
	}
	if (!level.setNextLevel(properties.string("next level", 4096, ""))) properties.error("next level", "at most 63 bytes");
	if (!level.setMusicFile(properties.string("music", 4096, ""))) properties.error("music", "at most 63 bytes");
	// The kept encoding is the build's business, not the map's.
	properties.string(STORED_BLOCKS_KEY, 4096, "");
	properties.refuseUnknown();

	// The tile layers first: the main layer's size places the events.
	const TiledLayer* byName[NVX_LAYERS] = {NULL};
	const TiledLayer *modifierLayer = NULL, *eventLayer = NULL, *propertyLayer = NULL;
	for (const TiledLayer& layer : map.layers) {
		std::string at = where + ": layer \"" + layer.name + "\"";
		const TiledLayer** slot = NULL;
		// Layers are matched by name, so their order in the map is free and does not change the
		// level.
		for (int i = 0; i < NVX_LAYERS; i++) {
			if (layer.name == layerName(i)) slot = &byName[i];
		}
		if (layer.name == NXL_MODIFIERS) slot = &modifierLayer;
		if (layer.name == TILED_EVENTS) slot = &eventLayer;
		if (layer.name == NXL_PROPERTIES) slot = &propertyLayer;
		if (!slot) {
			fail("%s: unknown layer (a second-format level has \"layer 0\" to \"layer 7\", \"modifiers\", \"events\" and "
				 "\"event properties\")",
				at.c_str());
		}
		if (*slot) fail("%s: a second layer of this name", at.c_str());
		*slot = &layer;
	}
	int mask = numberMask(large), flip = flipBit(large);
	for (int i = 0; i < NVX_LAYERS; i++) {
		NvxLayerFile& file = level.layers[i];
		const TiledLayer* layer = byName[i];
		if (!layer) continue;
		std::string at = where + ": layer \"" + layer->name + "\"";
		TiledPropertyReader reader(layer->properties, at);
		file.present = !reader.boolean("empty", false);
		// A present layer needs at least one tile each way and defaults to the map's size; an
		// empty one may be 0 and defaults to that.
		file.width = reader.integer("width", file.present ? 1 : 0, NVX_LAYER_MAX_SIDE, file.present ? map.width : 0);
		file.height = reader.integer("height", file.present ? 1 : 0, NVX_LAYER_MAX_SIDE, file.present ? map.height : 0);
		// The default is the width just read, so the width has to be read first.
		file.pitch = reader.integer("pitch", 0, NVX_LAYER_MAX_SIDE, file.width);
		unsigned int flags = (unsigned int)reader.integer("unread flags", 0, 0xFFFFFFFFL, 0);
		// The four named flags have one source, their bool properties. Accepting them here as well
		// would let the number and the bools disagree.
		if (flags & 0xF) reader.error("unread flags", "the low four bits are the flags named tile x, tile y, limit and warp");
		if (reader.boolean("tile x", false)) flags |= NVX_TILE_X;
		if (reader.boolean("tile y", false)) flags |= NVX_TILE_Y;
		if (reader.boolean("limit", false)) flags |= NVX_LIMIT;
		if (reader.boolean("warp", false)) flags |= NVX_WARP;
		file.flags = flags;
		reader.refuseUnknown();
		// A width or height property may be as large as the format allows, but the map has no
		// cells beyond its own size to fill such a layer from.
		if (file.present && (file.width > map.width || file.height > map.height)) {
			fail("%s: is %d x %d tiles, larger than the map", at.c_str(), file.width, file.height);
		}
		// Cells without a tile are not stored by the loop below, so they keep this 0, which is
		// tile 0 unflipped.
		if (file.present) file.tiles.assign((size_t)file.width * file.height, 0);
		// This runs for layers marked empty as well, so that a tile drawn on one is reported
		// instead of silently dropped.
		forEachTile(map, *layer, tiles, map.width, map.height, true, [&](int column, int row, int id, uint32_t flips) {
			if (!file.present) fail("%s, cell (%d, %d): a tile in a layer marked empty", at.c_str(), column, row);
			if (column >= file.width || row >= file.height) {
				fail("%s, cell (%d, %d): a tile outside the layer's %d x %d", at.c_str(), column, row, file.width, file.height);
			}
			if (id > mask) fail("%s, cell (%d, %d): tile %d does not fit a tile set of %ld slots", at.c_str(), column, row, id, slots);
			// Undoes the packing done on export: id 5 flipped becomes 0x405 in the small form and
			// 0x1005 in the large one.
			file.tiles[(size_t)row * file.width + column] = (unsigned short)(id | (flips ? flip : 0));
		});
	}

	// These sizes are final once layer 3 has been read above; the event arrays and their bounds
	// checks are built on them.
	int mainWidth = level.mainWidth(), mainHeight = level.mainHeight();
	level.events.assign((size_t)mainWidth * mainHeight * 4, 0);
	// Gathers both event layers into one grid. A type other than 0 also marks the cell as taken.
	std::vector<unsigned char> types((size_t)mainWidth * mainHeight, 0);
	for (const TiledLayer* layer : {modifierLayer, eventLayer}) {
		if (!layer) continue;
		bool modifiers = layer == modifierLayer;
		std::string at = where + ": layer \"" + layer->name + "\"";
		TiledPropertyReader(layer->properties, at).refuseUnknown();
		forEachTile(map, *layer, events, map.width, map.height, false, [&](int column, int row, int id, uint32_t) {
			if (column >= mainWidth || row >= mainHeight) {
				fail("%s, cell (%d, %d): outside the main layer (layer 3, %d x %d)", at.c_str(), column, row, mainWidth, mainHeight);
			}
			// Both layers draw from the same tileset, so a tile can easily be painted on the wrong
			// one; the type itself decides where it belongs.
			if (isNVXModifierType((unsigned char)id) != modifiers) {
				fail("%s, cell (%d, %d): type %d is %s (it belongs on the \"%s\" layer)", at.c_str(), column, row, id,
					modifiers ? "no modifier" : "a modifier", modifiers ? TILED_EVENTS : NXL_MODIFIERS);
			}
			unsigned char& type = types[(size_t)row * mainWidth + column];
			// The level stores one type per cell, so an event over a modifier cannot be kept, and
			// the error is better than dropping one of them.
			if (type) fail("%s, cell (%d, %d): the cell holds a modifier and an event", at.c_str(), column, row);
			type = (unsigned char)id;
		});
	}
	// A separate mark is needed because an object may hold value 0, and a second object in that
	// cell must still be refused.
	std::vector<bool> given((size_t)mainWidth * mainHeight, false);
	std::vector<int> values((size_t)mainWidth * mainHeight, 0), nibbles((size_t)mainWidth * mainHeight, 0);
	if (propertyLayer) {
		std::string at = where + ": layer \"" + propertyLayer->name + "\"";
		TiledPropertyReader(propertyLayer->properties, at).refuseUnknown();
		if (propertyLayer->kind != TiledLayer::OBJECTS) fail("%s: must be an object layer", at.c_str());
		for (const TiledObject& object : propertyLayer->objects) {
			std::string item = at + ": object \"" + object.name + "\"";
			if (object.name != "properties") fail("%s: unknown object (this layer holds \"properties\" points)", item.c_str());
			// Turns pixels into cells: a point at (100, 70) lies in cell (3, 2). The results stay
			// doubles until the range check is done, so -0.25 is seen as negative and not cut to
			// 0.
			double column = object.x / NVX_TILE_SIZE, row = object.y / NVX_TILE_SIZE;
			if (column < 0 || row < 0 || column >= mainWidth || row >= mainHeight) {
				fail("%s: lies outside the main layer (layer 3, %d x %d)", item.c_str(), mainWidth, mainHeight);
			}
			size_t cell = (size_t)row * mainWidth + (size_t)column;
			if (given[cell]) fail("%s: a second one in cell (%d, %d)", item.c_str(), (int)column, (int)row);
			given[cell] = true;
			TiledPropertyReader reader(object.properties, item);
			// The properties are 20 bits wide, hence the limit of 0xFFFFF.
			values[cell] = reader.integer("value", 0, 0xFFFFF, 0);
			nibbles[cell] = reader.integer("low nibble", 0, 15, 0);
			reader.refuseUnknown();
		}
	}
	for (int y = 0; y < mainHeight; y++) {
		for (int x = 0; x < mainWidth; x++) {
			size_t cell = (size_t)y * mainWidth + x;
			level.setEvent(x, y, types[cell], values[cell]);
			// The nibble goes in after setEvent, and the mask keeps the upper half of the byte,
			// which belongs to the event. Type (8 bits), properties (20) and this nibble (4) fill
			// the four bytes.
			level.events[cell * 4 + 1] = (unsigned char)((level.events[cell * 4 + 1] & 0xF0) | nibbles[cell]);
		}
	}
}

// This text repeats limits, defaults and names that the two functions above enforce, such as the
// 30-tile parallax width and the 1024 default for tile slots, so it has to change with them.
const char* const NXL_TILED_HELP =
	"Tiled map (level.tmj), written beside info.json; build it back with\n"
	"  quillbox-data build level.tmj NAME.nxl   (or a .tmx saved by Tiled)\n"
	"The map: as wide and high as the largest layer, 32 x 32-pixel tiles.\n"
	"Tilesets: tiles.tsj \"tiles\": tiles.png, the level's tile set (tile t at\n"
	"  rows 32t..32t+31, colour 0 see-through; numbered boxes, and the bool\n"
	"  property \"stand-in\", where the tile set is not beside the level);\n"
	"  events.tsj \"events\": events.png, 256 numbered tiles, tile e\n"
	"  = event type e, each with a string \"kind\" (modifier or event) and for\n"
	"  29 and 240 a \"meaning\", for people (build does not read them).\n"
	"Layers, back to front: \"layer 7\" .. \"layer 3\", \"modifiers\", \"events\",\n"
	"  \"layer 2\" .. \"layer 0\", and the object layer \"event properties\".\n"
	"  \"layer N\": the layer's tiles (empty = tile 0); a horizontally flipped\n"
	"    tile is Tiled's horizontal flip (other flips are refused); parallax\n"
	"    factors 0 for layers at most 30 tiles wide (they stay put), 1 for\n"
	"    the others (they scroll with the view), as the game draws them\n"
	"    (build does not read them). Properties: tile x, tile y (bool: the\n"
	"    layer repeats across, down), limit, warp (bool, kept); empty (bool:\n"
	"    the file holds no tile map for it); width, height (int, in tiles;\n"
	"    default the map's; 0 for empty layers); pitch (int, the stored row\n"
	"    length; default the width); unread flags (int, the stored flag bits\n"
	"    above the four named ones).\n"
	"  \"modifiers\": the main layer's modifier grid (types 1-32, 206-208, 230,\n"
	"    240, 245: 29 is the start, 240 a warp target); \"events\": the other\n"
	"    types, the things placed (a cell holds one type; cells outside layer\n"
	"    3 are refused).\n"
	"  \"event properties\": a point \"properties\" in a cell whose 20 property\n"
	"    bits are not all 0: int \"value\" (0..1048575) and \"low nibble\" (the\n"
	"    unread low nibble of byte 1, 0..15; default 0).\n"
	"Map properties (default when missing): format (\"nxl\"); title (at most\n"
	"  31 bytes; \"\"); tile set (the tile set file's name, at most 63 bytes;\n"
	"  required); next level, music (at most 63 bytes; \"\"); tile slots (int,\n"
	"  1024 or 4096: the tile set's form, which places the flip bit; 1024);\n"
	"  unread head (hex, the 230 bytes before the streams, title inside),\n"
	"  unread info (hex, the information stream as stored; names and layer\n"
	"  table are taken from the fields above).\n"
	"The tile set: when tiles.png (not a stand-in) differs from the tile set\n"
	"  beside the output (or there is none), build writes it there too, with\n"
	"  the picture's palette; tiles keep their masks, tiles it did not have are\n"
	"  not solid. Tile values are checked against it.\n";
