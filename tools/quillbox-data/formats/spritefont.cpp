// FONTS.000: the in-level font, read and written with the engine's
// readSpriteFont and writeSpriteFont.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/fontfile.h"
#include "level/tilesetfile.h"

#include <string.h>

#include <memory>

namespace {

SpriteFontData readFont(const Input& input) {
	std::unique_ptr<File> file(input.open());
	SpriteFontData font;
	if (!readSpriteFont(*file, false, font)) fail("%s: damaged font (a character record is cut short)", input.path.c_str());
	return font;
}

// The font is drawn in the level palette; BLOCKS.000 beside it gives one,
// else grey.
void fontPalette(SDL_Color* palette) {
	for (int i = 0; i < 256; i++) palette[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	try {
		File file("BLOCKS.000", false);
		TileSetFile tiles;
		if (readTileSet(file, tiles)) memcpy(palette, tiles.palette, sizeof(tiles.palette));
	} catch (int) {
	}
}

class SpriteFontHandler : public FormatHandler {
	public:
		const char* name() const override { return "levelfont"; }
		const char* title() const override { return "in-level font"; }
		const char* fileNames() const override { return "FONTS.000"; }
		bool matches(const std::string& lowerName) const override { return lowerName == "fonts.000"; }

		void info(const Input& input, std::ostream& out) const override {
			SpriteFontData font = readFont(input);
			out << "In-level font: " << font.characters.size() << " characters (and the blank the game adds)\n";
			for (size_t i = 0; i < font.characters.size(); i++) {
				const SpriteFontCharacter& character = font.characters[i];
				out << "  " << i << ": " << spriteFontImageWidth(false, character.widthField) << " x " << character.height << "\n";
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			SpriteFontData font = readFont(input);
			SDL_Color palette[256];
			fontPalette(palette);
			json::Value manifest = newManifest();
			json::Value list = json::Value::array();
			for (size_t i = 0; i < font.characters.size(); i++) {
				const SpriteFontCharacter& character = font.characters[i];
				int width = spriteFontImageWidth(false, character.widthField);
				json::Value item = json::Value::object();
				if (width && character.height) {
					Image image(width, character.height);
					image.pixels = character.pixels;
					image.setPalette(palette);
					image.transparent = 254;
					std::string fileName = numberedName("char", (int)i, 3, "png");
					writePng(joinPath(outDir, fileName), image);
					item.set("image", fileName);
				} else {
					item.set("width", character.widthField);
					item.set("height", character.height);
				}
				item.set("extra", json::Value::bytes(character.extra, 4));
				list.push(item);
			}
			manifest.set("characters", list);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile) const override {
			Fields fields = manifest.fields();
			SpriteFontData font;
			for (const Fields& item : fields.objects("characters", 0, 127)) {
				SpriteFontCharacter character;
				if (item.has("image")) {
					Image image = item.image("image");
					if (image.width % 4 || image.width / 4 > 65535 || image.height > 65535)
						item.error("image", "width must be a multiple of 4, at most 65535 rows");
					character.widthField = image.width / 4;
					character.height = image.height;
					character.pixels = image.pixels;
				} else {
					// A character without pixels: width or height 0.
					character.widthField = item.integer("width", 0, 65535, 0);
					character.height = item.integer("height", 0, 65535, 0);
					if (character.widthField && character.height) item.error("image", "a character of this size needs its picture");
				}
				std::vector<unsigned char> extra = item.bytes("extra", 4, 4);
				memcpy(character.extra, extra.data(), 4);
				font.characters.push_back(character);
			}
			ByteWriter writer;
			if (!writeSpriteFont(font, writer)) fail("%s: the font does not fit the format", manifest.path().c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return
				"char-NNN.png: character image NNN, its width a multiple of 4; colour 254\n"
				"  is transparent; drawn in the palette of BLOCKS.000 beside the file (grey\n"
				"  without it)\n"
				"info.json:\n"
				"  characters: up to 127, each with image (or width and height when it has\n"
				"    no pixels) and extra (the 4 bytes after width and height)\n";
		}
};

SpriteFontHandler handler;

}
