/*
 * Compares what Plasma::draw puts on an 8-bit surface with the same pattern worked out pixel by
 * pixel in expected(). A draw also advances the four phases, so the expected pixels come from a
 * copy of the plasma taken before the call. The remaining checks pin how the phases step and
 * restart, and run the selectable row loops over surfaces of awkward sizes.
 */
#include "menu/plasma.h"

#include "io/gfx/video.h"
#include "util.h"

#include "harness/menuruntime.h"

namespace {

class PlasmaTest : public MenuRuntimeTest {};

// The pattern as defined, pixel by pixel.
int expected(const Plasma& p, int x, int y) {
	// The part that depends on y alone. 32768 is 32 << 10, so after the shift it adds 32, a
	// multiple of 16 that the mask drops.
	int rowBase = 8 * (fCos(4 * p.p0 + 8 * y) + fCos(4 * p.p1 + 4 * y)) + 32768;
	return ((8 * (fCos(4 * p.p2 + 12 * x) + fCos(4 * p.p3 + 8 * x)) + rowBase) >> 10) & 15;
}

TEST_F(PlasmaTest, MatchesThePatternOverTheWholeSurfaceAcrossPhaseWraps) {
	Plasma plasma;
	// Phases near their wrap, and where the sum of the terms is largest.
	struct Phases {
			int p0, p1, p2, p3;
	} starts[] = {{0, 0, 0, 0}, {255, 254, 253, 252}, {256, 256, 256, 256}, {17, 99, 140, 201}};
	for (const Phases& start : starts) {
		plasma.p0 = start.p0;
		plasma.p1 = start.p1;
		plasma.p2 = start.p2;
		plasma.p3 = start.p3;
		// Three frames take 255, 254, 253, 252 to 256 in all four phases and then to 1, 2, 3, 4,
		// so the last frame is drawn after the restart.
		for (int frame = 0; frame < 3; frame++) {
			Plasma before = plasma;
			// Pattern values stay within 0 to 15, so a pixel the draw leaves at 200 counts as
			// wrong.
			fillCanvas(200);
			plasma.draw(canvas);
			int wrong = 0;
			for (int y = 0; y < canvas.surface->h; y++)
				for (int x = 0; x < canvas.surface->w; x++) wrong += pixelAt(x, y) != expected(before, x, y);
			EXPECT_EQ(wrong, 0) << "phases " << before.p0 << " " << before.p1 << " " << before.p2 << " " << before.p3;
		}
	}
	EXPECT_EQ(canvas.surface->w, 320);
	EXPECT_EQ(canvas.surface->h, 240);
}

TEST_F(PlasmaTest, PhasesRestartOnceAbove255) {
	Plasma plasma;
	// The OR is 0 only when all four phases are 0.
	EXPECT_EQ(plasma.p0 | plasma.p1 | plasma.p2 | plasma.p3, 0);
	plasma.draw(canvas);
	EXPECT_EQ(plasma.p0, 1);
	EXPECT_EQ(plasma.p1, 2);
	EXPECT_EQ(plasma.p2, 3);
	EXPECT_EQ(plasma.p3, 4);

	// A phase above 255 restarts from 0 before its step is added: 255 still goes on to 256 or 258,
	// while 256 and 258 give 2 and 4.
	plasma.p0 = 255;
	plasma.p1 = 256;
	plasma.p2 = 255;
	plasma.p3 = 258;
	plasma.draw(canvas);
	EXPECT_EQ(plasma.p0, 256);
	EXPECT_EQ(plasma.p1, 2);
	EXPECT_EQ(plasma.p2, 258);
	EXPECT_EQ(plasma.p3, 4);
	plasma.draw(canvas);
	EXPECT_EQ(plasma.p0, 1);
	EXPECT_EQ(plasma.p2, 3);
}

TEST_F(PlasmaTest, EveryRowLoopGivesThePatternsPixels) {
	// Widths and heights that leave tails for the wide loops and an odd row
	// for the two-row one, besides the display itself.
	const struct {
			int w, h;
	} sizes[] = {{320, 240}, {333, 7}, {15, 3}, {64, 1}};
	const Plasma::Loop loops[] = {Plasma::PLAIN, Plasma::SSE2, Plasma::AVX2};
	for (const auto& size : sizes) {
		SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, size.w, size.h, 8, 0, 0, 0, 0);
		ASSERT_TRUE(surface);
		Canvas target;
		target.surface = surface;
		for (Plasma::Loop loop : loops) {
			// A new plasma for each loop, so that all of them draw from the same phases.
			Plasma plasma;
			if (!plasma.useLoop(loop)) {
				// Only the wide loops may be missing (another processor).
				EXPECT_NE(loop, Plasma::PLAIN);
				continue;
			}
			plasma.p0 = 17;
			plasma.p1 = 99;
			plasma.p2 = 140;
			plasma.p3 = 201;
			for (int frame = 0; frame < 2; frame++) {
				Plasma before = plasma;
				SDL_FillRect(surface, NULL, 200);
				plasma.draw(target);
				int wrong = 0;
				for (int y = 0; y < size.h; y++) {
					// Rows are found by the pitch, which may exceed the width, as with 333 pixels.
					const unsigned char* row = (const unsigned char*)surface->pixels + y * surface->pitch;
					for (int x = 0; x < size.w; x++) wrong += row[x] != expected(before, x, y);
				}
				EXPECT_EQ(wrong, 0) << "loop " << loop << ", " << size.w << " x " << size.h;
			}
		}
		SDL_FreeSurface(surface);
	}
}

} // namespace
