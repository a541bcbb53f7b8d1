/*
 * Converts a level to a Tiled map with three tilesets, and fills a level from a parsed Tiled map.
 * Export paints pictures for tiles, events and the black square, attaches masks and event property
 * sets to the tiles, then writes layers, objects and map properties. Import goes through tilesets,
 * properties, masks, event sets and layers in that order, since later steps need counts and
 * defaults from earlier ones. Event names and ranges come from one table used both ways. Data that
 * is zero or equals the import default is mostly left out on export, so the defaults on both sides
 * have to agree.
 */
#include "tiledlevel.h"

#include "eventlabel.h"

#include "error.h"
#include "output.h"
#include "png.h"
#include "tiled.h"
#include "tiledparts.h"

#include "io/storedblocks.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "level/spritesetfile.h"
#include "level/tilesetfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>


namespace {

// One tile per event number: 128 tiles in 16 columns make 8 rows. levelFromTiled refuses an
// "events" tileset with another count, because its tile ids are the event numbers themselves.
#define EVENT_TILES 128
#define EVENT_COLUMNS 16

// The named event properties; every other index is "byte N".
struct EventProperty {
		// index is the position of the byte in an event's property set, and min and max are the
		// limits import enforces. A min of 0 also makes export read the stored signed byte as
		// unsigned.
		int index;
		const char* name;
		long min, max; // fire period is read unsigned
};
// The names are part of the map format: export writes them and import looks them up, so renaming
// one makes existing maps fail as having an unknown property. An index not listed here still
// survives as "byte N".
const EventProperty EVENT_PROPERTY_NAMES[] = {
	{E_DIFFICULTY, "difficulty", -128, 127},
	{E_BEHAVIOUR, "behaviour", -128, 127},
	{E_LEFTANIM, "left animation", -128, 127},
	{E_RIGHTANIM, "right animation", -128, 127},
	{E_MAGNITUDE, "magnitude", -128, 127},
	{E_HITSTOKILL, "strength", -128, 127},
	{E_MODIFIER, "kind", -128, 127},
	{E_ADDEDSCORE, "points", -128, 127},
	{E_BULLET, "bullet type", -128, 127},
	{E_BULLETSP, "fire period", 0, 255},
	{E_MOVEMENTSP, "slowness", -128, 127},
	{E_ANIMSP, "animation speed", -128, 127},
	{E_SOUND, "sound", -128, 127},
	{E_MULTIPURPOSE, "parameter A", -128, 127},
	{E_YAXIS, "parameter B", -128, 127},
	{E_BRIDGELENGTH, "size A", -128, 127},
	{E_CHAINLENGTH, "size B", -128, 127},
	{E_CHAINANGLE, "phase", -128, 127},
	{E_LEFTFINISHANIM, "left explosion animation", -128, 127},
	{E_RIGHTFINISHANIM, "right explosion animation", -128, 127},
	{E_LSHOOTANIM, "left shooting animation", -128, 127},
	{E_RSHOOTANIM, "right shooting animation", -128, 127},
};

// Returns null for an index without a name, which both directions take as the cue to use "byte N"
// with the range -128..127.
const EventProperty* namedProperty(int index) {
	for (const EventProperty& property : EVENT_PROPERTY_NAMES) {
		if (property.index == index) return &property;
	}
	return NULL;
}


// Frame 0 of the event's animation, bottom-centred in its tile and shrunk to
// fit; false when the event has no animation to show.
bool drawEventSprite(Image& image, int left, int top, const LevelFile& level, int event, const SpriteSetFile& sprites) {
	// Every check that returns false comes before the first pixel is written, so the caller finds
	// the tile untouched and can draw a box there.
	const signed char* set = level.eventSet[event];
	int behaviour = set[E_BEHAVIOUR];
	// These behaviours are never drawn from their animation, even if one is set; the caller gives
	// them a box, labelled where eventLabel has words for them.
	if (behaviour == 21 || behaviour == 25 || behaviour == 37 || behaviour == 38 || behaviour == 40 || behaviour == 57) return false;
	// Behaviour 26 is shown by its right animation, the others by their left one. Animation 0
	// counts as having none.
	int property = set[behaviour == 26 ? E_RIGHTANIM : E_LEFTANIM];
	if (!property) return false;
	// The byte is signed, so the mask keeps its low seven bits as the animation number: -123 is
	// 0x85 and selects animation 5. The result is always 0 to 127.
	const LevelFileAnim& anim = level.anims[property & 0x7F];
	if (!anim.frames) return false;
	int sprite = anim.sprite[0];
	// The bounds test has to precede the lookup in sprites, and a sprite slot inside the range may
	// still be marked as not present.
	if (sprite >= sprites.count() || !sprites.sprites[sprite].present) return false;
	const SpriteRecord& record = sprites.sprites[sprite].record;
	if (!record.hasImage()) return false;
	int width = record.pixelWidth(), height = record.rows();
	int scale = 1;
	while (width / scale > TILE_SIZE || height / scale > TILE_SIZE) scale++;
	// Whole-number division with the smallest factor that fits: a 64 x 40 sprite has factor 2 and
	// becomes 32 x 20, starting 12 pixels down in a 32-pixel tile.
	int w = width / scale, h = height / scale;
	int x0 = left + (TILE_SIZE - w) / 2, y0 = top + TILE_SIZE - h;
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			unsigned char pixel = record.pixels[(size_t)(y * scale) * width + x * scale];
			// Key-coloured pixels are skipped and leave the picture's background, which
			// exportLevelTiled sets to the same SPRITE_KEY and declares transparent.
			if (pixel != SPRITE_KEY) image.at(x0 + x, y0 + y) = pixel;
		}
	}
	return true;
}


// Gives -1 for anything but 0 to 9, which lets the file name test below check and convert with one
// function.
int parseDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}

// Returns the first tileset of that name, or null. The pointer leads into map.tilesets, so it is
// valid only while map is unchanged.
const TiledTileset* tiledTilesOf(const TiledMap& map) {
	for (const TiledTileset& tileset : map.tilesets) {
		if (tileset.name == TILED_TILES) return &tileset;
	}
	return NULL;
}

// tiles and sprites may be null; the pictures then fall back to a grey palette, numbered boxes and
// labels. The order matters for the numbering: the tile count settles the first gids of the events
// and black square tilesets, so it has to be final before the layers are built.
void exportLevelTiled(const LevelFile& level, const TileSetFile* tiles, const SpriteSetFile* sprites,
	const std::string& outDir) {
	SDL_Color grey[256];
	for (int i = 0; i < 256; i++) grey[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	const SDL_Color* palette = tiles ? tiles->palette : grey;
	int ink = brightest(palette, false), fill = brightest(palette, true);

	// The tile set: its tiles, or numbered boxes for tiles it lacks (and all
	// of them when there is no tile set beside the level).
	int tileCount = tiles ? tiles->tiles() : 0;
	// A level can store masks for more tiles than the tile set has pictures for. The tileset
	// covers the larger count, because masks hang on its tiles: 200 pictures and 240 masks give
	// 240 tiles, the last 40 as numbered boxes.
	if (level.maskTiles() > tileCount) tileCount = level.maskTiles();
	// With neither pictures nor masks one tile still remains, since levelFromTiled refuses a
	// "tiles" tileset with none.
	if (!tileCount) tileCount = 1;
	Image tilePicture(TILE_SIZE, TILE_SIZE * tileCount, TILE_KEY);
	tilePicture.setPalette(palette);
	tilePicture.transparent = TILE_KEY;
	for (int t = 0; t < tileCount; t++) {
		// The picture is one tile wide, so each tile is one unbroken run of TILE_BYTES and can be
		// copied whole.
		if (tiles && t < tiles->tiles()) memcpy(&tilePicture.pixels[(size_t)t * TILE_BYTES], &tiles->pixels[(size_t)t * TILE_BYTES], TILE_BYTES);
		else drawNumberBox(tilePicture, 0, t * TILE_SIZE, t, ink, fill);
	}
	json::Value tileset = tiledTilesetJson(TILED_TILES, "tiles.png", TILE_SIZE, tileCount, 1, TILE_SIZE, TILE_SIZE * tileCount);
	json::Value tileEntries = json::Value::array();
	for (int t = 0; t < level.maskTiles(); t++) {
		json::Value entry = json::Value::object();
		entry.set("id", t);
		json::Value properties = json::Value::array();
		// Each mask is 8 bytes, so tile t starts at t * 8 and gives 16 hex digits. The property is
		// written even for an all-zero mask.
		properties.push(tiledProperty("mask", hex(&level.masks[t * 8], 8)));
		entry.set("properties", properties);
		tileEntries.push(entry);
	}
	tileset.set("tiles", tileEntries);
	// Marks a picture made entirely of boxes, so that it is not taken for a real tile set when the
	// map is built.
	if (!tiles) markStandIn(tileset);
	writeTileset(outDir, "tiles", tileset, tilePicture);

	// The events: each drawn from its animation; one that shows nothing in
	// play (an exit, a checkpoint, ...) as a box labelled with what it is;
	// the rest as numbered boxes.
	Image eventPicture(TILE_SIZE * EVENT_COLUMNS, TILE_SIZE * (EVENT_TILES / EVENT_COLUMNS), SPRITE_KEY);
	eventPicture.setPalette(palette);
	eventPicture.transparent = SPRITE_KEY;
	json::Value eventEntries = json::Value::array();
	for (int e = 0; e < EVENT_TILES; e++) {
		int left = e % EVENT_COLUMNS * TILE_SIZE, top = e / EVENT_COLUMNS * TILE_SIZE;
		// The tests run left to right and guard each other: the range of e is checked before
		// drawEventSprite uses it as an index, and sprites is tested before it is dereferenced.
		// Event 0 has no sprite of its own and gets a numbered box.
		if (e == 0 || e >= EVENT_SETS || !sprites || !drawEventSprite(eventPicture, left, top, level, e, *sprites)) {
			std::vector<std::string> label;
			if (e > 0 && e < EVENT_SETS) label = eventLabel(level.eventSet[e][E_BEHAVIOUR], level.eventSet[e][E_MODIFIER]);
			if (!label.empty()) drawLabelBox(eventPicture, left, top, label, e, ink, fill);
			else drawNumberBox(eventPicture, left, top, e, ink, fill);
		}
		// The last event tile has a picture but no property set, so it gets no entry; import
		// rejects properties on it.
		if (e >= EVENT_SETS) continue;
		json::Value properties = json::Value::array();
		for (const EventProperty& named : EVENT_PROPERTY_NAMES) {
			long value = level.eventSet[e][named.index];
			// Sets hold signed bytes, so a fire period of 200 is stored as -56; masking with 0xFF
			// gives 200 back. Import casts the 200 to signed char and so restores the same byte.
			if (named.min == 0) value &= 0xFF;
			properties.push(tiledProperty(named.name, value));
		}
		for (int i = 0; i < EVENT_PROPERTIES; i++) {
			// Unnamed bytes are written only when they are not 0, which is also their import
			// default. The named ones above are written even at 0, so that a person editing the
			// tileset can see them.
			if (!namedProperty(i) && level.eventSet[e][i]) properties.push(tiledProperty("byte " + std::to_string(i), (long)level.eventSet[e][i]));
		}
		json::Value entry = json::Value::object();
		entry.set("id", e);
		entry.set("properties", properties);
		eventEntries.push(entry);
	}
	json::Value events = tiledTilesetJson(TILED_EVENTS, "events.png", TILE_SIZE, EVENT_TILES, EVENT_COLUMNS,
		eventPicture.width, eventPicture.height);
	events.set("tiles", eventEntries);
	writeTileset(outDir, "events", events, eventPicture);

	Image blackPicture(TILE_SIZE, TILE_SIZE, fill);
	blackPicture.setPalette(palette);
	// A tileset with a single tile, which is enough because a cell either has a black square or
	// has none.
	writeTileset(outDir, "black-squares",
		tiledTilesetJson(TILED_BLACK, "black-squares.png", TILE_SIZE, 1, 1, TILE_SIZE, TILE_SIZE), blackPicture);

	// The map.
	const int tilesGid = 1, eventsGid = tilesGid + tileCount, blackGid = eventsGid + EVENT_TILES;
	json::Value map = tiledMapJson(LEVEL_COLUMNS, LEVEL_ROWS, TILE_SIZE);
	json::Value references = json::Value::array();
	references.push(tiledTilesetReference(tilesGid, "tiles.tsj"));
	references.push(tiledTilesetReference(eventsGid, "events.tsj"));
	references.push(tiledTilesetReference(blackGid, "black-squares.tsj"));
	map.set("tilesets", references);

	std::vector<uint32_t> tileGids, eventGids, blackGids;
	for (int row = 0; row < LEVEL_ROWS; row++) {
		for (int column = 0; column < LEVEL_COLUMNS; column++) {
			// Tile 0 gets a real gid, while event 0 and a missing black square become Tiled's
			// empty cell, gid 0. Cells are pushed row by row, the order Tiled expects.
			tileGids.push_back(tilesGid + level.tile(column, row));
			eventGids.push_back(level.event(column, row) ? eventsGid + level.event(column, row) : 0);
			blackGids.push_back(level.bg(column, row) ? blackGid : 0);
		}
	}
	json::Value layers = json::Value::array();
	layers.push(tiledTileLayer(1, TILED_BLACK, LEVEL_COLUMNS, LEVEL_ROWS, blackGids));
	layers.push(tiledTileLayer(2, TILED_TILES, LEVEL_COLUMNS, LEVEL_ROWS, tileGids));
	layers.push(tiledTileLayer(3, TILED_EVENTS, LEVEL_COLUMNS, LEVEL_ROWS, eventGids));

	json::Value objectLayer = tiledObjectLayer(4, TILED_OBJECTS);
	json::Value objects = json::Value::array();
	int objectId = 1;
	// The level stores the row less one, so a stored 0 appears in row 1. The object takes id 1
	// even when it is left out below, and the paths count on from 2.
	json::Value start = tiledPointObject(objectId++, "start", level.startColumn, (unsigned short)(level.startRowMinusOne + 1));
	// Starts beyond one byte per coordinate are map properties instead.
	bool wideStart = level.startColumn > 0xFF || level.startRowMinusOne > 0xFF;
	if (!wideStart) objects.push(start);
	for (int p = 0; p < LEVEL_PATHS; p++) {
		// Finds how many nodes to show by dropping trailing ones at 0, 0. If the stored node count
		// is higher, those zero nodes are genuine and are put back: a count of 5 whose last two
		// nodes are 0, 0 still shows 5 points.
		int used = PATH_MAX_NODES;
		while (used > 0 && !level.pathX(p, used - 1) && !level.pathY(p, used - 1)) used--;
		if (used < level.pathNodes(p)) used = level.pathNodes(p);
		// A path with no nodes and a zero second byte is left out, which import reads as an empty
		// path.
		if (!used && !level.paths[p][1]) continue;
		// Shown at the first event that follows it.
		long x = (p + 1) * 2 * TILE_SIZE, y = TILE_SIZE;
		bool placed = false;
		for (int column = 0; column < LEVEL_COLUMNS && !placed; column++) {
			for (int row = 0; row < LEVEL_ROWS && !placed; row++) {
				int e = level.event(column, row);
				// Behaviour 6 is the one that follows a path, with the path number in
				// E_MULTIPURPOSE. The scan goes column by column and stops at the leftmost such
				// cell, the topmost if several share the column.
				if (e && e < EVENT_SETS && level.eventSet[e][E_BEHAVIOUR] == 6 && level.eventSet[e][E_MULTIPURPOSE] == p) {
					x = column * TILE_SIZE;
					y = row * TILE_SIZE;
					placed = true;
				}
			}
		}
		json::Value path = json::Value::object();
		path.set("height", 0);
		path.set("id", objectId++);
		path.set("name", "path " + std::to_string(p));
		json::Value points = json::Value::array();
		for (int j = 0; j < used; j++) {
			json::Value point = json::Value::object();
			// A node's x is stored in units of 4 pixels and its y in single pixels; levelFromTiled
			// divides x by 4 again.
			point.set("x", level.pathX(p, j) * 4);
			point.set("y", (int)level.pathY(p, j));
			points.push(point);
		}
		path.set("polyline", points);
		json::Value properties = json::Value::array();
		// Import takes the number of points as the default count, so the stored count is needed
		// only where it differs. A count of 3 with five non-zero nodes shows 5 points and "nodes"
		// 3, which keeps the last two.
		if (level.pathNodes(p) != used) properties.push(tiledProperty("nodes", (long)level.pathNodes(p)));
		if (level.paths[p][1]) properties.push(tiledProperty("unused", (long)level.paths[p][1]));
		if (properties.size()) path.set("properties", properties);
		path.set("rotation", 0);
		path.set("type", "");
		path.set("visible", true);
		path.set("width", 0);
		path.set("x", x);
		path.set("y", y);
		objects.push(path);
	}
	objectLayer.set("objects", objects);
	layers.push(objectLayer);
	map.set("layers", layers);
	map.set("nextlayerid", 5);
	// objectId has moved past every object written, so it is the next free id.
	map.set("nextobjectid", objectId);

	json::Value properties = json::Value::array();
	properties.push(tiledProperty("format", std::string("level")));
	properties.push(tiledProperty("level", (long)level.levelNum));
	properties.push(tiledProperty("world", (long)level.worldNum));
	properties.push(tiledProperty("next level", (long)level.nextLevel));
	properties.push(tiledProperty("next world", (long)level.nextWorld));
	properties.push(tiledProperty("tile set", level.tileSetExtension));
	properties.push(tiledProperty("music", level.musicFile));
	properties.push(tiledProperty("scene", level.sceneFile));
	properties.push(tiledProperty("water level", (long)level.waterLevel));
	properties.push(tiledProperty("palette effect", (long)level.effectType));
	properties.push(tiledProperty("sky orb", (long)level.skyOrb));
	// Import assumes one mask per tile of the tileset. The property is therefore needed only when
	// the tile set has more pictures than the level has masks.
	if (level.maskTiles() != tileCount) properties.push(tiledProperty("mask tiles", (long)level.maskTiles()));
	if (wideStart) {
		properties.push(tiledProperty("start column", (long)level.startColumn));
		properties.push(tiledProperty("start row minus one", (long)level.startRowMinusOne));
	}
	for (int i = 0; i < LEVEL_SOUNDS; i++) {
		// Sound slots are numbered from 0 in the level and from 1 in the map, so soundNames[0] is
		// "sound 1". Empty slots are left out.
		if (!level.soundNames[i].empty()) properties.push(tiledProperty("sound " + std::to_string(i + 1), level.soundNames[i]));
	}
	long playerAnims[PLAYER_ANIMS], second[PLAYER_ANIMS];
	bool anySecond = false;
	// Each player animation is stored as a pair of bytes. The first goes into the readable list,
	// the second into a hex property, and that only if one of them is not 0.
	for (int i = 0; i < PLAYER_ANIMS; i++) {
		playerAnims[i] = level.playerAnims[i][0];
		second[i] = level.playerAnims[i][1];
		anySecond = anySecond || second[i];
	}
	properties.push(tiledProperty("player animations", numberList(playerAnims, PLAYER_ANIMS)));
	long misc[4];
	for (int i = 0; i < 4; i++) misc[i] = level.miscAnims[i];
	properties.push(tiledProperty("misc animations", numberList(misc, 4)));
	for (int i = 0; i < LEVEL_ANIMS; i++) {
		// Animation numbers are part of the property name, so empty animations can be skipped
		// without shifting the others.
		if (!allZero((const unsigned char*)&level.anims[i], sizeof(LevelFileAnim))) {
			properties.push(tiledProperty("animation " + std::to_string(i), animText(level.anims[i])));
		}
	}
	for (int i = 0; i < BULLET_TYPES; i++) {
		if (allZero((const unsigned char*)level.bulletSet[i], BULLET_BYTES)) continue;
		long values[BULLET_BYTES];
		for (int j = 0; j < BULLET_BYTES; j++) values[j] = level.bulletSet[i][j];
		properties.push(tiledProperty("bullet " + std::to_string(i), numberList(values, BULLET_BYTES)));
	}
	// For fields of fixed size: all zeros can be dropped, because import fills a missing one with
	// zeros.
	auto unread = [&](const char* name, const unsigned char* data, size_t length) {
		if (!allZero(data, length)) properties.push(tiledProperty(std::string("unread ") + name, hex(data, length)));
	};
	// For blocks of variable length: only an empty one can be dropped. Four zero bytes still
	// differ from no bytes, since the length has to survive too.
	auto unreadBlock = [&](const char* name, const std::vector<unsigned char>& block) {
		if (!block.empty()) properties.push(tiledProperty(std::string("unread ") + name, hex(block.data(), block.size())));
	};
	if (anySecond) {
		unsigned char bytes[PLAYER_ANIMS];
		for (int i = 0; i < PLAYER_ANIMS; i++) bytes[i] = level.playerAnims[i][1];
		unread("player animation bytes", bytes, PLAYER_ANIMS);
	}
	unread("head", level.head, LEVEL_DATA_START);
	unreadBlock("block 2", level.block2);
	unreadBlock("block 6", level.block6);
	unreadBlock("block 8", level.block8);
	unread("gap", level.gap, LEVEL_GAP_BYTES);
	unread("after next", level.unread372, 4);
	unread("after water", level.unread378, 3);
	unreadBlock("block after bullets", level.blockAfterBullets);
	unread("after effect", &level.unreadAfterEffect, 1);
	unread("after orb", level.unreadAfterOrb, 22);
	unreadBlock("block after orb", level.blockAfterOrb);
	unread("before numbers", level.unreadBeforeNumbers, 3);
	unread("after numbers", level.unreadAfterNumbers, 8);
	map.set("properties", properties);
	writeJson(joinPath(outDir, TILED_LEVEL_MAP), map);
}

// Fills level from a parsed map, failing at the first problem with a message that names the place.
// outName supplies only the default level and world numbers. level is written step by step, so its
// content is incomplete after an error.
void levelFromTiled(const TiledMap& map, const std::string& outName, LevelFile& level) {
	const std::string& where = map.where;
	if (map.width != LEVEL_COLUMNS || map.height != LEVEL_ROWS) {
		fail("%s: the map is %d x %d cells, a level is %d x %d", where.c_str(), map.width, map.height, LEVEL_COLUMNS, LEVEL_ROWS);
	}
	if (map.tileWidth != TILE_SIZE || map.tileHeight != TILE_SIZE) {
		fail("%s: tiles are %d x %d pixels, a level's are %d x %d", where.c_str(), map.tileWidth, map.tileHeight, TILE_SIZE, TILE_SIZE);
	}

	// Tilesets.
	const TiledTileset *tiles = NULL, *events = NULL, *black = NULL;
	for (const TiledTileset& tileset : map.tilesets) {
		// slot is the address of the local pointer that matches the name, or null for an unknown
		// name. A pointer already set means a duplicate, so the check has to come before the
		// assignment.
		const TiledTileset** slot = tileset.name == TILED_TILES ? &tiles : tileset.name == TILED_EVENTS ? &events
			: tileset.name == TILED_BLACK                                                               ? &black
																										: NULL;
		if (!slot) {
			fail("%s: unknown tileset \"%s\" (a level uses \"tiles\", \"events\" and \"black squares\")", tileset.where.c_str(),
				tileset.name.c_str());
		}
		if (*slot) fail("%s: a second tileset named \"%s\"", tileset.where.c_str(), tileset.name.c_str());
		*slot = &tileset;
		if (tileset.tileWidth != TILE_SIZE || tileset.tileHeight != TILE_SIZE) {
			fail("%s: tileset \"%s\" has tiles of %d x %d pixels, not 32 x 32", tileset.where.c_str(), tileset.name.c_str(),
				tileset.tileWidth, tileset.tileHeight);
		}
		TiledPropertyReader tilesetProperties(tileset.properties, tileset.where + ": tileset");
		if (slot == &tiles) tilesetProperties.boolean(TILED_STAND_IN, false);
		tilesetProperties.refuseUnknown();
	}
	if (!tiles) fail("%s: no tileset named \"tiles\" (use the tiles.tsj of an exported level of the world)", where.c_str());
	// Both limits matter later: the count bounds the mask table, and tile numbers are cast to one
	// byte when the cells are stored.
	if (tiles->tileCount < 1 || tiles->tileCount > MAX_TILES) {
		fail("%s: tileset \"tiles\" has %d tiles, a tile set holds 1..%d", tiles->where.c_str(), tiles->tileCount, MAX_TILES);
	}
	// "events" and "black squares" may be missing, and their pointers then stay null. If present,
	// their tile counts have to match what the export writes.
	if (events && events->tileCount != EVENT_TILES) {
		fail("%s: tileset \"events\" has %d tiles, not %d (one per event number)", events->where.c_str(), events->tileCount, EVENT_TILES);
	}
	if (black && black->tileCount != 1) fail("%s: tileset \"black squares\" must have one tile", black->where.c_str());

	// Map properties.
	TiledPropertyReader properties(map.properties, where + ": map");
	std::string format = properties.string("format", 32, "level");
	if (format != "level") properties.error("format", "this map is a \"" + format + "\", not a primary-format level");
	int defaultLevel = 0, defaultWorld = 0;
	std::string name = outName.substr(outName.rfind('/') == std::string::npos ? 0 : outName.rfind('/') + 1);
	// Matches names with the shape of LEVEL3.012: ten characters, an L in either case, a digit at
	// index 5, a dot and three digits. That example gives level 3 and world 12. Other names leave
	// both defaults at 0.
	if (name.size() == 10 && (name[0] | 0x20) == 'l' && parseDigit(name[5]) >= 0 && name[6] == '.' && parseDigit(name[7]) >= 0 &&
		parseDigit(name[8]) >= 0 && parseDigit(name[9]) >= 0) {
		defaultLevel = parseDigit(name[5]);
		defaultWorld = parseDigit(name[7]) * 100 + parseDigit(name[8]) * 10 + parseDigit(name[9]);
		// Three digits reach 999, but a world number has to fit 0..255. The level digit is still
		// used.
		if (defaultWorld > 255) defaultWorld = 0;
	}
	level.levelNum = properties.integer("level", 0, 255, defaultLevel);
	level.worldNum = properties.integer("world", 0, 255, defaultWorld);
	level.nextLevel = properties.integer("next level", 0, 255, LEVEL_EPISODE_END);
	// The default is the world just read, so this line has to follow the one for "world".
	level.nextWorld = properties.integer("next world", 0, 255, level.worldNum);
	level.tileSetExtension = properties.string("tile set", 255, "999");
	// The file name is made from the extension and the world number, so it can be checked only
	// after the world is known. An empty result means that the two give no usable name.
	if (level.tileSetExtension.empty() || tileSetFileName(level.tileSetExtension, level.worldNum).empty()) {
		properties.error("tile set", "must make a plain file name BLOCKS.<tile set>");
	}
	// Text limits come from the distance between neighbouring field offsets, less one byte, so a
	// longer text is refused here and not cut when the level is written.
	level.musicFile = properties.string("music", LEVEL_SCENE_AT - LEVEL_MUSIC_AT - 1, "");
	level.sceneFile = properties.string("scene", LEVEL_START_AT - LEVEL_SCENE_AT - 1, "");
	// With 64 rows of 32 pixels the level is 2048 pixels high, so the default of 2304 puts the
	// water 256 pixels below its lower edge.
	level.waterLevel = properties.integer("water level", 0, 65535, LEVEL_ROWS * TILE_SIZE + 256);
	level.effectType = properties.integer("palette effect", 0, 255, 0);
	level.skyOrb = properties.integer("sky orb", 0, 255, 0);
	// The default matches the export, which writes this property only if the two counts differ. A
	// level cannot have more masks than the tileset has tiles.
	int maskTiles = properties.integer("mask tiles", 0, tiles->tileCount, tiles->tileCount);
	for (int i = 0; i < LEVEL_SOUNDS; i++) {
		level.soundNames[i] = properties.string("sound " + std::to_string(i + 1), LEVEL_SOUND_SLOT - 1, "");
	}
	std::vector<long> playerAnims = numbersProperty(properties, "player animations", 0, 255, PLAYER_ANIMS);
	std::vector<long> misc = numbersProperty(properties, "misc animations", 0, 255, 4);
	for (int i = 0; i < PLAYER_ANIMS; i++) level.playerAnims[i][0] = playerAnims[i];
	for (int i = 0; i < 4; i++) level.miscAnims[i] = misc[i];
	for (int i = 0; i < LEVEL_ANIMS; i++) parseAnim(properties, "animation " + std::to_string(i), level.anims[i]);
	for (int i = 0; i < BULLET_TYPES; i++) {
		std::vector<long> bullet = numbersProperty(properties, "bullet " + std::to_string(i), -128, 127, BULLET_BYTES);
		for (int j = 0; j < BULLET_BYTES; j++) level.bulletSet[i][j] = bullet[j];
	}
	// Puts the second byte of each pair back beside the first, which was set from "player
	// animations" above.
	unsigned char second[PLAYER_ANIMS];
	unhexInto(properties, "unread player animation bytes", second, PLAYER_ANIMS);
	for (int i = 0; i < PLAYER_ANIMS; i++) level.playerAnims[i][1] = second[i];
	unhexInto(properties, "unread head", level.head, LEVEL_DATA_START);
	// The lengths are free from 0 to 65535 bytes, unlike the fixed fields read by unhexInto,
	// because each of these blocks keeps its own size.
	level.block2 = unhex(properties, "unread block 2", 0, 0xFFFF);
	level.block6 = unhex(properties, "unread block 6", 0, 0xFFFF);
	level.block8 = unhex(properties, "unread block 8", 0, 0xFFFF);
	unhexInto(properties, "unread gap", level.gap, LEVEL_GAP_BYTES);
	unhexInto(properties, "unread after next", level.unread372, 4);
	unhexInto(properties, "unread after water", level.unread378, 3);
	level.blockAfterBullets = unhex(properties, "unread block after bullets", 0, 0xFFFF);
	unhexInto(properties, "unread after effect", &level.unreadAfterEffect, 1);
	unhexInto(properties, "unread after orb", level.unreadAfterOrb, 22);
	level.blockAfterOrb = unhex(properties, "unread block after orb", 0, 0xFFFF);
	unhexInto(properties, "unread before numbers", level.unreadBeforeNumbers, 3);
	unhexInto(properties, "unread after numbers", level.unreadAfterNumbers, 8);
	// Recorded before the layers are read, because a "start" object is an error if the properties
	// give the start as well. The defaults, column 1 and a stored row of 0, mean column 1, row 1.
	bool startGiven = properties.has("start column");
	long startColumn = properties.integer("start column", 0, 65535, 1);
	long startRowMinusOne = properties.integer("start row minus one", 0, 65535, 0);
	// The kept encoding is the build's business, not the map's.
	properties.string(STORED_BLOCKS_KEY, 4096, "");
	// Has to stay after the last read from this reader, since a property not asked for by then
	// makes the build fail.
	properties.refuseUnknown();

	// Masks from the tiles tileset.
	level.masks.assign((size_t)maskTiles * 8, 0);
	for (const TiledTile& tile : tiles->tiles) {
		std::string at = tiles->where + ": tile " + std::to_string(tile.id);
		// The id is checked against the tileset first and against maskTiles below, because it
		// becomes an index into level.masks at id * 8.
		if (tile.id >= tiles->tileCount) fail("%s: the tileset has only %d tiles", at.c_str(), tiles->tileCount);
		TiledPropertyReader reader(tile.properties, at);
		if (reader.has("mask")) {
			if (tile.id >= maskTiles) reader.error("mask", "the level has masks for " + std::to_string(maskTiles) + " tiles only");
			unhexInto(reader, "mask", &level.masks[(size_t)tile.id * 8], 8);
		}
		reader.refuseUnknown();
	}

	// Event property sets from the events tileset.
	if (events) {
		for (const TiledTile& tile : events->tiles) {
			std::string at = events->where + ": event " + std::to_string(tile.id);
			if (tile.id >= EVENT_TILES) fail("%s: the tileset has %d tiles", at.c_str(), EVENT_TILES);
			TiledPropertyReader reader(tile.properties, at);
			// The event tile without a property set may be listed, but not with properties; the
			// first of them is named in the message.
			if (tile.id >= EVENT_SETS) {
				if (!tile.properties.empty()) reader.error(tile.properties[0].name, "event 127 has no property set");
				continue;
			}
			signed char* set = level.eventSet[tile.id];
			for (int i = 0; i < EVENT_PROPERTIES; i++) {
				const EventProperty* named = namedProperty(i);
				std::string name = named ? named->name : "byte " + std::to_string(i);
				// A missing property sets its byte to 0, so a listed tile replaces the whole set
				// and leaves no old values. Fire period 200 passes the range 0..255 and the cast
				// stores it as -56.
				set[i] = (signed char)reader.integer(name, named ? named->min : -128, named ? named->max : 127, 0);
			}
			reader.refuseUnknown();
		}
	}

	// Layers.
	bool seenTiles = false, seenEvents = false, seenBlack = false, seenObjects = false;
	bool startSet = false;
	bool pathSet[LEVEL_PATHS] = {false};
	for (const TiledLayer& layer : map.layers) {
		std::string at = where + ": layer \"" + layer.name + "\"";
		bool* seen = layer.name == TILED_TILES ? &seenTiles : layer.name == TILED_EVENTS ? &seenEvents
			: layer.name == TILED_BLACK                                                  ? &seenBlack
			: layer.name == TILED_OBJECTS                                                ? &seenObjects
																						 : NULL;
		if (!seen) fail("%s: unknown layer (a level has the layers \"tiles\", \"events\", \"black squares\" and \"objects\")", at.c_str());
		if (*seen) fail("%s: a second layer of this name", at.c_str());
		*seen = true;
		TiledPropertyReader(layer.properties, at).refuseUnknown();
		bool objectLayer = layer.name == TILED_OBJECTS;
		// Fails in both directions: an "objects" layer that is not an object layer, and any of the
		// other three that is not a tile layer. Image layers fail either way.
		if (objectLayer != (layer.kind == TiledLayer::OBJECTS) || (!objectLayer && layer.kind != TiledLayer::TILES)) {
			fail("%s: must be %s", at.c_str(), objectLayer ? "an object layer" : "a tile layer");
		}
		if (objectLayer) {
			for (const TiledObject& object : layer.objects) {
				std::string item = at + ": object \"" + object.name + "\"";
				TiledPropertyReader reader(object.properties, item);
				if (object.name == "start") {
					if (startSet) fail("%s: a second start", item.c_str());
					startSet = true;
					if (startGiven) fail("%s: the map properties give the start already", item.c_str());
					double column = object.x / TILE_SIZE, row = object.y / TILE_SIZE;
					// The limit is what 16 bits can hold, not the size of the map. The test comes
					// before the casts, which would turn a column of -0.5 into 0.
					if (column < 0 || row < 0 || column >= 65536 || row >= 65536) fail("%s: lies outside the level", item.c_str());
					startColumn = (long)column;
					// Stores the row less one, wrapped to 16 bits: row 1 gives 0 and row 0 gives
					// 65535. Since 65535 is more than one byte, a start in row 0 is exported as
					// map properties.
					startRowMinusOne = ((long)row - 1) & 0xFFFF;
				} else if (object.name.compare(0, 5, "path ") == 0) {
					char* end;
					long p = strtol(object.name.c_str() + 5, &end, 10);
					// The size test catches a bare "path ", where strtol reads no digits and
					// returns 0, which would pass as path 0. *end refuses text after the number.
					if (object.name.size() == 5 || *end || p < 0 || p >= LEVEL_PATHS) fail("%s: paths are \"path 0\" to \"path 15\"", item.c_str());
					if (pathSet[p]) fail("%s: given twice", item.c_str());
					pathSet[p] = true;
					if (!object.polyline) fail("%s: must be a polyline", item.c_str());
					// Checked before the loop, because j is used as the node index in setPathNode.
					if (object.points.size() > PATH_MAX_NODES) fail("%s: more than %d points", item.c_str(), PATH_MAX_NODES);
					for (size_t j = 0; j < object.points.size(); j++) {
						double x = object.points[j].first / 4, y = object.points[j].second;
						// The limits are those of a signed byte after rounding: 127.4 becomes 127,
						// while 127.5 would become 128. Written as a negated condition so that a
						// NaN fails too, since every comparison with it is false.
						if (!(x > -128.5 && x < 127.5 && y > -128.5 && y < 127.5)) {
							fail("%s: point %zu lies more than -512..508 pixels across or -128..127 down from the first", item.c_str(), j);
						}
						// Rounds to the nearest whole number, halves away from zero, as the cast
						// alone would cut towards zero. An x of 10 pixels is 2.5 units and becomes
						// 3; -10 becomes -3.
						long nx = (long)(x < 0 ? x - 0.5 : x + 0.5), ny = (long)(y < 0 ? y - 0.5 : y + 0.5);
						level.setPathNode(p, j, (signed char)nx, (signed char)ny);
					}
					// An explicit "nodes" wins over the number of points drawn, so nodes beyond
					// the stored count are kept without being counted.
					level.paths[p][0] = reader.integer("nodes", 0, 255, (long)object.points.size());
					level.paths[p][1] = reader.integer("unused", 0, 255, 0);
				} else {
					fail("%s: unknown object (a level has \"start\" and \"path 0\" to \"path 15\")", item.c_str());
				}
				reader.refuseUnknown();
			}
			continue;
		}
		const TiledTileset* wanted = layer.name == TILED_TILES ? tiles : layer.name == TILED_EVENTS ? events
																									: black;
		forEachTile(map, layer, wanted, LEVEL_COLUMNS, LEVEL_ROWS, false, [&](int column, int row, int id, uint32_t) {
			// Each layer changes only its own part of the cell and passes the other parts back as
			// they are, so the order of the layers in the map does not matter.
			if (layer.name == TILED_TILES) level.setCell(column, row, (unsigned char)id, level.event(column, row), level.bg(column, row));
			else if (layer.name == TILED_EVENTS) level.setEvent(column, row, (unsigned char)id);
			else level.setCell(column, row, level.tile(column, row), level.event(column, row), true);
		});
	}
	// Set last, when the value from the properties or their defaults has been replaced by a start
	// object, if there was one.
	level.startColumn = startColumn;
	level.startRowMinusOne = startRowMinusOne;
}

// This text describes names, ranges and defaults that are set in the code above, so a change to a
// property, a limit or a default has to be made here as well.
const char* const LEVEL_TILED_HELP =
	"Tiled map (level.tmj), written beside info.json; build it back with\n"
	"  quillbox-data build level.tmj LEVELn.www   (or a .tmx saved by Tiled)\n"
	"The map: 256 x 64 cells of 32 x 32 pixels, orthogonal, not infinite.\n"
	"Tilesets (external .tsj, each over a PNG picture; .tsx and embedded work too):\n"
	"  tiles.tsj \"tiles\": tiles.png, the level's tile set, one tile per tile\n"
	"    number (32 wide, tile t at rows 32t..32t+31; numbered boxes where the\n"
	"    tile set is not beside the level: then the tileset has the bool\n"
	"    property \"stand-in\", and build never writes a tile set from it).\n"
	"    Tile property \"mask\" (string): the tile's 8 mask rows as 16 hex\n"
	"    digits, row 0 first; bit c of a row is the 4 x 4 pixels at column c,\n"
	"    1 = solid; no mask = not solid.\n"
	"  events.tsj \"events\": events.png, 128 tiles, tile e = event e, drawn from\n"
	"    frame 0 of the event's animation; an event that shows nothing in play\n"
	"    is a box with a dashed rim labelled with what it is (\"exit\",\n"
	"    \"check point\", \"warp\", \"spring\", ...) and its number; the rest\n"
	"    are numbered boxes.\n"
	"    Each tile 0..126 carries the event's property set as int properties\n"
	"    (default 0), the stored signed bytes: difficulty (0), behaviour (4),\n"
	"    left animation (5), right animation (6), magnitude (8), strength (9,\n"
	"    hits to destroy; 0 = cannot be shot), kind (10: 0 enemy, 6 platform,\n"
	"    8 and 27 level end (27: an exit sign), 10 checkpoint, 13 warp, ...),\n"
	"    points (11, tens), bullet type (12), fire period\n"
	"    (13, 0..255, units of 25 ms), slowness (15; the game adds 1),\n"
	"    animation speed (17, units of 40 ms), sound (21), parameter A (22),\n"
	"    parameter B (23), size A (24), size B (25), phase (26), left/right\n"
	"    explosion animation (28, 29), left/right shooting animation (30, 31);\n"
	"    \"byte N\" for the other indices. Tile 127 has no set.\n"
	"  black-squares.tsj \"black squares\": one tile.\n"
	"Layers:\n"
	"  \"tiles\": each cell's tile number (tile of \"tiles\"; empty = tile 0)\n"
	"  \"events\": each cell's event (tile of \"events\"; empty = none)\n"
	"  \"black squares\": a tile where a black square is drawn behind the tile\n"
	"  \"objects\": point \"start\" (the start cell: the cell the point lies in;\n"
	"    default column 1, row 1) and polylines \"path 0\" .. \"path 15\": the\n"
	"    nodes relative to the first point's origin, x in pixels (rounded to 4),\n"
	"    y in pixels; int properties \"nodes\" (stored node count, default the\n"
	"    number of points) and \"unused\" (byte 1). A missing path has no nodes.\n"
	"Map properties (default when missing):\n"
	"  format (string, \"level\"); level, world (int; from the output name\n"
	"  LEVELn.www, else 0); next level (int, 99 = the episode ends), next world\n"
	"  (int, the world); tile set (string, the extension of BLOCKS.ext, \"999\"\n"
	"  = the world number; \"999\"); music (string, at most 25 bytes, \"\"); scene\n"
	"  (string, cutscene after the last level, at most 51, \"\"); water level\n"
	"  (int, pixels, 2304 = below the level); palette effect (int: 2 sky, 8 2D\n"
	"  parallax, 9 1D parallax, 11 underwater, other: colour cycling only; 0);\n"
	"  sky orb (int, tile of the sky's sun, 0 = none); sound 1 .. sound 32\n"
	"  (strings of at most 8 bytes: the level's sound names, \"\"); player\n"
	"  animations (string, 38 animation numbers, 0s); misc animations (4\n"
	"  numbers: sparkles, energy bar marker, destroyed-enemy overlay, unused;\n"
	"  0s); animation N (N 0..127, string \"frames=F shoot=X,Y\n"
	"  accessory=A,X,Y yoffset=O sprites=S,.. x=X,.. y=Y,..\": frame count,\n"
	"  shoot point, accessory animation and offset, y offset, per frame the\n"
	"  sprite and x (units of 4 pixels) and y offsets; missing keys 0, frames\n"
	"  defaults to the number of sprites; a missing animation is empty); bullet\n"
	"  N (N 0..31, 20 signed numbers: sprites by direction, speed factors,\n"
	"  gravity, sounds, motion; 0s); mask tiles (int, masks stored, the number\n"
	"  of tiles of \"tiles\"); start column, start row minus one (int, only for\n"
	"  starts beyond one byte). Hex bytes the game skips (zeros, or empty\n"
	"  blocks): unread head (39), unread block 2, unread block 6, unread\n"
	"  block 8 (run-length codes as stored), unread gap (217), unread after\n"
	"  next (4), unread after water (3), unread block after bullets, unread\n"
	"  after effect (1), unread after orb (22), unread block after orb,\n"
	"  unread before numbers (3), unread after numbers (8), unread player\n"
	"  animation bytes (38: the second byte of each stored pair).\n"
	"Unknown or mistyped properties, layers, objects or tilesets\n"
	"  make build fail naming them; so do cells of the wrong tileset.\n"
	"The tile set: when tiles.png differs from the tile set beside the output\n"
	"  (or there is none), build writes BLOCKS.ext there too, with the picture's\n"
	"  palette (and the sky palette and unread parts of the old one, if any).\n";
