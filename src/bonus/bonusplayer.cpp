/*
 * Moves a point over the bonus floor from its owner's held keys and draws its sprite. Each step
 * settles the speed first, then the angle, and turns both into a displacement checked against the
 * stage's mask one axis at a time. It also picks the animation for the next draw, which therefore
 * needs no keys.
 */
#include "bonus/bonusplayer.h"

#include "bonus/bonus.h"
#include "io/controls.h"
#include "io/gfx/anim.h"
#include "io/gfx/video.h"
#include "player/player.h"
#include "util.h"

// Speeds per millisecond of the step.
#define BP_ACCELERATE 100
#define BP_BRAKE 450
#define BP_FRICTION 500
#define BP_MAX_FORWARD 0x10000
#define BP_MAX_BACK -0x8000
// A frame of the animations lasts this many ms.
#define BP_FRAME_MS 75
// The avatar stands this far above the bottom of the screen.
#define BP_BOTTOM 28

// A cell is 32768 units wide, so cell 3 starts the avatar at 98304 + 16384 = 114688, its middle.
BonusPlayer::BonusPlayer(Player* parent, Anim** newAnims, unsigned char startX, unsigned char startY)
	: player(parent), x((startX << 15) + 16384), y((startY << 15) + 16384), direction(256), dr(0), animType(BPA_MOVE), gems(0) {
	for (int i = 0; i < BONUS_PLAYER_ANIMS; i++) anims[i] = newAnims ? newAnims[i] : NULL;
	for (int i = 0; i < 256; i++) {
		palette[i].r = palette[i].g = palette[i].b = (Uint8)i;
		palette[i].unused = 0;
	}
}

void BonusPlayer::step(unsigned int, int msps, Bonus* bonus) {
	// The caps are tested before adding: one step may pass them.
	if (player->getControl(CTRL_UP)) {
		if (dr < 0) dr += BP_BRAKE * msps;
		else if (dr < BP_MAX_FORWARD) dr += BP_ACCELERATE * msps;
		animType = BPA_MOVE;
	} else if (player->getControl(CTRL_DOWN)) {
		if (dr > 0) dr -= BP_BRAKE * msps;
		else if (dr > BP_MAX_BACK) dr -= BP_ACCELERATE * msps;
		animType = BPA_MOVE;
	} else {
		// Friction stops at zero instead of reversing: a 16 ms step takes off 8000, so a speed of
		// 3000 becomes 0.
		if (dr > 0) dr = dr < BP_FRICTION * msps ? 0 : dr - BP_FRICTION * msps;
		if (dr < 0) dr = dr > -BP_FRICTION * msps ? 0 : dr + BP_FRICTION * msps;
		animType = BPA_IDLE;
	}

	if (player->getControl(CTRL_LEFT)) {
		direction -= msps >> 2;
		animType = BPA_LEFT;
	}
	if (player->getControl(CTRL_RIGHT)) {
		direction += msps >> 2;
		animType = BPA_RIGHT;
	}

	fixed dx = (fixed)((msps * (((int64_t)dr * fSin(direction)) >> 10)) >> 10);
	fixed dy = (fixed)((msps * (((int64_t)dr * -fCos(direction)) >> 10)) >> 10);
	// A point: a blocked axis simply does not move.
	if (!bonus || !bonus->checkMask(x + dx, y)) x += dx;
	// Tested from the x just settled, so a wall met at an angle can block one axis while the other
	// slides along it.
	if (!bonus || !bonus->checkMask(x, y + dy)) y += dy;
}

void BonusPlayer::draw(const Canvas& canvas, unsigned int ticks) {
	Anim* anim = anims[animType < BONUS_PLAYER_ANIMS ? animType : 0];
	if (!anim) return;
	anim->disableDefaultOffset();
	anim->setFrame((int)(ticks / BP_FRAME_MS), true);
	int width = anim->getWidth();
	int height = anim->getHeight();
	int canvasW = canvas.width, canvasH = canvas.height;
	if (canvasW <= 320) {
		anim->draw(ITOF((canvasW - width) / 2), ITOF(canvasH - height - BP_BOTTOM));
	} else {
		// Placed by its middle, not its corner: at 640 x 480 a height of 40 gives y = 480 - 640 *
		// 48 / 320 = 384.
		anim->drawScaled(ITOF(canvasW / 2), ITOF(canvasH - canvasW * (height / 2 + BP_BOTTOM) / 320), canvasW * 1024 / 320);
	}
}
