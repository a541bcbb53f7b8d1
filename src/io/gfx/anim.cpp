/*
 * Keeps one current frame index and answers drawing, size, offset and palette requests from that
 * frame's sprite and offsets. setData sets the frame count and anchor values, then setFrame
 * followed by setFrameData fills one slot at a time; later setFrame picks the slot that the
 * getters and draw read. A slot without a sprite has size zero and draws nothing.
 */
#include "io/gfx/anim.h"

#include "io/gfx/sprite.h"
#include "io/gfx/video.h"

#include <string.h>

Anim::Anim() : capacity(ANIM_DEFAULT_FRAMES), ignoreDefaultYOffset(false), shootX(0), shootY(0),
			   accessoryX(0), accessoryY(0), yOffset(0), frames(0), frame(0), accessory(0), accessoryAnim(NULL) {
	sprites = ownSprites;
	xOffsets = ownXOffsets;
	yOffsets = ownYOffsets;
	memset(ownSprites, 0, sizeof(ownSprites));
	memset(ownXOffsets, 0, sizeof(ownXOffsets));
	memset(ownYOffsets, 0, sizeof(ownYOffsets));
}

void Anim::freeArrays() {
	// The built-in arrays are part of the object and must not be deleted. All three pointers move
	// to the heap together, so testing one is enough.
	if (sprites == ownSprites) return;
	delete[] sprites;
	delete[] xOffsets;
	delete[] yOffsets;
}

Anim::~Anim() {
	freeArrays();
}

void Anim::setData(int amount, signed char sX, signed char sY, signed char aX, signed char aY, unsigned char a, signed char y) {
	if (amount < 0) amount = 0;
	if (amount > 255) amount = 255;
	// Slots keep their old contents unless the arrays grow; growing drops them and starts with
	// cleared ones.
	if (amount > capacity) {
		freeArrays();
		capacity = amount;
		sprites = new Sprite*[capacity];
		xOffsets = new signed char[capacity];
		yOffsets = new signed char[capacity];
		memset(sprites, 0, capacity * sizeof(Sprite*));
		memset(xOffsets, 0, capacity);
		memset(yOffsets, 0, capacity);
	}
	frames = amount;
	if (frame >= frames) frame = 0;
	shootX = sX;
	shootY = sY;
	accessoryX = aX;
	accessoryY = aY;
	accessory = a;
	yOffset = y;
}

void Anim::setFrame(int nextFrame, bool looping) {
	if (!frames) {
		frame = 0;
		return;
	}
	if (looping) {
		// The remainder keeps the sign of nextFrame: with 5 frames, -1 gives -1 and becomes 4.
		int f = nextFrame % frames;
		frame = f < 0 ? f + frames : f;
	} else {
		frame = nextFrame < 0 ? 0 : (nextFrame < frames ? nextFrame : frames - 1);
	}
}

void Anim::setFrameData(Sprite* sprite, signed char x, signed char y) {
	sprites[frame] = sprite;
	xOffsets[frame] = x;
	yOffsets[frame] = y;
}

int Anim::getWidth() {
	return sprites[frame] ? sprites[frame]->getWidth() : 0;
}

int Anim::getHeight() {
	return sprites[frame] ? sprites[frame]->getHeight() : 0;
}

fixed Anim::getShootX() {
	return (shootX + 4 * xOffsets[frame]) * 1024;
}

fixed Anim::getShootY() {
	return (shootY + yOffsets[frame] - yOffset) * 1024;
}

fixed Anim::getAccessoryX() {
	return 4 * accessoryX * 1024;
}

fixed Anim::getAccessoryY() {
	return (accessoryY - yOffset) * 1024;
}

fixed Anim::getAccessoryShootX() {
	// The frame's x offset counts here in pixels, not in units of 4.
	return (shootX + 4 * accessoryX + xOffsets[frame]) * 1024;
}

fixed Anim::getAccessoryShootY() {
	return (shootY + accessoryY + yOffsets[frame] - yOffset) * 1024;
}

fixed Anim::getOffset() {
	if (!ignoreDefaultYOffset && yOffset == 0) return 32 * 1024;
	return yOffset * 1024;
}

void Anim::disableDefaultOffset() {
	ignoreDefaultYOffset = true;
}

void Anim::draw(const Canvas& canvas, fixed x, fixed y) {
	Sprite* sprite = sprites[frame];
	if (!sprite) return;
	int dx = FTOI(x) + 1 + 4 * xOffsets[frame];
	// With yOffset 0 and the default still enabled, a y of 100 pixels and a frame offset of 2 give
	// 100 + 2 + 1 - 31 = 72.
	int v = yOffset ? yOffset : (ignoreDefaultYOffset ? 0 : 31);
	int dy = FTOI(y) + yOffsets[frame] + 1 - v;
	sprite->draw(canvas, dx, dy, true);
}

void Anim::drawScaled(const Canvas& canvas, fixed x, fixed y, fixed scale) {
	if (sprites[frame]) sprites[frame]->drawScaled(canvas, FTOI(x), FTOI(y), scale);
}

void Anim::setPalette(SDL_Color* palette, int start, int amount) {
	// Reaches the current frame's sprite alone, so recolouring a whole animation means stepping
	// through its frames with setFrame.
	if (sprites[frame]) sprites[frame]->setPalette(palette, start, amount);
}

void Anim::flashPalette(int index) {
	if (sprites[frame]) sprites[frame]->flashPalette(index);
}

void Anim::restorePalette(Video& video) {
	if (sprites[frame]) sprites[frame]->restorePalette(video);
}
