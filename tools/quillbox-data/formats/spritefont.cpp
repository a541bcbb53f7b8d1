// FONTS.000 (the in-level font) and BONUS.000 (the bonus stage font, after
// the stage's sprite records), read and written with the engine's
// readSpriteFont and writeSpriteFont. One handler class serves both: they
// differ in the character width rule and in the sprite records.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/fontfile.h"
#include "level/tilesetfile.h"

#include <stdio.h>
#include <string.h>

#include <memory>

namespace {

// Converts the two sprite font files to PNG characters plus an info.json and back, and can print
// their sizes. The flag given to the handler's constructor picks the layout, and nearly every step
// consults it: what a width field means, whether sprite records come first and which palette is
// used. Reading goes through readFont into a SpriteFontData that info prints and exportFile writes
// out. build refills the same structure through spriteRecord and character, which check each
// manifest entry before the engine's writer encodes the result.
#define SPRITE_RECORD_HEADER 8

// The font is drawn in the level palette; BLOCKS.000 beside it gives one,
// else grey.
void levelPalette(const SearchPath& searchPath, SDL_Color* palette) {
	// The palette is left untouched when the tile set is absent or can't be read, so the caller
	// must fill it with its fallback colours first.
	std::optional<ByteReader> file = openFile(searchPath, "BLOCKS.000");
	std::optional<TileSetFile> tiles = file ? readTileSet(*file) : std::nullopt;
	if (tiles) memcpy(palette, tiles->palette, sizeof(tiles->palette));
}

// Reads the 16-bit field at the given index, low byte first: bytes 0x34 0x12 give 0x1234. Indexes
// 0 to 3 are w, h, a and b. There is no length check here, so the record must already be known to
// hold its 8 header bytes.
unsigned recordField(const std::vector<unsigned char>& record, int index) {
	return record[2 * index] | (record[2 * index + 1] << 8);
}

// The length the reader gives a sprite record with these fields a and b.
size_t recordLength(unsigned a, unsigned b) {
	// With a = 10 and b = 100 the record is 8 + 100 + 40 = 148 bytes. With a = 65535 the 4-byte
	// items drop out and the same b gives 108.
	return SPRITE_RECORD_HEADER + (a == 0xFFFF ? b : b + 4 * (size_t)a);
}

// Holds nothing but the layout flag, so one object can serve any number of files. The flag must
// agree with the file: it is passed to the engine's reader and also decides how widths are
// converted in both directions.
class SpriteFontHandler : public FormatHandler {
	public:
		explicit SpriteFontHandler(bool isBonus) : bonus(isBonus) {}

		const char* name() const override { return bonus ? "bonusfont" : "levelfont"; }
		const char* title() const override { return bonus ? "bonus stage font and sprite records" : "in-level font"; }
		const char* fileNames() const override { return bonus ? "BONUS.000" : "FONTS.000"; }
		bool matches(const std::string& lowerName) const override { return lowerName == (bonus ? "bonus.000" : "fonts.000"); }

		void info(const Input& input, std::ostream& out) const override {
			SpriteFontData font = readFont(input);
			if (bonus) {
				out << "Bonus font: " << font.skipped.size() << " sprite records (kept raw), then";
			} else {
				out << "In-level font:";
			}
			out << " " << font.characters.size() << " characters (and the blank the game adds)\n";
			for (size_t i = 0; i < font.skipped.size(); i++) {
				const std::vector<unsigned char>& record = font.skipped[i];
				out << "  sprite " << i << ": w " << recordField(record, 0) << ", h " << recordField(record, 1)
					<< ", a " << recordField(record, 2) << ", b " << recordField(record, 3) << ", " << record.size() << " bytes\n";
			}
			for (size_t i = 0; i < font.characters.size(); i++) {
				const SpriteFontCharacter& character = font.characters[i];
				// The width field is not a pixel count in both fonts. A field of 6 means 24 pixels
				// in the level font (units of 4) but 8 in the bonus font (rounded up to a multiple
				// of 4).
				out << "  " << i << ": " << spriteFontImageWidth(bonus, character.widthField) << " x " << character.height;
				if (bonus) out << " (width field " << character.widthField << ")";
				out << "\n";
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			SpriteFontData font = readFont(input);
			SDL_Color palette[256];
			// The grey ramp has to be in place before levelPalette runs, because that call may
			// leave the array as it is.
			for (int i = 0; i < 256; i++) palette[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
			// The bonus stage's palette comes with its map's tile set, which
			// nothing beside BONUS.000 names: grey.
			if (!bonus) levelPalette(input.searchPath, palette);
			json::Value manifest = newManifest();
			if (bonus) {
				json::Value sprites = json::Value::array();
				for (size_t i = 0; i < font.skipped.size(); i++) {
					std::string fileName = numberedName("sprite", (int)i, 3, "bin");
					// The record goes out with its 8 header bytes, which spriteRecord needs to
					// check the length when the file is built again.
					writeFileBytes(joinPath(outDir, fileName), font.skipped[i]);
					json::Value item = json::Value::object();
					item.set("record", fileName);
					sprites.push(item);
				}
				manifest.set("spriteRecords", "each sprite-NNN.bin is one whole sprite record as stored; "
											  "the pictures are kept raw, not decoded, so that build gives every record back byte for byte");
				manifest.set("sprites", sprites);
			}
			json::Value list = json::Value::array();
			for (size_t i = 0; i < font.characters.size(); i++) {
				const SpriteFontCharacter& character = font.characters[i];
				int width = spriteFontImageWidth(bonus, character.widthField);
				json::Value item = json::Value::object();
				// A character with a zero width or height has no pixels to put in a PNG. Its two
				// size fields go into the manifest instead, so that build can restore, say, width
				// 0 with height 8.
				if (width && character.height) {
					Image image(width, character.height);
					image.pixels = character.pixels;
					image.setPalette(palette);
					image.transparent = 254;
					std::string fileName = numberedName("char", (int)i, 3, "png");
					writePng(joinPath(outDir, fileName), image);
					item.set("image", fileName);
					// Several width fields round up to the same picture width.
					if (bonus) item.set("width", character.widthField);
				} else {
					item.set("width", character.widthField);
					item.set("height", character.height);
				}
				// Kept for characters with and without a picture alike; build requires exactly
				// these 4 bytes in each entry.
				item.set("extra", json::Value::bytes(character.extra, 4));
				list.push(item);
			}
			manifest.set("characters", list);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			SpriteFontData font;
			// writeSpriteFont gets no separate layout argument, so this field is what tells it
			// which of the two formats to write.
			font.bonus = bonus;
			if (bonus) {
				for (const Fields& item : fields.objects("sprites", 0, 65535)) font.skipped.push_back(spriteRecord(item));
			}
			// List order becomes character order. The image file's number is not looked at, so
			// moving an entry renumbers the character.
			for (const Fields& item : fields.objects("characters", 0, 127)) font.characters.push_back(character(item));
			ByteWriter writer(reused);
			std::string error;
			if (!writeSpriteFont(font, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			if (bonus) {
				return "BONUS.000: 16-bit count of all records, 16-bit count S of sprite records,\n"
					   "  S sprite records, then the characters. A sprite record: 16-bit w, h, a,\n"
					   "  b, then b + 4 a bytes (b alone when a is 65535). A character: 16-bit\n"
					   "  width field w, 16-bit height h, 4 bytes, four-plane pixels of h rows of\n"
					   "  w rounded up to a multiple of 4.\n"
					   "sprite-NNN.bin: sprite record NNN exactly as stored, its 8 bytes of w, h,\n"
					   "  a, b included; the sprite pictures are not decoded\n"
					   "char-NNN.png: character image NNN, (w rounded up to a multiple of 4) x h;\n"
					   "  colour 254 is transparent; grey palette\n"
					   "info.json:\n"
					   "  spriteRecords: a note on the sprite files (not read by build)\n"
					   "  sprites: up to 65535, each with record (its sprite-NNN.bin, whose length\n"
					   "    must agree with its a and b)\n"
					   "  characters: up to 127, each with width (the width field w; optional with\n"
					   "    an image, default the picture's width), image (or height when it has\n"
					   "    no pixels) and extra (the 4 bytes after width and height)\n"
					   "build writes the count of all records as S + characters; bytes after the\n"
					   "  last character, which the game does not read, are not kept\n";
			}
			return "FONTS.000: 16-bit character count, then the characters: 16-bit width\n"
				   "  field w, 16-bit height h, 4 bytes, four-plane pixels of h rows of 4 w.\n"
				   "char-NNN.png: character image NNN, its width a multiple of 4; colour 254\n"
				   "  is transparent; drawn in the palette of BLOCKS.000 beside the file (grey\n"
				   "  without it)\n"
				   "info.json:\n"
				   "  characters: up to 127, each with image (or width and height when it has\n"
				   "    no pixels) and extra (the 4 bytes after width and height)\n"
				   "build writes the count as the number of characters; bytes after the last\n"
				   "  character, which the game does not read, are not kept\n";
		}

	private:
		bool bonus;

		// Loads a whole font in the layout this handler was made for. It relies on fail not
		// returning, as the optional is dereferenced right after the check.
		SpriteFontData readFont(const Input& input) const {
			ByteReader file = input.open();
			std::optional<SpriteFontData> font = readSpriteFont(file, bonus);
			if (!font) {
				fail("%s: damaged font (a %s record is cut short)", input.path.c_str(), bonus ? "sprite or character" : "character");
			}
			return std::move(*font);
		}

		// A raw record must be as long as its own fields say, or the font
		// would start elsewhere when the file is read back.
		static std::vector<unsigned char> spriteRecord(const Fields& item) {
			std::vector<unsigned char> record = readFileBytes(item.path("record"));
			// This test must stay ahead of the recordField calls, which index up to byte 7 without
			// checking.
			if (record.size() < SPRITE_RECORD_HEADER) item.error("record", "holds fewer than the 8 bytes of w, h, a and b");
			unsigned a = recordField(record, 2), b = recordField(record, 3);
			// The expected length comes from the record's own header. With a = 2 and b = 10 it is
			// 8 + 10 + 8 = 26 bytes, so a 30-byte file is rejected and the message shows both
			// numbers.
			size_t length = recordLength(a, b);
			if (record.size() != length) {
				char message[160];
				snprintf(message, sizeof(message), "is %zu bytes, but its a = %u and b = %u make it %zu", record.size(), a, b, length);
				item.error("record", message);
			}
			return record;
		}

		// Turns one manifest entry into a character, the reverse of the loop in exportFile. An
		// entry with an image takes its height from the picture; one without must give sizes that
		// need no pixels.
		SpriteFontCharacter character(const Fields& item) const {
			SpriteFontCharacter result;
			if (item.has("image")) {
				Image image = item.image("image");
				// The quotient by 4 is what the level font stores in its 16-bit width field, hence
				// the limit on it. The height must fit 16 bits as well.
				if (image.width % 4 || image.width / 4 > 65535 || image.height > 65535)
					item.error("image", "width must be a multiple of 4, at most 65535 rows");
				if (bonus) {
					// The picture can't show the exact bonus width: one 8 pixels wide fits fields
					// 5 to 8. The manifest therefore carries the field, and without it the
					// picture's width, 8, is used. After resizing a picture to another multiple of
					// 4, its width entry has to be changed too.
					long field = item.integer("width", 0, 65535, image.width);
					if (spriteFontImageWidth(true, (int)field) != image.width)
						item.error("width", "rounded up to a multiple of 4 must give the picture's width");
					result.widthField = (unsigned short)field;
				} else {
					// A 24-pixel picture gives field 6. A width entry beside an image is not read
					// for the level font, as the picture already determines it.
					result.widthField = (unsigned short)(image.width / 4);
				}
				result.height = (unsigned short)image.height;
				result.pixels = image.pixels;
			} else {
				// A character without pixels: width or height 0.
				result.widthField = (unsigned short)item.integer("width", 0, 65535, 0);
				result.height = (unsigned short)item.integer("height", 0, 65535, 0);
				// Sizes that do call for pixels are refused here, so a forgotten image entry
				// doesn't produce a character whose header promises data it lacks.
				if (spriteFontImageWidth(bonus, result.widthField) && result.height) item.error("image", "a character of this size needs its picture");
			}
			std::vector<unsigned char> extra = item.bytes("extra", 4, 4);
			// Asking for a minimum and a maximum of 4 bytes above is what makes this fixed-size
			// copy fit.
			memcpy(result.extra, extra.data(), 4);
			return result;
		}
};

// One object per layout; their matches() accept different file names, so a file is claimed by at
// most one of the two.
SpriteFontHandler levelFont(false);
SpriteFontHandler bonusFont(true);

}
