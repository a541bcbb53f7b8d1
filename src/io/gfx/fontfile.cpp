/*
 * Converts font files between bytes, plain records and the FontImages a Font is built from. A
 * reader fills a data struct from a ByteReader, a writer puts the same struct back through a
 * ByteWriter, and a separate step turns the struct into images with a line height and a colour
 * key. Panel fonts skip the file step and are cut straight out of decoded pixels. The character
 * maps must agree with the image order each format uses, since a map entry is simply an index into
 * the images.
 */
#include "io/gfx/fontfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "util.h"

#include <string.h>

#define FILE_FONT_CHARACTERS 128
// The sprite kinds add a blank character after the ones read.
#define SPRITE_FONT_CHARACTERS 127
#define SPRITE_FONT_KEY 254


// A short header or bad record gives an empty result, never a partial font. Reaching the end
// between records is normal and just means fewer characters.
std::optional<FontFileData> readFontFile(ByteReader& file) {
	std::optional<FontFileData> read(std::in_place);
	FontFileData& font = *read;
	int size = file.getSize();
	file.seek(0, true);
	const unsigned char* header = file.viewBlock(20);
	if (!header) return std::nullopt;
	memcpy(font.header, header, 20);
	font.halfLineHeight = file.loadChar();

	for (int i = 0; i < FILE_FONT_CHARACTERS && file.tell() < size; i++) {
		FontImage image;
		int length = file.loadShort();
		if (length) {
			std::vector<unsigned char> data = file.loadRLE(length);
			if (data.empty()) return std::nullopt;
			// The first four bytes of the block are the width and height, so shorter blocks get
			// zeros here and are refused below.
			image.width = length >= 4 ? createShort(data.data()) : 0;
			image.height = length >= 4 ? createShort(data.data() + 2) : 0;
			long area = (long)image.width * image.height;
			// An 8 x 10 image needs 80 pixels, so its block length must be at least 84. Surplus
			// bytes are accepted but dropped when the pixels are copied.
			if (length < 4 || area == 0 || area > length - 4) {
				file.markDamaged();
				return std::nullopt;
			}
			image.pixels.assign(data.begin() + 4, data.begin() + 4 + area);
		}
		if (file.isDamaged()) return std::nullopt;
		// Blank records are stored too, with width 0, because a character's position in the list
		// is its image index.
		font.characters.push_back(image);
	}
	if (file.isDamaged()) return std::nullopt;
	return read;
}

static bool refuse(std::string& error, const char* reason) {
	error = reason;
	return false;
}

// Checks happen while writing, so after a false return out may already hold the header and earlier
// characters.
bool writeFontFile(const FontFileData& font, ByteWriter& out, std::string& error) {
	if (font.characters.size() > FILE_FONT_CHARACTERS) return refuse(error, "a font holds at most 128 characters");
	out.putBlock(font.header, 20);
	out.putChar(font.halfLineHeight);
	for (const FontImage& image : font.characters) {
		if (!image.width) {
			out.putShort(0);
			continue;
		}
		// The stored length is 16 bits and includes the 4 size bytes, which leaves at most 65531
		// pixels.
		long area = (long)image.width * image.height;
		if (image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF || area + 4 > 0xFFFF ||
			(long)image.pixels.size() != area) return refuse(error, "a character does not fit its run-length block");
		std::vector<unsigned char> block;
		// Sizes go low byte first, so a width of 300 is stored as 44, 1.
		block.push_back(image.width & 0xFF);
		block.push_back(image.width >> 8);
		block.push_back(image.height & 0xFF);
		block.push_back(image.height >> 8);
		block.insert(block.end(), image.pixels.begin(), image.pixels.end());
		out.putShort((unsigned short)block.size());
		if (!out.putRLE(block)) return refuse(error, "a character does not fit its run-length block");
	}
	return true;
}

FontImages fontFileImages(const FontFileData& font) {
	FontImages images;
	images.kind = FONT_FILE;
	images.lineHeight = (unsigned char)(2 * font.halfLineHeight);
	images.key = 0;
	for (const FontImage& character : font.characters) {
		if (character.width) {
			images.images.push_back(character);
		} else {
			// A blank record is a 3 x 1 image of the transparent index.
			FontImage blank;
			blank.width = 3;
			blank.height = 1;
			blank.pixels.assign(3, 0);
			images.images.push_back(blank);
		}
	}
	return images;
}


// A width field of 13 means 16 pixels in a bonus font (rounded up) but 52 in the other kind.
int spriteFontImageWidth(bool bonus, int widthField) {
	return bonus ? (widthField + 3) & ~3 : 4 * widthField;
}

std::optional<SpriteFontData> readSpriteFont(ByteReader& file, bool bonus) {
	std::optional<SpriteFontData> read(std::in_place);
	SpriteFontData& font = *read;
	int size = file.getSize();
	file.seek(0, true);
	font.bonus = bonus;

	int count = file.loadShort();
	if (bonus) {
		int skip = file.loadShort();
		// The stored count covers both groups: 45 records with 5 skipped leave 40 characters. If
		// the skip count is larger, the result is negative and the character loop does not run.
		count -= skip;
		for (int i = 0; i < skip && !file.isDamaged(); i++) {
			int start = file.tell();
			file.seek(4, false);
			int a = file.loadShort();
			int b = file.loadShort();
			// This is what follows the 8 bytes just passed. With a = 4 and b = 100 it is 116,
			// making a record of 124 bytes; when a is 0xFFFF, b alone counts.
			long forward = a == 0xFFFF ? b : b + 4L * a;
			if (forward > file.remaining()) {
				file.markDamaged();
				break;
			}
			file.seek((int)forward, false);
			int length = file.tell() - start;
			// The length is known only after walking the record, so go back and keep it whole for
			// writeSpriteFont to put out unchanged.
			file.seek(start, true);
			font.skipped.push_back(file.loadBlock(length));
		}
		if (file.isDamaged()) return std::nullopt;
	}
	// Room for the blank character that the font adds must remain within 128.
	if (count > SPRITE_FONT_CHARACTERS) count = SPRITE_FONT_CHARACTERS;

	for (int i = 0; i < count && file.tell() < size; i++) {
		SpriteFontCharacter character;
		character.widthField = file.loadShort();
		character.height = file.loadShort();
		const unsigned char* extra = file.viewBlock(4);
		if (!extra) return std::nullopt;
		memcpy(character.extra, extra, 4);
		long area = (long)spriteFontImageWidth(bonus, character.widthField) * character.height;
		// Checked before loading, so that a damaged size cannot ask for more pixels than the file
		// has left.
		if (area > file.remaining()) {
			file.markDamaged();
			return std::nullopt;
		}
		character.pixels = file.loadPixels((int)area);
		font.characters.push_back(character);
	}
	if (file.isDamaged()) return std::nullopt;
	return read;
}

bool writeSpriteFont(const SpriteFontData& font, ByteWriter& out, std::string& error) {
	// Skipped records count only for bonus fonts; otherwise they are neither counted nor written.
	size_t total = font.characters.size() + (font.bonus ? font.skipped.size() : 0);
	if (font.characters.size() > SPRITE_FONT_CHARACTERS) return refuse(error, "a font holds at most 127 characters");
	if (total > 0xFFFF) return refuse(error, "more than 65535 records");
	out.putShort((unsigned short)total);
	if (font.bonus) {
		out.putShort((unsigned short)font.skipped.size());
		for (const std::vector<unsigned char>& record : font.skipped) out.putBlock(record);
	}
	for (const SpriteFontCharacter& character : font.characters) {
		long area = (long)spriteFontImageWidth(font.bonus, character.widthField) * character.height;
		if ((long)character.pixels.size() != area) return refuse(error, "a character's pixels do not match its size");
		out.putShort(character.widthField);
		out.putShort(character.height);
		out.putBlock(character.extra, 4);
		out.putPixels(character.pixels.data(), character.pixels.size());
	}
	return true;
}

FontImages spriteFontImages(const SpriteFontData& font) {
	FontImages images;
	images.kind = font.bonus ? FONT_BONUS : FONT_SPRITE;
	images.key = SPRITE_FONT_KEY;
	for (const SpriteFontCharacter& character : font.characters) {
		FontImage image;
		image.width = spriteFontImageWidth(font.bonus, character.widthField);
		image.height = character.height;
		image.pixels = character.pixels;
		images.images.push_back(image);
	}
	// The first character sets the line height for the whole font; a font without characters gets
	// 0.
	images.lineHeight = images.images.empty() ? 0 : (unsigned char)images.images[0].height;
	return images;
}


// The caller must supply 8 full rows of 320 bytes for the big font, 7 for the small one.
FontImages panelFontImages(const unsigned char* pixels, bool big) {
	FontImages images;
	images.kind = big ? FONT_PANEL_BIG : FONT_PANEL_SMALL;
	images.lineHeight = big ? 8 : 7;
	// The big font is keyed; the small one is drawn opaque.
	images.key = big ? 31 : -1;
	for (int j = 0; j < PANEL_FONT_CHARACTERS; j++) {
		FontImage image;
		image.width = 8;
		image.height = images.lineHeight;
		for (int r = 0; r < images.lineHeight; r++) {
			// Characters lie side by side, so row 3 of character 2 starts at 3 * 320 + 2 * 8 =
			// 976.
			const unsigned char* row = pixels + r * PANEL_IMAGE_WIDTH + j * 8;
			image.pixels.insert(image.pixels.end(), row, row + 8);
		}
		images.images.push_back(image);
	}
	return images;
}

// Codes and images rise together: with first 'a' and image 1, 'c' gets 3. Both ends must be below
// 128.
static void mapRange(signed char* map, int first, int last, int image) {
	for (int c = first; c <= last; c++) map[c] = image + c - first;
}

struct CodeImage {
		unsigned char code;
		signed char image;
};

static void mapCodes(signed char* map, const CodeImage* codes, int count) {
	for (int i = 0; i < count; i++) map[codes[i].code] = codes[i].image;
}

void fillCharacterMap(FontKind kind, signed char* map) {
	static const CodeImage fileMarks[] = {{'$', 63}, {',', 101}, {'.', 102}, {'?', 103}, {'-', 104}, {'+', 105},
		{'=', 106}, {'!', 107}, {'/', 108}, {'(', 111}, {')', 112}, {';', 113}, {':', 114}, {'\'', 115}, {'"', 116}};
	static const CodeImage panelBigMarks[] = {{'-', 37}, {':', 38}, {'.', 39}};
	static const CodeImage panelSmallMarks[] = {{':', 11}, {';', 12}};
	static const CodeImage spriteMarks[] = {{'%', 36}};
	static const CodeImage bonusMarks[] = {{':', 36}, {'*', 37}, {'/', 38}, {'.', 39}};
// The count comes from sizeof, so the argument must be a real array, not a pointer.
#define MAP_CODES(table) mapCodes(map, table, (int)(sizeof(table) / sizeof(table[0])))

	switch (kind) {
		case FONT_FILE:
			mapRange(map, 'a', 'z', 1);
			mapRange(map, 'A', 'Z', 27);
			mapRange(map, '0', '9', 53);
			MAP_CODES(fileMarks);
			break;
		case FONT_PANEL_BIG:
			mapRange(map, 'a', 'z', 11);
			// Both cases share the same images here, as they do in the sprite kinds; only font
			// files have separate capitals.
			mapRange(map, 'A', 'Z', 11);
			mapRange(map, '0', '9', 1);
			MAP_CODES(panelBigMarks);
			break;
		case FONT_PANEL_SMALL:
			mapRange(map, '0', '9', 1);
			MAP_CODES(panelSmallMarks);
			break;
		case FONT_SPRITE:
		case FONT_BONUS:
			mapRange(map, 'a', 'z', 0);
			mapRange(map, 'A', 'Z', 0);
			mapRange(map, '0', '9', 26);
			if (kind == FONT_SPRITE) MAP_CODES(spriteMarks);
			else MAP_CODES(bonusMarks);
			break;
	}
#undef MAP_CODES
}

int fontFileImage(char c) {
	// Static storage starts as zeros, and fillCharacterMap leaves unmapped codes alone, so they
	// keep the 0 that means not writable.
	static signed char map[128];
	static bool filled = false;
	if (!filled) {
		fillCharacterMap(FONT_FILE, map);
		filled = true;
	}
	if (c == ' ') return FONT_FILE_SPACE_IMAGE;
	// The cast comes first because char may be signed, and a code above 127 would then be a
	// negative index.
	return (unsigned char)c < 128 ? map[(unsigned char)c] : 0;
}
