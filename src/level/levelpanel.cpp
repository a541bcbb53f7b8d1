/*
 * Loads the status panel's picture and ammunition icons into surfaces it owns, then composes them
 * with text and an energy bar at the bottom of the canvas. Loading either yields all surfaces or
 * frees them and reports an error. Drawing copes with a missing picture or font by leaving that
 * part out. The bar's length is kept between draws and moves towards the current energy by the
 * elapsed time, so it depends on the ticks passed in.
 */
#include "level/levelpanel.h"

#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"

// Measured within the panel image, not on the canvas.
#define PANEL_ICON_X 250
#define PANEL_ICON_Y 2
#define ENERGY_BAR_X 20
#define ENERGY_BAR_WIDTH 64
#define ENERGY_BAR_HEIGHT 7
#define ENERGY_PER_POINT 16 // pixels
#define ENERGY_BAR_SPEED 40 // fixed units per millisecond
#define MAX_ENERGY 4

// Worlds below 42 come in threes: 4 gives 4 % 3 + 1 = 2. Worlds 50 to 52 become 1 to 3, and others
// keep their number.
int panelWorld(int worldNum) {
	if (worldNum < 42) return worldNum % 3 + 1;
	if (worldNum >= 50 && worldNum <= 52) return worldNum - 49;
	return worldNum;
}

LevelPanel::LevelPanel() : image(NULL), energyBar(0) {
	for (int i = 0; i < PANEL_ICONS; i++) ammoIcons[i] = NULL;
}

LevelPanel::~LevelPanel() {
	clear();
}

int LevelPanel::load(Video& video) {
	std::optional<ByteReader> file = openFile("PANEL.000");
	if (!file) return ERR_FILE;
	// Ownership is taken over here, hence the delete once the surfaces are made.
	PanelFile* data = readPanel(*file).release();
	if (!data) return file->damaged();

	image = createSurface(video, data->image(), PANEL_W, PANEL_H);
	unsigned char icon[PANEL_ICON_W * PANEL_ICON_H];
	for (int i = 0; i < PANEL_ICONS; i++) {
		data->getIcon(i, icon);
		ammoIcons[i] = createSurface(video, icon, PANEL_ICON_W, PANEL_ICON_H);
	}
	delete data;
	bool made = image != NULL;
	for (int i = 0; i < PANEL_ICONS; i++) made = made && ammoIcons[i];
	// One missing surface discards them all, so a failed load leaves no half-built panel.
	if (!made) {
		clear();
		return ERR_VIDEO;
	}
	return 0;
}

// Pointers are reset after freeing, so a repeated call, such as the destructor's, does no harm.
void LevelPanel::clear() {
	if (image) SDL_FreeSurface(image);
	image = NULL;
	for (int i = 0; i < PANEL_ICONS; i++) {
		if (ammoIcons[i]) SDL_FreeSurface(ammoIcons[i]);
		ammoIcons[i] = NULL;
	}
}

void LevelPanel::draw(const Canvas& canvas, const PanelCounters& counters, Font* font, unsigned int ticks,
	unsigned int prevTicks) {
	// Types 0-3 are the ammunition; anything else is the basic gun.
	int ammoType = counters.ammoType;
	if (ammoType < -1 || ammoType > 3) ammoType = -1;

	if (image) {
		// The basic gun's -1 maps to icon 0, and types 0-3 to icons 1-4.
		SDL_Surface* icon = ammoIcons[ammoType + 1];
		if (icon) {
			SDL_Rect at;
			at.x = PANEL_ICON_X;
			at.y = PANEL_ICON_Y;
			// The icon goes into the panel image itself, so it stays there until another is drawn
			// over it; this must happen before the image is copied to the canvas.
			SDL_BlitSurface(icon, NULL, image, &at);
		}
		SDL_Rect at;
		at.x = 0;
		at.y = (Sint16)(canvas.height - LEVEL_PANEL_HEIGHT);
		SDL_BlitSurface(image, NULL, canvas.surface, &at);
	}
	drawRect(canvas, 0, canvas.height - 1, 320, 1, LEVEL_BOX_COLOUR);

	if (font) {
		int top = canvas.height - 27, bottom = canvas.height - 13;
		font->showNumber(canvas, counters.score, 84, top);

		unsigned int left = counters.timeLeft;
		// Minutes, seconds and tenths: 125400 ms shows as 2, 5 and 4.
		font->showNumber(canvas, (int)(left / 60000), 116, top);
		font->showNumber(canvas, (int)(left / 1000 % 60), 136, top);
		font->showNumber(canvas, (int)(left / 100 % 10), 148, top);

		font->showNumber(canvas, counters.lives, 124, bottom);
		font->showNumber(canvas, counters.world, 184, bottom);
		font->showNumber(canvas, counters.level, 196, bottom);
		if (ammoType < 0) {
			// The infinity sign of the panel font.
			font->showString(canvas, ":", 225, bottom);
			font->showString(canvas, ";", 233, bottom);
		} else {
			font->showNumber(canvas, counters.ammo, 245, bottom);
		}
	}

	drawEnergyBar(canvas, counters.energy, ticks, prevTicks);
}

void LevelPanel::drawEnergyBar(const Canvas& canvas, int energy, unsigned int ticks, unsigned int prevTicks) {
	if (energy < 0) energy = 0;
	else if (energy > MAX_ENERGY) energy = MAX_ENERGY;

	// The bar follows the energy smoothly.
	fixed target = ITOF(energy * ENERGY_PER_POINT);
	// At 40 units per millisecond, a frame of 20 ms moves the bar by 800 units.
	fixed speed = (fixed)((ticks - prevTicks) * ENERGY_BAR_SPEED);
	if (energyBar < target) {
		// The last step lands exactly on the target, so the bar never overshoots and swings back.
		energyBar = target - energyBar > speed ? energyBar + speed : target;
	} else if (energyBar > target) {
		energyBar = energyBar - target > speed ? energyBar - speed : target;
	}

	int y = canvas.height - 13;
	// Up to one pixel counts as empty, which also keeps the width below from going negative.
	if (energyBar <= ITOF(1)) {
		drawRect(canvas, ENERGY_BAR_X, y, ENERGY_BAR_WIDTH, ENERGY_BAR_HEIGHT, LEVEL_BOX_COLOUR);
		return;
	}
	int colour;
	// The colour follows the current energy, not the bar's length, so it changes at once while the
	// bar is still moving.
	if (energy == 4) colour = 24;
	else if (energy == 3) colour = 17;
	else if (energy == 2) colour = 80;
	else colour = 32 + 4 * ((ticks / 75) % 4); // blinking
	int width = FTOI(energyBar) - 1;
	// setEnergyBar accepts any length; without this limit the empty part's width could be
	// negative.
	if (width > ENERGY_BAR_WIDTH) width = ENERGY_BAR_WIDTH;
	drawRect(canvas, ENERGY_BAR_X, y, width, ENERGY_BAR_HEIGHT, colour);
	drawRect(canvas, ENERGY_BAR_X + width, y, ENERGY_BAR_WIDTH - width, ENERGY_BAR_HEIGHT, LEVEL_BOX_COLOUR);
}
