#ifndef QUILLBOX_DATA_DEMO_ART_H
#define QUILLBOX_DATA_DEMO_ART_H

// Drawing for the demo data set: palettes, shapes and lettering on indexed
// pictures. Everything is deterministic (the noise comes from a seeded
// generator), so every build makes the same files.

#include "../png.h"

#include <SDL.h>

// Palette layout shared by the set. The level palette follows the player
// colour ranges (grey 0-15, dark green 16-22, blue 23-31, red 32-47, light
// green 48-63, yellow 75-79, orange 88-95); the ranges that levels rotate
// (112-126, 132-139, 160-239) hold cycling colours only.
enum {
	C_BLACK = 0,
	C_GREY = 0,       // 16: black .. white
	C_DGREEN = 16,    // 7
	C_BLUE = 23,      // 8; 31 (the level's empty energy bar and the panel font's key) is near black
	C_RED = 32,       // 16
	C_GREEN = 48,     // 16
	C_EARTH = 64,     // 11: dark brown .. light brown
	C_YELLOW = 75,    // 5
	C_SAND = 80,      // 8
	C_ORANGE = 88,    // 8
	C_STONE = 96,     // 8: blue-grey stone
	C_DUSK = 104,     // 8: dark purple-blue
	C_SPARKLE = 112,  // 4, rotating
	C_WATER = 116,    // 8, rotating
	C_LAVA = 124,     // 3, rotating
	C_KEY_TILE = 127, // transparent in tiles
	C_SKIN = 128,     // 4
	C_GLOW = 132,     // 8, rotating
	C_SKY = 140,      // 20: deep blue .. pale horizon
	C_TEXT = 240,     // 8: the fonts' ramp, dark edge .. bright face
	C_PANEL = 248,    // 6: panel metal, dark .. light
	C_KEY_SPRITE = 254,
	C_WHITE = 255
};
#define C_BLUE_COUNT 8

// Extra ramps of the episode palette (16 colours each, dark .. light).
enum {
	EP_GREEN = 160,
	EP_BROWN = 176,
	EP_FIRE = 192,
	EP_VIOLET = 208,
	EP_ICE = 224
};

struct Rgb {
		int r, g, b;
};

// A run of colours from one colour to another (both ends included).
void ramp(SDL_Color* palette, int first, int count, Rgb from, Rgb to);
// Three-point ramp: from .. middle .. to.
void ramp3(SDL_Color* palette, int first, int count, Rgb from, Rgb middle, Rgb to);

// The palettes of the set.
void levelPalette(SDL_Color* palette);
void titlePalette(SDL_Color* palette);   // plasma 0-15, lettering
void menuPalette(SDL_Color* palette);    // lists, messages, loading screen
void episodePalette(SDL_Color* palette); // 0-79 grey ramp for unavailable episodes
void cutscenePalette(SDL_Color* palette);

// Deterministic noise.
class Random {
	public:
		explicit Random(unsigned int seed) : state(seed ? seed : 1) {}
		unsigned int next();
		int below(int n) { return (int)(next() % (unsigned int)n); }

	private:
		unsigned int state;
};

// Shapes (all clipped to the picture).
void fillRect(Image& image, int x, int y, int w, int h, int colour);
void frameRect(Image& image, int x, int y, int w, int h, int colour);
void fillDisc(Image& image, int cx, int cy, int radius, int colour);
void fillEllipse(Image& image, int cx, int cy, int rx, int ry, int colour);
void drawLine(Image& image, int x0, int y0, int x1, int y1, int colour);
// Rows from y to y + h - 1 shaded through count colours from first.
void verticalGradient(Image& image, int x, int y, int w, int h, int first, int count);
// A ball lit from the upper left, shaded through count colours from first
// (first darkest).
void shadedDisc(Image& image, int cx, int cy, int radius, int first, int count);
// Rolling hills: the ground below a sine-like ridge, in one colour.
void hills(Image& image, int baseY, int amplitude, int period, int phase, int colour);

// Lettering with the set's typeface.
struct TextStyle {
		int scale;     // pixel size
		int face;      // first colour of the face ramp
		int faceCount; // colours in the face ramp, top row darkest when reversed is false
		bool reversed; // ramp from bright (top) to dark
		int outline;   // -1: none
		int shadow;    // -1: none (drawn one scaled pixel right and down)
		TextStyle() : scale(1), face(C_WHITE), faceCount(1), reversed(false), outline(-1), shadow(-1) {}
};
int textWidth(const char* text, int scale);
// Draws with the top of the capitals at y; returns the x after the text.
int drawText(Image& image, const char* text, int x, int y, const TextStyle& style);
int drawTextCentred(Image& image, const char* text, int centreX, int y, const TextStyle& style);

#endif
