// The overlays of a primary-format level: the panel with its counters and
// energy bar, the end-of-level tally and the pause menu.

#include "level/level.h"

#include "globals.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "level/levelplayer.h"
#include "player/player.h"

#define PANEL_ICON_X 250
#define PANEL_ICON_Y 2
#define ENERGY_BAR_X 20
#define ENERGY_BAR_WIDTH 64
#define ENERGY_BAR_HEIGHT 7
#define ENERGY_PER_POINT 16 // pixels
#define ENERGY_BAR_SPEED 40 // fixed units per millisecond
#define MAX_ENERGY 4

int panelWorld(int worldNum) {
	if (worldNum < 42) return worldNum % 3 + 1;
	if (worldNum >= 50 && worldNum <= 52) return worldNum - 49;
	return worldNum;
}

void Level::drawPanel() {
	Player* local = getLocalRecord();
	LevelPlayer* avatar = getLocalAvatar();
	// Types 0-3 are the ammunition; anything else is the basic gun.
	int ammoType = local ? local->getAmmo(false) : -1;
	if (ammoType < -1 || ammoType > 3) ammoType = -1;

	if (panel) {
		SDL_Surface* icon = panelAmmo[ammoType + 1];
		if (icon) {
			SDL_Rect at;
			at.x = PANEL_ICON_X;
			at.y = PANEL_ICON_Y;
			SDL_BlitSurface(icon, NULL, panel, &at);
		}
		SDL_Rect at;
		at.x = 0;
		at.y = (Sint16)(canvasH - LEVEL_PANEL_HEIGHT);
		SDL_BlitSurface(panel, NULL, canvas, &at);
	}
	drawRect(0, canvasH - 1, 320, 1, LEVEL_BOX_COLOUR);

	if (panelSmallFont) {
		int top = canvasH - 27, bottom = canvasH - 13;
		panelSmallFont->showNumber(local ? local->getScore() : 0, 84, top);

		unsigned int left = ticks < endTime ? endTime - ticks : 0;
		panelSmallFont->showNumber((int)(left / 60000), 116, top);
		panelSmallFont->showNumber((int)(left / 1000 % 60), 136, top);
		panelSmallFont->showNumber((int)(left / 100 % 10), 148, top);

		panelSmallFont->showNumber(local ? local->getLives() : 0, 124, bottom);
		panelSmallFont->showNumber(panelWorld(worldNum), 184, bottom);
		panelSmallFont->showNumber(levelNum + 1, 196, bottom);
		if (ammoType < 0) {
			// The infinity sign of the panel font.
			panelSmallFont->showString(":", 225, bottom);
			panelSmallFont->showString(";", 233, bottom);
		} else {
			panelSmallFont->showNumber(local->getAmmo(true), 245, bottom);
		}
	}

	drawEnergyBar(avatar ? avatar->getEnergy() : 0);
}

void Level::drawEnergyBar(int energy) {
	if (energy < 0) energy = 0;
	else if (energy > MAX_ENERGY) energy = MAX_ENERGY;

	// The bar follows the energy smoothly.
	fixed target = ITOF(energy * ENERGY_PER_POINT);
	fixed speed = (fixed)((ticks - prevTicks) * ENERGY_BAR_SPEED);
	if (energyBar < target) {
		energyBar = target - energyBar > speed ? energyBar + speed : target;
	} else if (energyBar > target) {
		energyBar = energyBar - target > speed ? energyBar - speed : target;
	}

	int y = canvasH - 13;
	if (energyBar <= ITOF(1)) {
		drawRect(ENERGY_BAR_X, y, ENERGY_BAR_WIDTH, ENERGY_BAR_HEIGHT, LEVEL_BOX_COLOUR);
		return;
	}
	int colour;
	if (energy == 4) colour = 24;
	else if (energy == 3) colour = 17;
	else if (energy == 2) colour = 80;
	else colour = 32 + 4 * ((ticks / 75) % 4); // blinking
	int width = FTOI(energyBar) - 1;
	if (width > ENERGY_BAR_WIDTH) width = ENERGY_BAR_WIDTH;
	drawRect(ENERGY_BAR_X, y, width, ENERGY_BAR_HEIGHT, colour);
	drawRect(ENERGY_BAR_X + width, y, ENERGY_BAR_WIDTH - width, ENERGY_BAR_HEIGHT, LEVEL_BOX_COLOUR);
}

// A share in percent; 0 of nothing.
static int percent(int part, int whole) {
	return whole ? (int)((int64_t)part * 100 / whole) : 0;
}

void Level::drawTally() {
	if (!font) return;
	Player* local = getLocalRecord();
	LevelPlayer* avatar = getLocalAvatar();
	int cx = canvasW / 2, cy = canvasH / 2;
	int right = cx + 124, left = cx - 152;

	font->showString("time", left, cy - 60);
	font->showNumber(timeBonus, right, cy - 60);
	font->showString("enemies", left, cy - 40);
	font->showNumber(percent(avatar ? avatar->getEnemies() : 0, enemies), right, cy - 40);
	font->showString("%", right, cy - 40);
	font->showString("items", left, cy - 20);
	font->showNumber(percent(avatar ? avatar->getItems() : 0, items), right, cy - 20);
	font->showString("%", right, cy - 20);
	font->showString("perfect", left, cy);
	font->showNumber(perfect, right, cy);
	font->showString("score", left, cy + 40);
	font->showNumber(local ? local->getScore() : 0, right, cy + 40);
}

void Level::drawPauseMenu() {
	drawRect(canvasW / 4 - 8, canvasH / 2 - 46, 144, 92, LEVEL_BOX_COLOUR);
	if (!fontmn2) return;
	for (int i = 0; i < PAUSE_MENU_OPTIONS; i++) {
		fontmn2->mapPalette(240, 8, i == option ? 47 : 15, -16);
		fontmn2->showString(pauseMenuEntry(i), canvasW / 4, canvasH / 2 - 38 + 16 * i);
	}
	fontmn2->restorePalette();
}
