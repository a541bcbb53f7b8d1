#ifndef QUILLBOX_LEVEL_LEVELPANEL_H
#define QUILLBOX_LEVEL_LEVELPANEL_H

// The panel at the bottom of a primary-format level's screen: its image
// from PANEL.000 with the ammunition icons, the counters (score, time left,
// lives, world, level, ammunition) and the energy bar that follows the
// energy smoothly.

#include "level/panelfile.h"
#include "types.h"

#include <SDL.h>

struct Canvas;
class Video;
struct SearchPath;
class Font;

// The panel's height on the screen, with the line below it.
#define LEVEL_PANEL_HEIGHT 33
// The level screen's colour of boxes: the panel's last line and the empty
// part of the energy bar, and the level's own boxes.
#define LEVEL_BOX_COLOUR 31

// The world number shown on the panel: the world within its episode.
int panelWorld(int worldNum);

// What the panel shows of the local player and the level.
struct PanelCounters {
		int score;
		int lives;
		int ammoType; // -1: the basic gun, else 0-3
		int ammo;     // of ammoType
		int energy;
		unsigned int timeLeft; // milliseconds
		int world;             // as shown (panelWorld)
		int level;             // as shown, from 1
};

class LevelPanel {
	private:
		SDL_Surface* image;
		SDL_Surface* ammoIcons[PANEL_ICONS]; // the basic gun's first
		fixed energyBar;                     // its length, pixels in fixed units

		LevelPanel(const LevelPanel&);
		LevelPanel& operator=(const LevelPanel&);

	public:
		LevelPanel();
		~LevelPanel();

		// Reads PANEL.000 into surfaces of the video's palette; 0, or the
		// error code and no panel.
		int load(Video& video, const SearchPath& searchPath);
		void clear();
		void resetEnergyBar() { energyBar = 0; }
		// The bar's length as drawn last (the tests start it anywhere).
		void setEnergyBar(fixed length) { energyBar = length; }

		// At the bottom of the canvas: the image (when loaded), its last
		// line, the counters in `font` (when given) and the energy bar,
		// which moves by the time from prevTicks to ticks.
		void draw(const Canvas& canvas, const PanelCounters& counters, Font* font, unsigned int ticks,
			unsigned int prevTicks);
		void drawEnergyBar(const Canvas& canvas, int energy, unsigned int ticks, unsigned int prevTicks);

		SDL_Surface* getImage() { return image; }
		SDL_Surface* getAmmoIcon(int n) { return n >= 0 && n < PANEL_ICONS ? ammoIcons[n] : NULL; }
};

#endif
