/*
 * Converts a bonus map to a Tiled map with two tilesets, and fills a bonus map from a parsed Tiled
 * map. Export paints the tile and event pictures, then builds the layers and map properties,
 * leaving out zero or derivable data that import restores by default. Import checks grid size and
 * tilesets first, then reads properties, then layers, because the start may come from either place
 * and the gem count may have to be taken from the finished event grid. Both directions share the
 * tileset, layer and property names, so a change on one side needs its match on the other.
 */
#include "tiledbonus.h"

#include "error.h"
#include "output.h"
#include "tiled.h"
#include "tiledlevel.h"
#include "tiledparts.h"

#include "bonus/bonusmapfile.h"
#include "io/bytewriter.h"
#include "io/storedblocks.h"

#include <stdlib.h>
#include <string.h>

#include <memory>

namespace {

// One tile per value of an event byte: 256 tiles in 16 columns give 16 rows, with event e at
// column e % 16 and row e / 16. bonusFromTiled refuses an "events" tileset with any other count.
#define BONUS_EVENT_TILES 256
#define BONUS_EVENT_COLUMNS 16
#define BONUS_DEFAULT_TIME 120

// The events with a meaning, and the sprite of BONUS.000 each is drawn with.
const char* const EVENT_MEANINGS[] = {"", "extra time", "gem", "obstacle", "end marker"};
// Indexed by event number in step with EVENT_MEANINGS, so both need the same length and order.
// Entry 0 is filler, since the export looks up events 1 to 4 only.
const int EVENT_SPRITES[] = {0, 46, 47, 48, 49};

// Draws the sprite bottom-centred in one tile, shrunk by the smallest whole factor that makes both
// sides fit. In a 32-pixel tile a 100 x 40 sprite tries factors 1 to 4 and ends as 25 x 10, placed
// 3 pixels in and 22 down. It returns false before touching the image when the record has no size
// or too few pixels, so the caller can draw a numbered box instead.
bool drawSprite(Image& image, int left, int top, const BonusSpriteRecord& sprite) {
	if (sprite.width <= 0 || sprite.height <= 0 || sprite.pixels.size() < (size_t)sprite.width * sprite.height) return false;
	int scale = 1;
	while (sprite.width / scale > BONUS_TILE_SIZE || sprite.height / scale > BONUS_TILE_SIZE) scale++;
	int w = sprite.width / scale, h = sprite.height / scale;
	int x0 = left + (BONUS_TILE_SIZE - w) / 2, y0 = top + BONUS_TILE_SIZE - h;
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			// Takes one source pixel per scale step. Since y < height / scale, y * scale stays
			// below the height, and the same holds across; pixels left over by the division are
			// dropped at the right and bottom.
			unsigned char pixel = sprite.pixels[(size_t)(y * scale) * sprite.width + x * scale];
			if (pixel) image.at(x0 + x, y0 + y) = pixel;
		}
	}
	return true;
}

// Whether the writer, given a head of zeros, stores the same head: then the
// head holds nothing but the names.
bool headIsNames(const BonusMapFile& map) {
	// Writes the map twice, as it is and with a zeroed head, and compares the bytes. If either
	// write fails the answer is false, so exportBonusTiled then keeps the head as "unread head".
	std::unique_ptr<BonusMapFile> plain(new BonusMapFile(map));
	memset(plain->head, 0, sizeof(plain->head));
	ByteWriter a, b;
	std::string error;
	if (!writeBonusMap(map, a, error) || !writeBonusMap(*plain, b, error)) return false;
	return a.bytes == b.bytes;
}

}

const TiledTileset* tiledBonusTilesOf(const TiledMap& map) {
	return tiledTilesOf(map);
}

void exportBonusTiled(const BonusMapFile& map, const BonusTileSetFile* tiles,
	const std::vector<BonusSpriteRecord>* sprites, const std::string& outDir) {
	SDL_Color grey[256];
	// Colour i becomes grey level i, so different pixel values stay distinguishable without a
	// palette.
	for (int i = 0; i < 256; i++) grey[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	const SDL_Color* palette = tiles ? tiles->palette : grey;
	// Colour 0 is the sprites' see-through colour.
	int ink = brightest(palette, false, 0), fill = brightest(palette, true, 0);

	Image tilePicture(BONUS_TILE_SIZE, BONUS_TILE_SIZE * BONUS_TILES);
	tilePicture.setPalette(palette);
	for (int t = 0; t < BONUS_TILES; t++) {
		// The picture is one tile wide, so the rows of tile t form a single run starting at t *
		// BONUS_TILE_BYTES. A wider picture would need a copy per row.
		if (tiles) memcpy(&tilePicture.pixels[(size_t)t * BONUS_TILE_BYTES], tiles->pixels + t * BONUS_TILE_BYTES, BONUS_TILE_BYTES);
		else drawNumberBox(tilePicture, 0, t * BONUS_TILE_SIZE, t, ink, fill);
	}
	json::Value tileset = tiledTilesetJson(TILED_TILES, "tiles.png", BONUS_TILE_SIZE, BONUS_TILES, 1, BONUS_TILE_SIZE,
		BONUS_TILE_SIZE * BONUS_TILES);
	if (!tiles) markStandIn(tileset);
	writeTileset(outDir, "tiles", tileset, tilePicture);

	Image eventPicture(BONUS_TILE_SIZE * BONUS_EVENT_COLUMNS, BONUS_TILE_SIZE * (BONUS_EVENT_TILES / BONUS_EVENT_COLUMNS), 0);
	eventPicture.setPalette(palette);
	eventPicture.transparent = 0;
	json::Value entries = json::Value::array();
	for (int e = 0; e < BONUS_EVENT_TILES; e++) {
		int left = e % BONUS_EVENT_COLUMNS * BONUS_TILE_SIZE, top = e / BONUS_EVENT_COLUMNS * BONUS_TILE_SIZE;
		// The range test on e has to come first, because EVENT_SPRITES has five entries. A missing
		// sprite list, a list that is too short and an unusable record all lead to the numbered
		// box below.
		bool drawn = e >= 1 && e <= 4 && sprites && EVENT_SPRITES[e] < (int)sprites->size() &&
			drawSprite(eventPicture, left, top, (*sprites)[EVENT_SPRITES[e]]);
		if (!drawn) drawNumberBox(eventPicture, left, top, e, ink, fill);
		if (e >= 1 && e <= 4) {
			json::Value entry = json::Value::object();
			entry.set("id", e);
			json::Value properties = json::Value::array();
			properties.push(tiledProperty("meaning", std::string(EVENT_MEANINGS[e])));
			entry.set("properties", properties);
			entries.push(entry);
		}
	}
	json::Value events = tiledTilesetJson(TILED_EVENTS, "events.png", BONUS_TILE_SIZE, BONUS_EVENT_TILES,
		BONUS_EVENT_COLUMNS, eventPicture.width, eventPicture.height);
	events.set("tiles", entries);
	writeTileset(outDir, "events", events, eventPicture);

	// A gid is the tileset's first gid plus the tile number. Floor tiles take 1 to 60, so events
	// start at 61 and a gem, event 2, gets gid 63. Gid 0 means an empty cell in Tiled, so no
	// tileset may start there.
	const int tilesGid = 1, eventsGid = tilesGid + BONUS_TILES;
	json::Value tiled = tiledMapJson(BONUS_GRID_SIZE, BONUS_GRID_SIZE, BONUS_TILE_SIZE);
	json::Value references = json::Value::array();
	references.push(tiledTilesetReference(tilesGid, "tiles.tsj"));
	references.push(tiledTilesetReference(eventsGid, "events.tsj"));
	tiled.set("tilesets", references);
	std::vector<uint32_t> tileGids(BONUS_CELLS), eventGids(BONUS_CELLS);
	int clipped = 0;
	for (int i = 0; i < BONUS_CELLS; i++) {
		int tile = map.tiles[i];
		// Without the clamp a tile number past 59 would run into the gids of the events tileset:
		// tile 75 would give gid 76, which is event 15.
		if (tile >= BONUS_TILES) {
			tile = BONUS_TILES - 1;
			clipped++;
		}
		tileGids[i] = tilesGid + tile;
		eventGids[i] = map.events[i] ? eventsGid + map.events[i] : 0;
	}
	if (clipped) {
		fprintf(stderr, "quillbox-data: %d cells name tiles past 59; the Tiled map shows them as tile 59, as the game does\n",
			clipped);
	}
	json::Value layers = json::Value::array();
	layers.push(tiledTileLayer(1, TILED_TILES, BONUS_GRID_SIZE, BONUS_GRID_SIZE, tileGids));
	layers.push(tiledTileLayer(2, TILED_EVENTS, BONUS_GRID_SIZE, BONUS_GRID_SIZE, eventGids));
	json::Value objectLayer = tiledObjectLayer(3, TILED_OBJECTS);
	json::Value objects = json::Value::array();
	// A start past 255 in either direction lies off the 256 x 256 grid, where bonusFromTiled
	// refuses a start point. Both coordinates then become map properties, and the point is left
	// out because import rejects a map that gives the start twice.
	bool wideStart = map.startColumn > 0xFF || map.startRow > 0xFF;
	if (!wideStart) objects.push(tiledPointObject(1, "start", map.startColumn, map.startRow));
	objectLayer.set("objects", objects);
	layers.push(objectLayer);
	tiled.set("layers", layers);
	// The next free ids after layers 1 to 3 and object 1; adding a layer or object here means
	// raising them.
	tiled.set("nextlayerid", 4);
	tiled.set("nextobjectid", 2);

	json::Value properties = json::Value::array();
	properties.push(tiledProperty("format", std::string("bonusmap")));
	properties.push(tiledProperty("tile set", map.tileSet));
	properties.push(tiledProperty("music", map.music));
	properties.push(tiledProperty("time limit", (long)map.timeLimit));
	properties.push(tiledProperty("gems needed", (long)map.items));
	if (wideStart) {
		properties.push(tiledProperty("start column", (long)map.startColumn));
		properties.push(tiledProperty("start row", (long)map.startRow));
	}
	for (int i = 0; i < BONUS_ANIMS; i++) {
		if (!allZero((const unsigned char*)&map.anims[i], sizeof(LevelFileAnim))) {
			properties.push(tiledProperty("animation " + std::to_string(i), animText(map.anims[i])));
		}
	}
	if (!headIsNames(map)) properties.push(tiledProperty("unread head", hex(map.head, BONUS_MAP_HEAD_BYTES)));
	if (!allZero(map.gap, BONUS_MAP_GAP_BYTES)) properties.push(tiledProperty("unread gap", hex(map.gap, BONUS_MAP_GAP_BYTES)));
	// Unlike the fixed-size gaps, this block has a length of its own, so it is written whenever it
	// is not empty, even if its bytes are all zero.
	if (!map.block2.empty()) properties.push(tiledProperty("unread block 2", hex(map.block2.data(), map.block2.size())));
	if (!allZero(map.tailGap, BONUS_MAP_TAIL_GAP)) {
		properties.push(tiledProperty("unread tail gap", hex(map.tailGap, BONUS_MAP_TAIL_GAP)));
	}
	tiled.set("properties", properties);
	writeJson(joinPath(outDir, TILED_LEVEL_MAP), tiled);
}

void bonusFromTiled(const TiledMap& map, BonusMapFile& bonus) {
	const std::string& where = map.where;
	if (map.width != BONUS_GRID_SIZE || map.height != BONUS_GRID_SIZE) {
		fail("%s: the map is %d x %d cells, a bonus map is %d x %d", where.c_str(), map.width, map.height, BONUS_GRID_SIZE,
			BONUS_GRID_SIZE);
	}
	if (map.tileWidth != BONUS_TILE_SIZE || map.tileHeight != BONUS_TILE_SIZE) {
		fail("%s: tiles are %d x %d pixels, a bonus map's are 32 x 32", where.c_str(), map.tileWidth, map.tileHeight);
	}
	const TiledTileset *tiles = NULL, *events = NULL;
	for (const TiledTileset& tileset : map.tilesets) {
		// slot points at the local pointer this tileset belongs to, so one test below covers
		// duplicates for both names, and comparing slot with &tiles or &events tells which tileset
		// is being read. The pointers lead into map.tilesets and last only as long as map does.
		const TiledTileset** slot = tileset.name == TILED_TILES ? &tiles : tileset.name == TILED_EVENTS ? &events
																										: NULL;
		if (!slot) {
			fail("%s: unknown tileset \"%s\" (a bonus map uses \"tiles\" and \"events\")", tileset.where.c_str(), tileset.name.c_str());
		}
		if (*slot) fail("%s: a second tileset named \"%s\"", tileset.where.c_str(), tileset.name.c_str());
		*slot = &tileset;
		if (tileset.tileWidth != BONUS_TILE_SIZE || tileset.tileHeight != BONUS_TILE_SIZE) {
			fail("%s: tileset \"%s\" has tiles of %d x %d pixels, not 32 x 32", tileset.where.c_str(), tileset.name.c_str(),
				tileset.tileWidth, tileset.tileHeight);
		}
		TiledPropertyReader tilesetProperties(tileset.properties, tileset.where + ": tileset");
		if (slot == &tiles) tilesetProperties.boolean(TILED_STAND_IN, false);
		tilesetProperties.refuseUnknown();
		for (const TiledTile& tile : tileset.tiles) {
			TiledPropertyReader reader(tile.properties, tileset.where + ": tile " + std::to_string(tile.id));
			// The meaning is written for people; build does not read it.
			if (slot == &events) reader.string("meaning", 4096, "");
			// Properties have to be read before this call, which rejects the ones nobody asked
			// for. That is why "meaning" is read above although its value is dropped.
			reader.refuseUnknown();
		}
	}
	// Only "tiles" is required; a map without an "events" tileset passes, and events then stays
	// null.
	if (!tiles) fail("%s: no tileset named \"tiles\" (use the tiles.tsj of an exported bonus map)", where.c_str());
	if (tiles->tileCount != BONUS_TILES) {
		fail("%s: tileset \"tiles\" has %d tiles, a bonus tile set %d", tiles->where.c_str(), tiles->tileCount, BONUS_TILES);
	}
	if (events && events->tileCount != BONUS_EVENT_TILES) {
		fail("%s: tileset \"events\" has %d tiles, not %d (one per event number)", events->where.c_str(), events->tileCount,
			BONUS_EVENT_TILES);
	}

	TiledPropertyReader properties(map.properties, where + ": map");
	std::string format = properties.string("format", 32, "bonusmap");
	if (format != "bonusmap") properties.error("format", "this map is a \"" + format + "\", not a bonus map");
	// The limit is the distance between two field offsets in the bonus map file, less one byte.
	// Path separators are refused so that the name cannot lead to another directory.
	bonus.tileSet = properties.string("tile set", BONUS_MAP_MUSIC_AT - BONUS_MAP_TILESET_AT - 1, "BONUSBLK");
	if (bonus.tileSet.empty() || bonus.tileSet.find_first_of("/\\") != std::string::npos) {
		properties.error("tile set", "must be a plain file name without its extension");
	}
	bonus.music = properties.string("music", BONUS_MAP_ANIMS_AT - BONUS_MAP_MUSIC_AT - 1, "");
	bonus.timeLimit = properties.integer("time limit", 0, 0xFFFF, BONUS_DEFAULT_TIME);
	// Remembered separately because an explicit 0 must stay 0, while a missing property means
	// counting the gems at the end.
	bool gemsGiven = properties.has("gems needed");
	bonus.items = properties.integer("gems needed", 0, 0xFFFF, 0);
	for (int i = 0; i < BONUS_ANIMS; i++) parseAnim(properties, "animation " + std::to_string(i), bonus.anims[i]);
	unhexInto(properties, "unread head", bonus.head, BONUS_MAP_HEAD_BYTES);
	unhexInto(properties, "unread gap", bonus.gap, BONUS_MAP_GAP_BYTES);
	bonus.block2 = unhex(properties, "unread block 2", 0, 0xFFFF);
	unhexInto(properties, "unread tail gap", bonus.tailGap, BONUS_MAP_TAIL_GAP);
	bool startGiven = properties.has("start column");
	long startColumn = properties.integer("start column", 0, 0xFFFF, BONUS_GRID_SIZE / 2);
	long startRow = properties.integer("start row", 0, 0xFFFF, BONUS_GRID_SIZE / 2);
	// The kept encoding is the build's business, not the map's.
	properties.string(STORED_BLOCKS_KEY, 4096, "");
	properties.refuseUnknown();

	bool seenTiles = false, seenEvents = false, seenObjects = false, startSet = false;
	for (const TiledLayer& layer : map.layers) {
		std::string at = where + ": layer \"" + layer.name + "\"";
		bool* seen = layer.name == TILED_TILES ? &seenTiles : layer.name == TILED_EVENTS ? &seenEvents
			: layer.name == TILED_OBJECTS                                                ? &seenObjects
																						 : NULL;
		if (!seen) fail("%s: unknown layer (a bonus map has the layers \"tiles\", \"events\" and \"objects\")", at.c_str());
		if (*seen) fail("%s: a second layer of this name", at.c_str());
		*seen = true;
		TiledPropertyReader(layer.properties, at).refuseUnknown();
		if (layer.name == TILED_OBJECTS) {
			if (layer.kind != TiledLayer::OBJECTS) fail("%s: must be an object layer", at.c_str());
			for (const TiledObject& object : layer.objects) {
				std::string item = at + ": object \"" + object.name + "\"";
				if (object.name != "start") fail("%s: unknown object (a bonus map has \"start\")", item.c_str());
				if (startSet) fail("%s: a second start", item.c_str());
				if (startGiven) fail("%s: the map properties give the start already", item.c_str());
				startSet = true;
				TiledPropertyReader(object.properties, item).refuseUnknown();
				// Pixels become cells by dropping the fraction: x = 4100 gives 128.125 and so
				// column 128. The range is tested before the cast, since -0.5 would otherwise
				// truncate to column 0.
				double column = object.x / BONUS_TILE_SIZE, row = object.y / BONUS_TILE_SIZE;
				if (column < 0 || row < 0 || column >= BONUS_GRID_SIZE || row >= BONUS_GRID_SIZE) {
					fail("%s: lies outside the map", item.c_str());
				}
				startColumn = (long)column;
				startRow = (long)row;
			}
			continue;
		}
		bool isTiles = layer.name == TILED_TILES;
		// Cells are stored row by row at row * BONUS_GRID_SIZE + column. The tile counts checked
		// above, 60 and 256, keep the numbers of both tilesets within one byte.
		forEachTile(map, layer, isTiles ? tiles : events, BONUS_GRID_SIZE, BONUS_GRID_SIZE, false,
			[&](int column, int row, int id, uint32_t) {
				(isTiles ? bonus.tiles : bonus.events)[row * BONUS_GRID_SIZE + column] = (unsigned char)id;
			});
	}
	bonus.startColumn = startColumn;
	bonus.startRow = startRow;
	// Has to follow the layer loop, because it counts event 2 in the finished grid: 40 gems give
	// items = 40.
	if (!gemsGiven) {
		int gems = 0;
		for (int i = 0; i < BONUS_CELLS; i++) gems += bonus.events[i] == 2;
		bonus.items = gems;
	}
}

const char* const BONUS_TILED_HELP =
	"Tiled map (level.tmj), written beside info.json; build it back with\n"
	"  quillbox-data build level.tmj BONUSMAP.nnn   (or a .tmx saved by Tiled)\n"
	"The map: 256 x 256 cells of 32 x 32 pixels, orthogonal, not infinite;\n"
	"  row y of the map is row y of the maze.\n"
	"Tilesets: tiles.tsj \"tiles\": tiles.png, the 60 floor tiles of the tile\n"
	"  set (32 wide, tile t at rows 32t..32t+31; numbered boxes where the tile\n"
	"  set is not beside the map, in a tileset with the bool property\n"
	"  \"stand-in\": build never writes a tile set from it); events.tsj \"events\": events.png, 256\n"
	"  tiles, tile e = event e, drawn with its sprite of BONUS.000 (1 extra\n"
	"  time, 2 gem, 3 obstacle, 4 end marker: their string property\n"
	"  \"meaning\" says so; build does not read it), numbered boxes for the\n"
	"  events that do nothing.\n"
	"Layers: \"tiles\" (each cell's floor tile; empty = 0; a stored tile past 59\n"
	"  is shown as 59, as the game does, and builds as 59), \"events\" (empty =\n"
	"  0), \"objects\" (point \"start\": the start cell; default 128, 128).\n"
	"Map properties (default when missing): format (\"bonusmap\"); tile set\n"
	"  (string, base name of the tile set file <name>.000, at most 30 bytes;\n"
	"  \"BONUSBLK\"); music (string, at most 12 bytes; \"\"); time limit (int,\n"
	"  seconds; 120); gems needed (int; the number of gems on the map);\n"
	"  animation N (N 0..31, as for levels: the first seven are the player's;\n"
	"  empty); start column, start row (int, only for starts beyond one byte);\n"
	"  \"unread head\", \"unread gap\", \"unread block 2\", \"unread tail gap\"\n"
	"  (hex bytes the game skips; zeros).\n"
	"The tile set: when tiles.png differs from <tile set>.000 beside the\n"
	"  output (or there is none), build writes that file too, with the\n"
	"  picture's palette (and the sky of the old one, if any).\n";
