#include "io/gfx/paletteeffects.h"

#include "io/gfx/video.h"

#include "harness/scoped.h"
#include "harness/testruntime.h"

#include <string.h>

namespace {

struct Rgb {
		int r, g, b;
		bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
	return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb rgb(const SDL_Color& c) {
	return {c.r, c.g, c.b};
}

class PaletteEffectTest : public RuntimeTest {
	protected:
		Video& video = runtime.display.video;
		SDL_Color installed[256];
		SDL_Color sky[256];
		SDL_Color shown[256];
		// The view the effects are handed each frame.
		FrameView view;

		void SetUp() override {
			RuntimeTest::SetUp();
			for (int i = 0; i < 256; i++) {
				installed[i].r = i;
				installed[i].g = 255 - i;
				installed[i].b = (i * 7) & 255;
				installed[i].unused = 0;
				sky[i].r = sky[i].g = 1;
				sky[i].b = i;
				sky[i].unused = 0;
			}
			video.setPalette(installed);
			view = FrameView{0, 0, 0, false, 0};
		}

		// Runs frames of mspf each, as flip does, and leaves the last frame's
		// colours in shown.
		void run(PaletteEffect* effect, int frames, int mspf) {
			for (int i = 0; i < frames; i++) {
				memcpy(shown, installed, sizeof(shown));
				effect->apply(video, shown, false, mspf, view);
			}
		}

		bool unchanged() {
			for (int i = 0; i < 256; i++)
				if (!(rgb(shown[i]) == rgb(installed[i]))) return false;
			return true;
		}

		bool allOf(int value) {
			for (int i = 0; i < 256; i++)
				if (!(rgb(shown[i]) == Rgb{value, value, value})) return false;
			return true;
		}

		// Every entry scaled towards black by 1024 - blackness.
		bool darkened(int blackness) {
			for (int i = 0; i < 256; i++) {
				int keep = 1024 - blackness;
				Rgb want = {(installed[i].r * keep) >> 10, (installed[i].g * keep) >> 10, (installed[i].b * keep) >> 10};
				if (!(rgb(shown[i]) == want)) return false;
			}
			return true;
		}

		bool whitened(int whiteness) {
			for (int i = 0; i < 256; i++) {
				int keep = 1024 - whiteness;
				Rgb want = {255 - ((keep * (255 - installed[i].r)) >> 10), 255 - ((keep * (255 - installed[i].g)) >> 10),
					255 - ((keep * (255 - installed[i].b)) >> 10)};
				if (!(rgb(shown[i]) == want)) return false;
			}
			return true;
		}
};

// With durations of 1024 ms each millisecond moves the effect by exactly 1;
// frame k (from 1) shows the state after k - 1 frames.
TEST_F(PaletteEffectTest, FadesOverTime) {
	FadeInPaletteEffect in(1024, NULL);
	run(&in, 1, 16);
	EXPECT_TRUE(allOf(0));
	run(&in, 32, 16); // frame 33: blackness 1024
	EXPECT_TRUE(allOf(0));
	run(&in, 32, 16); // frame 65: 512
	EXPECT_TRUE(darkened(512));
	EXPECT_EQ(rgb(shown[200]), (Rgb{100, 27, (200 * 7 & 255) / 2}));
	run(&in, 32, 16); // frame 97: 0, unchanged from now on
	EXPECT_TRUE(unchanged());
	EXPECT_EQ(in.getBlackness(), 0);
	run(&in, 10, 16);
	EXPECT_TRUE(unchanged());
	EXPECT_EQ(in.getBlackness(), 0);

	// 1000 ms: the per-frame steps truncate (20 ms -> 20), black for the
	// first 500 ms, unchanged after about 1540 ms.
	FadeInPaletteEffect approximate(1000, NULL);
	run(&approximate, 26, 20);
	EXPECT_TRUE(allOf(0));
	run(&approximate, 25, 20);
	EXPECT_TRUE(darkened(536));
	run(&approximate, 27, 20);
	EXPECT_TRUE(unchanged());

	FadeOutPaletteEffect out(1024, NULL);
	run(&out, 193, 16); // blackness 0 after 3072 ms: unchanged so far
	EXPECT_TRUE(unchanged());
	run(&out, 32, 16);
	EXPECT_TRUE(darkened(512));
	run(&out, 32, 16);
	EXPECT_TRUE(allOf(0));
	run(&out, 1, 16);
	EXPECT_EQ(out.getBlackness(), 1040);
	run(&out, 5, 16);
	EXPECT_TRUE(allOf(0));
	EXPECT_EQ(out.getBlackness(), 1040);
}

TEST_F(PaletteEffectTest, WhitesOverTime) {
	WhiteOutPaletteEffect out(1024, NULL);
	run(&out, 1, 16);
	EXPECT_TRUE(unchanged());
	run(&out, 32, 16);
	EXPECT_TRUE(whitened(512));
	run(&out, 32, 16);
	EXPECT_TRUE(allOf(255));
	run(&out, 3, 16);
	EXPECT_TRUE(allOf(255));
	EXPECT_EQ(out.getWhiteness(), 1040);

	WhiteInPaletteEffect in(1024, NULL);
	run(&in, 33, 16);
	EXPECT_TRUE(allOf(255));
	run(&in, 32, 16);
	EXPECT_TRUE(whitened(512));
	run(&in, 32, 16);
	EXPECT_TRUE(unchanged());
	run(&in, 2, 16);
	EXPECT_EQ(in.getWhiteness(), 0);
}

TEST_F(PaletteEffectTest, FlashGoesToTheColourAndBack) {
	// 128 ms: 128 progress per 16 ms frame.
	FlashPaletteEffect white(255, 255, 255, 128, NULL);
	run(&white, 1, 16);
	EXPECT_TRUE(unchanged());
	run(&white, 4, 16); // -512: half way there
	for (int i = 0; i < 256; i += 51) {
		EXPECT_EQ(rgb(shown[i]).r, (255 * 512 + 512 * installed[i].r) >> 10);
	}
	run(&white, 4, 16); // 0: the flash colour itself
	EXPECT_TRUE(allOf(255));
	run(&white, 4, 16); // 512: half way back
	for (int i = 0; i < 256; i += 51) {
		EXPECT_EQ(rgb(shown[i]).g, (512 * installed[i].g + 255 * 512) >> 10);
	}
	run(&white, 4, 16); // 1024: done
	EXPECT_TRUE(unchanged());
	EXPECT_EQ(white.getProgress(), 1024);

	// 100 ms at 10 ms frames: white at 100 ms up to the truncated steps.
	FlashPaletteEffect red(255, 0, 0, 100, NULL);
	run(&red, 11, 10);
	for (int i = 0; i < 256; i++) {
		EXPECT_GE(shown[i].r, 254);
		EXPECT_LE(shown[i].g, 1);
	}
	run(&red, 11, 10);
	EXPECT_TRUE(unchanged());
}

TEST_F(PaletteEffectTest, RotationMovesOnePlacePerPeriod) {
	RotatePaletteEffect rotate(8, 8, 1024, NULL);
	// Entry 8 + i shows entry 8 + (i + shift) % 8; the shift falls by one
	// every 1024 ms.
	auto shift = [&]() {
		for (int s = 0; s < 8; s++) {
			bool match = true;
			for (int i = 0; i < 8; i++)
				if (!(rgb(shown[8 + i]) == rgb(installed[8 + (i + s) % 8]))) match = false;
			if (match) return s;
		}
		return -1;
	};
	run(&rotate, 1, 16);
	EXPECT_EQ(shift(), 0);
	run(&rotate, 1, 16);
	EXPECT_EQ(shift(), 7);
	EXPECT_EQ(rotate.getPosition(), 8192 - 32);
	run(&rotate, 64, 16); // 1040 ms after the start
	EXPECT_EQ(shift(), 6);
	run(&rotate, 446, 16); // 8176 ms
	EXPECT_EQ(shift(), 0);
	EXPECT_EQ(rotate.getPosition(), 0);
	EXPECT_EQ(rgb(shown[7]), rgb(installed[7]));
	EXPECT_EQ(rgb(shown[16]), rgb(installed[16]));

	// A frame longer than the whole cycle wraps in one go.
	RotatePaletteEffect fast(0, 4, 4096, NULL);
	run(&fast, 1, 10000);
	EXPECT_GE(fast.getPosition(), 0);
	EXPECT_LT(fast.getPosition(), 4 * 1024);
	EXPECT_EQ(fast.getPosition(), (4 * 1024 * 100 - 40000) % 4096);

	// A range reaching past entry 255 is cut at the end of the palette.
	RotatePaletteEffect edge(250, 20, 1024, NULL);
	run(&edge, 2, 1024);
	EXPECT_EQ(rgb(shown[250]), rgb(installed[255]));
	EXPECT_EQ(rgb(shown[249]), rgb(installed[249]));
}

TEST_F(PaletteEffectTest, ParallaxFollowsTheView) {
	P1DPaletteEffect oneD(128, 32, 512, NULL);
	struct Case {
			int x, y, offset;
	} cases[] = {
		// s = (x + y) * 512 >> 20 (pixels / 2); shown[128 + i] = palette[128 + (i + 31 - s % 32) % 32].
		{0, 0, 31},
		{100, 20, 3},
		{2, 0, 30},
		{64, 0, 31},
	};
	for (const Case& c : cases) {
		view.viewX = c.x * 1024;
		view.viewY = c.y * 1024;
		run(&oneD, 1, 16);
		for (int i = 0; i < 32; i++)
			EXPECT_EQ(rgb(shown[128 + i]), rgb(installed[128 + (i + c.offset) % 32])) << c.x << " " << i;
		EXPECT_EQ(rgb(shown[160]), rgb(installed[160]));
	}

	P2DPaletteEffect twoD(128, 64, 128, NULL);
	// x = (8192 - view x in pixels) / 8 = 3, y = (2048 - view y) / 8 = 5.
	view.viewX = (8192 - 24) * 1024;
	view.viewY = (2048 - 40) * 1024;
	run(&twoD, 1, 16);
	for (int r = 0; r < 8; r++)
		for (int j = 0; j < 8; j++)
			EXPECT_EQ(rgb(shown[128 + 8 * r + j]), rgb(installed[128 + 8 * ((r + 5) % 8) + (3 + j) % 8])) << r << " " << j;
	EXPECT_EQ(rgb(shown[127]), rgb(installed[127]));
	EXPECT_EQ(rgb(shown[192]), rgb(installed[192]));
}

TEST_F(PaletteEffectTest, SkyFollowsTheViewHeightAndWraps) {
	SkyPaletteEffect effect(156, 100, 512, sky, NULL);
	// 320 x 200: divisor (166 / 100) + 1 = 2, so pos = (view y - 4 px + view
	// h / 2) in units of 4096 / 1024 px.
	view.viewH = 0;
	view.viewY = 50 * 4096 + 4096;
	run(&effect, 1, 16);
	for (int i = 0; i < 100; i++) EXPECT_EQ(shown[156 + i].b, 50 + i);
	EXPECT_EQ(rgb(shown[155]), rgb(installed[155]));

	view.viewH = 200;
	view.viewY = 4096 - 200 * 512 + 10 * 4096;
	run(&effect, 1, 16);
	EXPECT_EQ(shown[156].b, 10);

	// From 200 on the ring of 255 wraps: 55 from 200..254, then from 0.
	view.viewH = 0;
	view.viewY = 200 * 4096 + 4096;
	run(&effect, 1, 16);
	for (int i = 0; i < 55; i++) EXPECT_EQ(shown[156 + i].b, 200 + i);
	for (int i = 55; i < 100; i++) EXPECT_EQ(shown[156 + i].b, i - 55);

	// 255 steps are a whole turn.
	view.viewY = (255 + 7) * 4096 + 4096;
	run(&effect, 1, 16);
	EXPECT_EQ(shown[156].b, 7);

	// A canvas wider than 320 divides by (h - 1) / 100 + 1.
	{
		ScopedGlobal<int> width(runtime.display.canvas.width, 400);
		ScopedGlobal<int> height(runtime.display.canvas.height, 300);
		view.viewY = 3 * 30 * 2048 + 4096;
		run(&effect, 1, 16);
		EXPECT_EQ(shown[156].b, 30);
	}

	// Above the top of the level the ring still gives an entry.
	view.viewY = 0;
	run(&effect, 1, 16);
	EXPECT_EQ(shown[156].b, 254);
}

TEST_F(PaletteEffectTest, WaterDarkensWithDepth) {
	WaterPaletteEffect water(1024 * 1024, NULL);
	view.hasWaterDepth = true;

	view.waterDepth = 0;
	run(&water, 1, 16);
	EXPECT_TRUE(unchanged());

	view.waterDepth = 512 * 1024;
	run(&water, 1, 16);
	for (int i = 0; i < 256; i++) {
		EXPECT_EQ(rgb(shown[i]), (Rgb{(installed[i].r * 511) >> 10, (installed[i].g * 511) >> 10, (installed[i].b * 511) >> 10}));
	}

	view.waterDepth = 1024 * 1024;
	run(&water, 1, 16);
	EXPECT_TRUE(allOf(0));

	// A view without a depth (no level, or no player): nothing.
	view.hasWaterDepth = false;
	run(&water, 1, 16);
	EXPECT_TRUE(unchanged());
}

TEST_F(PaletteEffectTest, ChainsApplyDeepestFirstAndHeadLast) {
	// A fade-in made after a rotation darkens the rotated colours.
	PaletteEffect* chain = new RotatePaletteEffect(8, 8, 1024, NULL);
	chain = new FadeInPaletteEffect(1024, chain);
	run(chain, 3, 512); // frame 3: rotation shift 7, blackness 512
	for (int i = 0; i < 8; i++) {
		const SDL_Color& source = installed[8 + (i + 7) % 8];
		EXPECT_EQ(rgb(shown[8 + i]), (Rgb{(source.r * 512) >> 10, (source.g * 512) >> 10, (source.b * 512) >> 10}));
	}
	delete chain;

	// A water effect after a rotation recomputes from the installed palette.
	view.hasWaterDepth = true;
	view.waterDepth = 512 * 1024;
	chain = new RotatePaletteEffect(8, 8, 1024, NULL);
	chain = new WaterPaletteEffect(1024 * 1024, chain);
	run(chain, 2, 512);
	for (int i = 0; i < 8; i++) EXPECT_EQ(shown[8 + i].r, (installed[8 + i].r * 511) >> 10);
	delete chain;
}

TEST_F(PaletteEffectTest, FlipShowsTheChainsResult) {
	view.viewY = 60 * 4096 + 4096;
	PaletteEffect* chain = new SkyPaletteEffect(156, 100, 512, sky, NULL);
	chain = new RotatePaletteEffect(8, 8, 1024, chain);
	chain = new FlashPaletteEffect(255, 0, 0, 128, chain);

	SDL_Color expected[256];
	memcpy(expected, installed, sizeof(expected));
	SkyPaletteEffect skyAlone(156, 100, 512, sky, NULL);
	RotatePaletteEffect rotateAlone(8, 8, 1024, NULL);
	FlashPaletteEffect flashAlone(255, 0, 0, 128, NULL);
	for (int frame = 0; frame < 20; frame++) {
		video.flip(16, chain, &view);
		memcpy(expected, installed, sizeof(expected));
		skyAlone.apply(video, expected, false, 16, view);
		rotateAlone.apply(video, expected, false, 16, view);
		flashAlone.apply(video, expected, false, 16, view);
		for (int i = 0; i < 256; i++) ASSERT_EQ(rgb(video.getShownPalette()[i]), rgb(expected[i])) << frame << " " << i;
	}
	// The installed palette is never touched.
	EXPECT_EQ(memcmp(video.getPalette(), installed, sizeof(installed)), 0);
	EXPECT_EQ(installed[9].r, 9);

	// Once the flash is over the colours stay; flip keeps reporting them.
	video.flip(16, chain, &view);
	video.flip(16, chain, &view);
	EXPECT_EQ(video.getShownPalette()[200].b, 60 + 44);
	delete chain;

	// Direct use sends what an effect wrote straight to the display.
	SDL_Color direct[256];
	memcpy(direct, installed, sizeof(direct));
	WhiteOutPaletteEffect white(1, NULL);
	white.apply(video, direct, true, 5, view);
	white.apply(video, direct, true, 5, view);
	EXPECT_EQ(rgb(video.getShownPalette()[3]), (Rgb{255, 255, 255}));
}

} // namespace
