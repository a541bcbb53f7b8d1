// SPRITES.www with MAINCHAR.000: a level's sprite set, read and written with
// the engine's readSpriteSet/writeSpriteSet. The main character's sprites are
// read from MAINCHAR.000 beside the SPRITES file when it is there.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "level/spritesetfile.h"
#include "level/tilesetfile.h"

#include <string.h>

#include <iostream>
#include <memory>

namespace {

// Converts a level's sprite set, together with the player's sprites from its companion file, to
// PNG pictures plus an info.json and back, and can print a summary. readSet gathers what info and
// exportFile need into one SpriteSetInput: the decoded set, whether the companion was found, and
// the colours to draw in. build works from the manifest alone, rebuilding a SpriteSetFile entry by
// entry and encoding it into two writers, one for each output file. Sprite pictures, offsets and
// flags are matched by position throughout, so the lists must stay equally long.
struct SpriteSetInput {
		// Empty until readSet has succeeded; info and exportFile dereference it right after that
		// call.
		std::unique_ptr<SpriteSetFile> set;
		// Tells that the companion file could be opened, not that any sprite came from it.
		bool withMainchar;
		SDL_Color palette[256];
		// Either "grey" or the name of the tile set file used; it is changed together with the
		// palette so the two agree.
		std::string paletteSource;
};

// Sprites have no palette of their own: they are drawn in the level palette,
// taken from the world's tile set when it lies beside the file (else grey).
void spritePalette(const Input& input, SpriteSetInput& data) {
	// The grey default is set first, so each way out of this function leaves a complete palette
	// and a matching source name.
	for (int i = 0; i < 256; i++) data.palette[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	data.paletteSource = "grey";
	// A shorter name would make size() - 3 wrap around and substr throw.
	if (input.lowerName.size() < 3) return;
	// The extension carries over: "sprites.003" looks for "BLOCKS.003".
	std::string blocks = "BLOCKS." + input.lowerName.substr(input.lowerName.size() - 3);
	std::optional<ByteReader> file = openFile(input.searchPath, blocks.c_str());
	std::optional<TileSetFile> tiles = file ? readTileSet(*file) : std::nullopt;
	if (tiles) {
		memcpy(data.palette, tiles->palette, sizeof(data.palette));
		data.paletteSource = blocks;
	}
}

// Fills all of data or ends in an error. A missing companion is no error: the reader is then given
// NULL and withMainchar stays false, whereas a companion that is present but damaged stops the
// run.
void readSet(const Input& input, SpriteSetInput& data) {
	ByteReader file = input.open();
	std::optional<ByteReader> mainchar = openFile(input.searchPath, "MAINCHAR.000");
	data.withMainchar = mainchar.has_value();
	std::optional<SpriteSetFile> set = readSpriteSet(file, mainchar ? &*mainchar : NULL);
	if (!set) {
		// The companion is checked first, so that damage there isn't blamed on the SPRITES file.
		// Both calls must not return, since the set is dereferenced below.
		if (mainchar && mainchar->isDamaged()) fail("%s: damaged MAINCHAR.000 beside it", input.path.c_str());
		fail("%s: damaged sprite set (it ends inside its offsets or a sprite)", input.path.c_str());
	}
	data.set.reset(new SpriteSetFile(std::move(*set)));
	spritePalette(input, data);
}

class SpritesHandler : public FormatHandler {
	public:
		const char* name() const override { return "sprites"; }
		const char* title() const override {
			return "level sprite set; its companion MAINCHAR.000 (the player's sprites) is read from beside it";
		}
		const char* fileNames() const override { return "SPRITES.??? + MAINCHAR.000"; }
		bool matches(const std::string& lowerName) const override { return globMatch("sprites.???", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			SpriteSetInput data;
			readSet(input, data);
			const SpriteSetFile& set = *data.set;
			int fromMainchar = 0, masked = 0, empty = 0;
			for (const SpriteEntry& entry : set.sprites) {
				if (entry.fromMainchar) fromMainchar++;
				// An absent or imageless sprite counts as empty even if its record is flagged
				// masked, so the masked figure covers sprites with a picture only.
				if (!entry.present || !entry.record.hasImage()) empty++;
				else if (entry.record.masked) masked++;
			}
			out << "Level sprite set: " << set.count() << " sprites";
			if (set.stored < set.count()) out << " (the file ends after " << set.stored << "; the rest are empty)";
			out << "\n";
			out << "From MAINCHAR.000: " << fromMainchar << (data.withMainchar ? "" : " (MAINCHAR.000 not found beside the file)") << "\n";
			out << "Masked: " << masked << ", without image: " << empty << "\n";
			for (int i = 0; i < set.count(); i++) {
				const SpriteEntry& entry = set.sprites[i];
				out << "  " << i << ": ";
				if (entry.present && entry.record.hasImage()) out << entry.record.pixelWidth() << " x " << entry.record.rows();
				else out << "none";
				// The x offset is stored in units of 4 pixels and the y offset in single pixels: a
				// stored 3 prints as 12 for x but as 3 for y.
				out << (entry.fromMainchar ? " (MAINCHAR.000)" : "") << ", offset " << set.xOffsets[i] * 4 << ", "
					<< (int)set.yOffsets[i] << "\n";
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			SpriteSetInput data;
			readSet(input, data);
			const SpriteSetFile& set = *data.set;
			json::Value manifest = newManifest();
			// Informational: build takes its colours from the "colours" picture and does not read
			// this entry.
			manifest.set("palette", data.paletteSource);
			// The colours the pictures are drawn in, so that build can map a
			// re-ordered palette back.
			writePng(joinPath(outDir, "palette.png"), paletteSwatch(data.palette));
			manifest.set("colours", "palette.png");
			manifest.set("stored", set.stored);
			manifest.set("mainchar", data.withMainchar);
			manifest.set("maincharHead", set.maincharHead);
			json::Value list = json::Value::array();
			for (int i = 0; i < set.count(); i++) {
				const SpriteEntry& entry = set.sprites[i];
				const SpriteRecord& record = entry.record;
				// Absent sprites get an entry too, with offsets and source, so that an entry's
				// position remains the sprite's number.
				json::Value item = json::Value::object();
				item.set("xOffset", set.xOffsets[i]);
				item.set("yOffset", set.yOffsets[i]);
				item.set("source", entry.fromMainchar ? "mainchar" : "sprites");
				item.set("present", entry.present);
				if (entry.present) {
					item.set("masked", record.masked);
					if (record.hasImage()) {
						// rows() counts the extra last row of a masked sprite: a masked record of
						// height 20 gives a picture 21 rows high. build takes that row off again.
						Image image(record.pixelWidth(), record.rows());
						image.pixels = record.pixels;
						image.setPalette(data.palette);
						image.transparent = SPRITE_KEY;
						std::string fileName = numberedName("sprite", i, 3, "png");
						writePng(joinPath(outDir, fileName), image);
						item.set("image", fileName);
					} else {
						// The raw fields, not pixel sizes; width is in units of 4 pixels.
						item.set("width", record.width);
						item.set("height", record.height);
					}
					// The picture can't carry these values, so they are listed for build to put
					// back.
					item.set("unread", record.unread);
					item.set("maskLength", record.maskLength);
					if (record.masked) item.set("padding", json::Value::bytes(record.padding));
				}
				list.push(item);
			}
			manifest.set("sprites", list);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			SpriteSetFile set;
			std::vector<Fields> list = fields.objects("sprites", 0, 0xFFFF);
			set.sprites.resize(list.size());
			// Can't exceed the number of listed sprites, and defaults to all of them. After adding
			// entries to an exported manifest, raise this value too, or it still gives the old
			// count.
			set.stored = fields.integer("stored", 0, list.size(), list.size());
			set.maincharHead = fields.integer("maincharHead", 0, 65535, 0);
			bool withMainchar = fields.boolean("mainchar", false);
			SDL_Color colours[256];
			bool haveColours = fields.has("colours");
			if (haveColours) {
				Image swatch = fields.image("colours");
				requireSize(swatch, 16, 16, fields.where() + ".colours");
				// It is the swatch's palette that is used, not its pixels, so repainting the
				// squares without editing the palette has no effect.
				memcpy(colours, swatch.palette, sizeof(colours));
			}
			for (size_t i = 0; i < list.size(); i++) {
				const Fields& item = list[i];
				SpriteEntry& entry = set.sprites[i];
				// Both offsets must be pushed before the continue for absent sprites below.
				// Otherwise the offset lists would fall behind set.sprites and later sprites would
				// get their neighbours' offsets.
				set.xOffsets.push_back(item.integer("xOffset", 0, 255));
				set.yOffsets.push_back(item.integer("yOffset", 0, 255));
				std::string source = item.string("source", 8, "sprites");
				if (source != "sprites" && source != "mainchar") item.error("source", "\"sprites\" or \"mainchar\" expected");
				entry.fromMainchar = source == "mainchar";
				entry.present = item.boolean("present", true);
				if (!entry.present) continue;
				SpriteRecord& record = entry.record;
				// Has to be set before the size checks below, as the number of rows depends on it.
				record.masked = item.boolean("masked", false);
				if (item.has("image")) {
					// With the swatch, the picture's colours are matched to the exported palette,
					// so an editor may have re-ordered them. Without it there is nothing to match
					// against and the picture's own indexes are used.
					Image image = haveColours ? item.image("image", colours, SPRITE_KEY) : item.image("image");
					if (!haveColours) keepTransparentIndex(image, SPRITE_KEY);
					std::string where = item.where() + ".image";
					// The stored width is the pixel width divided by 4: 1016 gives 254 and passes,
					// 1020 gives 255 and is refused.
					if (image.width % 4 || image.width / 4 > 254) fail("%s: width %d, must be a multiple of 4 up to 1016", where.c_str(), image.width);
					// Guards the subtraction on the next line, where a masked picture of 0 rows
					// would give height -1.
					if (record.masked && image.height < 1) fail("%s: a masked sprite has at least one row", where.c_str());
					// A masked picture of 21 rows is stored as height 20, undoing the extra row
					// seen in the export.
					int height = record.masked ? image.height - 1 : image.height;
					if (height > 65535) fail("%s: too many rows", where.c_str());
					record.width = image.width / 4;
					record.height = height;
					record.pixels = image.pixels;
				} else {
					// A record without pixels: width 0, or no rows.
					record.width = item.integer("width", 0, 65535, 0);
					record.height = item.integer("height", 0, 65535, 0);
					// rows() is used rather than height because a masked sprite of height 0 still
					// has its one extra row, and so needs a picture if its width is not 0.
					if (record.width && record.rows()) item.error("image", "a sprite of this size needs its picture");
					record.pixels.clear();
				}
				record.unread = item.integer("unread", 0, 65535, 0);
				record.maskLength = item.integer("maskLength", 0, 65535, 0);
				// Padding belongs to masked sprites; an entry left on an unmasked one is ignored.
				if (record.masked && item.has("padding")) record.padding = item.bytes("padding", 0, 0xFFFF);
			}

			// One pass over the set fills both writers, and saving waits until that has succeeded,
			// so an encoding error leaves neither output half done.
			ByteWriter sprites(reused), mainchar(reused);
			std::string error;
			if (!writeSpriteSet(set, sprites, mainchar, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(sprites, outFile);
			// The manifest's flag alone decides whether the second file is saved, whatever source
			// the sprites name.
			if (withMainchar) {
				// Keeps the path up to and including the last slash: "out/sprites.001" gives
				// "out/mainchar.000". Without a slash the file lands in the current directory. The
				// name is fixed, so sets built into one directory share it.
				size_t slash = outFile.rfind('/');
				std::string dir = slash == std::string::npos ? std::string() : outFile.substr(0, slash + 1);
				saveFile(mainchar, dir + "mainchar.000");
			}
		}

		const char* help() const override {
			return "sprite-NNN.png: sprite NNN, its width a multiple of 4; colour 254 is\n"
				   "  transparent; drawn in the palette of BLOCKS.www beside the file (grey\n"
				   "  without it). A masked sprite's picture holds its extra last row.\n"
				   "palette.png: 16 x 16 swatch of those colours; build maps pictures whose\n"
				   "  palette an editor re-ordered back to it by colour.\n"
				   "MAINCHAR.000, the sprite set's companion, is read from beside the SPRITES\n"
				   "  file; its sprites are listed with the others (source \"mainchar\").\n"
				   "info.json:\n"
				   "  palette: where the colours came from (BLOCKS.www or grey); colours:\n"
				   "    palette.png\n"
				   "  stored: sprites the SPRITES file holds (the rest are empty)\n"
				   "  mainchar: true when MAINCHAR.000 was read; build then also writes\n"
				   "    mainchar.000 beside the output file; maincharHead: its first 2 bytes\n"
				   "  sprites: per sprite xOffset (units of 4 pixels), yOffset (pixels),\n"
				   "    source (\"sprites\" or \"mainchar\"), present (false: no sprite),\n"
				   "    masked, image, unread (header bytes 4-5), maskLength (units of 4\n"
				   "    colour bytes; raised to what the image needs), padding (masked)\n";
		}
};

SpritesHandler handler;

}
