#include "io/gfx/anim.h"
#include "io/gfx/sprite.h"

#include "io/gfx/video.h"

#include "harness/harness.h"
#include "harness/testruntime.h"

#include <vector>

namespace {

// A w x h image whose pixel (c, r) is 100 + c + 10 r (distinct for w, h <= 10),
// with the key index 0 at its top-left corner.
std::vector<unsigned char> gradient(int w, int h) {
	std::vector<unsigned char> pixels(w * h);
	for (int r = 0; r < h; r++)
		for (int c = 0; c < w; c++) pixels[r * w + c] = 100 + c + 10 * r;
	pixels[0] = 0;
	return pixels;
}

// Sprites made for the runtime's video and drawn on its canvas.
class SpriteTest : public RuntimeTest {
	protected:
		Video& video = runtime.display.video;
		const Canvas& target = runtime.display.canvas;
		SDL_Surface*& canvas = runtime.display.canvas.surface;
};

TEST_F(SpriteTest, DrawAppliesOffsetsAndColourKey) {
	Sprite sprite;
	std::vector<unsigned char> pixels = gradient(4, 3);
	sprite.setPixels(video, pixels.data(), 4, 3, 0);
	sprite.xOffset = -2;
	sprite.yOffset = 5;
	EXPECT_EQ(sprite.getWidth(), 4);
	EXPECT_EQ(sprite.getHeight(), 3);

	fillCanvas(7);
	sprite.draw(target, 50, 20, true);
	EXPECT_EQ(pixelAt(48, 25), 7); // the keyed corner
	EXPECT_EQ(pixelAt(49, 25), 101);
	EXPECT_EQ(pixelAt(51, 27), 123);
	EXPECT_EQ(pixelAt(52, 27), 7);

	fillCanvas(7);
	sprite.draw(target, 50, 20, false);
	EXPECT_EQ(pixelAt(51, 20), 101);
	EXPECT_EQ(countPixels(50, 20, 4, 3, 7), 1);

	// A cleared sprite draws nothing at all.
	sprite.clearPixels(video);
	fillCanvas(7);
	sprite.draw(target, 50, 20, false);
	EXPECT_EQ(countPixels(0, 0, 320, 240, 7), 320 * 240);
}

TEST_F(SpriteTest, LogicalPaletteRemapsAndRestores) {
	Sprite sprite;
	std::vector<unsigned char> pixels = gradient(4, 3);
	sprite.setPixels(video, pixels.data(), 4, 3, 0);

	fillCanvas(7);
	sprite.flashPalette(36);
	sprite.draw(target, 0, 0, false);
	EXPECT_EQ(countPixels(0, 0, 4, 3, 36), 11);
	EXPECT_EQ(pixelAt(0, 0), 7);

	SDL_Color remap[256];
	for (int i = 0; i < 256; i++) remap[i].r = remap[i].g = remap[i].b = 255 - i;
	sprite.restorePalette(video);
	sprite.setPalette(remap, 110, 10);
	fillCanvas(7);
	sprite.draw(target, 0, 0, false);
	EXPECT_EQ(pixelAt(1, 0), 101);       // outside the remapped range
	EXPECT_EQ(pixelAt(1, 1), 255 - 111); // inside it

	sprite.restorePalette(video);
	sprite.draw(target, 0, 0, false);
	EXPECT_EQ(pixelAt(1, 1), 111);
}

TEST_F(SpriteTest, DrawScaledCentresClipsAndCopiesIndices) {
	Sprite sprite;
	std::vector<unsigned char> pixels = gradient(10, 10);
	sprite.setPixels(video, pixels.data(), 10, 10, 0);

	// Unscaled: 10 x 10 at (100, 50) covers columns 95..104, rows 45..54.
	fillCanvas(7);
	sprite.drawScaled(target, 100, 50, 1024);
	EXPECT_EQ(countPixels(95, 45, 10, 10, 7), 1);
	EXPECT_EQ(countPixels(0, 0, 320, 240, 7), 320 * 240 - 99);
	EXPECT_EQ(pixelAt(104, 54), 199);
	EXPECT_EQ(pixelAt(96, 45), 101);

	// Doubled: every source pixel becomes a 2 x 2 block.
	fillCanvas(7);
	sprite.drawScaled(target, 100, 50, 2048);
	EXPECT_EQ(countPixels(0, 0, 320, 240, 7), 320 * 240 - 396);
	for (int dy = 0; dy < 2; dy++)
		for (int dx = 0; dx < 2; dx++) EXPECT_EQ(pixelAt(90 + 2 * 3 + dx, 40 + 2 * 4 + dy), 143);

	// Halved: every other pixel of every other row.
	fillCanvas(7);
	sprite.drawScaled(target, 100, 50, 512);
	EXPECT_EQ(countPixels(0, 0, 320, 240, 7), 320 * 240 - 24);
	EXPECT_EQ(pixelAt(98, 48), 7);
	EXPECT_EQ(pixelAt(99, 48), 102);
	EXPECT_EQ(pixelAt(102, 52), 188);

	// The logical palette does not apply to scaled drawing.
	sprite.flashPalette(36);
	fillCanvas(7);
	sprite.drawScaled(target, 100, 50, 1024);
	EXPECT_EQ(pixelAt(104, 54), 199);
}

TEST_F(SpriteTest, DrawScaledClipsAtTheCanvasEdges) {
	Sprite sprite;
	std::vector<unsigned char> pixels = gradient(10, 10);
	sprite.setPixels(video, pixels.data(), 10, 10, 0);

	// Right half past canvasW: cut at column 319 (also at the bottom, canvasH).
	fillCanvas(7);
	sprite.drawScaled(target, 318, 198, 1024);
	EXPECT_EQ(pixelAt(319, 199), 100 + 6 + 60);
	EXPECT_EQ(countPixels(313, 193, 7, 7, 7), 1);
	EXPECT_EQ(countPixels(0, 200, 320, 40, 7), 320 * 40);

	// Partly over the left and top edges: the visible part is drawn.
	fillCanvas(7);
	sprite.drawScaled(target, 2, 3, 2048);
	EXPECT_EQ(pixelAt(0, 0), 100 + 4 + 30);
	EXPECT_EQ(countPixels(0, 0, 12, 13, 7), 0);

	// More than half its scaled width left of the edge: nothing at all.
	fillCanvas(7);
	sprite.drawScaled(target, -6, 50, 1024);
	sprite.drawScaled(target, 100, -11, 2048);
	EXPECT_EQ(countPixels(0, 0, 320, 240, 7), 320 * 240);
}

// Sprites of a sheet draw what sprites with surfaces of their own draw: at
// every edge of the canvas, scaled, and with their colours changed and
// restored; a sprite wider than a sheet gets a surface of its own.
TEST_F(SpriteTest, SpritesOfASheetDrawAsSpritesOfTheirOwn) {
	const int count = 6;
	const int widths[count] = {4, 17, 1, 40, 5000, 8};
	const int heights[count] = {3, 9, 1, 33, 2, 5};
	std::vector<std::vector<unsigned char>> images(count);
	const unsigned char* imagePointers[count];
	for (int i = 0; i < count; i++) {
		images[i].resize((size_t)widths[i] * heights[i]);
		for (size_t p = 0; p < images[i].size(); p++) images[i][p] = p % 5 == 2 ? 254 : (unsigned char)(10 + i * 20 + p % 17);
		imagePointers[i] = i == 2 ? NULL : images[i].data();
	}
	Sprite own[count], sheet[count];
	Sprite* sheetSprites[count];
	for (int i = 0; i < count; i++) {
		if (imagePointers[i]) own[i].setPixels(video, imagePointers[i], widths[i], heights[i], 254);
		else own[i].clearPixels(video);
		sheetSprites[i] = &sheet[i];
	}
	SDL_Surface* made = makeSpriteSheet(video, sheetSprites, count, imagePointers, widths, heights, 254);
	ASSERT_TRUE(made);
	EXPECT_EQ(made, sheet[0].getSurface());
	EXPECT_EQ(made, sheet[3].getSurface());
	EXPECT_NE(made, sheet[4].getSurface()) << "wider than a sheet";
	std::vector<unsigned char> expected(canvas->pitch * canvas->h);
	SDL_Color red[256];
	for (int i = 0; i < 256; i++) red[i].r = red[i].g = red[i].b = (Uint8)(255 - i);
	const int places[][2] = {{10, 10}, {-3, -2}, {310, 230}, {-4990, 100}, {160, 120}};
	for (int i = 0; i < count; i++) {
		EXPECT_EQ(own[i].getWidth(), sheet[i].getWidth());
		EXPECT_EQ(own[i].getHeight(), sheet[i].getHeight());
		for (int way = 0; way < 3; way++) {
			for (const auto& at : places) {
				Sprite* both[2] = {&own[i], &sheet[i]};
				for (int which = 0; which < 2; which++) {
					fillCanvas(7);
					Sprite* sprite = both[which];
					if (way == 0) sprite->draw(target, at[0], at[1], false);
					if (way == 1) sprite->drawScaled(target, at[0], at[1], 1024 * 3 / 2);
					if (way == 2) {
						sprite->setPalette(red, 20, 60);
						sprite->draw(target, at[0], at[1], false);
						sprite->restorePalette(video);
					}
					if (which == 0) memcpy(expected.data(), canvas->pixels, expected.size());
				}
				EXPECT_EQ(0, memcmp(expected.data(), canvas->pixels, expected.size()))
					<< "sprite " << i << " way " << way << " at " << at[0] << "," << at[1];
			}
		}
	}
	for (int i = 0; i < count; i++) sheet[i].clearPixels(video);
	SDL_FreeSurface(made);
}

using AnimTest = SpriteTest;

TEST_F(AnimTest, FramesWrapOrStopAtTheLast) {
	Anim anim;
	anim.setData(5, 0, 0, 0, 0, 0, 0);
	struct Case {
			int next;
			bool looping;
			int frame;
	} cases[] = {{7, true, 2}, {7, false, 4}, {3, true, 3}, {3, false, 3}, {10, true, 0}, {255, false, 4}};
	for (const Case& c : cases) {
		anim.setFrame(c.next, c.looping);
		EXPECT_EQ(anim.getFrame(), c.frame) << c.next << " " << c.looping;
	}

	// More than 19 frames: the arrays grow and keep every frame apart.
	Sprite sprites[30];
	anim.setData(30, 0, 0, 0, 0, 0, 0);
	std::vector<unsigned char> pixels(30 * 2, 1);
	for (int i = 0; i < 30; i++) {
		sprites[i].setPixels(video, pixels.data(), i + 1, 2, 0);
		anim.setFrame(i, false);
		anim.setFrameData(&sprites[i], i, -i);
	}
	for (int i = 0; i < 30; i++) {
		anim.setFrame(i, false);
		EXPECT_EQ(anim.getWidth(), i + 1);
		EXPECT_EQ(anim.getShootY(), (-i) * 1024);
	}
}

TEST_F(AnimTest, DrawUsesTheDefaultOffsetRule) {
	Sprite sprite;
	std::vector<unsigned char> pixels(4, 50);
	sprite.setPixels(video, pixels.data(), 2, 2, 0);
	sprite.xOffset = 1;
	sprite.yOffset = 2;

	// Where the sprite's top-left pixel lands for a draw at (100, 100) with a
	// frame offset of (2, 3): x = 100 + 1 + 4 * 2 + 1, y = 100 + 3 + 1 - v + 2.
	auto drawnAt = [&](Anim& anim) {
		fillCanvas(0);
		anim.draw(target, 100 * 1024, 100 * 1024);
		for (int y = 0; y < 240; y++)
			for (int x = 0; x < 320; x++)
				if (pixelAt(x, y) == 50) return std::make_pair(x, y);
		return std::make_pair(-1, -1);
	};

	Anim anim;
	anim.setData(1, 0, 0, 0, 0, 0, 0);
	anim.setFrame(0, false);
	anim.setFrameData(&sprite, 2, 3);
	// Default offset: 30 pixels above y + yOffsets (the +1 and the -31).
	EXPECT_EQ(drawnAt(anim), std::make_pair(110, 100 + 3 - 30 + 2));
	EXPECT_EQ(anim.getOffset(), 32 * 1024);
	anim.disableDefaultOffset();
	EXPECT_EQ(drawnAt(anim), std::make_pair(110, 100 + 3 + 1 + 2));
	EXPECT_EQ(anim.getOffset(), 0);

	// An offset of its own counts whether or not the default is disabled.
	Anim shifted;
	shifted.setData(1, 0, 0, 0, 0, 0, 5);
	shifted.setFrame(0, false);
	shifted.setFrameData(&sprite, 2, 3);
	EXPECT_EQ(drawnAt(shifted), std::make_pair(110, 100 + 3 - 4 + 2));
	shifted.disableDefaultOffset();
	EXPECT_EQ(drawnAt(shifted), std::make_pair(110, 100 + 3 - 4 + 2));
	EXPECT_EQ(shifted.getOffset(), 5 * 1024);

	Anim negative;
	negative.setData(1, 0, 0, 0, 0, 0, -3);
	EXPECT_EQ(negative.getOffset(), -3 * 1024);
}

TEST_F(AnimTest, ReferencePoints) {
	Anim anim;
	anim.setData(2, 5, -6, 3, 7, 9, 2);
	anim.setFrame(1, false);
	anim.setFrameData(NULL, -2, 4);
	EXPECT_EQ(anim.getShootX(), (5 - 8) * 1024);
	EXPECT_EQ(anim.getShootY(), (-6 + 4 - 2) * 1024);
	EXPECT_EQ(anim.getAccessoryX(), 12 * 1024);
	EXPECT_EQ(anim.getAccessoryY(), (7 - 2) * 1024);
	// The frame's x offset counts in pixels here.
	EXPECT_EQ(anim.getAccessoryShootX(), (5 + 12 - 2) * 1024);
	EXPECT_EQ(anim.getAccessoryShootY(), (-6 + 7 + 4 - 2) * 1024);
	// Without a level there is no accessory to find.
	EXPECT_EQ(anim.getAccessory(), nullptr);
}

TEST_F(AnimTest, PaletteAndScaledDrawingActOnTheCurrentFrameOnly) {
	Sprite first, second;
	std::vector<unsigned char> pixels = gradient(10, 10);
	pixels[0] = 200;
	first.setPixels(video, pixels.data(), 10, 10, 0);
	second.setPixels(video, pixels.data(), 10, 10, 0);
	Anim anim;
	anim.setData(2, 0, 0, 0, 0, 0, 0);
	anim.setFrame(0, false);
	anim.setFrameData(&first, 0, 0);
	anim.setFrame(1, false);
	anim.setFrameData(&second, 0, 0);

	SDL_Color palette[256];
	for (int i = 0; i < 256; i++) palette[i].r = palette[i].g = palette[i].b = 9;
	anim.setPalette(palette, 128, 128);

	fillCanvas(0);
	second.draw(target, 0, 0, false);
	first.draw(target, 20, 0, false);
	EXPECT_EQ(pixelAt(0, 0), 9);    // 200: remapped
	EXPECT_EQ(pixelAt(1, 1), 111);  // below 128: unchanged
	EXPECT_EQ(pixelAt(20, 0), 200); // the other frame's sprite is untouched

	anim.flashPalette(3);
	second.draw(target, 0, 0, false);
	EXPECT_EQ(pixelAt(1, 1), 3);
	anim.restorePalette(video);
	second.draw(target, 0, 0, false);
	EXPECT_EQ(pixelAt(1, 1), 111);
	EXPECT_EQ(pixelAt(0, 0), 200);

	// Scaled drawing takes the position in fixed point, without offsets.
	second.xOffset = 40;
	fillCanvas(0);
	anim.drawScaled(target, 100 * 1024 + 1023, 50 * 1024, 1024);
	EXPECT_EQ(pixelAt(104, 54), 199);
}

} // namespace
