#ifndef QUILLBOX_DATA_DEMO_GLYPHS_H
#define QUILLBOX_DATA_DEMO_GLYPHS_H

// The demo set's own pixel typeface (see glyphs.cpp).

#define GLYPH_ROWS 9     // 7 above the baseline, 2 descender rows
#define GLYPH_BASELINE 7 // rows 0..6 stand on the baseline
#define GLYPH_MAX_WIDTH 8

struct Glyph {
		int width;
		bool defined;
		bool ink[GLYPH_ROWS][GLYPH_MAX_WIDTH];
};

// The glyph of a character; an unknown character gives the question mark.
const Glyph& glyph(char code);

#endif
