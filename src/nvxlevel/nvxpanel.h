#ifndef QUILLBOX_NVXLEVEL_NVXPANEL_H
#define QUILLBOX_NVXLEVEL_NVXPANEL_H

// The counters a second-format level draws over its corners: the score top
// left, the energy as boxes top right, the lives bottom left and the
// ammunition bottom right.

struct Canvas;
class Font;

// What the counters show of the local player.
struct NVXPanelCounters {
		bool hasRecord; // a local player: lives and ammunition
		bool showScore; // the score (a network game's mode draws its own)
		int score;
		int energy; // of the avatar, 0 without one
		int lives;
		int ammoType; // -1: the basic gun
		int ammo;
};

// Onto the canvas: the numbers in `font` (none without one), the energy
// boxes always.
void drawNVXPanel(const Canvas& canvas, const NVXPanelCounters& counters, Font* font);

#endif
