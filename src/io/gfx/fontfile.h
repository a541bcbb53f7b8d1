#ifndef QUILLBOX_IO_GFX_FONTFILE_H
#define QUILLBOX_IO_GFX_FONTFILE_H

// The font formats as plain data, with one reader and one writer each:
// ".0FN" font files, the sprite-format fonts of "FONTS.000" and "BONUS.000",
// and the panel fonts cut from the decoded "PANEL.000" image.

#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

// One image: width x height palette indices, rows top first.
struct FontImage {
		int width = 0;
		int height = 0;
		std::vector<unsigned char> pixels;
};

// Which character map a font uses.
enum FontKind {
	FONT_FILE = 0, // ".0FN"
	FONT_PANEL_BIG = 1,
	FONT_PANEL_SMALL = 2,
	FONT_SPRITE = 3, // "FONTS.000"
	FONT_BONUS = 4   // "BONUS.000"
};

// Sets the entries of a 128-entry character map that the kind maps (codes
// to image indices); the other entries are left as they are.
void fillCharacterMap(FontKind kind, signed char* map);

// Cutscene texts store image indices of a ".0FN" font, and 0 ends them, so a
// space is written as an image that such fonts leave blank (none of the
// mapped characters use 64..100).
#define FONT_FILE_SPACE_IMAGE 64

// The ".0FN" image of a character for a cutscene text: its mapped image, the
// blank image above for a space, 0 (not writable) for anything else.
int fontFileImage(char c);

// What a Font is built from. For the sprite kinds the images do not include
// the blank character that the font adds at the end.
struct FontImages {
		FontKind kind = FONT_FILE;
		int lineHeight = 0;
		int key = 0;                   // colour key of every image, -1 for none
		std::vector<FontImage> images; // at most 128 (127 for the sprite kinds)
};

// ".0FN": 20 bytes we do not interpret, a byte holding half the line height,
// then up to 128 character records until the end of the file. A record is a
// 16-bit length L, then (when L is not 0) a run-length block of L bytes: the
// 16-bit width and height and the pixels.
struct FontFileData {
		unsigned char header[20] = {};
		unsigned char halfLineHeight = 0;
		std::vector<FontImage> characters; // width 0: a blank record (L = 0)
};

// Reads a whole ".0FN" file from its start. Empty when a record is cut
// short or does not hold its image.
std::optional<FontFileData> readFontFile(ByteReader& file);
// False (with the reason in error) when a character cannot be stored (more
// than 128, too large).
bool writeFontFile(const FontFileData& font, ByteWriter& out, std::string& error);
FontImages fontFileImages(const FontFileData& font);

// "FONTS.000" and "BONUS.000": a 16-bit record count; "BONUS.000" then a
// 16-bit count of sprite records that come before the font's characters.
// A character record: 16-bit width field w, 16-bit height h, 4 more bytes,
// then four-plane pixels of h rows of imageWidth (4 w for "FONTS.000", w
// rounded up to a multiple of 4 for "BONUS.000").
struct SpriteFontCharacter {
		unsigned short widthField = 0;
		unsigned short height = 0;
		unsigned char extra[4] = {};
		std::vector<unsigned char> pixels; // imageWidth x height
};

struct SpriteFontData {
		bool bonus = false;
		// "BONUS.000": the sprite records before the font, kept as raw bytes.
		std::vector<std::vector<unsigned char>> skipped;
		std::vector<SpriteFontCharacter> characters;
};

int spriteFontImageWidth(bool bonus, int widthField);
// Reads the font part from the file's start. The file may end early (fewer
// characters); empty when a record is cut short.
std::optional<SpriteFontData> readSpriteFont(ByteReader& file, bool bonus);
// False (with the reason in error) when the font does not fit the format.
bool writeSpriteFont(const SpriteFontData& font, ByteWriter& out, std::string& error);
FontImages spriteFontImages(const SpriteFontData& font);

// The panel image is 320 pixels wide; pixels points at the font's first row.
// Reads 8 (big) or 7 rows of 40 characters 8 pixels wide.
#define PANEL_IMAGE_WIDTH 320
#define PANEL_FONT_CHARACTERS 40
FontImages panelFontImages(const unsigned char* pixels, bool big);

#endif
