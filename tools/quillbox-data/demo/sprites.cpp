// SPRITES.000 and MAINCHAR.000: the hero (in the player colour ranges, so
// that the character's colours can be changed), three enemies, items,
// bullets and effects.

#include "sprites.h"
#include "art.h"
#include "demo.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "level/spritesetfile.h"

#include <math.h>

namespace {

// Paints the demo sprite set from ellipses, discs, rectangles and lines, and writes it as two
// files. A drawing function usually starts from an image filled with KEY and paints back to front,
// so later shapes cover earlier ones; many end with outline(), which needs the finished
// silhouette. Left-facing pictures are mirrored copies of right-facing ones. makeDemoSprites()
// places the pictures by sprite number, fills the gaps and sets the palette, and make() then turns
// them into records for the writer and pastes them into a preview sheet.
const int KEY = C_KEY_SPRITE;

// Darkens the rim: every see-through pixel next to a drawn one gets the
// outline colour.
void outline(Image& image, int colour) {
	Image copy = image;
	for (int y = 0; y < image.height; y++) {
		for (int x = 0; x < image.width; x++) {
			if (copy.at(x, y) != KEY) continue;
			bool edge = false;
			for (int d = 0; d < 4 && !edge; d++) {
				// d picks the right, left, lower and upper neighbour in turn; diagonals do not
				// count. A shape that touches the image border gets no rim there, as there is no
				// pixel to colour.
				int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
				// Neighbours already in the outline colour are passed over, so a nose drawn in
				// that colour gets no rim of its own.
				if (nx >= 0 && ny >= 0 && nx < image.width && ny < image.height && copy.at(nx, ny) != KEY &&
					copy.at(nx, ny) != colour) edge = true;
			}
			if (edge) image.at(x, y) = colour;
		}
	}
}

// The result starts as a copy to get its size, then each row is read backwards from the source: in
// a 28-wide image, column 0 comes from column 27. Swapping within a single image this way would
// overwrite pixels still to be read.
Image mirrored(const Image& image) {
	Image result = image;
	for (int y = 0; y < image.height; y++) {
		for (int x = 0; x < image.width; x++) result.at(x, y) = image.at(image.width - 1 - x, y);
	}
	return result;
}

// The hero, facing right, 28 x 36. Fur 48-63, bandana 32-47, gun 23-31,
// wristband 88-95: the ranges the player's colours replace.
Image hero(int pose, int frame) {
	Image image(28, 36, KEY);
	// Odd walk frames, where both legs are under the body, sink the head, body and arm by one
	// pixel; the feet stay on their row.
	int bob = (pose == P_WALK && (frame & 1)) ? 1 : 0;
	int legA = 0, legB = 0;
	if (pose == P_WALK) {
		const int swing[4] = {-3, 0, 3, 0};
		legA = swing[frame & 3];
		legB = -legA;
	}
	if (pose == P_JUMP) legA = -2, legB = 2;
	int headY = 13 + bob + (pose == P_HURT ? 1 : 0);

	// Tail and feet behind the body.
	fillEllipse(image, 6, 26 + bob, 3, 3, C_GREEN + 12);
	// A smaller y is higher, so in the air both feet are pulled up from the standing row 33; when
	// falling, the second foot hangs one pixel lower than the first.
	int feetY = pose == P_JUMP ? 31 : (pose == P_FALL ? 30 : 33);
	fillEllipse(image, 11 + legA, feetY, 4, 2, C_GREEN + 4);
	fillEllipse(image, 16 + legB, feetY + (pose == P_FALL ? 1 : 0), 4, 2, C_GREEN + 6);
	// Body and belly.
	shadedDisc(image, 13, 25 + bob, 6, C_GREEN + 3, 11);
	fillEllipse(image, 15, 26 + bob, 3, 4, C_GREEN + 14);
	// Ears, then the head.
	int earTilt = pose == P_FALL ? 2 : (pose == P_JUMP ? -1 : 0);
	fillEllipse(image, 11 - earTilt, headY - 8, 2, 5, C_GREEN + 8);
	fillEllipse(image, 16 - earTilt, headY - 9, 2, 5, C_GREEN + 10);
	fillEllipse(image, 16 - earTilt, headY - 9, 1, 3, C_SKIN + 2);
	shadedDisc(image, 15, headY, 7, C_GREEN + 4, 11);
	// Snout, eye and nose.
	fillEllipse(image, 21, headY + 3, 3, 2, C_GREEN + 14);
	fillRect(image, 24, headY + 2, 1, 1, C_GREY + 1);
	if (pose == P_HURT) {
		drawLine(image, 17, headY - 2, 19, headY, C_GREY + 1);
		drawLine(image, 19, headY - 2, 17, headY, C_GREY + 1);
	} else {
		fillRect(image, 17, headY - 2, 3, 4, C_WHITE);
		fillRect(image, 19, headY - 1, 1, 2, C_GREY + 1);
	}
	// Bandana with its knot flying out behind.
	fillRect(image, 8, headY - 6, 14, 3, C_RED + 9);
	fillRect(image, 8, headY - 6, 14, 1, C_RED + 12);
	// On odd walk frames flap adds to the bob already in headY, so the loose ends of the knot drop
	// two pixels while the tied end drops one.
	int flap = pose == P_WALK ? (frame & 1) : 0;
	drawLine(image, 8, headY - 5, 2, headY - 7 + flap, C_RED + 8);
	drawLine(image, 8, headY - 4, 3, headY - 2 + flap, C_RED + 6);
	// Arm with the gun and the wristband.
	int gunY = (pose == P_SHOOT ? 21 : 22) + bob;
	fillEllipse(image, 14, gunY + 1, 2, 2, C_GREEN + 7);
	fillRect(image, 16, gunY, 2, 3, C_ORANGE + 6);
	fillRect(image, 18, gunY, 9, 3, C_BLUE + 6);
	fillRect(image, 18, gunY, 9, 1, C_BLUE + 7);
	fillRect(image, 19, gunY + 3, 2, 2, C_BLUE + 3);
	// Column 27 is the last of the 28 and follows the barrel's columns 18 to 26, so the flash fits
	// without widening the sprite.
	if (pose == P_SHOOT) fillRect(image, 27, gunY, 1, 3, C_YELLOW + 4);
	outline(image, C_GREY + 1);
	return image;
}

Image slime(int frame) {
	Image image(32, 24, KEY);
	// The squashed frame is wider and flatter on the same base: half-height 7 around row 16 and
	// half-height 6 around row 17 both reach row 23.
	int squash = frame ? 2 : 0;
	fillEllipse(image, 16, 16 + squash / 2, 13 + squash, 7 - squash / 2, C_DUSK + 4);
	shadedDisc(image, 16, 14 + squash, 9 - squash / 2, C_DUSK + 2, 6);
	fillRect(image, 10, 11 + squash, 4, 4, C_WHITE);
	fillRect(image, 18, 11 + squash, 4, 4, C_WHITE);
	fillRect(image, 12, 12 + squash, 2, 2, C_GREY + 1);
	fillRect(image, 18, 12 + squash, 2, 2, C_GREY + 1);
	drawLine(image, 12, 19, 20, 19, C_DUSK);
	outline(image, C_GREY + 1);
	return image;
}

Image bee(int frame) {
	Image image(28, 24, KEY);
	// Wings, flapping.
	int wingY = frame ? 4 : 7;
	fillEllipse(image, 11, wingY, 5, 4, C_GREY + 14);
	fillEllipse(image, 17, wingY - 1, 5, 4, C_GREY + 12);
	fillEllipse(image, 13, 14, 10, 7, C_YELLOW + 2);
	for (int s = 0; s < 3; s++) fillRect(image, 7 + s * 5, 8, 2, 13, C_GREY + 2);
	fillDisc(image, 22, 13, 4, C_YELLOW + 3);
	fillRect(image, 22, 11, 2, 2, C_GREY + 1);
	drawLine(image, 2, 14, 0, 16, C_GREY + 2);
	outline(image, C_GREY + 1);
	return image;
}

Image spiky(int frame) {
	Image image(28, 28, KEY);
	for (int s = 0; s < 8; s++) {
		// The eight spikes lie 45 degrees apart; frame 1 turns them by half of that, 22.5 degrees,
		// so that alternating the two frames looks like rolling.
		double angle = (s + frame * 0.5) * M_PI / 4;
		drawLine(image, 14, 14, 14 + (int)(13 * cos(angle)), 14 + (int)(13 * sin(angle)), C_STONE + 6);
	}
	shadedDisc(image, 14, 14, 9, C_RED + 2, 12);
	fillRect(image, 9, 11, 3, 3, C_WHITE);
	fillRect(image, 16, 11, 3, 3, C_WHITE);
	fillRect(image, 10, 12, 2, 2, C_GREY + 1);
	fillRect(image, 16, 12, 2, 2, C_GREY + 1);
	outline(image, C_GREY + 1);
	return image;
}

Image gem(int frame) {
	Image image(20, 20, KEY);
	// Frames 0 to 3 get the half-widths 4, 6, 8 and 6, so the cycle closes smoothly, as if the gem
	// were turning.
	int w = 8 - abs(frame - 2) * 2;
	if (w < 2) w = 2;
	for (int y = 0; y < 18; y++) {
		// The upper six rows widen to w and the lower ones taper from w to a point: with w = 8, y
		// = 5 and y = 6 both give 8, and y = 17 gives 0.
		int half = y < 6 ? (y + 1) * w / 6 : (17 - y) * w / 11;
		for (int k = -half; k <= half; k++) image.at(10 + k, 1 + y) = C_RED + (k < 0 ? 13 : (y < 6 ? 11 : 8));
	}
	image.at(8, 4) = C_SPARKLE;
	outline(image, C_RED);
	return image;
}

Image apple() {
	Image image(20, 20, KEY);
	shadedDisc(image, 10, 12, 7, C_RED + 4, 10);
	drawLine(image, 10, 5, 11, 2, C_EARTH + 2);
	fillEllipse(image, 14, 3, 3, 1, C_GREEN + 8);
	outline(image, C_GREY + 1);
	return image;
}

Image carrot() {
	Image image(20, 20, KEY);
	for (int y = 0; y < 14; y++) {
		int half = (14 - y) / 4;
		for (int k = -half; k <= half; k++) image.at(10 + k, 5 + y) = C_ORANGE + (k < 0 ? 7 : 4);
	}
	fillEllipse(image, 8, 3, 2, 3, C_GREEN + 9);
	fillEllipse(image, 12, 3, 2, 3, C_GREEN + 6);
	outline(image, C_GREY + 1);
	return image;
}

Image coin(int frame) {
	Image image(16, 16, KEY);
	int rx = frame ? 3 : 6;
	fillEllipse(image, 8, 8, rx, 6, C_YELLOW + 1);
	fillEllipse(image, 8, 8, rx - 2 > 0 ? rx - 2 : 1, 4, C_YELLOW + 3);
	if (frame == 0) fillRect(image, 7, 5, 2, 6, C_YELLOW + 1);
	outline(image, C_ORANGE);
	return image;
}

Image ammoBox() {
	Image image(20, 20, KEY);
	fillRect(image, 2, 6, 16, 12, C_STONE + 4);
	fillRect(image, 2, 6, 16, 2, C_STONE + 7);
	fillRect(image, 2, 10, 16, 3, C_BLUE + 6);
	fillRect(image, 6, 2, 3, 4, C_YELLOW + 2);
	fillRect(image, 11, 2, 3, 4, C_YELLOW + 2);
	outline(image, C_GREY + 1);
	return image;
}

Image extraLife() {
	Image image(20, 20, KEY);
	fillDisc(image, 6, 8, 5, C_RED + 9);
	fillDisc(image, 14, 8, 5, C_RED + 9);
	// Each row loses one pixel at both ends, from 16 wide on row 10 to 2 wide on row 17, which
	// forms the point of the heart.
	for (int y = 0; y < 8; y++) fillRect(image, 2 + y, 10 + y, 16 - 2 * y, 1, C_RED + 9);
	fillRect(image, 5, 6, 2, 2, C_RED + 14);
	outline(image, C_GREY + 1);
	return image;
}

Image shot(int frame) {
	Image image(12, 8, KEY);
	fillEllipse(image, 6, 4, 5, 2, frame ? C_YELLOW + 2 : C_ORANGE + 6);
	fillEllipse(image, 7, 4, 2, 1, C_WHITE);
	return image;
}

Image enemyShot() {
	Image image(8, 8, KEY);
	shadedDisc(image, 4, 4, 3, C_GLOW, 8);
	return image;
}

Image explosion(int frame) {
	Image image(32, 32, KEY);
	int r = 6 + frame * 5;
	fillDisc(image, 16, 16, r, C_ORANGE + 3);
	fillDisc(image, 16, 16, r * 2 / 3, C_YELLOW + 2);
	if (frame < 2) fillDisc(image, 16, 16, r / 3, C_WHITE);
	Random random(50 + frame);
	// Holes are punched after the discs, with 0, 12 or 24 draws depending on the frame. Two draws
	// may hit the same pixel or one that is already see-through, so fewer holes can show.
	for (int i = 0; i < frame * 12; i++) image.at(random.below(32), random.below(32)) = KEY;
	return image;
}

Image sparkle(int frame) {
	Image image(12, 12, KEY);
	int r = frame ? 5 : 3;
	drawLine(image, 6 - r, 6, 6 + r, 6, C_SPARKLE);
	drawLine(image, 6, 6 - r, 6, 6 + r, C_SPARKLE);
	image.at(6, 6) = C_WHITE;
	return image;
}

// Ammunition boxes of the other weapons: the band shows the weapon's colour.
Image roundsBox(int band) {
	Image image = ammoBox();
	// The box is already outlined, so the new band must stay inside it; covering columns 3 to 16,
	// it leaves one column of the old band at either end.
	fillRect(image, 3, 10, 14, 3, band);
	return image;
}

Image ball() {
	Image image(8, 8, KEY);
	shadedDisc(image, 4, 4, 3, C_GREEN + 4, 10);
	return image;
}

Image flame() {
	Image image(16, 8, KEY);
	fillEllipse(image, 9, 4, 6, 3, C_ORANGE + 3);
	fillEllipse(image, 11, 4, 4, 2, C_YELLOW + 2);
	fillEllipse(image, 12, 4, 2, 1, C_WHITE);
	return image;
}

Image bomb() {
	Image image(12, 12, KEY);
	shadedDisc(image, 6, 7, 4, C_GREY + 2, 6);
	drawLine(image, 7, 3, 9, 0, C_EARTH + 6);
	image.at(9, 0) = C_YELLOW + 4;
	outline(image, C_GREY + 1);
	return image;
}

// A fish that leaps out of the water, nose up (frame 0) or down.
Image fish(int frame) {
	Image image(20, 28, KEY);
	// Frame 0 has the head on row 7 and the tail on row 22, frame 1 the head on row 20 and the
	// tail on row 5; the tail fan and the eye below flip to match.
	int head = frame ? 20 : 7, tail = frame ? 5 : 22;
	fillEllipse(image, 10, (head + tail) / 2, 6, 9, C_ORANGE + 5);
	fillEllipse(image, 10, head, 4, 4, C_ORANGE + 7);
	for (int k = -4; k <= 4; k++) drawLine(image, 10, tail, 10 + k, tail + (frame ? -4 : 4), C_RED + 8);
	fillRect(image, 11, head + (frame ? 1 : -2), 2, 2, C_GREY + 1);
	outline(image, C_GREY + 1);
	return image;
}

Image bat(int frame) {
	Image image(28, 16, KEY);
	int tip = frame ? 2 : 12;
	for (int side = -1; side <= 1; side += 2) {
		// Eleven lines fan out to each side, and every second one ends two rows lower, which gives
		// the wing a ragged edge. The tips are low in frame 0 (row 12) and high in frame 1 (row
		// 2).
		for (int k = 0; k < 11; k++) drawLine(image, 14, 8, 14 + side * (3 + k), tip + (k & 1) * 2, C_DUSK + 2);
	}
	fillEllipse(image, 14, 9, 4, 5, C_DUSK + 4);
	image.at(12, 8) = C_RED + 14;
	image.at(16, 8) = C_RED + 14;
	outline(image, C_GREY + 1);
	return image;
}

Image ghost(int frame) {
	Image image(24, 28, KEY);
	fillEllipse(image, 12, 11, 10, 10, C_GREY + 13);
	fillRect(image, 2, 11, 21, 12, C_GREY + 13);
	for (int k = 0; k < 4; k++) fillDisc(image, 4 + k * 5 + (frame ? 2 : 0), 23, 2, C_GREY + 13);
	fillEllipse(image, 15, 9, 2, 3, C_GREY + 1);
	fillEllipse(image, 20, 9, 2, 3, C_GREY + 1);
	fillEllipse(image, 18, 16, 2, 2, C_GREY + 3);
	outline(image, C_GREY + 4);
	return image;
}

// A cannon on a stone base, its barrel to the right.
Image cannon() {
	Image image(32, 28, KEY);
	fillRect(image, 2, 18, 26, 10, C_STONE + 3);
	fillRect(image, 2, 18, 26, 2, C_STONE + 6);
	shadedDisc(image, 13, 14, 7, C_GREY + 3, 6);
	fillRect(image, 14, 10, 16, 7, C_GREY + 4);
	fillRect(image, 14, 10, 16, 2, C_GREY + 7);
	fillRect(image, 28, 9, 3, 9, C_GREY + 2);
	outline(image, C_GREY + 1);
	return image;
}

Image movingPlatform() {
	Image image(64, 12, KEY);
	fillRect(image, 0, 0, 64, 12, C_EARTH + 5);
	fillRect(image, 0, 0, 64, 3, C_EARTH + 9);
	for (int x = 6; x < 64; x += 16) fillRect(image, x, 4, 4, 4, C_STONE + 6);
	// The platform leaves no see-through pixel, so outline() would have nothing to change; the
	// border is drawn over the edge pixels instead.
	frameRect(image, 0, 0, 64, 12, C_EARTH + 1);
	return image;
}

Image spring() {
	Image image(28, 20, KEY);
	for (int k = 0; k < 4; k++) drawLine(image, 6, 6 + k * 3, 22, 8 + k * 3, C_GREY + 11);
	fillRect(image, 2, 16, 24, 4, C_RED + 6);
	fillRect(image, 2, 2, 24, 4, C_RED + 10);
	fillRect(image, 2, 2, 24, 1, C_RED + 13);
	outline(image, C_GREY + 1);
	return image;
}

Image plank() {
	Image image(8, 8, KEY);
	// All eight columns are filled and there is no rim, so planks set side by side join without a
	// seam.
	fillRect(image, 0, 0, 8, 5, C_EARTH + 7);
	fillRect(image, 0, 0, 8, 1, C_EARTH + 10);
	fillRect(image, 3, 5, 2, 3, C_SAND + 3); // the rope
	return image;
}

Image cage() {
	Image image(28, 32, KEY);
	// The bird inside, behind the bars.
	fillEllipse(image, 14, 20, 6, 5, C_BLUE + 6);
	fillDisc(image, 17, 14, 3, C_BLUE + 7);
	image.at(18, 13) = C_WHITE;
	image.at(21, 14) = C_YELLOW + 3;
	for (int x = 2; x < 28; x += 5) drawLine(image, x, 6, x, 29, C_YELLOW + 1);
	fillRect(image, 1, 28, 26, 3, C_EARTH + 3);
	fillEllipse(image, 14, 6, 12, 4, C_YELLOW + 2);
	fillRect(image, 12, 0, 4, 3, C_YELLOW + 2);
	outline(image, C_GREY + 1);
	return image;
}

Image bird(int frame) {
	Image image(20, 16, KEY);
	fillEllipse(image, 9, 10, 6, 4, C_BLUE + 6);
	fillDisc(image, 15, 7, 3, C_BLUE + 7);
	image.at(16, 6) = C_WHITE;
	drawLine(image, 18, 7, 19, 8, C_YELLOW + 3);
	fillEllipse(image, 8, frame ? 5 : 12, 5, 2, C_BLUE + 3);
	drawLine(image, 3, 10, 0, 12, C_BLUE + 4);
	outline(image, C_GREY + 1);
	return image;
}

Image warp(int frame) {
	Image image(28, 36, KEY);
	fillEllipse(image, 14, 18, 12, 17, C_GLOW + 1);
	fillEllipse(image, 14, 18, 9, 13, C_GLOW + 4);
	fillEllipse(image, 14, 18, 5, 8, C_WHITE);
	for (int k = 0; k < 6; k++) {
		// The six sparkles sit 60 degrees apart on an ellipse between the white core and the edge
		// of the ring around it; frame 1 turns them 30 degrees, halfway to the next place.
		double angle = (k + frame * 0.5) * M_PI / 3;
		image.at(14 + (int)(8 * cos(angle)), 18 + (int)(12 * sin(angle))) = C_SPARKLE;
	}
	return image;
}

// The guardian: an armoured beetle facing right; wounded it glows red.
Image guardian(int frame, bool hurt) {
	Image image(56, 44, KEY);
	// hurt changes colours and shading but no shape, so the wounded picture can replace frame 0
	// without a jump.
	int shell = hurt ? C_RED + 4 : C_DUSK + 2;
	shadedDisc(image, 26, 24, 17, shell, hurt ? 10 : 6);
	fillRect(image, 9, 24, 35, 8, hurt ? C_RED + 2 : C_DUSK + 1);
	drawLine(image, 26, 8, 26, 40, C_GREY + 2);
	shadedDisc(image, 44, 24, 9, C_STONE + 1, 7);
	fillRect(image, 46, 20, 4, 4, hurt ? C_YELLOW + 4 : C_RED + 12);
	drawLine(image, 50, 18, 55, 12 + frame * 2, C_GREY + 5);
	drawLine(image, 50, 30, 55, 36 - frame * 2, C_GREY + 5);
	// The leg tops stay put while the feet move: frame 0 puts the feet two pixels behind the tops,
	// frame 1 straight below them.
	for (int leg = 0; leg < 3; leg++) drawLine(image, 16 + leg * 10, 36, 14 + leg * 10 + frame * 2, 43, C_GREY + 3);
	outline(image, C_GREY + 1);
	return image;
}

Image jets(int frame) {
	Image image(24, 12, KEY);
	fillEllipse(image, 6, 5 + frame, 4, 5, C_ORANGE + 4);
	fillEllipse(image, 18, 6 - frame, 4, 5, C_ORANGE + 4);
	fillEllipse(image, 6, 4 + frame, 2, 3, C_YELLOW + 3);
	fillEllipse(image, 18, 5 - frame, 2, 3, C_YELLOW + 3);
	return image;
}

Image guardianShot() {
	Image image(12, 12, KEY);
	shadedDisc(image, 6, 6, 5, C_RED + 3, 12);
	image.at(4, 4) = C_WHITE;
	return image;
}

Image shieldOrb() {
	Image image(8, 8, KEY);
	shadedDisc(image, 4, 4, 3, C_BLUE + 2, 7);
	image.at(3, 2) = C_WHITE;
	return image;
}

SpriteRecord record(const Image& image) {
	SpriteRecord result;
	// Widths are stored in units of four pixels, so 28 becomes 7. A width that is not a multiple
	// of four would lose its remainder here while the pixels kept their full rows, and the two
	// would no longer agree.
	result.width = (unsigned short)(image.width / 4);
	result.height = (unsigned short)image.height;
	result.pixels = image.pixels;
	return result;
}

}

void makeDemoSprites(std::vector<Image>& images, std::vector<bool>& mainchar) {
	images.assign(S_COUNT, Image());
	mainchar.assign(S_COUNT, false);
	const int poses[][2] = {{P_STAND, 0}, {P_WALK, 0}, {P_WALK, 1}, {P_WALK, 2}, {P_WALK, 3},
		{P_JUMP, 0}, {P_FALL, 0}, {P_SHOOT, 0}, {P_HURT, 0}};
	// The rows of poses follow the order given at HERO_FRAMES and must number just as many. Both
	// facings share the index i, so a pose has the same offset from S_HERO_RIGHT and S_HERO_LEFT.
	for (int i = 0; i < HERO_FRAMES; i++) {
		Image right = hero(poses[i][0], poses[i][1]);
		images[S_HERO_RIGHT + i] = right;
		images[S_HERO_LEFT + i] = mirrored(right);
		mainchar[S_HERO_RIGHT + i] = mainchar[S_HERO_LEFT + i] = true;
	}
	for (int f = 0; f < 2; f++) {
		images[S_SLIME + f] = slime(f);
		images[S_BEE_RIGHT + f] = bee(f);
		images[S_BEE_LEFT + f] = mirrored(bee(f));
		images[S_SPIKY + f] = spiky(f);
		images[S_COIN + f] = coin(f);
		images[S_SHOT_RIGHT + f] = shot(f);
		images[S_SHOT_LEFT + f] = mirrored(shot(f));
		images[S_SPARKLE + f] = sparkle(f);
	}
	for (int f = 0; f < 4; f++) images[S_GEM + f] = gem(f);
	for (int f = 0; f < 3; f++) images[S_EXPLOSION + f] = explosion(f);
	images[S_APPLE] = apple();
	images[S_CARROT] = carrot();
	images[S_AMMO] = ammoBox();
	images[S_LIFE] = extraLife();
	images[S_ENEMY_SHOT] = enemyShot();
	images[S_AMMO_BOUNCE] = roundsBox(C_GREEN + 6);
	images[S_AMMO_FIRE] = roundsBox(C_ORANGE + 4);
	images[S_AMMO_BOMB] = roundsBox(C_RED + 8);
	images[S_SHOT_BALL] = ball();
	images[S_FLAME_RIGHT] = flame();
	images[S_FLAME_LEFT] = mirrored(flame());
	images[S_CANNON_RIGHT] = cannon();
	images[S_CANNON_LEFT] = mirrored(cannon());
	images[S_PLATFORM] = movingPlatform();
	images[S_SPRING] = spring();
	images[S_PLANK] = plank();
	images[S_CAGE] = cage();
	images[S_GUARDIAN_HURT_RIGHT] = guardian(0, true);
	images[S_GUARDIAN_HURT_LEFT] = mirrored(guardian(0, true));
	images[S_GUARDIAN_SHOT] = guardianShot();
	images[S_SHIELD] = shieldOrb();
	images[S_BOMB] = bomb();
	for (int f = 0; f < 2; f++) {
		images[S_FISH + f] = fish(f);
		images[S_BAT + f] = bat(f);
		images[S_GHOST_RIGHT + f] = ghost(f);
		images[S_GHOST_LEFT + f] = mirrored(ghost(f));
		images[S_BIRD_RIGHT + f] = bird(f);
		images[S_BIRD_LEFT + f] = mirrored(bird(f));
		images[S_WARP + f] = warp(f);
		images[S_GUARDIAN_RIGHT + f] = guardian(f, false);
		images[S_GUARDIAN_LEFT + f] = mirrored(guardian(f, false));
		images[S_JETS + f] = jets(f);
	}
	// The unused numbers before the explosive's charge: blank 4 x 1 images.
	for (Image& image : images)
		if (!image.width) image = Image(4, 1, KEY);
	// This has to come after the blanks are put in, since assigning a new Image would replace a
	// palette set earlier.
	for (Image& image : images) {
		levelPalette(image.palette);
		image.transparent = KEY;
	}
}

namespace {

void make(DemoContext& context) {
	std::vector<Image> images;
	std::vector<bool> mainchar;
	makeDemoSprites(images, mainchar);

	SpriteSetFile set;
	set.xOffsets.assign(S_COUNT, 0);
	set.yOffsets.assign(S_COUNT, 0);
	set.sprites.resize(S_COUNT);
	set.stored = S_COUNT;
	for (int i = 0; i < S_COUNT; i++) {
		set.sprites[i].fromMainchar = mainchar[i];
		set.sprites[i].present = true;
		set.sprites[i].record = record(images[i]);
	}
	ByteWriter sprites, maincharFile;
	std::string error;
	// One call fills both outputs; fromMainchar, set above, tells which file a sprite belongs to.
	if (!writeSpriteSet(set, sprites, maincharFile, error)) fail("demo SPRITES.000: %s", error.c_str());
	context.save("SPRITES.000", sprites);
	context.save("MAINCHAR.000", maincharFile);

	// For viewing: all sprites in a row of 32 x 32 cells.
	Image sheet(12 * 32, (S_COUNT + 11) / 12 * 40, KEY);
	levelPalette(sheet.palette);
	sheet.transparent = KEY;
	// There are twelve cells to a row, each 32 wide and 40 high, so sprite 130 lands at 320, 400.
	// Wider pictures, such as the 64-pixel platform, reach into the next cell.
	for (int i = 0; i < S_COUNT; i++) sheet.paste(images[i], (i % 12) * 32, (i / 12) * 40);
	context.preview("sprites", sheet);
}

// This object is constructed during start-up and is handed make(); nothing here calls make()
// directly.
DemoPiece piece("sprites", 40, make);

}
