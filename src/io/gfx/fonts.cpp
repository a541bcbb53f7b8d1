/*
 * Deletes all seven fonts and clears their pointers, so release can repeat.
 */
#include "io/gfx/fonts.h"

#include "io/gfx/font.h"

void Fonts::release() {
	Font** all[] = {&panelBigFont, &panelSmallFont, &font2, &fontbig, &fontiny, &fontmn1, &fontmn2};
	for (Font** font : all) {
		delete *font;
		*font = nullptr;
	}
}
