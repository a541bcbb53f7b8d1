#ifndef QUILLBOX_DATA_DEMO_FONTS_H
#define QUILLBOX_DATA_DEMO_FONTS_H

// In the ".0FN" fonts, image 64 is a blank as wide as a space (image 0 is
// one too, but a cutscene text cannot hold a zero byte).
#define FONT_SPACE_IMAGE 64

// The ".0FN" image of a character (0 for the ones the fonts lack) and back.
int fontFileIndex(char c);
char fontFileCharacter(int index);

// Draws the two panel fonts into the panel block: bigRows and smallRows
// point at their first rows in the 320-pixel-wide image (8 and 7 rows).
void drawPanelFonts(unsigned char* bigRows, unsigned char* smallRows);

#endif
