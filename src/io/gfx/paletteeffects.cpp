/*
 * Recolours the shown palette once per frame through a linked chain of effects. Each apply first
 * calls the base version, which runs the rest of the chain, and then works on the result. Water,
 * rotation and parallax overwrite entries from the video's own palette, and the sky from its
 * separate one, so they discard what earlier effects did there. Flashes and fades blend the
 * colours already in the shown palette and so build on them. Timed effects advance their own state
 * on each call by mspf, which makes the speed depend on apply running once per frame.
 */
#include "io/gfx/paletteeffects.h"

#include "io/gfx/video.h"

#include <stdint.h>

// Keeps a cycling range inside the 256 entries, whatever the data asked for.
static int clampAmount(unsigned char first, int amount) {
	if (amount < 0) return 0;
	// With first 250 and amount 16, only 6 entries remain.
	return amount > 256 - first ? 256 - first : amount;
}

// Remainder that is never negative (view positions may be).
static int positiveMod(int64_t value, int divisor) {
	// The remainder takes the sign of the value: -3 by 8 gives -3, which becomes 5.
	int result = (int)(value % divisor);
	return result < 0 ? result + divisor : result;
}

// Sends the entries an effect wrote straight to the display, for direct use.
static void sendDirect(Video& video, bool direct, SDL_Color* shownPalette, int first, int amount) {
	if (direct && amount > 0) video.changePalette(shownPalette + first, first, amount);
}


PaletteEffect::PaletteEffect(PaletteEffect* nextPE) : next(nextPE) {}

PaletteEffect::~PaletteEffect() {
	// Each link deletes the one after it, so an effect must belong to only one chain.
	delete next;
}

// Overrides call this before their own work; skipping it would silence every effect further down
// the chain.
void PaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	if (next) next->apply(video, shownPalette, direct, mspf, view);
}


WaterPaletteEffect::WaterPaletteEffect(fixed newDepth, PaletteEffect* nextPE) : PaletteEffect(nextPE), depth(newDepth) {}

void WaterPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);

	if (!view.hasWaterDepth) return;
	fixed d = view.waterDepth;
	if (d <= 0) return;

	// Since d is above 0, passing this test also means depth is positive, so the division is
	// sound. Halfway down, the factor is 1023 - 512 = 511 and a component of 200 becomes 99.
	if (d < depth) {
		const SDL_Color* palette = video.getPalette();
		int factor = 1023 - (int)((int64_t)d * 1024 / depth);
		for (int i = 0; i < 256; i++) {
			shownPalette[i].r = (palette[i].r * factor) >> 10;
			shownPalette[i].g = (palette[i].g * factor) >> 10;
			shownPalette[i].b = (palette[i].b * factor) >> 10;
		}
	} else {
		for (int i = 0; i < 256; i++) shownPalette[i].r = shownPalette[i].g = shownPalette[i].b = 0;
	}
	sendDirect(video, direct, shownPalette, 0, 256);
}


RotatePaletteEffect::RotatePaletteEffect(unsigned char newFirst, int newAmount, fixed newSpeed, PaletteEffect* nextPE) : PaletteEffect(nextPE), first(newFirst), amount(clampAmount(newFirst, newAmount)), speed(newSpeed), position(0) {}

void RotatePaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);
	if (amount <= 0) return;

	const SDL_Color* palette = video.getPalette();
	int shift = FTOI(position);
	// With amount 4 and shift 1 the entries take colours 1, 2, 3, 0 of the range. Reading from the
	// video's palette rather than the shown one keeps the rotation from adding up.
	for (int i = 0; i < amount; i++) shownPalette[first + i] = palette[first + (i + shift) % amount];

	// A positive speed lowers the position, which moves colours towards higher entries. The
	// product is taken in 64 bits before scaling down.
	position -= (fixed)(((int64_t)speed * mspf) >> 10);
	// A step longer than the whole cycle wraps in one go.
	fixed cycle = ITOF(amount);
	// Adds the fewest whole cycles that bring it back to 0 or more: at -2.5 cycles it adds 3 and
	// lands on 0.5. Position thus stays below one cycle, and shift is a valid offset next time.
	if (position < 0) position += cycle * (fixed)((-(int64_t)position + cycle - 1) / cycle);
	if (position >= cycle) position %= cycle;

	sendDirect(video, direct, shownPalette, first, amount);
}


P1DPaletteEffect::P1DPaletteEffect(unsigned char newFirst, int newAmount, fixed newSpeed, PaletteEffect* nextPE) : PaletteEffect(nextPE), first(newFirst), amount(clampAmount(newFirst, newAmount)), speed(newSpeed) {}

void P1DPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);
	if (amount <= 0) return;

	const SDL_Color* palette = video.getPalette();
	int64_t s = (((int64_t)view.viewX + view.viewY) * speed) >> 20;
	// With amount 16 and s = 5 the shift is 10. A negative s only makes the shift larger, up to 2
	// * amount - 2, so the index below is never negative.
	int shift = amount - 1 - (int)(s % amount);
	for (int i = 0; i < amount; i++) shownPalette[first + i] = palette[first + (i + shift) % amount];

	sendDirect(video, direct, shownPalette, first, amount);
}


P2DPaletteEffect::P2DPaletteEffect(unsigned char newFirst, int newAmount, fixed newSpeed, PaletteEffect* nextPE) : PaletteEffect(nextPE), first(newFirst), amount(clampAmount(newFirst, newAmount)), speed(newSpeed) {}

void P2DPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);

	const SDL_Color* palette = video.getPalette();
	// Distances from the far (bottom right) corner of the largest level.
	int x = positiveMod(((int64_t)speed * (8192 - FTOI(view.viewX))) >> 10, 8);
	int y = positiveMod(((int64_t)speed * (2048 - FTOI(view.viewY))) >> 10, 8);
	// Only whole rows of 8 change: an amount of 70 gives 8 rows and leaves the last 6 entries
	// alone. Below 8 there are no rows and nothing is sent.
	int rows = amount / 8;
	for (int r = 0; r < rows; r++) {
		// With x = 3 and y = 2, the first entry of row 0 takes colour 8 * 2 + 3 = 19 of the range.
		int base = 8 * ((r + y) % 8);
		for (int j = 0; j < 8; j++) shownPalette[first + 8 * r + j] = palette[first + base + (x + j) % 8];
	}

	sendDirect(video, direct, shownPalette, first, rows * 8);
}


SkyPaletteEffect::SkyPaletteEffect(unsigned char newFirst, int newAmount, fixed newSpeed, SDL_Color* newSkyPalette, PaletteEffect* nextPE) : PaletteEffect(nextPE), skyPalette(newSkyPalette), first(newFirst), amount(clampAmount(newFirst, newAmount)), speed(newSpeed) {}

void SkyPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);
	if (amount <= 0 || !skyPalette) return;

	const Canvas& canvas = video.getCanvas();
	// A larger canvas makes the gradient move more slowly: 320 x 200 gives 166 / 100 + 1 = 2, and
	// 640 x 480 gives 5.
	int divisor = ((canvas.width > 320 ? canvas.height - 1 : canvas.height - 34) / 100) + 1;
	if (divisor <= 0) divisor = 1;
	int64_t height = (int64_t)view.viewY - 4096 + (int64_t)view.viewH * 512;
	int pos = positiveMod(((speed * height) / divisor) >> 20, 255);

	// The whole range fits before the ring's end. Otherwise, with pos 250 and amount 16, 5 colours
	// come from 250 to 254 and 11 from the start.
	if (pos <= 255 - amount) {
		for (int i = 0; i < amount; i++) shownPalette[first + i] = skyPalette[pos + i];
	} else {
		// The sky palette is a ring of 255 colours.
		int head = 255 - pos;
		for (int i = 0; i < head; i++) shownPalette[first + i] = skyPalette[pos + i];
		for (int i = head; i < amount; i++) shownPalette[first + i] = skyPalette[i - head];
	}

	sendDirect(video, direct, shownPalette, first, amount);
}


// The duration is at least 1 because apply divides by it; the other timed effects do the same.
FlashPaletteEffect::FlashPaletteEffect(unsigned char newRed, unsigned char newGreen, unsigned char newBlue, int newDuration, PaletteEffect* nextPE) : PaletteEffect(nextPE), duration(newDuration > 0 ? newDuration : 1), progress(-1024), red(newRed), green(newGreen), blue(newBlue) {}

void FlashPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);

	int p = progress;
	// The flash is over, and the colours from the rest of the chain stay as they are.
	if (p >= 1024) return;
	if (p < 0) {
		// From the picture (-1024) to the flash colour (0).
		for (int i = 0; i < 256; i++) {
			// p is negative here, so subtracting its product adds the picture's share. At -512,
			// red 255 over a shown 55 gives 155.
			shownPalette[i].r = (red * (p + 1024) - p * shownPalette[i].r) >> 10;
			shownPalette[i].g = (green * (p + 1024) - p * shownPalette[i].g) >> 10;
			shownPalette[i].b = (blue * (p + 1024) - p * shownPalette[i].b) >> 10;
		}
	} else {
		// And back again.
		for (int i = 0; i < 256; i++) {
			shownPalette[i].r = (p * shownPalette[i].r + red * (1024 - p)) >> 10;
			shownPalette[i].g = (p * shownPalette[i].g + green * (1024 - p)) >> 10;
			shownPalette[i].b = (p * shownPalette[i].b + blue * (1024 - p)) >> 10;
		}
	}
	// With 50 ms frames and a duration of 500 this adds 102, so each half takes about ten frames.
	progress += mspf * 1024 / duration;

	sendDirect(video, direct, shownPalette, 0, 256);
}


// Scales every colour towards black; 0 keeps it, 1024 is black.
static void darken(SDL_Color* shownPalette, int blackness) {
	// Blackness must lie within 0 to 1024, or keep leaves its range. At 256, keep is 768 and 200
	// becomes 150.
	int keep = 1024 - blackness;
	for (int i = 0; i < 256; i++) {
		shownPalette[i].r = (shownPalette[i].r * keep) >> 10;
		shownPalette[i].g = (shownPalette[i].g * keep) >> 10;
		shownPalette[i].b = (shownPalette[i].b * keep) >> 10;
	}
}

// Moves every colour towards white; 0 keeps it, 1024 is white.
static void whiten(SDL_Color* shownPalette, int whiteness) {
	int keep = 1024 - whiteness;
	for (int i = 0; i < 256; i++) {
		// Scales the distance to white instead of the value: at whiteness 512, 200 is 55 away,
		// which shrinks to 27 and gives 228.
		shownPalette[i].r = 255 - ((keep * (255 - shownPalette[i].r)) >> 10);
		shownPalette[i].g = 255 - ((keep * (255 - shownPalette[i].g)) >> 10);
		shownPalette[i].b = 255 - ((keep * (255 - shownPalette[i].b)) >> 10);
	}
}

static void fill(SDL_Color* shownPalette, unsigned char value) {
	for (int i = 0; i < 256; i++) shownPalette[i].r = shownPalette[i].g = shownPalette[i].b = value;
}


// Starting at -3072 makes three spans of 1024 pass before any darkening.
FadeOutPaletteEffect::FadeOutPaletteEffect(int newDuration, PaletteEffect* nextPE) : PaletteEffect(nextPE), duration(newDuration > 0 ? newDuration : 1), blackness(-3072) {}

void FadeOutPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);

	// Past 1024 the counter stops, so the screen stays black for as long as the effect is in the
	// chain.
	if (blackness > 1024) {
		fill(shownPalette, 0);
	} else {
		if (blackness > 0) darken(shownPalette, blackness);
		blackness += mspf * 1024 / duration;
	}

	sendDirect(video, direct, shownPalette, 0, 256);
}


// The 512 above full black is the half duration spent entirely black.
FadeInPaletteEffect::FadeInPaletteEffect(int newDuration, PaletteEffect* nextPE) : PaletteEffect(nextPE), duration(newDuration > 0 ? newDuration : 1), blackness(1536) {}

void FadeInPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);

	if (blackness <= 0) return;
	if (blackness > 1024) fill(shownPalette, 0);
	else darken(shownPalette, blackness);
	// Lowered after use, so the first frame shows the starting value.
	blackness -= mspf * 1024 / duration;

	sendDirect(video, direct, shownPalette, 0, 256);
}


WhiteOutPaletteEffect::WhiteOutPaletteEffect(int newDuration, PaletteEffect* nextPE) : PaletteEffect(nextPE), duration(newDuration > 0 ? newDuration : 1), whiteness(0) {}

void WhiteOutPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);

	if (whiteness > 1024) {
		fill(shownPalette, 255);
	} else {
		// At 0, the first call, the colours are left unchanged.
		if (whiteness > 0) whiten(shownPalette, whiteness);
		whiteness += mspf * 1024 / duration;
	}

	sendDirect(video, direct, shownPalette, 0, 256);
}


WhiteInPaletteEffect::WhiteInPaletteEffect(int newDuration, PaletteEffect* nextPE) : PaletteEffect(nextPE), duration(newDuration > 0 ? newDuration : 1), whiteness(1536) {}

void WhiteInPaletteEffect::apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) {
	PaletteEffect::apply(video, shownPalette, direct, mspf, view);

	// Once the fade is done, the effect only passes the call down the chain.
	if (whiteness <= 0) return;
	if (whiteness > 1024) fill(shownPalette, 255);
	else whiten(shownPalette, whiteness);
	whiteness -= mspf * 1024 / duration;

	sendDirect(video, direct, shownPalette, 0, 256);
}
