// The avatar's per-step control and movement, its camera and its drawing.

#include "level/levelplayer.h"

#include "io/controls.h"
#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/sound.h"
#include "level/bird.h"
#include "level/bullet.h"
#include "level/level.h"
#include "level/levelsession.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

#include <stdint.h>

// Speeds in fixed pixels per 1024 ms.
#define PXS(n) ((n)*1024)
#define MAX_SPEED PXS(325)  // running; floating and swimming vertically; knock-back
#define ACCEL_DROP PXS(300) // above this, accelerating gets slower
#define MAX_FALL PXS(350)   // falling; the fastest normal rise
#define MAX_SINK PXS(150)   // sinking in water
#define RISE_SPEED PXS(256) // base rising speed of a jump
#define GRAVITY 2750
#define JUMP_SOUND 11
#define FRAME_MS 75
#define NO_FIRE 2147483647u

// Moves a speed toward `limit` by one step of holding a direction: fast while
// turning round, slower near the top speed.
static fixed accelerate(fixed speed, bool positive, int msps) {
	if (positive) {
		if (speed < 0) speed += 900 * msps;
		else if (speed < ACCEL_DROP) speed += 500 * msps;
		else if (speed < MAX_SPEED) speed += 200 * msps;
	} else {
		if (speed > 0) speed -= 900 * msps;
		else if (speed > -ACCEL_DROP) speed -= 500 * msps;
		else if (speed > -MAX_SPEED) speed -= 200 * msps;
	}
	return speed;
}

// Lets a speed run down toward 0 without crossing it.
static fixed slowDown(fixed speed, int msps) {
	if (speed > 0) {
		speed -= 1000 * msps;
		if (speed < 0) speed = 0;
	} else if (speed < 0) {
		speed += 1000 * msps;
		if (speed > 0) speed = 0;
	}
	return speed;
}

static fixed limit(fixed value, fixed bound) {
	return value > bound ? bound : (value < -bound ? -bound : value);
}

bool LevelPlayer::onGround() {
	if (event == LPE_PLATFORM) return true;
	for (int px = 12; px <= 20; px += 4)
		if (level->checkMaskDown(x + ITOF(px), y + 1)) return true;
	// Keeps the avatar on the ground while it walks down a slope.
	if (dx > 0 && level->checkMaskDown(x + ITOF(12), y + ITOF(8))) return true;
	if (dx < 0 && level->checkMaskDown(x + ITOF(20), y + ITOF(8))) return true;
	return false;
}

void LevelPlayer::startRise(int divisor) {
	// Running adds to the height.
	jumpY = y - jumpHeight;
	if (dx < 0) jumpY += dx / divisor;
	else jumpY -= dx / divisor;
	event = LPE_NONE;
}

void LevelPlayer::endRise() {
	jumpY = NO_RISE;
	if (event != LPE_PLATFORM) event = LPE_NONE;
}

void LevelPlayer::fire(unsigned int ticks, bool platform) {
	if (platform) animType = facing ? LPA_SHOOT_R : LPA_SHOOT_L;
	level->setBullets(new Bullet(this, false, ticks));
	if (player->fireSpeed > 0) fireTime = ticks + 1000 / player->fireSpeed;
	else fireTime = NO_FIRE; // one shot per press
	int& type = player->ammoType;
	if (type < 0 || type >= PLAYER_WEAPONS) {
		type = -1;
		return;
	}
	if (player->ammo[type] > 0) player->ammo[type]--;
	// Weapon 3 falls back to a lower weapon after every shot.
	while (type >= 0 && (player->ammo[type] <= 0 || type == 3)) type--;
}

void LevelPlayer::changeWeapon() {
	// Stops the held control from repeating at once.
	if (level && isLocal()) level->getRuntime().controls.release(CTRL_WEAPON);
	int& type = player->ammoType;
	if (type < -1 || type >= PLAYER_WEAPONS) type = -1;
	do {
		type = ((type + 2) % 5) - 1;
	} while (type >= 0 && player->ammo[type] <= 0);
}

bool LevelPlayer::holds(int control) {
	return player->pcontrols[control] && level->getStage() != LS_END;
}

void LevelPlayer::control(unsigned int ticks, int msps) {
	if (!level || !player) return;

	if (!energy) {
		dx = 0;
		if (floating) {
			dy = 0;
		} else {
			dy += GRAVITY * msps;
			if (dy > MAX_FALL) dy = MAX_FALL;
		}
		animType = facing ? LPA_DIE_R : LPA_DIE_L;
		return;
	}

	bool up = holds(CTRL_UP);
	bool down = holds(CTRL_DOWN);
	bool jump = holds(CTRL_JUMP);

	if (holds(CTRL_RIGHT)) {
		dx = accelerate(dx, true, msps);
		facing = true;
	} else if (holds(CTRL_LEFT)) {
		dx = accelerate(dx, false, msps);
		facing = false;
	} else {
		dx = slowDown(dx, msps);
	}
	dx = limit(dx, MAX_SPEED);

	bool platform = onGround();
	bool underWater = y - ITOF(10) > level->getWaterLevel();

	if (floating) {
		if (up) dy = accelerate(dy, false, msps);
		else if (down) dy = accelerate(dy, true, msps);
		else dy = slowDown(dy, msps);
		if (event == LPE_SPRING) dy = -ITOF(getProperty(eventX, eventY, E_MULTIPURPOSE) * 20);
		else if (event == LPE_FLOAT) dy = -MAX_FALL;
		dy = limit(dy, MAX_SPEED);
	} else if (underWater) {
		if (holds(CTRL_SWIM)) {
			dy = accelerate(dy, false, msps);
			// The rise counts once the avatar leaves the water.
			if (!level->checkMaskUp(x + ITOF(16), y - ITOF(36))) startRise(16);
		} else if (down) {
			dy = accelerate(dy, true, msps);
		} else {
			dy += 1000 * msps;
			if (dy > MAX_SINK) dy = MAX_SINK;
		}
		dy = limit(dy, MAX_SPEED);
	} else {
		if (platform && jump && !level->checkMaskUp(x + ITOF(16), y - ITOF(36))) {
			startRise(8);
			playSound(JUMP_SOUND);
		}
		// Letting go of jump ends the rise; a spring or updraft carries on.
		if (!jump && event != LPE_SPRING && event != LPE_FLOAT) jumpY = NO_RISE;

		if (y >= jumpY) {
			// 256 px/s plus 4 px/s for every pixel still to climb.
			dy = (jumpY - y) * 4 - RISE_SPEED;
			if (event == LPE_SPRING || event == LPE_FLOAT) {
				int power = getProperty(eventX, eventY, E_MULTIPURPOSE);
				fixed fastest = power > 0 ? ITOF(power * 20) : MAX_FALL;
				if (dy < -fastest) dy = -fastest;
			} else if (event == LPE_NONE) {
				if (dy < -MAX_FALL) dy = -MAX_FALL;
			}
		} else if (!platform) {
			dy += GRAVITY * msps;
			if (dy > MAX_FALL) dy = MAX_FALL;
		}

		if (dy > 0 && event == LPE_PLATFORM) dy = 0;

		if (platform) {
			if (!lookTime) {
				if (up) lookTime = -(int)ticks;
				else if (down) lookTime = (int)ticks;
			}
			if ((lookTime < 0 && !up) || (lookTime > 0 && !down)) lookTime = 0;
		} else {
			lookTime = 0;
		}
	}

	// The head against a ceiling ends a rise, except under an updraft (the
	// movement ends that one).
	if (y > jumpY && level->checkMaskUp(x + ITOF(16), y - ITOF(24))) {
		if (event != LPE_FLOAT) {
			endRise();
			if (dy < 0) dy = 0;
		}
	} else if (y <= jumpY) {
		endRise();
	}

	if (!holds(CTRL_FIRE)) {
		fireTime = 0;
	} else if (ticks > fireTime) {
		signed char* bullet = level->getBullet((unsigned char)(player->ammoType + 1));
		if (bullet[0]) fire(ticks, platform);
	}

	if (holds(CTRL_WEAPON)) changeWeapon();

	if (bird && bird->step(ticks, msps)) {
		delete bird;
		bird = NULL;
		// The record carries the bird on to the next level.
		player->setBird(false);
	}

	chooseAnim(ticks, platform);
}

void LevelPlayer::chooseAnim(unsigned int ticks, bool platform) {
	bool underWater = y - ITOF(10) > level->getWaterLevel();
	if (reaction == PR_HURT && reactionTime > ticks + 800) {
		animType = facing ? LPA_HURT_R : LPA_HURT_L;
	} else if (underWater) {
		animType = facing ? LPA_SWIM_R : LPA_SWIM_L;
	} else if (floating) {
		animType = facing ? LPA_FLOAT_R : LPA_FLOAT_L;
	} else if (dy < 0) {
		if (event == LPE_SPRING) animType = facing ? LPA_SPRING_R : LPA_SPRING_L;
		else animType = facing ? LPA_JUMP_R : LPA_JUMP_L;
	} else if (!platform) {
		animType = facing ? LPA_FALL_R : LPA_FALL_L;
	} else if (dx <= -MAX_SPEED) {
		animType = LPA_RUN_L;
	} else if (dx >= MAX_SPEED) {
		animType = LPA_RUN_R;
	} else if (dx < 0) {
		animType = facing ? LPA_SKID_R : LPA_WALK_L;
	} else if (dx > 0) {
		animType = facing ? LPA_WALK_R : LPA_SKID_L;
	} else if (event != LPE_PLATFORM && !level->checkMaskDown(x + ITOF(12), y + ITOF(12)) &&
		!level->checkMaskDown(x + ITOF(6), y + ITOF(2))) {
		animType = LPA_EDGE_L;
	} else if (event != LPE_PLATFORM && !level->checkMaskDown(x + ITOF(20), y + ITOF(12)) &&
		!level->checkMaskDown(x + ITOF(26), y + ITOF(2))) {
		animType = LPA_EDGE_R;
	} else if (lookTime < 0 && (int64_t)ticks > 1000 - (int64_t)lookTime) {
		animType = LPA_LOOK_UP;
	} else if (lookTime > 0) {
		if ((int64_t)ticks > (int64_t)lookTime + 1000) animType = LPA_LOOK_DOWN;
		else animType = facing ? LPA_CROUCH_R : LPA_CROUCH_L;
	} else if (holds(CTRL_FIRE)) {
		animType = facing ? LPA_SHOOT_R : LPA_SHOOT_L;
	} else {
		animType = facing ? LPA_STAND_R : LPA_STAND_L;
	}
}

void LevelPlayer::moveVertical(fixed py) {
	const fixed band = ITOF(4);
	if (py < 0) {
		fixed distance = -py;
		for (fixed n = distance / band; n > 0; n--) {
			if (level->checkMaskUp(x + ITOF(16), y - ITOF(24))) {
				y &= ~(band - 1);
				dy = 0;
				return;
			}
			y -= band;
		}
		fixed rest = distance % band;
		if (level->checkMaskUp(x + ITOF(16), y - ITOF(20) - rest)) {
			y &= ~(band - 1);
			dy = 0;
		} else {
			y -= rest;
		}
	} else if (py > 0) {
		for (fixed n = py / band; n > 0; n--) {
			if (level->checkMaskDown(x + ITOF(12), y + band) || level->checkMaskDown(x + ITOF(16), y + band) ||
				level->checkMaskDown(x + ITOF(20), y + band)) {
				// The feet rest at the last unit above the ground.
				y |= band - 1;
				dy = 0;
				return;
			}
			y += band;
		}
		fixed rest = py % band;
		if (level->checkMaskDown(x + ITOF(12), y + rest) || level->checkMaskDown(x + ITOF(16), y + rest) ||
			level->checkMaskDown(x + ITOF(20), y + rest)) {
			y |= band - 1;
			dy = 0;
		} else {
			y += rest;
		}
	}
}

void LevelPlayer::moveHorizontal(fixed px) {
	const fixed band = ITOF(4);
	if (px < 0) {
		fixed distance = -px;
		bool blocked = false;
		for (fixed n = distance / band; n > 0; n--) {
			if (level->checkMaskUp(x + ITOF(2), y - ITOF(10))) {
				x &= ~(band - 1);
				blocked = true;
				break;
			}
			x -= band;
			// Steps up a slope.
			if (level->checkMaskUp(x + ITOF(12), y) && !level->checkMaskUp(x + ITOF(12), y - band)) y -= band;
		}
		if (!blocked) {
			fixed rest = distance % band;
			if (level->checkMaskUp(x + ITOF(6) - rest, y - ITOF(10))) x &= ~(band - 1);
			else x -= rest;
		}
		while (level->checkMaskUp(x + ITOF(12), y) && !level->checkMaskUp(x + ITOF(12), y - band)) y -= ITOF(1);
	} else if (px > 0) {
		bool blocked = false;
		for (fixed n = px / band; n > 0; n--) {
			if (level->checkMaskUp(x + ITOF(30), y - ITOF(10))) {
				x |= band - 1;
				blocked = true;
				break;
			}
			x += band;
			if (level->checkMaskUp(x + ITOF(20), y) && !level->checkMaskUp(x + ITOF(20), y - band)) y -= band;
		}
		if (!blocked) {
			fixed rest = px % band;
			if (level->checkMaskUp(x + ITOF(26) + rest, y - ITOF(10))) x |= band - 1;
			else x += rest;
		}
		while (level->checkMaskUp(x + ITOF(20), y) && !level->checkMaskUp(x + ITOF(20), y - band)) y -= ITOF(1);
	}
}

// One step's distance at a speed; fast feet go half as far again. 64-bit, as
// an updraft can push a speed far past the usual limits.
static fixed stepDistance(fixed speed, int msps, bool fast) {
	int64_t distance = (int64_t)speed * msps;
	distance = fast ? (distance * 3) >> 11 : distance >> 10;
	// Never more than the level's width in one step.
	const int64_t most = ITOF(8192);
	return (fixed)(distance > most ? most : (distance < -most ? -most : distance));
}

void LevelPlayer::move(unsigned int ticks, int msps) {
	if (!level) return;

	if (warpTime && warpTime < ticks) {
		x = ITOF(warpX * 32);
		y = ITOF((warpY + 1) * 32);
		warpTime = 0;
	}

	bool fast = ticks < fastFeetTime;
	moveVertical(stepDistance(dy, msps, fast));
	moveHorizontal(stepDistance(dx, msps, fast));

	if (event == LPE_FLOAT && level->checkMaskUp(x + ITOF(16), y - ITOF(24))) {
		jumpY = NO_RISE;
		event = LPE_NONE;
	}

	if (level->getStage() == LS_END) return;

	// Fell out of the bottom of the level.
	if (y > ITOF(2044)) kill(NULL, ticks);

	if (level->checkSpikes(x + ITOF(16), y - ITOF(24)) || level->checkSpikes(x + ITOF(16), y + ITOF(4)) ||
		level->checkSpikes(x + ITOF(2), y - ITOF(10)) || level->checkSpikes(x + ITOF(30), y - ITOF(10)))
		hit(NULL, ticks);
}

void LevelPlayer::view(unsigned int ticks, int mspf, fixed& viewX, fixed& viewY, int& viewH) {
	fixed oldX = viewX, oldY = viewY;

	// Room for the status panel on narrow canvases; never an empty view.
	const Canvas& canvas = level->getRuntime().display.canvas;
	int canvasW = canvas.width, canvasH = canvas.height;
	viewH = canvasW > 320 ? canvasH : canvasH - 33;
	if (viewH < 1) viewH = 1;

	fixed targetX = x + ITOF(8) - ITOF(canvasW / 2);
	fixed targetY = y - ITOF(24) - ITOF(viewH / 2);

	// Looking up or down moves the view after a second, by up to 64 pixels.
	if (lookTime) {
		unsigned int since = lookTime > 0 ? (unsigned int)lookTime : (unsigned int)-(int64_t)lookTime;
		fixed shift = 0;
		if (ticks >= since + 2000) shift = ITOF(64);
		else if (ticks > since + 1000) shift = (fixed)(ticks - since - 1000) * 64;
		targetY += lookTime > 0 ? shift : -shift;
	}

	// Fast movement makes the view lag behind.
	int64_t s = ((int64_t)(dx < 0 ? -(int64_t)dx : dx) + (dy < 0 ? -(int64_t)dy : dy)) >> 14;
	if (s > 0 && mspf < s) {
		viewX = (fixed)(((int64_t)oldX * (s - mspf) + (int64_t)targetX * mspf) / s);
		viewY = (fixed)(((int64_t)oldY * (s - mspf) + (int64_t)targetY * mspf) / s);
	} else {
		viewX = targetX;
		viewY = targetY;
	}
}

void LevelPlayer::draw(unsigned int ticks, int change, fixed viewX, fixed viewY) {
	Anim* anim = anims[animType];
	// The animations are the level's: an avatar without a level has none.
	if (!anim || !level) return;
	Display& display = level->getRuntime().display;
	const Canvas& canvas = display.canvas;

	int frame = (int)((reaction == PR_KILLED ? ticks + PR_KILLED_TIME - reactionTime : ticks) / FRAME_MS);
	anim->setFrame(frame, reaction != PR_KILLED);

	fixed drawX = getDrawX(change, viewX);
	fixed drawY = getDrawY(change, viewY);

	if (reaction == PR_HURT && !((ticks / 30) & 3)) {
		anim->flashPalette(36);
	} else {
		anim->setPalette(palette, 23, 41);
		anim->setPalette(palette, 88, 8);
	}
	// A speed trail while the feet are fast.
	if (ticks < fastFeetTime) anim->draw(canvas, drawX - dx / 64, drawY);
	anim->draw(canvas, drawX, drawY);
	anim->restorePalette(display.video);

	if (reaction == PR_INVINCIBLE) {
		Anim* stars = level->getMiscAnim(0);
		if (stars) {
			stars->disableDefaultOffset();
			fixed s = fSin((fixed)(ticks * 2)) * 12, c = fCos((fixed)(ticks * 2)) * 12;
			fixed cx = drawX + ITOF(16), cy = drawY - ITOF(10);
			const fixed around[4][2] = {{s, c}, {-s, -c}, {c, s}, {-c, -s}};
			for (int i = 0; i < 4; i++) {
				stars->setFrame(frame + i, true);
				stars->draw(canvas, cx + around[i][0], cy + around[i][1]);
			}
		}
	} else if (shield) {
		fixed c = fCos((fixed)ticks) * 20, s = fSin((fixed)ticks) * 20;
		fixed cy = drawY - ITOF(20);
		const fixed around[4][2] = {{c, s}, {-c, -s}, {s, -c}, {-s, c}};
		// A large shield shows up to four orbs, a small one up to two.
		Anim* orb = level->getAnim(shield > 2 ? 59 : 50);
		int orbs = shield > 2 ? shield - 2 : shield;
		orb->setFrame(frame, true);
		for (int i = 0; i < orbs && i < 4; i++) orb->draw(canvas, drawX + around[i][0], cy + around[i][1]);
	}

	if (bird) bird->draw(ticks, change, viewX, viewY);

	LevelSession* session = getSession();
	Font* panelBigFont = level->getRuntime().fonts.panelBigFont;
	if (session && session->getPlayerCount() > 1 && panelBigFont && player && player->getName()) {
		int cx = FTOI(drawX) + 16;
		panelBigFont->showString(canvas, player->getName(), cx - panelBigFont->getStringWidth(player->getName()) / 2, FTOI(drawY) - 48);
	}
}
