#include "nvxlevel/nvxpanel.h"

#include "io/gfx/font.h"
#include "io/gfx/video.h"

#define ENERGY_COLOUR 48

void drawNVXPanel(const NVXPanelCounters& counters, Font* font) {
	if (counters.showScore && counters.hasRecord && font) font->showNumber(counters.score, 64, 8);
	for (int i = 1; i <= counters.energy; i++) drawRect(canvasW - 12 * i, 4, 8, 8, ENERGY_COLOUR);
	if (!counters.hasRecord || !font) return;
	font->showNumber(counters.lives, 16, canvasH - 16);
	if (counters.ammoType == -1) {
		font->showString(":", canvasW - 24, canvasH - 16);
		font->showString(";", canvasW - 16, canvasH - 16);
	} else {
		font->showNumber(counters.ammo, canvasW - 8, canvasH - 16);
	}
}
