// PANEL.000: the in-level status bar with its two fonts and the five
// ammunition icons, and PLANET.000: the planet of the demo world.

#include "art.h"
#include "demo.h"
#include "fonts.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "level/panelfile.h"
#include "planet/planetfile.h"

#include <math.h>
#include <string.h>

namespace {

// Where the level draws the tens digit of the time's seconds, in the panel
// (the seconds end at x 136 on the panel's row 6), and the small font's height.
const int SECONDS_TENS_X = 120;
const int SECONDS_TENS_Y = 6;
const int PANEL_SMALL_FONT_ROWS = 7;

// A recessed box: dark inside, a light lower-right edge.
void well(Image& image, int x, int y, int w, int h) {
	fillRect(image, x, y, w, h, C_BLACK);
	fillRect(image, x - 1, y - 1, w + 2, 1, C_PANEL);
	fillRect(image, x - 1, y - 1, 1, h + 2, C_PANEL);
	fillRect(image, x - 1, y + h, w + 2, 1, C_PANEL + 5);
	fillRect(image, x + w, y - 1, 1, h + 2, C_PANEL + 5);
}

// The bar as the level draws it: score at row 6 ending at x 84, time ending
// at 116, 136 and 148; energy at (20, 19); lives ending at 124, world and
// level at 184 and 196 on row 19; the ammunition icon at (250, 2) and its
// count ending at 245.
Image panelImage() {
	Image image(PANEL_W, PANEL_H, C_PANEL + 2);
	levelPalette(image.palette);
	Random random(5);
	for (int i = 0; i < 400; i++) image.at(random.below(PANEL_W), random.below(PANEL_H)) = C_PANEL + 1 + random.below(3);
	fillRect(image, 0, 0, PANEL_W, 1, C_PANEL + 5);
	fillRect(image, 0, PANEL_H - 1, PANEL_W, 1, C_PANEL);
	for (int x : {4, 206, 316}) {
		fillDisc(image, x, 4, 1, C_PANEL + 5);
		fillDisc(image, x, 27, 1, C_PANEL + 5);
	}
	well(image, 20, 5, 65, 9);   // score
	well(image, 92, 5, 57, 9);   // time
	well(image, 19, 19, 66, 9);  // energy
	well(image, 100, 19, 25, 9); // lives
	well(image, 160, 19, 37, 9); // world and level
	well(image, 210, 19, 36, 9); // ammunition count
	well(image, 249, 1, 66, 29); // ammunition icon
	// Little markers: a clock by the time, a heart by the lives, a flag by
	// the world.
	fillDisc(image, 158, 9, 4, C_GREY + 13);
	drawLine(image, 158, 9, 158, 6, C_GREY + 1);
	drawLine(image, 158, 9, 160, 9, C_GREY + 1);
	fillDisc(image, 90, 22, 2, C_RED + 9);
	fillDisc(image, 94, 22, 2, C_RED + 9);
	for (int k = 0; k < 4; k++) fillRect(image, 89 + k, 23 + k, 7 - 2 * k, 1, C_RED + 9);
	fillRect(image, 151, 19, 1, 9, C_GREY + 3);
	fillRect(image, 152, 19, 5, 4, C_GREEN + 9);
	// The clock's colon and decimal point sit in the gaps between the digits
	// (minutes end at 116, seconds at 136, tenths start at 140).
	fillRect(image, 117, 8, 2, 2, C_YELLOW + 2);
	fillRect(image, 117, 11, 2, 2, C_YELLOW + 2);
	fillRect(image, 137, 11, 2, 2, C_YELLOW + 2);
	return image;
}

// The seconds are drawn without a leading zero, so the picture holds a zero
// of the small font where their tens digit goes: the opaque digit covers it
// from ten seconds up, and below that the zero reads "7:09.9".
void printSecondsZero(unsigned char* panelRows, const unsigned char* smallFontRows) {
	const int zero = 1; // the small font's characters 1-10 are the digits
	for (int y = 0; y < PANEL_SMALL_FONT_ROWS; y++)
		memcpy(panelRows + (SECONDS_TENS_Y + y) * PANEL_W + SECONDS_TENS_X, smallFontRows + y * PANEL_W + zero * 8, 8);
}

// Icon 0 the blaster, 1-4 the four kinds of ammunition.
Image icon(int n) {
	Image image(PANEL_ICON_W, PANEL_ICON_H, C_BLACK);
	levelPalette(image.palette);
	const int ramps[5][2] = {{C_BLUE, C_BLUE_COUNT}, {C_ORANGE, 8}, {C_GREEN, 16}, {C_RED, 16}, {C_STONE, 8}};
	int first = ramps[n][0], count = ramps[n][1];
	// The gun: barrel, body, grip.
	fillRect(image, 14, 8, 38, 6, first + count * 2 / 3);
	fillRect(image, 14, 8, 38, 2, first + count - 1);
	fillRect(image, 10, 8, 16, 10, first + count / 2);
	fillRect(image, 12, 18, 7, 7, first + count / 3);
	fillRect(image, 52, 9, 4, 4, C_GREY + 4);
	if (n > 0) {
		// A shot of the ammunition's colour leaving the muzzle.
		shadedDisc(image, 59, 11, 3 + n / 2, first, count);
	}
	frameRect(image, 0, 0, PANEL_ICON_W, PANEL_ICON_H, C_GREY + 3);
	return image;
}

void makePanel(DemoContext& context) {
	PanelFile* panel = new PanelFile();
	Image image = panelImage();
	memcpy(panel->data, image.pixels.data(), PANEL_W * PANEL_H);
	drawPanelFonts(panel->data + PANEL_BIG_FONT_AT, panel->data + PANEL_SMALL_FONT_AT);
	printSecondsZero(panel->data, panel->data + PANEL_SMALL_FONT_AT);
	printSecondsZero(image.pixels.data(), panel->data + PANEL_SMALL_FONT_AT);
	for (int n = 0; n < PANEL_ICONS; n++) {
		Image picture = icon(n);
		panel->setIcon(n, picture.pixels.data());
		context.preview("icon-" + std::to_string(n), picture);
	}
	ByteWriter out;
	writePanel(*panel, out);
	context.save("PANEL.000", out);
	context.preview("panel", image);
	Image whole(PANEL_W, PANEL_BYTES / PANEL_W);
	levelPalette(whole.palette);
	memcpy(whole.pixels.data(), panel->data, (size_t)whole.width * whole.height);
	context.preview("panel-block", whole);
	delete panel;
}

// A green world with seas and cloud bands, lit from the left.
void makePlanet(DemoContext& context) {
	PlanetFile planet;
	planet.id = 1;
	planet.name = "MEADOW";
	levelPalette(planet.palette);
	Image image(PLANET_WIDTH, PLANET_HEIGHT, 0);
	levelPalette(image.palette);
	image.transparent = 0;
	int cx = 32, cy = 27, r = 25;
	for (int y = 0; y < PLANET_HEIGHT; y++) {
		for (int x = 0; x < PLANET_WIDTH; x++) {
			double dx = (x - cx) / (double)r, dy = (y - cy) / (double)r;
			double d2 = dx * dx + dy * dy;
			if (d2 > 1) continue;
			double z = sqrt(1 - d2);
			double light = 0.25 + 0.75 * (-0.6 * dx - 0.4 * dy + 0.7 * z);
			if (light < 0.1) light = 0.1;
			if (light > 1) light = 1;
			// Land where a few waves add up; water elsewhere; bands of cloud.
			double u = atan2(dx, z) * 3, v = dy * 4;
			bool land = sin(u * 1.7 + v) + sin(u * 0.9 - v * 1.3 + 2) > 0.3;
			bool cloud = sin(v * 3 + u * 0.5) > 0.85;
			int colour;
			if (cloud) colour = C_GREY + 8 + (int)(light * 7);
			else if (land) colour = C_GREEN + 1 + (int)(light * 13);
			else colour = C_BLUE + (int)(light * (C_BLUE_COUNT - 1));
			image.at(x, y) = (unsigned char)(colour ? colour : 1);
		}
	}
	planet.pixels = image.pixels;
	ByteWriter out;
	std::string error;
	if (!writePlanetFile(planet, out, error)) fail("demo PLANET.000: %s", error.c_str());
	context.save("PLANET.000", out);
	context.preview("planet", image);
}

void make(DemoContext& context) {
	makePanel(context);
	makePlanet(context);
}

DemoPiece piece("panel", 50, make);

}
