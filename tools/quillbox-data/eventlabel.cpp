/*
 * Draws small captioned boxes that stand for events. eventLabel turns an event's numbers into a
 * few short words, and drawLabelBox paints the box and centres those words with the event number
 * below. The text comes from a font held as strings, drawn pixel by pixel.
 */
#include "eventlabel.h"

#include "png.h"


namespace {

// A 3 x 5 font for labels (rows separated by '|'): letters, digits; other
// characters are blank.
const char* smallGlyph(char c) {
	static const char* const LETTERS[26] = {
		".#.|#.#|###|#.#|#.#",
		"##.|#.#|##.|#.#|##.",
		".##|#..|#..|#..|.##",
		"##.|#.#|#.#|#.#|##.",
		"###|#..|##.|#..|###",
		"###|#..|##.|#..|#..",
		".##|#..|#.#|#.#|.##",
		"#.#|#.#|###|#.#|#.#",
		"###|.#.|.#.|.#.|###",
		"..#|..#|..#|#.#|.#.",
		"#.#|#.#|##.|#.#|#.#",
		"#..|#..|#..|#..|###",
		"#.#|###|###|#.#|#.#",
		"##.|#.#|#.#|#.#|#.#",
		".#.|#.#|#.#|#.#|.#.",
		"##.|#.#|##.|#..|#..",
		".#.|#.#|#.#|##.|.##",
		"##.|#.#|##.|#.#|#.#",
		".##|#..|.#.|..#|##.",
		"###|.#.|.#.|.#.|.#.",
		"#.#|#.#|#.#|#.#|###",
		"#.#|#.#|#.#|#.#|.#.",
		"#.#|#.#|###|###|#.#",
		"#.#|#.#|.#.|#.#|#.#",
		"#.#|#.#|.#.|.#.|.#.",
		"###|..#|.#.|#..|###",
	};
	static const char* const DIGITS[10] = {
		"###|#.#|#.#|#.#|###",
		".#.|##.|.#.|.#.|###",
		"##.|..#|.#.|#..|###",
		"##.|..#|.#.|..#|##.",
		"#.#|#.#|###|..#|..#",
		"###|#..|##.|..#|##.",
		".##|#..|###|#.#|###",
		"###|..#|.#.|.#.|.#.",
		"###|#.#|###|#.#|###",
		"###|#.#|###|..#|##.",
	};
	if (c >= 'a' && c <= 'z') return LETTERS[c - 'a'];
	if (c >= '0' && c <= '9') return DIGITS[c - '0'];
	// An empty glyph draws nothing, but drawSmallText still moves on by 4 pixels, so unknown
	// characters (capitals too) become gaps.
	return "";
}

void drawSmallText(Image& image, int left, int top, const std::string& text, int ink) {
	// Each character takes 4 pixels and the last needs no gap, so the text is 4n - 1 wide. Seven
	// characters take 27 and start at (32 - 27) / 2 = 2.
	int x = left + (32 - (int)text.size() * 4 + 1) / 2;
	for (char c : text) {
		int row = 0, column = 0;
		for (const char* p = smallGlyph(c); *p; p++) {
			if (*p == '|') {
				row++;
				column = 0;
				continue;
			}
			int px = x + column++, py = top + row;
			// Text is clipped to the box sideways, but up and down only to the image.
			if (*p == '#' && px >= left && px < left + 32 && py >= 0 && py < image.height) image.at(px, py) = (unsigned char)ink;
		}
		x += 4;
	}
}

}

std::vector<std::string> eventLabel(int behaviour, int kind) {
	// The kind decides first; the behaviour counts only when the kind has no label.
	switch (kind) {
		case 1: return {"power"};
		case 2:
		case 3: return {"energy"};
		case 4: return {"life"};
		case 5: return {"high", "jump"};
		case 8:
		case 27: return {"exit"};
		case 41: return {"exit to"};
		case 9: return {"time"};
		case 10: return {"check", "point"};
		case 11: return {"points"};
		case 12: return {"fast", "fire"};
		case 13: return {"warp"};
		case 15:
		case 16:
		case 17: return {"ammo " + std::to_string(kind - 15)};
		case 18:
		case 19:
		case 20: return {"ammo " + std::to_string(kind - 18)};
		case 26: return {"fast", "feet"};
		case 29: return {"spring"};
		case 30: return {"ammo 3"};
		case 31: return {"water", "level"};
		case 33:
		case 36: return {"shield"};
		case 34: return {"bird", "cage"};
		case 35: return {"float"};
		case 37: return {"bonus", "gem"};
		default: break;
	}
	switch (behaviour) {
		case 21: return {"break", "able"};
		case 37:
		case 38: return {"spring"};
		case 25:
		case 40:
		case 57: return {"hidden"};
		default: return {};
	}
}

void drawLabelBox(Image& image, int left, int top, const std::vector<std::string>& lines, int number, int ink, int fill) {
	for (int y = 0; y < 32; y++) {
		for (int x = 0; x < 32; x++) {
			bool edge = x == 0 || y == 0 || x == 31 || y == 31;
			// A dashed rim: something the game does not draw.
			bool dash = edge && ((x + y) / 3) % 2 == 0;
			// The rim alternates three pixels of ink with three of fill. Nothing is clipped here,
			// so the whole box must lie inside the image.
			image.at(left + x, top + y) = (unsigned char)(dash ? ink : fill);
		}
	}
	// The number counts as a line. Lines are 5 pixels high with gaps of 2, so two words and the
	// number take 3 * 7 - 2 = 19 and start 6 rows down.
	int count = (int)lines.size() + 1;
	int y = top + (32 - (count * 7 - 2)) / 2;
	for (const std::string& line : lines) {
		drawSmallText(image, left, y, line.substr(0, EVENT_LABEL_CHARACTERS), ink);
		y += 7;
	}
	drawSmallText(image, left, y, std::to_string(number), ink);
}
