// The fonts: FONT2, FONTBIG, FONTINY, FONTMN1 and FONTMN2 (".0FN"), the
// level font FONTS.000, the bonus font BONUS.000, and the two panel fonts
// (drawn into PANEL.000 by panel.cpp). All come from the set's own
// typeface. The ".0FN" fonts shade their faces with colours 241-247 over a
// rim of colour 240, the range the menus remap to highlight an entry.

#include "fonts.h"
#include "art.h"
#include "bonus.h"
#include "demo.h"
#include "glyphs.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "io/gfx/fontfile.h"

#include <ctype.h>
#include <string.h>

namespace {

struct FontLook {
		int scale;
		bool bold; // strokes two pixels wide
		bool rim;  // a one-pixel rim of colour `rimColour` all round
		int rimColour;
		int faceTop, faceBottom; // face colours from the top row to the baseline
		int background;
};

// A character drawn in the look; `cellHeight` rows (0: the glyph's own).
FontImage drawGlyph(char c, const FontLook& look, int cellWidth = 0, int cellHeight = 0) {
	const Glyph& g = glyph(c);
	int s = look.scale;
	int pad = look.rim ? 1 : 0;
	int inkWidth = g.width * s + (look.bold ? 1 : 0);
	// The rim is kept on the left only: the game already spaces characters
	// two pixels apart.
	int width = cellWidth ? cellWidth : inkWidth + pad;
	int height = cellHeight ? cellHeight : GLYPH_ROWS * s + 2 * pad;
	Image image(width, height, (unsigned char)look.background);
	int left = cellWidth ? (cellWidth - inkWidth) / 2 : pad;
	std::vector<bool> ink((size_t)width * height, false);
	for (int row = 0; row < GLYPH_ROWS; row++) {
		for (int col = 0; col < g.width; col++) {
			if (!g.ink[row][col]) continue;
			// Bold widens a stroke by one pixel to the right, but at full size
			// never into a one-column gap before more ink ("m", "w"), which
			// would close it.
			bool gap = col + 2 < g.width && !g.ink[row][col + 1] && g.ink[row][col + 2];
			bool widen = look.bold && (s > 1 || !gap);
			for (int dy = 0; dy < s; dy++) {
				for (int dx = 0; dx < s + (widen ? 1 : 0); dx++) {
					int x = left + col * s + dx, y = pad + row * s + dy;
					if (x < width && y < height) ink[(size_t)y * width + x] = true;
				}
			}
		}
	}
	if (look.rim) {
		for (int y = 0; y < height; y++) {
			for (int x = 0; x < width; x++) {
				if (ink[(size_t)y * width + x]) continue;
				for (int d = 0; d < 8; d++) {
					static const int DX[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, DY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
					int nx = x + DX[d], ny = y + DY[d];
					if (nx >= 0 && ny >= 0 && nx < width && ny < height && ink[(size_t)ny * width + nx]) {
						image.at(x, y) = (unsigned char)look.rimColour;
						break;
					}
				}
			}
		}
	}
	int faceRows = GLYPH_BASELINE * s;
	for (int y = 0; y < height; y++) {
		int row = y - pad;
		if (row < 0) row = 0;
		if (row >= faceRows) row = faceRows - 1;
		int colour = look.faceTop + (look.faceBottom - look.faceTop) * row / (faceRows > 1 ? faceRows - 1 : 1);
		for (int x = 0; x < width; x++) {
			if (ink[(size_t)y * width + x]) image.at(x, y) = (unsigned char)colour;
		}
	}
	FontImage result;
	result.width = width;
	result.height = height;
	result.pixels = image.pixels;
	return result;
}

}

// The ".0FN" character order: image index -> character (0: none).
char fontFileCharacter(int index) {
	for (int c = 33; c < 127; c++) {
		if (fontFileImage((char)c) == index) return (char)c;
	}
	return 0;
}

namespace {

FontFileData fontFile(const FontLook& look, int lineHeight) {
	FontFileData font;
	memcpy(font.header, "Quillbox demo font\x1a", 19);
	font.halfLineHeight = (unsigned char)(lineHeight / 2);
	for (int i = 0; i <= 116; i++) {
		char c = fontFileCharacter(i);
		if (i == 0 || i == FONT_FILE_SPACE_IMAGE) {
			// Image 0 stands for every unmapped code, the space among them;
			// cutscene texts, whose bytes are image indices and end at a zero,
			// use the same blank under another index.
			FontImage space;
			space.width = 4 * look.scale + (look.rim ? 1 : 0);
			space.height = 1;
			space.pixels.assign(space.width, 0);
			font.characters.push_back(space);
		} else if (c) {
			font.characters.push_back(drawGlyph(c, look));
		} else {
			font.characters.push_back(FontImage()); // a blank record
		}
	}
	return font;
}

void saveFontFile(DemoContext& context, const char* name, const FontLook& look, int lineHeight) {
	FontFileData font = fontFile(look, lineHeight);
	ByteWriter out;
	std::string error;
	if (!writeFontFile(font, out, error)) fail("demo %s: %s", name, error.c_str());
	context.save(name, out);

	// For viewing: the alphabet on the menu palette.
	FontImages images = fontFileImages(font);
	Image sheet(320, 3 * (lineHeight + 4), 15);
	::menuPalette(sheet.palette);
	const char* lines[3] = {"The quick brown fox jumps", "OVER THE LAZY DOG 0123456789", "$,.?-+=!/();:'\""};
	for (int l = 0; l < 3; l++) {
		int x = 2;
		for (const char* c = lines[l]; *c; c++) {
			int index = 0;
			for (int i = 1; i < (int)font.characters.size(); i++) {
				if (fontFileCharacter(i) == *c) index = i;
			}
			const FontImage& image = images.images[index];
			for (int y = 0; y < image.height; y++) {
				for (int ix = 0; ix < image.width; ix++) {
					unsigned char p = image.pixels[(size_t)y * image.width + ix];
					if (p && x + ix < sheet.width && 2 + l * (lineHeight + 4) + y < sheet.height) {
						sheet.at(x + ix, 2 + l * (lineHeight + 4) + y) = p;
					}
				}
			}
			x += image.width + 2;
		}
	}
	std::string stem = name;
	stem = stem.substr(0, stem.find('.'));
	for (char& c : stem) c = (char)tolower((unsigned char)c);
	context.preview(stem, sheet);
}

// The bonus stage's counters along the top edge: "*" (the gem sign) at x 0,
// the gems as two digits ending at 50 and 68, "/" from 65, the gems needed
// ending at 124; the time as minutes ending at 250, ":" from 247 and two
// digits ending at 274 and 291. So the digits are cells of 17 columns with
// the ink in the middle, and every character leaves a few rows free above.
const int BONUS_DIGIT_CELL = 17;
const int BONUS_TOP_ROWS = 3;

// A red gem for "*", the sign before the gem count.
FontImage bonusGem() {
	const int w = 20, h = 18;
	Image image(w, h, C_KEY_SPRITE);
	for (int y = 0; y < 14; y++) {
		int half = y < 5 ? 3 + y * 6 / 5 : (13 - y) * 9 / 8;
		for (int x = 10 - half; x < 10 + half; x++) {
			if (x < 1 || x >= w) continue;
			int shade = y < 5 ? (x < 10 ? 6 : 4) : (x < 10 ? 3 : 1);
			image.at(x, BONUS_TOP_ROWS + 1 + y) = (unsigned char)(C_RED + 5 + shade);
		}
	}
	FontImage result;
	result.width = w;
	result.height = h;
	result.pixels = image.pixels;
	return result;
}

FontImage bonusGlyph(char c) {
	FontLook look = {2, true, true, C_TEXT, C_TEXT + 7, C_TEXT + 3, C_KEY_SPRITE};
	if (c == '*') return bonusGem();
	FontImage drawn = drawGlyph(c, look, c >= '0' && c <= '9' ? BONUS_DIGIT_CELL : 0);
	// The colon and the slash stand a few columns in, clear of the digit
	// before them.
	int left = c == ':' || c == '/' ? 3 : 0;
	FontImage image;
	image.width = drawn.width + left;
	image.height = drawn.height + BONUS_TOP_ROWS;
	image.pixels.assign((size_t)image.width * image.height, C_KEY_SPRITE);
	for (int y = 0; y < drawn.height; y++) {
		for (int x = 0; x < drawn.width; x++) {
			unsigned char p = drawn.pixels[(size_t)y * drawn.width + x];
			image.pixels[(size_t)(y + BONUS_TOP_ROWS) * image.width + x + left] = p;
		}
	}
	return image;
}

// FONTS.000: letters 0-25, digits 26-35, "%" 36; BONUS.000 (after the bonus
// stage's sprite records): letters, digits, ":" 36, "*" 37,
// "/" 38, "." 39. Colour 254 see-through; the pictures are padded to a
// multiple of 4 wide.
void saveSpriteFont(DemoContext& context, const char* name, bool bonus, const std::string& characters) {
	FontLook look = {1, true, true, C_TEXT, C_TEXT + 7, C_TEXT + 3, C_KEY_SPRITE};
	SpriteFontData font;
	font.bonus = bonus;
	if (bonus) font.skipped = demoBonusSpriteRecords();
	for (char c : characters) {
		FontImage image = bonus ? bonusGlyph(c) : drawGlyph(c, look);
		int width = (image.width + 3) / 4 * 4;
		SpriteFontCharacter character;
		character.widthField = (unsigned short)(bonus ? image.width : width / 4);
		character.height = (unsigned short)image.height;
		character.pixels.assign((size_t)width * image.height, C_KEY_SPRITE);
		for (int y = 0; y < image.height; y++) {
			for (int x = 0; x < image.width; x++) {
				character.pixels[(size_t)y * width + x] = image.pixels[(size_t)y * image.width + x];
			}
		}
		font.characters.push_back(character);
	}
	ByteWriter out;
	std::string error;
	if (!writeSpriteFont(font, out, error)) fail("demo %s: %s", name, error.c_str());
	context.save(name, out);
}

void make(DemoContext& context) {
	// Cutscene text: a plain face with a rim.
	saveFontFile(context, "FONT2.0FN", {1, false, true, C_TEXT, C_TEXT + 7, C_TEXT + 3, 0}, 12);
	// Headings.
	saveFontFile(context, "FONTBIG.0FN", {2, false, true, C_TEXT, C_TEXT + 7, C_TEXT + 2, 0}, 22);
	// Small print: no rim.
	saveFontFile(context, "FONTINY.0FN", {1, false, false, C_TEXT, C_TEXT + 7, C_TEXT + 5, 0}, 10);
	// The menu fonts: bold strokes so that they read well on any background.
	saveFontFile(context, "FONTMN1.0FN", {1, true, true, C_TEXT, C_TEXT + 6, C_TEXT + 3, 0}, 12);
	saveFontFile(context, "FONTMN2.0FN", {1, true, true, C_TEXT, C_TEXT + 7, C_TEXT + 3, 0}, 12);
	saveSpriteFont(context, "FONTS.000", false, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789%");
	saveSpriteFont(context, "BONUS.000", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:*/.");
}

DemoPiece piece("fonts", 10, make);

}

// The panel fonts: 40 cells of 8 pixels a row.
void drawPanelFonts(unsigned char* bigRows, unsigned char* smallRows) {
	// Big: both cases 11-36, digits 1-10, "-" 37, ":" 38, "." 39; colour 31 is
	// see-through. Its colours stay within 0-31.
	FontLook big = {1, false, true, C_GREY + 2, C_GREY + 15, C_GREY + 10, 31};
	std::string bigCharacters = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-:.";
	for (int j = 0; j < PANEL_FONT_CHARACTERS; j++) {
		FontImage image = drawGlyph(bigCharacters[j], big, 8, 8);
		for (int y = 0; y < 8; y++) memcpy(bigRows + y * PANEL_IMAGE_WIDTH + j * 8, &image.pixels[(size_t)y * 8], 8);
	}
	// Small: digits 1-10, ":" and ";" the two halves of an infinity sign,
	// drawn opaque in the yellow range 75-79 on black.
	FontLook small = {1, false, false, 0, C_YELLOW + 4, C_YELLOW + 1, 0};
	for (int j = 0; j < PANEL_FONT_CHARACTERS; j++) {
		FontImage image;
		if (j >= 1 && j <= 10) image = drawGlyph((char)('0' + j - 1), small, 8, 8);
		else image = drawGlyph(' ', small, 8, 8);
		for (int y = 0; y < 7; y++) memcpy(smallRows + y * PANEL_IMAGE_WIDTH + j * 8, &image.pixels[(size_t)y * 8], 8);
	}
	static const char* const INFINITY_ROWS[7] = {
		"...##......##...",
		"..#..#....#..#..",
		".#....#..#....#.",
		".#.....##.....#.",
		".#....#..#....#.",
		"..#..#....#..#..",
		"...##......##...",
	};
	for (int y = 0; y < 7; y++) {
		for (int x = 0; x < 16; x++) {
			smallRows[y * PANEL_IMAGE_WIDTH + 11 * 8 + x] = INFINITY_ROWS[y][x] == '#' ? C_YELLOW + 4 - y / 3 : 0;
		}
	}
}
