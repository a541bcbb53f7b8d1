#include "icon.h"

#include "art.h"

// The icon is designed on a 16-unit grid and drawn at u pixels a unit.
Image drawIcon(int size) {
	int u = size / 16;
	const int clear = C_KEY_SPRITE;
	Image image(size, size, clear);
	levelPalette(image.palette);
	image.transparent = clear;

	// A box, its lid and its front, in the panel's metal.
	fillRect(image, 2 * u, 9 * u, 12 * u, 6 * u, C_PANEL + 1);
	fillRect(image, 2 * u, 9 * u, 12 * u, u, C_PANEL + 4);
	frameRect(image, 2 * u, 9 * u, 12 * u, 6 * u, C_GREY + 1);
	fillRect(image, 7 * u, 11 * u, 2 * u, 2 * u, C_YELLOW + 3);
	// A lit ball rising out of it.
	shadedDisc(image, 8 * u, 6 * u, 4 * u, C_BLUE, C_BLUE_COUNT);
	// The quill: a feather from the lower left to the upper right, its shaft
	// dark over a pale vane.
	for (int t = 0; t <= 10 * u; t++) {
		int x = 3 * u + t, y = 13 * u - t;
		int width = t < u ? 0 : (t < 8 * u ? u + t / 6 : (10 * u - t) / 2 + u / 2);
		for (int k = -width; k <= width; k++) {
			int shade = k < 0 ? C_GREY + 14 : C_GREY + 12;
			if (x + k >= 0 && x + k < size && y + k >= 0 && y + k < size) image.at(x + k, y + k) = (unsigned char)shade;
		}
	}
	drawLine(image, 2 * u, 14 * u, 13 * u, 3 * u, C_GREY + 3);
	drawLine(image, 2 * u + 1, 14 * u, 13 * u + 1, 3 * u, C_GREY + 3);
	// The nib.
	fillRect(image, 2 * u - u / 2, 14 * u - u / 2, u, u, C_GREY + 1);
	return image;
}
