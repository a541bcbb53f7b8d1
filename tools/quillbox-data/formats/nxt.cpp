// Second-format tile sets (*.nxt), read and written with the engine's
// readNvxTileSet/writeNvxTileSet.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "nvxlevel/nvxtilesetfile.h"

#include <string.h>

#include <memory>

namespace {

// Parses the whole tile set and stops with the parser's own reason if that does not work out. The
// dereference on the last line relies on fail not returning. The result is moved to the heap, and
// the caller owns it.
std::unique_ptr<NvxTileSetFile> readTiles(const Input& input) {
	ByteReader file = input.open();
	std::string reason;
	std::optional<NvxTileSetFile> tiles = readNvxTileSet(file, reason);
	if (!tiles) fail("%s: damaged tile set (%s)", input.path.c_str(), reason.c_str());
	return std::unique_ptr<NvxTileSetFile>(new NvxTileSetFile(std::move(*tiles)));
}

// A mask as a picture: 1 where solid, 0 elsewhere.
Image maskImage(const NvxTileSetFile& tiles, const std::vector<unsigned char>& masks) {
	int count = tiles.tiles();
	// The tiles are stacked in one column, so tile t starts at row 32t: 3 tiles give a picture 32
	// wide and 96 high, with tile 2 at rows 64 to 95.
	Image image(NVX_TILE_SIZE, NVX_TILE_SIZE * count, 0);
	// The pixels hold index 0 or 1, yet entries 1 to 255 are all white, so another non-zero index
	// painted in later looks solid too, which is how maskBytes will read it.
	for (int i = 0; i < 256; i++) image.palette[i] = {(Uint8)(i ? 255 : 0), (Uint8)(i ? 255 : 0), (Uint8)(i ? 255 : 0), 0};
	for (int t = 0; t < count; t++)
		for (int y = 0; y < 32; y++)
			for (int x = 0; x < 32; x++) image.at(x, 32 * t + y) = tiles.maskBit(masks, t, x, y);
	return image;
}

// The inverse of maskImage. A non-zero index counts as solid, whatever its colour. The picture
// must already be known to be 32 wide and 32 x count high, for no size is checked here.
std::vector<unsigned char> maskBytes(const Image& image, int count) {
	// A mask row takes 4 bytes, with the leftmost pixel in the lowest bit. Pixel x = 10, y = 3 of
	// tile 2 lands in byte 2 * NVX_MASK_BYTES + 12 + 1, as bit 1 << 2. The buffer starts at zero
	// because the loop just sets bits.
	std::vector<unsigned char> masks((size_t)count * NVX_MASK_BYTES, 0);
	for (int t = 0; t < count; t++)
		for (int y = 0; y < 32; y++)
			for (int x = 0; x < 32; x++)
				if (image.at(x, 32 * t + y)) masks[(size_t)t * NVX_MASK_BYTES + y * 4 + x / 8] |= (unsigned char)(1 << (x & 7));
	return masks;
}

// Unpacks a tile set into three pictures of equal size and a manifest, and packs them again. The
// pictures carry pixels, masks and palette; the manifest carries what no picture can show, the
// size flag and the head bytes.
class NxtHandler : public FormatHandler {
	public:
		const char* name() const override { return "nxt"; }
		const char* title() const override { return "second-format tile set"; }
		const char* fileNames() const override { return "*.nxt"; }
		bool matches(const std::string& lowerName) const override { return globMatch("*.nxt", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<NvxTileSetFile> tiles = readTiles(input);
			out << "Second-format tile set: " << tiles->tiles() << " tiles of 32 x 32 (" << tiles->slots()
				<< " slots), colour 0 transparent\n";
			int solid = 0;
			// Counts the set bits of the plain masks; the flipped masks are left out, so a solid
			// pixel is not counted twice.
			for (unsigned char byte : tiles->masks) solid += __builtin_popcount(byte);
			out << "Solid mask pixels: " << solid << "\nPalette of 256 colours\n";
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<NvxTileSetFile> tiles = readTiles(input);
			int count = tiles->tiles();
			Image image(NVX_TILE_SIZE, NVX_TILE_SIZE * count, 0);
			// One block copy is enough because the picture is as wide as a tile, so the rows of a
			// tile lie one after another just as in tiles->images. That vector must not be longer
			// than the 32 x 32 x count pixels of the picture.
			memcpy(image.pixels.data(), tiles->images.data(), tiles->images.size());
			image.setPalette(tiles->palette);
			image.transparent = 0;
			writePng(joinPath(outDir, "tiles.png"), image);
			writePng(joinPath(outDir, "masks.png"), maskImage(*tiles, tiles->masks));
			writePng(joinPath(outDir, "flipped-masks.png"), maskImage(*tiles, tiles->flippedMasks));
			json::Value manifest = newManifest();
			manifest.set("tiles", "tiles.png");
			manifest.set("masks", "masks.png");
			manifest.set("flippedMasks", "flipped-masks.png");
			manifest.set("large", tiles->isLarge());
			manifest.set("head", json::Value::bytes(tiles->head));
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			NvxTileSetFile tiles;
			// The head may be left out, but when given it must have exactly NVX_TABLE_AT bytes, as
			// the equal lower and upper limits demand.
			if (fields.has("head")) tiles.head = fields.bytes("head", NVX_TABLE_AT, NVX_TABLE_AT);
			// Set before the count is compared with slots() below, since a large set has room for
			// 4096 tiles and a small one for 1024.
			tiles.setLarge(fields.boolean("large", false));
			Image image = fields.image("tiles");
			// A height of 96 passes as 3 tiles, while 100 is refused for its remainder. Zero has
			// no remainder, so it needs its own test.
			if (image.width != NVX_TILE_SIZE || image.height % NVX_TILE_SIZE || !image.height)
				fields.error("tiles", "must be 32 pixels wide and a multiple of 32 high");
			int count = image.height / NVX_TILE_SIZE;
			if (count > tiles.slots()) fields.error("tiles", "more tiles than the set has slots");
			// The level palette comes from tiles.png; the palettes of the two mask pictures are
			// not used.
			memcpy(tiles.palette, image.palette, sizeof(tiles.palette));
			tiles.images = image.pixels;
			Image masks = fields.image("masks");
			// Both mask pictures must match tiles.png in size, because maskBytes reads 32 x count
			// rows from them without looking.
			requireSize(masks, NVX_TILE_SIZE, image.height, fields.where() + ".masks");
			Image flipped = fields.image("flippedMasks");
			requireSize(flipped, NVX_TILE_SIZE, image.height, fields.where() + ".flippedMasks");
			tiles.masks = maskBytes(masks, count);
			tiles.flippedMasks = maskBytes(flipped, count);
			ByteWriter writer(reused);
			std::string error;
			// A set the writer refuses ends the build here, before saveFile touches the output
			// file.
			if (!writeNvxTileSet(tiles, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "tiles.png: 32 pixels wide, 32 x count high, tile t at rows 32t..32t+31,\n"
				   "  colour 0 see-through; its palette is the level palette\n"
				   "masks.png, flipped-masks.png: the same size; a non-zero pixel is solid\n"
				   "  (the flipped mask serves the mirrored tile)\n"
				   "info.json: large (4096 tile slots instead of 1024), head (the 230 bytes\n"
				   "  before the streams, kept as they are)\n";
		}
};

// The unnamed namespace keeps this instance local, so other format sources can call theirs handler
// as well.
NxtHandler handler;

}
