// BONUSMAP.nnn: a bonus stage map, read and written with the engine's
// readBonusMap/writeBonusMap.

#include "../format.h"
#include "../output.h"
#include "../png.h"
#include "../tiled.h"
#include "../tiledbonus.h"
#include "../tiledparts.h"
#include "animtable.h"

#include "bonus/bonusmapfile.h"
#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "io/file.h"
#include "io/storedblocks.h"
#include "util.h"

#include <string.h>
#include <sys/stat.h>

#include <iostream>
#include <memory>

namespace {

// Converts a bonus stage map to two grid pictures with info.json and to a Tiled map, and builds it
// back from either. Export decodes through readMap, which reports how far the reader got when the
// data is damaged, and adds the Tiled version with the companion tile set and sprites it finds by
// name. Both build paths fill a BonusMapFile and encode it with writeBonusMap before anything is
// saved. The Tiled path may also rewrite the tile set file beside the output, because a Tiled map
// brings its own picture of the tiles.
std::unique_ptr<BonusMapFile> readMap(const Input& input) {
	ByteReader file = input.open();
	std::unique_ptr<BonusMapFile> map = readBonusMap(file);
	if (!map) {
		fail("%s: damaged bonus map (it ends inside its data, at %d of %d bytes)", input.path.c_str(), file.tell(),
			file.getSize());
	}
	return map;
}

// A 256 x 256 picture of one byte per cell, in grey.
Image gridImage(const unsigned char* cells) {
	Image image(BONUS_GRID_SIZE, BONUS_GRID_SIZE);
	SDL_Color grey[256];
	// Colour i is the grey (i, i, i), so a cell holding 59 shows as (59, 59, 59) and can be read
	// off by index or by colour.
	for (int i = 0; i < 256; i++) grey[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	image.setPalette(grey);
	memcpy(image.pixels.data(), cells, BONUS_CELLS);
	return image;
}

// Only the ASCII letters A to Z change; other bytes stay as they are, whatever the locale.
std::string lowerCase(std::string text) {
	for (char& c : text) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	return text;
}

// The map's tile set <name>.000 from the map's directory, or NULL.
std::unique_ptr<BonusTileSetFile> readTiles(const SearchPath& searchPath, const BonusMapFile& map) {
	// The name is data from the map, so it is looked up only if it is a plain file name. Otherwise
	// the caller gets NULL and goes on without a tile set.
	if (!isPlainFileName(map.tileSet.c_str())) return NULL;
	// createFileName hands over a new[] array, which has to live until openFile is done and is
	// then freed here.
	char* name = createFileName(map.tileSet.c_str(), 0);
	std::optional<ByteReader> file = openFile(searchPath, name);
	delete[] name;
	if (!file) return NULL;
	return readBonusTileSet(*file);
}

class BonusMapHandler : public FormatHandler {
	public:
		const char* name() const override { return "bonusmap"; }
		const char* title() const override { return "bonus stage map"; }
		const char* fileNames() const override { return "BONUSMAP.###"; }
		bool matches(const std::string& lowerName) const override { return globMatch("bonusmap.###", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<BonusMapFile> map = readMap(input);
			// Events 1 to 4 index this array directly, which is why it has five entries and entry
			// 0 stays unused.
			int counts[5] = {0, 0, 0, 0, 0};
			int highTiles = 0;
			for (int i = 0; i < BONUS_CELLS; i++) {
				if (map->events[i] >= 1 && map->events[i] <= 4) counts[map->events[i]]++;
				if (map->tiles[i] >= BONUS_TILES) highTiles++;
			}
			out << "Bonus map: tile set " << map->tileSet << ".000, music " << map->music << "\n";
			out << "Time limit " << map->timeLimit << " s, " << map->items << " gems needed, start cell ("
				<< (map->startColumn & 255) << ", " << (map->startRow & 255) << ")\n";
			out << "256 x 256 cells: " << counts[2] << " gems, " << counts[1] << " extra-time items, " << counts[3]
				<< " obstacles, " << counts[4] << " end markers\n";
			if (highTiles) out << highTiles << " cells name tiles past 59 (shown as tile 59)\n";
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<BonusMapFile> map = readMap(input);
			json::Value manifest = newManifest();
			// Cell bytes go out unchanged, including tile numbers past 59 and events above 4, so
			// build can copy them straight back.
			writePng(joinPath(outDir, "grid-tiles.png"), gridImage(map->tiles));
			writePng(joinPath(outDir, "grid-events.png"), gridImage(map->events));
			manifest.set("gridTiles", "grid-tiles.png");
			manifest.set("gridEvents", "grid-events.png");
			manifest.set("tileSet", map->tileSet);
			manifest.set("music", map->music);
			manifest.set("timeLimit", map->timeLimit);
			manifest.set("items", map->items);
			manifest.set("startColumn", map->startColumn);
			manifest.set("startRow", map->startRow);
			manifest.set("anims", animTableJson(map->anims, BONUS_ANIMS));
			json::Value unread = json::Value::object();
			unread.set("head", json::Value::bytes(map->head, BONUS_MAP_HEAD_BYTES));
			unread.set("gap", json::Value::bytes(map->gap, BONUS_MAP_GAP_BYTES));
			unread.set("block2", json::Value::bytes(map->block2));
			unread.set("tailGap", json::Value::bytes(map->tailGap, BONUS_MAP_TAIL_GAP));
			manifest.set("unread", unread);
			writeJson(joinPath(outDir, "info.json"), manifest);

			// The companion files are optional. A missing one becomes a null pointer for
			// exportBonusTiled, and the manifest is already written by then.
			std::unique_ptr<BonusTileSetFile> tiles = readTiles(input.searchPath, *map);
			std::optional<ByteReader> spriteFile = openFile(input.searchPath, "BONUS.000");
			std::optional<std::vector<BonusSpriteRecord>> sprites =
				spriteFile ? readBonusSprites(*spriteFile) : std::nullopt;
			// Both pointers are only lent for this call; tiles and sprites stay owned here.
			exportBonusTiled(*map, tiles.get(), sprites ? &*sprites : NULL, outDir);
		}

		// Decides first and writes last: the map is converted, the tile set compared, and both are
		// encoded before the first saveFile. A failure up to that point leaves the files on disk
		// as they were.
		void buildTiled(const TiledMap& tiled, const std::string& outFile, StoredBlocks* reused) const override {
			std::unique_ptr<BonusMapFile> map(new BonusMapFile);
			bonusFromTiled(tiled, *map);

			// The tile set beside the output, unless the map's tile picture
			// differs from it.
			const TiledTileset& tileset = *tiledBonusTilesOf(tiled);
			char* generated = createFileName(map->tileSet.c_str(), 0);
			std::string name = generated;
			delete[] generated;
			std::string dir = directoryOf(outFile);
			// The lower-case path is the one written when neither spelling exists yet.
			std::string path = joinPath(dir, lowerCase(name));
			std::unique_ptr<BonusTileSetFile> tiles(new BonusTileSetFile);
			bool oldRead = false;
			// A tile set written again keeps the encoding of what it had.
			StoredBlocks oldBlocks;
			// The name is tried as generated, then in lower case. The first regular file found
			// becomes the path to rewrite, so no second file differing only in case appears beside
			// it.
			for (const std::string& candidate : {joinPath(dir, name), path}) {
				struct stat info;
				if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
					path = candidate;
					ByteReader reader(readFileBytes(candidate), candidate);
					// Recording has to be switched on before the read, or oldBlocks would stay
					// empty and tilesOut would have no encodings to reuse.
					reader.recordBlocks(&oldBlocks);
					std::unique_ptr<BonusTileSetFile> old = readBonusTileSet(reader);
					oldRead = old != nullptr;
					// An old set that cannot be decoded leaves oldRead false, which forces a
					// rewrite of that same path if the map has a tile picture to offer.
					if (old) tiles = std::move(old);
					break;
				}
			}
			bool same = true;
			ByteWriter tilesOut(&oldBlocks);
			std::string error;
			// When isStandIn holds there is no picture to compare: same stays true and no tile set
			// is written.
			if (!isStandIn(tileset)) {
				Image picture;
				std::vector<unsigned char> pixels = tilesetPixels(tileset, BONUS_TILE_SIZE, picture);
				// oldRead is tested first because the pixels mean nothing without a successful
				// read. The palette counts too, so one changed colour with equal pixels still
				// causes a rewrite.
				same = oldRead && memcmp(tiles->pixels, pixels.data(), BONUS_TILE_SET_BYTES) == 0 &&
					samePalette(tiles->palette, picture.palette);
				if (!same) {
					// Only palette and pixels are replaced; anything else read from the old set is
					// written back with them.
					memcpy(tiles->palette, picture.palette, sizeof(tiles->palette));
					memcpy(tiles->pixels, pixels.data(), BONUS_TILE_SET_BYTES);
					if (!writeBonusTileSet(*tiles, tilesOut, error)) fail("%s: %s", path.c_str(), error.c_str());
				}
			}
			ByteWriter writer(reused);
			if (!writeBonusMap(*map, writer, error)) fail("%s: %s", tiled.where.c_str(), error.c_str());
			// The encoded map is read back as a last check. The reader gets a copy of the bytes
			// because writer is still needed for saving.
			ByteReader check(std::vector<unsigned char>(writer.bytes), outFile);
			if (!readBonusMap(check)) fail("%s: the bonus map would not load", tiled.where.c_str());
			if (!same) {
				saveFile(tilesOut, path);
				std::cerr << "quillbox-data: the tile picture changed; wrote " << path << "\n";
			}
			saveFile(writer, outFile);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			std::unique_ptr<BonusMapFile> map(new BonusMapFile);
			Image tiles = fields.image("gridTiles");
			Image events = fields.image("gridEvents");
			requireSize(tiles, BONUS_GRID_SIZE, BONUS_GRID_SIZE, fields.where() + ".gridTiles");
			requireSize(events, BONUS_GRID_SIZE, BONUS_GRID_SIZE, fields.where() + ".gridEvents");
			// The pixel indices are the cell values and no colour is consulted, so an edited grid
			// picture has to keep its palette order. All values 0 to 255 are accepted.
			memcpy(map->tiles, tiles.pixels.data(), BONUS_CELLS);
			memcpy(map->events, events.pixels.data(), BONUS_CELLS);
			// Each limit is the distance to the next field less one byte, 30 for the tile set and
			// 12 for the music, so a name cannot run into what follows it.
			map->tileSet = fields.string("tileSet", BONUS_MAP_MUSIC_AT - BONUS_MAP_TILESET_AT - 1);
			map->music = fields.string("music", BONUS_MAP_ANIMS_AT - BONUS_MAP_MUSIC_AT - 1);
			map->timeLimit = fields.integer("timeLimit", 0, 0xFFFF);
			map->items = fields.integer("items", 0, 0xFFFF);
			map->startColumn = fields.integer("startColumn", 0, 0xFFFF);
			map->startRow = fields.integer("startRow", 0, 0xFFFF);
			readAnimTable(fields, map->anims, BONUS_ANIMS);
			if (fields.has("unread")) {
				Fields unread = fields.object("unread");
				// Minimum and maximum are the same here, and for gap and tailGap, so each memcpy
				// finds exactly the bytes it copies. Only block2 may vary in length.
				std::vector<unsigned char> head = unread.bytes("head", BONUS_MAP_HEAD_BYTES, BONUS_MAP_HEAD_BYTES);
				memcpy(map->head, head.data(), BONUS_MAP_HEAD_BYTES);
				std::vector<unsigned char> gap = unread.bytes("gap", BONUS_MAP_GAP_BYTES, BONUS_MAP_GAP_BYTES);
				memcpy(map->gap, gap.data(), BONUS_MAP_GAP_BYTES);
				map->block2 = unread.bytes("block2", 0, 0xFFFF);
				std::vector<unsigned char> tail = unread.bytes("tailGap", BONUS_MAP_TAIL_GAP, BONUS_MAP_TAIL_GAP);
				memcpy(map->tailGap, tail.data(), BONUS_MAP_TAIL_GAP);
			}
			ByteWriter writer(reused);
			std::string error;
			if (!writeBonusMap(*map, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			// The text is joined at run time, so it is kept in a static string: the returned
			// pointer has to stay valid after the call.
			static const std::string text = std::string(
												"grid-tiles.png: 256 x 256, the floor tile of each cell (0-59; larger\n"
												"  numbers are drawn as tile 59), row y of the picture is row y of the maze\n"
												"grid-events.png: 256 x 256, the event of each cell: 1 extra time, 2 gem,\n"
												"  3 obstacle, 4 end marker, 0 and 5-255 nothing\n"
												"info.json: tileSet (base name; the file read is <name>.000, at most 30\n"
												"  bytes), music (at most 12 bytes), timeLimit (seconds), items (gems\n"
												"  needed), startColumn, startRow (low bytes used), anims (32 records:\n"
												"  frames, shootX, shootY, accessory, accessoryX, accessoryY, yOffset,\n"
												"  sprites, x, y of 19 frames; the first seven are the player's),\n"
												"  unread (head: bytes 0-133 with the name slots, gap, block2, tailGap)\n"
												"\n") +
				BONUS_TILED_HELP;
			return text.c_str();
		}
};

BonusMapHandler handler;

}
