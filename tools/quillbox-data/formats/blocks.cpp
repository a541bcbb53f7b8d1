// BLOCKS.xxx: a level tile set, read and written with the engine's
// readTileSet/writeTileSet.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "level/tilesetfile.h"

#include <string.h>

#include <memory>

namespace {

// Converts a level tile set between its stored file and a folder of three pictures plus info.json,
// and carries the bytes the game skips along as numbers. Both info and exportFile start from
// readTiles, which turns a failed decode into a ToolError, so they never see a half-read set. The
// build method goes the other way: it fills a new TileSetFile from the manifest and has
// writeTileSet encode it in memory. The pixel vector is one run of whole tiles, optionally
// followed by the start of one more, and the two parts are handled separately.
std::unique_ptr<TileSetFile> readTiles(const Input& input) {
	ByteReader file = input.open();
	std::optional<TileSetFile> tiles = readTileSet(file);
	if (!tiles) fail("%s: damaged tile set (its palettes or tile pixels end early)", input.path.c_str());
	return std::unique_ptr<TileSetFile>(new TileSetFile(std::move(*tiles)));
}

class BlocksHandler : public FormatHandler {
	public:
		const char* name() const override { return "blocks"; }
		const char* title() const override { return "level tile set"; }
		const char* fileNames() const override { return "BLOCKS.???"; }
		// Each "?" stands for one character: "blocks.000" matches, "blocks.00" does not.
		bool matches(const std::string& lowerName) const override { return globMatch("blocks.???", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<TileSetFile> tiles = readTiles(input);
			out << "Level tile set: " << tiles->tiles() << " tiles of 32 x 32 (at most 240), colour 127 transparent\n";
			// With 32 x 32 = 1024 bytes a tile, 2148 bytes of pixels are two tiles and a rest of
			// 100.
			size_t rest = tiles->pixels.size() % TILE_BYTES;
			if (rest) out << "The tile pixels end " << rest << " bytes into a further tile (not used)\n";
			out << "Palette and sky palette of 256 colours\n";
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<TileSetFile> tiles = readTiles(input);
			json::Value manifest = newManifest();
			int count = tiles->tiles();
			// An empty set still gets a picture one tile high; the count of 0 in the manifest
			// tells build to take no pixels from it.
			Image image(TILE_SIZE, TILE_SIZE * (count ? count : 1), TILE_KEY);
			memcpy(image.pixels.data(), tiles->pixels.data(), (size_t)count * TILE_BYTES);
			image.setPalette(tiles->palette);
			image.transparent = TILE_KEY;
			writePng(joinPath(outDir, "tiles.png"), image);
			writePng(joinPath(outDir, "palette.png"), paletteSwatch(tiles->palette));
			writePng(joinPath(outDir, "sky-palette.png"), paletteSwatch(tiles->skyPalette));
			manifest.set("tiles", "tiles.png");
			manifest.set("palette", "palette.png");
			manifest.set("count", count);
			manifest.set("skyPalette", "sky-palette.png");
			// These bytes fill no whole tile, so they cannot go into the picture and are listed in
			// the manifest instead.
			size_t rest = tiles->pixels.size() - (size_t)count * TILE_BYTES;
			if (rest) manifest.set("partialTile", json::Value::bytes(tiles->pixels.data() + count * TILE_BYTES, rest));
			json::Value unread = json::Value::object();
			unread.set("block", json::Value::bytes(tiles->block3));
			unread.set("bytes", json::Value::bytes(tiles->unread, 4));
			manifest.set("unread", unread);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			std::unique_ptr<TileSetFile> tiles(new TileSetFile);
			Image image = fields.image("tiles", "palette", tiles->palette, TILE_KEY);
			// Without a count, a picture 96 pixels high gives 96 / 32 = 3 tiles. One of height 100
			// also gives 3, and the size check then refuses it because 3 tiles need exactly 96
			// rows.
			int count = fields.integer("count", 0, TILE_SET_MAX_TILES, image.height / TILE_SIZE);
			requireSize(image, TILE_SIZE, TILE_SIZE * (count ? count : 1), fields.where() + ".tiles");
			// Cutting by count matters for the empty set, whose one-tile picture must add nothing.
			tiles->pixels.assign(image.pixels.begin(), image.pixels.begin() + (size_t)count * TILE_BYTES);
			if (fields.has("partialTile")) {
				// One byte less than a tile is the most allowed, since a full tile's worth would
				// count as another tile.
				std::vector<unsigned char> rest = fields.bytes("partialTile", 0, TILE_BYTES - 1);
				if (count == TILE_SET_MAX_TILES && !rest.empty()) fields.error("partialTile", "no room after 240 tiles");
				tiles->pixels.insert(tiles->pixels.end(), rest.begin(), rest.end());
			}
			Image sky = fields.image("skyPalette");
			// Only the swatch's palette is used below; its pixels are not looked at.
			requireSize(sky, 16, 16, fields.where() + ".skyPalette");
			memcpy(tiles->skyPalette, sky.palette, sizeof(tiles->skyPalette));
			if (fields.has("unread")) {
				Fields unread = fields.object("unread");
				tiles->block3 = unread.bytes("block", 0, 0xFFFF);
				std::vector<unsigned char> bytes = unread.bytes("bytes", 4, 4);
				memcpy(tiles->unread, bytes.data(), 4);
			}
			ByteWriter writer(reused);
			std::string error;
			// Saving comes after the encoding has succeeded, so a refused set leaves an existing
			// outFile untouched.
			if (!writeTileSet(*tiles, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "tiles.png: 32 pixels wide, 32 x count high, tile t at rows 32t..32t+31,\n"
				   "  in the tile set's palette (colour 127 is see-through in the game);\n"
				   "  its palette is the level palette\n"
				   "palette.png: 16 x 16 swatch of the level palette (pixel i = colour i);\n"
				   "  when given, build maps tiles.png back onto it by colour, so a picture\n"
				   "  whose palette an image editor re-ordered still builds (a colour not\n"
				   "  in the swatch is refused)\n"
				   "sky-palette.png: 16 x 16 swatch of the sky palette (pixel i = colour i)\n"
				   "info.json: count (tiles, at most 240), partialTile (bytes of a further\n"
				   "  unfinished tile, if the file has one), unread (a block and 4 bytes\n"
				   "  the game skips)\n";
		}
};

BlocksHandler handler;

}
