/*
 * Fills 256-colour palettes and draws shapes and lettering as colour indices into pictures. The
 * title, menu, episode and cutscene palettes start from the level palette, and all but the last
 * then overwrite ranges of it, so the base call has to come first. Shapes and text end in plot,
 * which does the clipping, so callers may pass coordinates that hang over an edge. Text is built
 * from filled squares, one per inked glyph cell.
 */
#include "art.h"

#include "glyphs.h"

#include <math.h>
#include <string.h>

static int clampColour(int v) {
	return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void ramp(SDL_Color* palette, int first, int count, Rgb from, Rgb to) {
	for (int i = 0; i < count; i++) {
		// The last entry has to land exactly on the end colour, hence count - 1. A single entry
		// divides by 1 instead of 0 and gets the start colour.
		int d = count > 1 ? count - 1 : 1;
		palette[first + i].r = clampColour(from.r + (to.r - from.r) * i / d);
		palette[first + i].g = clampColour(from.g + (to.g - from.g) * i / d);
		palette[first + i].b = clampColour(from.b + (to.b - from.b) * i / d);
		palette[first + i].unused = 0;
	}
}

void ramp3(SDL_Color* palette, int first, int count, Rgb from, Rgb middle, Rgb to) {
	int half = count / 2;
	// The two halves share the middle entry. With count 16, half is 8: the first ramp writes
	// entries 0 to 8, the second 8 to 15, and both give entry 8 the middle colour.
	ramp(palette, first, half + 1, from, middle);
	ramp(palette, first + half, count - half, middle, to);
}

// A colour cycle for the ranges levels rotate: smooth all the way round.
static void cycle(SDL_Color* palette, int first, int count, Rgb a, Rgb b) {
	for (int i = 0; i < count; i++) {
		// t rises from 0 to 1 at half way and falls back. Dividing by count, not count - 1, keeps
		// the last entry from repeating the first: with 8 entries, t is 1 at entry 4 and about
		// 0.15 at both 1 and 7.
		double t = 0.5 - 0.5 * cos(2 * M_PI * i / count);
		palette[first + i].r = clampColour((int)(a.r + (b.r - a.r) * t));
		palette[first + i].g = clampColour((int)(a.g + (b.g - a.g) * t));
		palette[first + i].b = clampColour((int)(a.b + (b.b - a.b) * t));
		palette[first + i].unused = 0;
	}
}

void levelPalette(SDL_Color* p) {
	// The caller's array must hold 256 entries. Those that no range below covers stay black.
	memset(p, 0, 256 * sizeof(SDL_Color));
	ramp(p, C_GREY, 16, {0, 0, 0}, {252, 252, 252});
	ramp(p, C_DGREEN, 7, {8, 40, 16}, {40, 120, 48});
	ramp(p, C_BLUE, C_BLUE_COUNT, {28, 44, 140}, {120, 160, 252});
	// The level draws the energy bar's empty part in 31: darker than any
	// colour of the filled bar (24, 17, 80 and the blinking reds 32-44).
	p[31] = {6, 8, 20, 0};
	ramp3(p, C_RED, 16, {48, 0, 0}, {200, 24, 16}, {252, 180, 160});
	ramp3(p, C_GREEN, 16, {8, 48, 8}, {56, 184, 40}, {200, 252, 160});
	ramp(p, C_EARTH, 11, {40, 20, 8}, {184, 120, 64});
	ramp(p, C_YELLOW, 5, {200, 160, 0}, {252, 252, 140});
	ramp(p, C_SAND, 8, {120, 96, 56}, {236, 212, 152});
	ramp(p, C_ORANGE, 8, {120, 48, 0}, {252, 176, 64});
	ramp(p, C_STONE, 8, {36, 40, 56}, {168, 176, 196});
	ramp(p, C_DUSK, 8, {12, 8, 32}, {84, 64, 132});
	cycle(p, C_SPARKLE, 4, {252, 252, 252}, {252, 200, 40});
	cycle(p, C_WATER, 8, {24, 88, 200}, {120, 200, 252});
	cycle(p, C_LAVA, 3, {252, 64, 0}, {252, 200, 0});
	p[C_KEY_TILE] = {252, 0, 252, 0};
	ramp(p, C_SKIN, 4, {160, 96, 64}, {252, 200, 160});
	cycle(p, C_GLOW, 8, {64, 200, 64}, {220, 252, 120});
	ramp(p, C_SKY, 20, {16, 32, 112}, {168, 212, 252});
	cycle(p, 160, 32, {24, 64, 160}, {100, 170, 240});
	cycle(p, 192, 32, {160, 40, 200}, {252, 160, 252});
	cycle(p, 224, 16, {252, 120, 0}, {252, 240, 80});
	ramp3(p, C_TEXT, 8, {60, 40, 16}, {240, 176, 40}, {252, 252, 220});
	ramp(p, C_PANEL, 6, {40, 44, 60}, {176, 184, 208});
	p[C_KEY_SPRITE] = {252, 0, 252, 0};
	p[C_WHITE] = {252, 252, 252, 0};
}

void titlePalette(SDL_Color* p) {
	levelPalette(p);
	// The plasma draws indices 0-15; a cycle so that its bands wrap smoothly.
	cycle(p, 0, 16, {16, 0, 48}, {120, 40, 160});
	p[0] = {16, 0, 48, 0};
	// The lettering ramp of the entries (dim and lit).
	ramp(p, 160, 16, {40, 56, 120}, {150, 170, 230});
	ramp3(p, 176, 16, {120, 40, 0}, {252, 200, 40}, {252, 252, 230});
	ramp(p, 192, 16, {20, 16, 40}, {110, 100, 150});
}

void menuPalette(SDL_Color* p) {
	levelPalette(p);
	// Lists clear to 0, messages and prompts to 15: both dark.
	ramp(p, 0, 16, {0, 0, 0}, {8, 12, 48});
	// Highlighted text (fonts remapped to 114..128).
	ramp3(p, 114, 15, {90, 30, 0}, {252, 190, 40}, {252, 252, 200});
	p[79] = {120, 200, 252, 0}; // text cursor, screen corners
	p[175] = {60, 220, 60, 0};  // volume bar
	ramp(p, C_TEXT, 8, {40, 60, 120}, {220, 232, 252});
}

void episodePalette(SDL_Color* p) {
	// The greys and episode ramps replace level colours, while entries outside them, such as the
	// text ramp from 240, stay as the level has them.
	levelPalette(p);
	// Greyed pictures map colour v of a grey value to index v (0..79).
	ramp(p, 0, 80, {0, 0, 0}, {252, 252, 252});
	// Unavailable entries: index 80 is the face, 94 the edge.
	ramp(p, 80, 15, {112, 112, 120}, {40, 40, 48});
	// The pictures' own colours, all above the grey ranges.
	ramp(p, EP_GREEN, 16, {8, 40, 8}, {160, 240, 100});
	ramp(p, EP_BROWN, 16, {48, 24, 8}, {240, 200, 120});
	ramp3(p, EP_FIRE, 16, {64, 0, 0}, {240, 80, 0}, {252, 240, 120});
	ramp(p, EP_VIOLET, 16, {24, 8, 48}, {200, 140, 252});
	ramp(p, EP_ICE, 16, {16, 40, 80}, {230, 250, 252});
}

void cutscenePalette(SDL_Color* p) {
	levelPalette(p);
}


// A xorshift step. A state of 0 would stay 0 for good, which is why the constructor turns seed 0
// into 1. Starting from 1, the first result is 270369.
unsigned int Random::next() {
	state ^= state << 13;
	state ^= state >> 17;
	state ^= state << 5;
	return state;
}


static void plot(Image& image, int x, int y, int colour) {
	// Pixels outside the picture are dropped here, before at() is reached.
	if (x >= 0 && y >= 0 && x < image.width && y < image.height) image.at(x, y) = (unsigned char)colour;
}

void fillRect(Image& image, int x, int y, int w, int h, int colour) {
	for (int row = y; row < y + h; row++) {
		for (int col = x; col < x + w; col++) plot(image, col, row, colour);
	}
}

void frameRect(Image& image, int x, int y, int w, int h, int colour) {
	fillRect(image, x, y, w, 1, colour);
	fillRect(image, x, y + h - 1, w, 1, colour);
	fillRect(image, x, y, 1, h, colour);
	fillRect(image, x + w - 1, y, 1, h, colour);
}

void fillEllipse(Image& image, int cx, int cy, int rx, int ry, int colour) {
	if (rx <= 0 || ry <= 0) return;
	for (int y = -ry; y <= ry; y++) {
		for (int x = -rx; x <= rx; x++) {
			// The ellipse equation multiplied out, so no division rounds the edge. With rx 4 and
			// ry 2, row 1 needs 4 * x * x + 16 <= 64, so it reaches 3 pixels to each side.
			if ((long)x * x * ry * ry + (long)y * y * rx * rx <= (long)rx * rx * ry * ry) plot(image, cx + x, cy + y, colour);
		}
	}
}

void fillDisc(Image& image, int cx, int cy, int radius, int colour) {
	fillEllipse(image, cx, cy, radius, radius, colour);
}

void drawLine(Image& image, int x0, int y0, int x1, int y1, int colour) {
	// Bresenham's line for all directions: dy is kept negative, and error tells which axis is due.
	// Both steps may happen in one turn, giving a diagonal move. From (0, 0) to (3, 1) it plots
	// (0, 0), (1, 0), (2, 1) and (3, 1).
	int dx = abs(x1 - x0), dy = -abs(y1 - y0);
	int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
	int error = dx + dy;
	while (true) {
		plot(image, x0, y0, colour);
		// Tested after plotting, so both ends are drawn and a line of no length gives one pixel.
		if (x0 == x1 && y0 == y1) break;
		int e2 = 2 * error;
		if (e2 >= dy) {
			error += dy;
			x0 += sx;
		}
		if (e2 <= dx) {
			error += dx;
			y0 += sy;
		}
	}
}

void verticalGradient(Image& image, int x, int y, int w, int h, int first, int count) {
	for (int row = 0; row < h; row++) fillRect(image, x, y + row, w, 1, first + row * count / (h > 0 ? h : 1));
}

void shadedDisc(Image& image, int cx, int cy, int radius, int first, int count) {
	for (int y = -radius; y <= radius; y++) {
		for (int x = -radius; x <= radius; x++) {
			if (x * x + y * y > radius * radius) continue;
			// Light from the upper left: brighter towards (-r/2, -r/2).
			double lx = x + radius * 0.45, ly = y + radius * 0.45;
			double d = sqrt(lx * lx + ly * ly) / (radius * 1.45);
			int shade = (int)((1.0 - d) * count);
			// The far lower right lies beyond 1.45 radii from the light and comes out negative,
			// while the lit point itself gives count. Both are pulled back into the ramp.
			if (shade < 0) shade = 0;
			if (shade >= count) shade = count - 1;
			plot(image, cx + x, cy + y, first + shade);
		}
	}
}

void hills(Image& image, int baseY, int amplitude, int period, int phase, int colour) {
	for (int x = 0; x < image.width; x++) {
		double t = 2 * M_PI * (x + phase) / period;
		// The weights 0.6 and 0.4 add up to 1, so the ridge stays within amplitude of baseY. The
		// second wave's factor of 2.3 keeps the hills from repeating each period.
		int top = baseY - (int)(amplitude * (0.6 * sin(t) + 0.4 * sin(2.3 * t + 1.0)));
		for (int y = top; y < image.height; y++) plot(image, x, y, colour);
	}
}


int textWidth(const char* text, int scale) {
	int width = 0;
	for (const char* c = text; *c; c++) width += (glyph(*c).width + 1) * scale;
	// Each character adds a gap of one scaled pixel; the one after the last is taken off again.
	// Empty text has none to remove and is 0 wide.
	return width > 0 ? width - scale : 0;
}

int drawText(Image& image, const char* text, int x, int y, const TextStyle& style) {
	int s = style.scale;
	// Three passes so that outlines and shadows never cover a neighbour's face.
	for (int pass = 0; pass < 3; pass++) {
		int penX = x;
		for (const char* c = text; *c; c++) {
			const Glyph& g = glyph(*c);
			for (int row = 0; row < GLYPH_ROWS; row++) {
				for (int col = 0; col < g.width; col++) {
					if (!g.ink[row][col]) continue;
					int px = penX + col * s, py = y + row * s;
					if (pass == 0 && style.shadow >= 0) fillRect(image, px + s, py + s, s, s, style.shadow);
					if (pass == 1 && style.outline >= 0) fillRect(image, px - 1, py - 1, s + 2, s + 2, style.outline);
					if (pass == 2) {
						for (int sy = 0; sy < s; sy++) {
							// The ramp is spread from the top to the baseline in real pixel rows,
							// so large text shades within a glyph cell. Rows from the baseline
							// down would run past the ramp and take its last colour.
							int level = (row * s + sy) * style.faceCount / (GLYPH_BASELINE * s);
							if (level >= style.faceCount) level = style.faceCount - 1;
							if (style.reversed) level = style.faceCount - 1 - level;
							fillRect(image, px, py + sy, s, 1, style.face + level);
						}
					}
				}
			}
			penX += (g.width + 1) * s;
		}
	}
	return x + textWidth(text, s);
}

int drawTextCentred(Image& image, const char* text, int centreX, int y, const TextStyle& style) {
	return drawText(image, text, centreX - textWidth(text, style.scale) / 2, y, style);
}
