/*
 * Draws the panel from the values in NVXPanelCounters alone, placing the items from the canvas
 * edges.
 */
#include "nvxlevel/nvxpanel.h"

#include "io/gfx/font.h"
#include "io/gfx/video.h"

#define ENERGY_COLOUR 48

void drawNVXPanel(const Canvas& canvas, const NVXPanelCounters& counters, Font* font) {
	if (counters.showScore && counters.hasRecord && font) font->showNumber(canvas, counters.score, 64, 8);
	// Boxes run leftwards, 12 pixels apart: on a canvas 320 wide the first starts at 308, the
	// fifth at 260.
	for (int i = 1; i <= counters.energy; i++) drawRect(canvas, canvas.width - 12 * i, 4, 8, 8, ENERGY_COLOUR);
	if (!counters.hasRecord || !font) return;
	font->showNumber(canvas, counters.lives, 16, canvas.height - 16);
	if (counters.ammoType == -1) {
		font->showString(canvas, ":", canvas.width - 24, canvas.height - 16);
		font->showString(canvas, ";", canvas.width - 16, canvas.height - 16);
	} else {
		font->showNumber(canvas, counters.ammo, canvas.width - 8, canvas.height - 16);
	}
}
