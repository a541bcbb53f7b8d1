// The overlays of a primary-format level: the panel's counters (the panel
// draws them), the end-of-level tally and the pause menu.

#include "level/level.h"

#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

// The values are gathered afresh for each draw, so the panel needs no access to the player or
// level objects. A missing record or avatar shows as zeros and the basic gun.
void Level::drawPanel() {
	Player* local = getLocalRecord();
	LevelPlayer* avatar = getLocalAvatar();
	PanelCounters counters;
	counters.score = local ? local->getScore() : 0;
	counters.lives = local ? local->getLives() : 0;
	counters.ammoType = local ? local->getAmmo(false) : -1;
	counters.ammo = local ? local->getAmmo(true) : 0;
	counters.energy = avatar ? avatar->getEnergy() : 0;
	// Once ticks reaches endTime the counter stays at 0; a negative difference would turn into a
	// huge value in the unsigned timeLeft.
	counters.timeLeft = ticks < endTime ? endTime - ticks : 0;
	counters.world = panelWorld(worldNum);
	counters.level = levelNum + 1;
	panel.draw(runtime.display.canvas, counters, runtime.fonts.panelSmallFont, ticks, prevTicks);
}

// A share in percent; 0 of nothing.
static int percent(int part, int whole) {
	// Multiplied in 64 bits before dividing, so large counts cannot overflow; the result is cut,
	// not rounded: 2 of 3 gives 66.
	return whole ? (int)((int64_t)part * 100 / whole) : 0;
}

// Rows are placed relative to the canvas centre; on a 320-pixel-wide canvas the labels start at 8
// and the values use 284.
void Level::drawTally() {
	if (!font) return;
	Player* local = getLocalRecord();
	LevelPlayer* avatar = getLocalAvatar();
	const Canvas& canvas = runtime.display.canvas;
	int cx = canvas.width / 2, cy = canvas.height / 2;
	int right = cx + 124, left = cx - 152;

	font->showString(canvas, "time", left, cy - 60);
	font->showNumber(canvas, timeBonus, right, cy - 60);
	font->showString(canvas, "enemies", left, cy - 40);
	font->showNumber(canvas, percent(avatar ? avatar->getEnemies() : 0, enemies), right, cy - 40);
	font->showString(canvas, "%", right, cy - 40);
	font->showString(canvas, "items", left, cy - 20);
	font->showNumber(canvas, percent(avatar ? avatar->getItems() : 0, items), right, cy - 20);
	font->showString(canvas, "%", right, cy - 20);
	font->showString(canvas, "perfect", left, cy);
	font->showNumber(canvas, perfect, right, cy);
	font->showString(canvas, "score", left, cy + 40);
	font->showNumber(canvas, local ? local->getScore() : 0, right, cy + 40);
}

void Level::drawPauseMenu() {
	const Canvas& canvas = runtime.display.canvas;
	int canvasW = canvas.width, canvasH = canvas.height;
	// Drawn before the font is checked, so the box appears even without text. The entries start 8
	// pixels inside its corner.
	drawRect(canvas, canvasW / 4 - 8, canvasH / 2 - 46, 144, 92, LEVEL_BOX_COLOUR);
	Font* fontmn2 = runtime.fonts.fontmn2;
	if (!fontmn2) return;
	for (int i = 0; i < PAUSE_MENU_OPTIONS; i++) {
		// Remapped for every entry, since the selected one uses a different start value.
		fontmn2->mapPalette(240, 8, i == option ? 47 : 15, -16);
		fontmn2->showString(canvas, pauseMenuEntry(i), canvasW / 4, canvasH / 2 - 38 + 16 * i);
	}
	// The font is shared through the runtime, so the remapping must not outlast the menu.
	fontmn2->restorePalette();
}
