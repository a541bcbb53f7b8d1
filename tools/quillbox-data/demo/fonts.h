#ifndef QUILLBOX_DATA_DEMO_FONTS_H
#define QUILLBOX_DATA_DEMO_FONTS_H

// The character a ".0FN" image shows (0 for none); the way there is
// fontFileImage. The demo fonts keep FONT_FILE_SPACE_IMAGE blank, as wide as
// a space, for cutscene texts.
char fontFileCharacter(int index);

// Draws the two panel fonts into the panel block: bigRows and smallRows
// point at their first rows in the 320-pixel-wide image (8 and 7 rows).
void drawPanelFonts(unsigned char* bigRows, unsigned char* smallRows);

#endif
