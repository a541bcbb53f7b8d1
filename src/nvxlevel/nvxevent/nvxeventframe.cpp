// Drawing the things of a second-format level.

#include "nvxlevel/nvxevent/nvxevent.h"

#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "nvxlevel/nvxlevel.h"
#include "runtime.h"

#define FRAME_MS 60
#define CULL_MARGIN ITOF(64)

// The test uses the event's stored position, not the drawing position. With the view at pixel 100
// the left limit is 36, so an event at 36 is drawn and one at 35 is not. Animations are placed up
// to 48 pixels from the event, which the margin of 64 covers.
bool NVXEvent::prepareDraw(const NVXLevel& level, const Canvas& canvas) const {
	fixed viewX = level.getViewX();
	fixed viewY = level.getViewY();
	return x < viewX - CULL_MARGIN || y < viewY - CULL_MARGIN || x > viewX + ITOF(canvas.width) + CULL_MARGIN ||
		y > viewY + ITOF(canvas.height) + CULL_MARGIN;
}

void NVXEvent::drawAnim(const Canvas& canvas, Anim* anim, unsigned int ticks, fixed drawX, fixed drawY, int a, int b) const {
	if (!anim) return;
	// The frame comes from the common clock, not from a counter in the event, so things with the
	// same animation move in step: ticks 600 asks for frame 10.
	anim->setFrame((int)(ticks / FRAME_MS), true);
	anim->draw(canvas, drawX + ITOF(a), drawY + ITOF(b));
}

void AmmoNVXEvent::draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) {
	if (prepareDraw(level, canvas)) return;
	fixed drawX = getDrawX(change, level.getViewX());
	fixed drawY = getDrawY(change, level.getViewY());
	// A collected thing switches to the item set for its sparkle. Before that, type 33 gives 28
	// from the table and so animation 29 of the ammunition set.
	Anim* anim = endTime ? level.getAnim(NVXA_ITEM_SET, NVXA_SPARKLE, flipped)
						 : level.getAnim(NVXA_AMMO_SET, nvxAmmoAnim(type) + 1, flipped);
	drawAnim(canvas, anim, ticks, drawX, drawY, 16, 48);
}

void FoodNVXEvent::draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) {
	if (prepareDraw(level, canvas)) return;
	fixed drawX = getDrawX(change, level.getViewX());
	fixed drawY = getDrawY(change, level.getViewY());
	Anim* anim = level.getAnim(NVXA_ITEM_SET, endTime ? NVXA_SPARKLE : nvxPickupAnim(type), flipped);
	drawAnim(canvas, anim, ticks, drawX, drawY, 16, 48);
}

void CoinGemNVXEvent::mapPalette(Anim* anim, int start) {
	SDL_Color palette[256];
	// k stops at 111, which fills entries 128 to 239 in seven bands of 16 greys. Start 54 gives 54
	// in the first band and 48 in the last. The lowest start that draw passes is 38, ending at 32,
	// so the clamp acts only for starts below 6.
	for (int k = 0; k < 112; k++) {
		int value = start - k / 16;
		palette[128 + k].r = palette[128 + k].g = palette[128 + k].b = (Uint8)(value < 0 ? 0 : value);
		palette[128 + k].unused = 0;
	}
	for (int k = 240; k < 256; k++) {
		palette[k].r = palette[k].g = palette[k].b = 255;
		palette[k].unused = 0;
	}
	anim->setPalette(palette, 128, 128);
}

void CoinGemNVXEvent::draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) {
	if (prepareDraw(level, canvas)) return;
	fixed drawX = getDrawX(change, level.getViewX());
	fixed drawY = getDrawY(change, level.getViewY());
	if (endTime) {
		// Drawn before the offsets below are added, so the sparkle stays where the item was taken.
		drawAnim(canvas, level.getAnim(NVXA_ITEM_SET, NVXA_SPARKLE, flipped), ticks, drawX, drawY, 16, 48);
		// The item flies off to the lower right from where it was taken.
		int t = (int)(ticks + NVX_COLLECT_MS - endTime);
		// t is the time since collection, as endTime lies NVX_COLLECT_MS after it. At 100 ms the
		// item has moved 25 pixels right and 100 down.
		drawX += t << 8;
		drawY += t << 10;
	}
	Anim* anim = level.getAnim(NVXA_ITEM_SET, type == 44 ? 84 : type == 45 ? 37
																		   : 35,
		flipped);
	if (!anim) return;
	anim->setFrame((int)(ticks / FRAME_MS), true);
	int start = type == 63 ? 54 : type == 64 ? 86
		: type == 65                         ? 38
		: type == 66                         ? 94
											 : -1;
	// Types 63 to 66 all ask for animation 35, so each applies its own shade right before drawing
	// and does not depend on what an earlier draw left. Coins keep the palette they have.
	if (start >= 0) mapPalette(anim, start);
	anim->draw(canvas, drawX + ITOF(16), drawY + ITOF(48));
}

void OtherNVXEvent::draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) {
	if (prepareDraw(level, canvas)) return;
	fixed drawX = getDrawX(change, level.getViewX());
	fixed drawY = getDrawY(change, level.getViewY());
	int spring = type == 60 || type == 86 ? 5 : type == 62 || type == 87 ? 0
		: type == 85                                                     ? 7
																		 : -1;
	// Springs leave the method here: they hold frame 0, and show neither a number nor any sign of
	// being collected.
	if (spring >= 0) {
		Anim* anim = level.getAnim(NVXA_SPRING_SET, spring, flipped);
		if (!anim) return;
		anim->setFrame(0, false);
		anim->draw(canvas, drawX + ITOF(16), drawY + ITOF(16));
		return;
	}
	// An item keeps its own animation after collection, while a box vanishes at once; the number
	// below is drawn in both cases until the event is removed.
	int item = nvxPickupAnim(type);
	if (item) {
		drawAnim(canvas, level.getAnim(NVXA_ITEM_SET, item, flipped), ticks, drawX, drawY, 16, 48);
	} else if (!endTime) {
		// Kinds the level does not act out: a box in the type's colour.
		drawRect(canvas, FTOI(drawX) + 8, FTOI(drawY) + 8, 16, 16, type);
	}
	Font* numberFont = level.getRuntime().fonts.panelBigFont;
	if (numberFont) numberFont->showNumber(canvas, type, FTOI(drawX) + 24, FTOI(drawY) + 12);
}
