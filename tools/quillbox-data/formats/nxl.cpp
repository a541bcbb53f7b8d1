// Second-format level files (*.nxl), read and written with the engine's
// readNvxLevelFile/writeNvxLevelFile. Each layer is also exported as a
// picture drawn with the level's tile set, when that lies beside the file.

#include "../format.h"
#include "../output.h"
#include "../png.h"
#include "../tiled.h"
#include "../tiledlevel.h"
#include "../tilednxl.h"
#include "../tiledparts.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/storedblocks.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtilesetfile.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

#include <iostream>
#include <memory>

namespace {

// Pictures larger than this (in tiles) are not drawn.
const size_t MAX_PICTURE_TILES = 1 << 16;

// Fails with the reader's reason or returns a level, so callers needn't test for NULL.
std::unique_ptr<NvxLevelFile> readLevel(const Input& input) {
	ByteReader file = input.open();
	std::string reason;
	std::optional<NvxLevelFile> level = readNvxLevelFile(file, reason);
	if (!level) fail("%s: damaged level (%s)", input.path.c_str(), reason.c_str());
	return std::unique_ptr<NvxLevelFile>(new NvxLevelFile(std::move(*level)));
}

// The tile set the level names, looked up beside it; NULL when it is missing
// or damaged.
std::unique_ptr<NvxTileSetFile> readTileSet(const SearchPath& searchPath, const NvxLevelFile& level) {
	std::string name = level.tileSetName();
	// The name comes from the level's data, so one that isn't a plain file name is turned down
	// before it is used for a lookup.
	if (name.empty() || !isPlainFileName(name.c_str())) return NULL;
	std::optional<ByteReader> file = openFile(searchPath, name.c_str());
	std::string reason;
	// The reader runs just when the file was found. Its reason is dropped, since export can do
	// without the tile set and merely leaves out the pictures.
	std::optional<NvxTileSetFile> tiles = file ? readNvxTileSet(*file, reason) : std::nullopt;
	if (!tiles) return NULL;
	return std::unique_ptr<NvxTileSetFile>(new NvxTileSetFile(std::move(*tiles)));
}

// A layer as the game shows it: every cell's tile (mirrored where flipped).
Image layerPicture(const NvxLayerFile& layer, const NvxTileSetFile& tiles) {
	// A tile is 32 pixels a side, so a 10 x 5 layer gives 320 x 160. The caller limits the number
	// of tiles first.
	Image image(32 * layer.width, 32 * layer.height, 0);
	image.setPalette(tiles.palette);
	image.transparent = 0;
	int count = tiles.tiles();
	bool large = tiles.isLarge();
	for (int y = 0; y < layer.height; y++) {
		for (int x = 0; x < layer.width; x++) {
			unsigned short value = layer.tile(x, y);
			// The size of the set decides how a value splits. 0x405 in a small set is tile 5 with
			// the flip bit 0x400; in a large set it is tile 1029, not flipped, because the flip
			// bit there is 0x1000.
			int tile = large ? value & 0xFFF : value & 0x3FF;
			bool flipped = (value & (large ? 0x1000 : 0x400)) != 0;
			// Tile 0 is left blank, and so is a number past the end of the set, which would
			// otherwise read beyond images.
			if (!tile || tile >= count) continue;
			for (int row = 0; row < 32; row++) {
				const unsigned char* source = &tiles.images[(size_t)tile * NVX_TILE_BYTES + row * 32];
				unsigned char* out = &image.pixels[(size_t)(32 * y + row) * image.width + 32 * x];
				// A flipped tile is read from right to left: column 0 takes source byte 31.
				for (int column = 0; column < 32; column++) out[column] = source[flipped ? 31 - column : column];
			}
		}
	}
	return image;
}

// Offers two ways back to a level: build from info.json, and buildTiled from a Tiled map, which
// may also rewrite the tile set beside the output.
class NxlHandler : public FormatHandler {
	public:
		const char* name() const override { return "nxl"; }
		const char* title() const override { return "second-format level"; }
		const char* fileNames() const override { return "*.nxl"; }
		bool matches(const std::string& lowerName) const override { return globMatch("*.nxl", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<NvxLevelFile> level = readLevel(input);
			out << "Second-format level \"" << level->title() << "\"\n";
			out << "Tile set: " << level->tileSetName() << ", next level: " << level->nextLevel() << ", music: " << level->musicFile()
				<< "\n";
			for (int i = 0; i < NVX_LAYERS; i++) {
				const NvxLayerFile& layer = level->layers[i];
				out << "  layer " << i << (i == NVX_MAIN_LAYER ? " (main)" : "") << ": ";
				if (!layer.present) {
					out << "empty\n";
					continue;
				}
				out << layer.width << " x " << layer.height << " tiles, pitch " << layer.pitch;
				// The two flags are separate bits, so a layer can show both.
				if (layer.flags & NVX_TILE_X) out << ", repeats across";
				if (layer.flags & NVX_TILE_Y) out << ", repeats down";
				out << "\n";
			}
			int modifiers = 0, things = 0;
			for (int y = 0; y < level->mainHeight(); y++) {
				for (int x = 0; x < level->mainWidth(); x++) {
					int type = level->eventType(x, y);
					// Type 0 means the cell has no event, and it counts as neither kind.
					if (!type) continue;
					if (isNVXModifierType((unsigned char)type)) modifiers++;
					else things++;
				}
			}
			out << "Main layer cells: " << modifiers << " with a modifier, " << things << " with a thing\n";
		}

		// The level is required but the tile set isn't: when tiles is NULL the layer pictures are
		// left out and everything else is still written.
		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<NvxLevelFile> level = readLevel(input);
			std::unique_ptr<NvxTileSetFile> tiles = readTileSet(input.searchPath, *level);
			json::Value manifest = newManifest();
			manifest.set("title", level->title());
			manifest.set("tileSet", level->tileSetName());
			manifest.set("nextLevel", level->nextLevel());
			manifest.set("music", level->musicFile());
			json::Value layers = json::Value::array();
			for (int i = 0; i < NVX_LAYERS; i++) {
				const NvxLayerFile& layer = level->layers[i];
				json::Value item = json::Value::object();
				// Absent layers are listed too, with their flags and sizes, so that the array
				// keeps one entry per layer and those numbers survive a rebuild.
				item.set("present", layer.present);
				item.set("flags", (long)layer.flags);
				item.set("width", layer.width);
				item.set("height", layer.height);
				item.set("pitch", layer.pitch);
				if (layer.present) {
					json::Value values = json::Value::array();
					for (unsigned short value : layer.tiles) values.push((int)value);
					item.set("tiles", values);
					// The limit of 65536 tiles is a square of 256 x 256, already 8192 x 8192
					// pixels or 64 MiB at a byte each. Larger layers keep their values in
					// info.json and just lack a picture.
					if (tiles && layer.tiles.size() <= MAX_PICTURE_TILES) {
						char name[32];
						snprintf(name, sizeof(name), "layer-%d.png", i);
						writePng(joinPath(outDir, name), layerPicture(layer, *tiles));
						item.set("picture", name);
					}
				}
				layers.push(item);
			}
			manifest.set("layers", layers);
			manifest.set("events", json::Value::bytes(level->events));
			manifest.set("head", json::Value::bytes(level->head));
			manifest.set("info", json::Value::bytes(level->info));
			writeJson(joinPath(outDir, "info.json"), manifest);
			exportNxlTiled(*level, tiles.get(), outDir);
		}

		// Converts the map, settles which tile set it goes with, checks the tile numbers and
		// encodes the level in memory. Both files are saved at the very end, so a map that fails a
		// check leaves the level and the tile set on disk as they were.
		void buildTiled(const TiledMap& map, const std::string& outFile, StoredBlocks* reused) const override {
			std::unique_ptr<NvxLevelFile> level(new NvxLevelFile);
			bool large = false;
			nxlFromTiled(map, *level, large);
			// The tile set the level names, beside the output: rewritten when
			// the map's tile picture differs from it (keeping the masks of the
			// tiles it had); its form and tile count must suit the tile values.
			std::string name = level->tileSetName();
			// The name becomes part of a path that may be written to, so it must not lead out of
			// the output's directory.
			if (!isPlainFileName(name.c_str())) fail("%s: map property \"tile set\": not a plain file name", map.where.c_str());
			std::string path = joinPath(directoryOf(outFile), name);
			std::unique_ptr<NvxTileSetFile> tiles(new NvxTileSetFile);
			std::string reason;
			bool found = false;
			// A tile set written again keeps the encoding of what it had.
			StoredBlocks oldBlocks;
			try {
				ByteReader reader(readFileBytes(path), path);
				// Has to be set before readNvxTileSet runs, since the blocks are recorded during
				// the reading.
				reader.recordBlocks(&oldBlocks);
				std::optional<NvxTileSetFile> old = readNvxTileSet(reader, reason);
				// A damaged tile set counts the same as a missing one: found stays false in both
				// cases.
				found = old.has_value();
				if (old) *tiles = std::move(*old);
			} catch (const ToolError&) {
			}
			// A small and a large set split tile values differently, so values made for one would
			// name other tiles in the other.
			if (found && tiles->isLarge() != large) {
				fail("%s: map property \"tile slots\": %s has %d slots", map.where.c_str(), name.c_str(), tiles->slots());
			}
			const TiledTileset& tileset = *tiledTilesOf(map);
			ByteWriter tilesOut(&oldBlocks);
			bool changed = false;
			// When isStandIn holds, the map's picture is not compared or written, and the tile set
			// on disk, if found, is used as it is.
			if (!isStandIn(tileset)) {
				Image picture;
				// Yields the pixels tile by tile for comparison with images, and fills picture,
				// whose palette is needed below.
				std::vector<unsigned char> pixels = tilesetPixels(tileset, NVX_TILE_SIZE, picture);
				bool samePalette = true;
				for (int i = 0; i < 256; i++) {
					const SDL_Color &a = picture.palette[i], &b = tiles->palette[i];
					// Just red, green and blue count; a difference in the fourth member alone
					// doesn't cause a rewrite.
					if (a.r != b.r || a.g != b.g || a.b != b.b) samePalette = false;
				}
				// Comparing the vectors covers their length too, so an added or removed tile is a
				// change even when the others match.
				changed = !found || pixels != tiles->images || !samePalette;
				if (changed) {
					// A new set takes its size from the map. One that was found already agrees
					// with it, by the check above.
					if (!found) tiles->setLarge(large);
					memcpy(tiles->palette, picture.palette, sizeof(tiles->palette));
					tiles->images = pixels;
					// Tiles the set did not have are not solid.
					tiles->masks.resize((size_t)tileset.tileCount * NVX_MASK_BYTES, 0);
					// Masks go by tile position. Growing from 100 to 120 tiles keeps the first 100
					// and adds 20 zeroed ones; shrinking cuts the tail. A tile moved within the
					// picture doesn't take its mask along.
					tiles->flippedMasks.resize((size_t)tileset.tileCount * NVX_MASK_BYTES, 0);
					std::string error;
					if (!writeNvxTileSet(*tiles, tilesOut, error)) fail("%s: %s", path.c_str(), error.c_str());
					// From here tiles describes the set about to be written, so the check below
					// runs against the new tile count.
					found = true;
				}
			}
			if (found) {
				for (int i = 0; i < NVX_LAYERS; i++) {
					const NvxLayerFile& layer = level->layers[i];
					if (!layer.present) continue;
					for (int y = 0; y < layer.height; y++) {
						for (int x = 0; x < layer.width; x++) {
							// The flip bit is masked off first. Numbers count from 0, so with 200
							// tiles 199 is the last that passes.
							int tile = layer.tile(x, y) & (large ? 0xFFF : 0x3FF);
							if (tile >= tiles->tiles()) {
								fail("%s: layer \"layer %d\", cell (%d, %d): tile %d, but %s has %d tiles", map.where.c_str(), i, x, y,
									tile, name.c_str(), tiles->tiles());
							}
						}
					}
				}
			} else {
				// A warning and not a failure: the level is still written, but its tile numbers go
				// unchecked.
				std::cerr << "quillbox-data: " << path << " is not there (or damaged); the level needs it to play\n";
			}
			ByteWriter writer(reused);
			std::string error;
			if (!writeNvxLevelFile(*level, writer, error)) fail("%s: %s", map.where.c_str(), error.c_str());
			// Reads the encoded level back with the game's own reader, so that a level it would
			// refuse isn't saved. The reader gets a copy of the bytes, which leaves writer intact
			// for saveFile.
			ByteReader check(std::vector<unsigned char>(writer.bytes), outFile);
			if (!readNvxLevelFile(check, reason)) fail("%s: the level would not load (%s)", map.where.c_str(), reason.c_str());
			if (changed) {
				saveFile(tilesOut, path);
				std::cerr << "quillbox-data: the tile picture changed; wrote " << path << "\n";
			}
			saveFile(writer, outFile);
		}

		// Builds from info.json alone; the pictures are not read, and no tile set is looked up, so
		// tile numbers aren't checked against one.
		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			std::unique_ptr<NvxLevelFile> level(new NvxLevelFile);
			// head and info go in first, because the stored information stream holds names as
			// well. The setters after it overwrite those, so an edited title or file name wins
			// over the old bytes.
			if (fields.has("head")) level->head = fields.bytes("head", NVX_TABLE_AT, NVX_TABLE_AT);
			if (fields.has("info")) level->info = fields.bytes("info", NVX_INFO_SIZE, NVX_STREAM_MAX);
			if (!level->setTitle(fields.string("title", NVX_TITLE_SIZE, ""))) fields.error("title", "at most 32 bytes");
			// One byte less than the field, so 63 of 64; the title may fill all its 32. The
			// setter's result is tested as well.
			if (!level->setTileSetName(fields.string("tileSet", NVX_NAME_SIZE - 1))) fields.error("tileSet", "at most 63 bytes");
			if (!level->setNextLevel(fields.string("nextLevel", NVX_NAME_SIZE - 1, ""))) fields.error("nextLevel", "at most 63 bytes");
			if (!level->setMusicFile(fields.string("music", NVX_NAME_SIZE - 1, ""))) fields.error("music", "at most 63 bytes");
			std::vector<Fields> layers = fields.objects("layers", NVX_LAYERS, NVX_LAYERS);
			for (int i = 0; i < NVX_LAYERS; i++) {
				const Fields& item = layers[i];
				NvxLayerFile& layer = level->layers[i];
				layer.present = item.boolean("present", false);
				layer.flags = (unsigned int)item.integer("flags", 0, 0xFFFFFFFFL, 0);
				// Serves as both minimum and default: a present layer needs at least one cell each
				// way, while an absent one may have size 0.
				long low = layer.present ? 1 : 0;
				layer.width = (int)item.integer("width", low, NVX_LAYER_MAX_SIDE, low);
				layer.height = (int)item.integer("height", low, NVX_LAYER_MAX_SIDE, low);
				// Read after width, which is its default.
				layer.pitch = (int)item.integer("pitch", 0, NVX_LAYER_MAX_SIDE, layer.width);
				if (!layer.present) continue;
				// Widened before multiplying, so the product can't overflow an int before it is
				// compared with the limit.
				size_t cells = (size_t)layer.width * layer.height;
				if (cells > NVX_MAX_CELLS) item.error("width", "too many cells");
				// Minimum and maximum are the same, so the list must hold exactly one value per
				// cell.
				std::vector<long> values = item.integers("tiles", 0, 0xFFFF, cells, cells);
				layer.tiles.assign(values.begin(), values.end());
			}
			// Needs the main layer's size, so it comes after the layers. 100 x 50 cells make 20000
			// bytes, and a resized main layer needs its events resized with it.
			size_t eventBytes = (size_t)level->mainWidth() * level->mainHeight() * 4;
			level->events = fields.bytes("events", eventBytes, eventBytes);
			ByteWriter writer(reused);
			std::string error;
			if (!writeNvxLevelFile(*level, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			// Static, so the string is put together once and the pointer from c_str stays valid
			// after the return.
			static const std::string text = std::string(
												"layer-N.png: layer N drawn with the level's tile set (when it lies beside\n"
												"  the file), 32 pixels a tile, for viewing; build reads the tile values\n"
												"info.json:\n"
												"  title, tileSet, nextLevel, music: the level's names\n"
												"  layers: 8 entries, each present, flags (1 repeats across, 2 down, 4 and\n"
												"    8 kept), width, height, pitch (stored row length) and, when present,\n"
												"    tiles: width x height 16-bit values row by row (tile number and\n"
												"    flip bit as the tile set's size has them)\n"
												"  events: 4 bytes per main-layer (layer 3) cell: type, then the\n"
												"    properties in the top 20 bits of the little-endian word\n"
												"  head, info: the bytes before the streams and the information stream\n"
												"    as stored (names and layer table are taken from the fields above)\n"
												"\n") +
				NXL_TILED_HELP;
			return text.c_str();
		}
};

NxlHandler handler;

}
