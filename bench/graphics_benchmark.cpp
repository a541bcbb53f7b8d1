// Presenting a frame with the heaviest level palette chain against a plain
// frame, and drawing a canvas full of text against blitting the same glyphs.

#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/video.h"

#include "benchruntime.h"
#include "ratio.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

namespace {

struct Screen {
		bool ready;
		SDL_Color palette[256];
		SDL_Color sky[256];
		Screen() {
			// A canvas that already exists is kept at its own size; only without one is SDL's
			// video started and a 320 x 200 canvas made. If either step fails, the benchmarks skip
			// themselves.
			ready = (benchRuntime().display.canvas.surface || (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && benchRuntime().display.video.create(320, 200)));
			for (int i = 0; i < 256; i++) {
				palette[i].r = i;
				palette[i].g = 255 - i;
				palette[i].b = i / 2;
				palette[i].unused = 0;
				sky[i].r = sky[i].g = i / 4;
				sky[i].b = 255 - i / 2;
				sky[i].unused = 0;
			}
			if (ready) benchRuntime().display.video.setPalette(palette);
		}
};

Screen& screen() {
	static Screen instance;
	return instance;
}

void BM_FlipWithoutEffects(benchmark::State& state) {
	if (!screen().ready) {
		state.SkipWithError("no display");
		return;
	}
	for (auto _ : state) benchRuntime().display.video.flip(16, NULL, NULL);
}
BENCHMARK(BM_FlipWithoutEffects);

// Sky, water and five colour rotations: what the richest level runs. The
// view and the depth move every frame so that every frame's colours differ.
void BM_FlipWithLevelChain(benchmark::State& state) {
	if (!screen().ready) {
		state.SkipWithError("no display");
		return;
	}
	// Each effect takes the chain built so far as its last argument, so chain ends up pointing at
	// the last rotation. The sky colours belong to the static Screen and so outlive the chain.
	PaletteEffect* chain = new SkyPaletteEffect(156, 100, 512, screen().sky, NULL);
	chain = new WaterPaletteEffect(1024 * 1024, chain);
	for (int i = 0; i < 5; i++) chain = new RotatePaletteEffect(16 + 16 * i, 8 + i, 4096 * (i + 1), chain);
	FrameView view = {0, 0, 160, true, 0};
	int frame = 0;
	for (auto _ : state) {
		// Both values climb by 1024 a frame and wrap, the depth twice as often: frame 1500 gives
		// viewY 1,536,000 and waterDepth 512,000. The depth peaks at 999 * 1024, just under the
		// 1024 * 1024 given to the water effect.
		view.viewY = (frame % 2000) * 1024;
		view.waterDepth = (frame % 1000) * 1024;
		frame++;
		benchRuntime().display.video.flip(16, chain, &view);
	}
	delete chain;
}
BENCHMARK(BM_FlipWithLevelChain);

RatioPair flipPair("BM_FlipWithLevelChain", "BM_FlipWithoutEffects", 1.2);

// Glyphs 8 pixels wide and 8 high; a canvas of 32 characters by 25 lines.
struct Text {
		Font* font;
		std::vector<char> page;
		Text() {
			FontImages images;
			images.kind = FONT_FILE;
			images.lineHeight = 8;
			images.key = 0;
			for (int i = 0; i < 128; i++) {
				FontImage image;
				image.width = 8;
				image.height = 8;
				// As 7 leaves 1 when divided by 3, a pixel is coloured when p + i is a multiple of
				// 3, which holds for 21 or 22 of the 64. The others are 0, the key; the colours
				// run from 16 to 143 and never equal it.
				for (int p = 0; p < 64; p++) image.pixels.push_back((p * 7 + i) % 3 ? 0 : 16 + i);
				images.images.push_back(image);
			}
			font = new Font(benchRuntime().display.video, images);
			const char* letters = "The quick brown fox jumps over the lazy dog 0123456789";
			int k = 0;
			for (int line = 0; line < 25; line++) {
				// k runs on across lines, so the second line starts at letter 32. The text has 54
				// characters, and the modulus wraps before its terminating zero.
				for (int c = 0; c < 32; c++) page.push_back(letters[k++ % 54]);
				page.push_back('\n');
			}
			page.push_back(0);
		}
};

Text& text() {
	static Text instance;
	return instance;
}

void BM_ShowStringFullCanvas(benchmark::State& state) {
	if (!screen().ready) {
		state.SkipWithError("no display");
		return;
	}
	Font* font = text().font;
	const char* page = text().page.data();
	const Canvas& canvas = benchRuntime().display.canvas;
	for (auto _ : state) {
		benchmark::DoNotOptimize(font->showString(canvas, page, 0, 0));
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_ShowStringFullCanvas);

void BM_BlitSameGlyphs(benchmark::State& state) {
	if (!screen().ready) {
		state.SkipWithError("no display");
		return;
	}
	Font* font = text().font;
	struct Glyph {
			SDL_Surface* image;
			Sint16 x, y;
	};
	// Images and positions are worked out before the timed loop, which leaves only the blits in
	// it. Steps of 10 across and 8 down put the last glyph at (310, 192), within 320 x 200.
	std::vector<Glyph> glyphs;
	int x = 0, y = 0;
	for (const char* c = text().page.data(); *c; c++) {
		if (*c == '\n') {
			x = 0;
			y += 8;
			continue;
		}
		glyphs.push_back({font->getImage(font->getImageIndex(*c)), (Sint16)x, (Sint16)y});
		x += 10;
	}
	for (auto _ : state) {
		for (const Glyph& glyph : glyphs) {
			// SDL_BlitSurface writes the clipped rectangle back into dst, so each blit gets a
			// fresh one.
			SDL_Rect dst = {glyph.x, glyph.y, 0, 0};
			SDL_BlitSurface(glyph.image, NULL, benchRuntime().display.canvas.surface, &dst);
		}
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_BlitSameGlyphs);

RatioPair textPair("BM_ShowStringFullCanvas", "BM_BlitSameGlyphs", 0);

} // namespace
