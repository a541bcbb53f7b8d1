// ".0FN" font files, read and written with the engine's readFontFile and
// writeFontFile.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/fontfile.h"

#include <memory>

namespace {

// Converts a font file to and from one grey picture per character plus info.json. Reading goes
// through readFont, which gives the complete font or throws; build collects the characters again
// and encodes them with writeFontFile. A character's number is its position in the list, both in
// memory and in the manifest, so entries must not be dropped or re-ordered. Width 0 marks a blank
// character, which has no picture and is kept as a "blank" entry to hold its place.
FontFileData readFont(const Input& input) {
	ByteReader file = input.open();
	std::optional<FontFileData> font = readFontFile(file);
	if (!font) fail("%s: damaged font file (a character record is cut short or too small for its image)", input.path.c_str());
	return std::move(*font);
}

// Fonts are drawn in the palette of the screen that shows them; the file
// has none, so the pictures are grey.
void greyPalette(Image& image) {
	SDL_Color grey[256];
	for (int i = 0; i < 256; i++) grey[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	image.setPalette(grey);
}

class FontFileHandler : public FormatHandler {
	public:
		const char* name() const override { return "font"; }
		const char* title() const override { return "font file"; }
		const char* fileNames() const override { return "*.0FN"; }
		bool matches(const std::string& lowerName) const override { return globMatch("*.0fn", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			FontFileData font = readFont(input);
			// The file stores half the line height: a stored 7 is shown as 14.
			out << "Font file: " << font.characters.size() << " characters, line height " << 2 * font.halfLineHeight << "\n";
			for (size_t i = 0; i < font.characters.size(); i++) {
				const FontImage& image = font.characters[i];
				out << "  " << i << ": ";
				if (image.width) out << image.width << " x " << image.height << "\n";
				else out << "blank\n";
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			FontFileData font = readFont(input);
			json::Value manifest = newManifest();
			manifest.set("header", json::Value::bytes(font.header, sizeof(font.header)));
			manifest.set("halfLineHeight", font.halfLineHeight);
			json::Value list = json::Value::array();
			for (size_t i = 0; i < font.characters.size(); i++) {
				const FontImage& character = font.characters[i];
				json::Value item = json::Value::object();
				if (character.width) {
					Image image(character.width, character.height);
					// This replaces the whole pixel buffer of the new picture, so the character
					// must hold exactly width x height bytes.
					image.pixels = character.pixels;
					greyPalette(image);
					image.transparent = 0;
					// The number is the character's position, so blanks leave gaps: if character 5
					// is blank, the picture of 4 is followed by that of 6.
					std::string fileName = numberedName("char", (int)i, 3, "png");
					writePng(joinPath(outDir, fileName), image);
					item.set("image", fileName);
				} else {
					item.set("blank", true);
				}
				list.push(item);
			}
			manifest.set("characters", list);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			FontFileData font;
			// Exactly 20 entries are required, matching the loop that copies them.
			std::vector<unsigned char> header = fields.bytes("header", 20, 20);
			for (int i = 0; i < 20; i++) font.header[i] = header[i];
			font.halfLineHeight = fields.integer("halfLineHeight", 0, 255);
			for (const Fields& item : fields.objects("characters", 0, 128)) {
				FontImage character;
				// A missing "blank" counts as false, so such an entry needs an "image". A true one
				// adds the character as constructed, without looking for a picture.
				if (!item.boolean("blank", false)) {
					Image image = item.image("image");
					// The pixels and 4 more bytes may not exceed 0xFFFF: 255 x 256 gives 65284 and
					// passes, 256 x 256 gives 65540 and is refused.
					if ((long)image.width * image.height + 4 > 0xFFFF || image.width < 1 || image.height < 1)
						item.error("image", "a character holds 1 to 65531 pixels");
					character.width = image.width;
					character.height = image.height;
					// Pixels are taken over as indices without matching colours, so the grey
					// palette must keep its order in an editor.
					character.pixels = image.pixels;
				}
				font.characters.push_back(character);
			}
			ByteWriter writer(reused);
			std::string error;
			// Nothing is saved unless the whole font could be encoded.
			if (!writeFontFile(font, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "char-NNN.png: character image NNN (grey palette; colour 0 is transparent)\n"
				   "info.json:\n"
				   "  header: the 20 bytes before the line height, kept as they are\n"
				   "  halfLineHeight: the stored byte (the line height is twice it)\n"
				   "  characters: up to 128, each {\"image\": \"char-NNN.png\"} or\n"
				   "    {\"blank\": true} (a record of length 0: a 3 x 1 transparent blank)\n";
		}
};

FontFileHandler handler;

}
