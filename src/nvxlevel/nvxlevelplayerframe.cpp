// A second-format avatar's control, movement, cell modifiers, camera and
// drawing.

#include "nvxlevel/nvxlevelplayer.h"

#include "io/controls.h"
#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/sound.h"
#include "level/levelsession.h"
#include "nvxlevel/nvxlevel.h"
#include "player/player.h"
#include "runtime.h"

#define PX(n) ITOF(n)
#define MAX_SPEED ITOF(500)
#define RUN_SPEED ITOF(325)
#define RISE_LIMIT ITOF(350)
#define FALL_LIMIT ITOF(350)
#define SINK_LIMIT ITOF(150)
#define JUMP_SOUND 11
#define FREEZE_MS 1000
// The low 10 bits: a position's fraction of a pixel.
#define PIXEL_FRACTION 1023

// Speeds up to the right in stages: 900 per unit of msps while still moving left, 500 below 300
// pixels a second, then 200 up to RUN_SPEED. Nothing is added above that, but nothing is taken
// away either, so a launcher's higher speed lasts while the key is held.
static void towardPositive(fixed& v, int msps) {
	if (v < 0) v += 900 * msps;
	else if (v < ITOF(300)) v += 500 * msps;
	else if (v < RUN_SPEED) v += 200 * msps;
}

static void towardNegative(fixed& v, int msps) {
	if (v > 0) v -= 900 * msps;
	else if (v > -ITOF(300)) v -= 500 * msps;
	else if (v > -RUN_SPEED) v -= 200 * msps;
}

// Stops at exactly 0 instead of overshooting, which would make the avatar jitter around rest. From
// RUN_SPEED, 332800 units, it takes about 333 units of msps.
static void brake(fixed& v, int msps) {
	if (v > 0) v = v > 1000 * msps ? v - 1000 * msps : 0;
	else if (v < 0) v = -v > 1000 * msps ? v + 1000 * msps : 0;
}

static fixed clampSpeed(fixed v) {
	return v > MAX_SPEED ? MAX_SPEED : (v < -MAX_SPEED ? -MAX_SPEED : v);
}

static fixed floorPixel(fixed v) {
	return v & ~PIXEL_FRACTION;
}

// Landing leaves the feet on the last unit of their pixel, so that y + 1 already lies in the
// ground: 5000 becomes 5119, and 5120 is the next pixel. control relies on this when it tests for
// a platform at y + 1.
static fixed lastUnit(fixed v) {
	return v | PIXEL_FRACTION;
}

bool NVXLevelPlayer::solid(int px, int py) const {
	return level->checkMaskUp(x + PX(px), y + PX(py));
}

bool NVXLevelPlayer::ground(fixed atX, fixed atY, bool drop) const {
	return level->checkMaskDown(atX, atY, drop);
}

// Ground under any of the three foot points at height atY.
bool NVXLevelPlayer::groundUnder(fixed atY, bool drop) const {
	return ground(x + PX(12), atY, drop) || ground(x + PX(16), atY, drop) || ground(x + PX(20), atY, drop);
}

// Measured 10 pixels above the feet, so wading in shallower water does not count.
bool NVXLevelPlayer::underWater() const {
	return level->getWaterLevel() < y - PX(10);
}

// Moves the left edge to the start of the cell that holds the body's middle: pixel 50 has its
// middle at 66, in the cell starting at 64, and becomes 64.
void NVXLevelPlayer::centreX() {
	x = (x + PX(16)) & ~(PX(32) - 1);
}

// Puts the feet 26 pixels below the top of the cell that holds the body's middle: feet at 100 have
// the middle at 90, in the cell starting at 64, and end at 90. The middle then lies 16 pixels
// down, half a cell.
void NVXLevelPlayer::centreY() {
	y = ((y - PX(10)) & ~(PX(32) - 1)) + PX(26);
}

bool NVXLevelPlayer::holds(int control) {
	return player && player->getControl(control) && !(level && level->getStage() == LS_END);
}

// Turns the held controls and the cell under the body into speeds, which move applies. The order
// matters: keys first, then gravity or a rise, then the cell's modifier, and the speed limit last.
void NVXLevelPlayer::control(unsigned int ticks, int msps) {
	if (!level) return;
	if (!energy) {
		// A dead avatar hangs where it died.
		animType = NVXA_DEAD;
		dx = dy = 0;
		return;
	}
	bool held[PCONTROLS];
	for (int c = 0; c < PCONTROLS; c++) held[c] = holds(c);
	bool drop = held[CTRL_DOWN];

	NVXModifier* nextMod = level->getModifier(cellOf(x + PX(16)), cellOf(y - PX(10)));
	int nextType = nextMod ? nextMod->type : 0;

	// During a freeze only the modifier runs. dx and dy stay as they were on entry, and modify
	// needs their signs to choose the launch direction.
	if (stopTime) {
		modify(nextMod, ticks);
		return;
	}

	if (held[CTRL_RIGHT]) {
		towardPositive(dx, msps);
		facing = true;
	} else if (held[CTRL_LEFT]) {
		towardNegative(dx, msps);
		facing = false;
	} else if (nextType != 6 && nextType != 7) {
		// No braking in launcher cells, where it would wear down the speed whose sign sets the
		// direction.
		brake(dx, msps);
	}

	// Going downhill, the ground drops away from the feet between steps. The trailing foot point
	// is therefore also tested 8 pixels lower, so a run down a slope still counts as standing and
	// allows a jump.
	bool platform = groundUnder(y + 1, drop) || (dx > 0 && ground(x + PX(12), y + PX(8), drop)) ||
		(dx < 0 && ground(x + PX(20), y + PX(8), drop));

	if (floating) {
		if (held[CTRL_UP]) towardNegative(dy, msps);
		else if (held[CTRL_DOWN]) towardPositive(dy, msps);
		else if (nextType != 6 && nextType != 7) brake(dy, msps);
		if (event == LPE_SPRING) dy = -MAX_SPEED;
	} else if (underWater()) {
		if (held[CTRL_SWIM]) {
			towardNegative(dy, msps);
			// No rise begins with a ceiling just over the head, 36 pixels above the feet.
			if (!solid(16, -36)) {
				throwY = y - jumpHeight;
				if (dx < 0) throwY += dx >> 4;
				else if (dx > 0) throwY -= dx >> 4;
				event = LPE_NONE;
			}
		} else if (held[CTRL_DOWN]) {
			towardPositive(dy, msps);
		} else {
			dy += 1000 * msps;
			if (dy > SINK_LIMIT) dy = SINK_LIMIT;
		}
	} else {
		if (platform && held[CTRL_JUMP] && !solid(16, -36)) {
			throwY = y - jumpHeight;
			// Speed adds to the height in both directions: dx is negative here, so the top moves
			// up by an eighth of it. At 325 pixels a second a jump of 92 pixels gains about 40
			// more.
			if (dx < 0) throwY += dx >> 3;
			else if (dx > 0) throwY -= dx >> 3;
			event = LPE_NONE;
			playSound(JUMP_SOUND);
		}
		// Letting go of jump cuts a jump short; a spring's rise goes on.
		if (!held[CTRL_JUMP] && event != LPE_SPRING) throwY = NVX_NO_RISE;
		if (y >= throwY) {
			// The rise slows towards its top: 256 pixels a second plus 4 for each pixel still to
			// go. A jump is held to 350, so it slows over the last 23.5 pixels. A spring is bound
			// only by MAX_SPEED, which it drops below 61 pixels from the top. With NVX_NO_RISE the
			// test above fails and gravity takes over.
			dy = (fixed)(((int64_t)throwY - y) * 4) - ITOF(256);
			if (event == LPE_NONE && dy < -RISE_LIMIT) dy = -RISE_LIMIT;
		} else if (!platform) {
			dy += 2750 * msps;
			if (dy > FALL_LIMIT) dy = FALL_LIMIT;
		}
		if (platform) {
			if (!lookTime) {
				if (held[CTRL_UP]) lookTime = -(int)ticks;
				else if (held[CTRL_DOWN]) lookTime = (int)ticks;
			}
			if ((lookTime < 0 && !held[CTRL_UP]) || (lookTime > 0 && !held[CTRL_DOWN])) lookTime = 0;
		} else {
			lookTime = 0;
		}
	}

	// The end of a rise, in every regime.
	if (throwY != NVX_NO_RISE || event != LPE_NONE) {
		bool ends;
		// The pixel just above the head. A ceiling ends the rise as surely as reaching throwY
		// does, otherwise the avatar would keep pushing against it.
		if (solid(16, -21)) {
			if (y > throwY && dy < 0) dy = 0;
			ends = true;
		} else {
			ends = y <= throwY;
		}
		if (ends) {
			throwY = NVX_NO_RISE;
			event = LPE_NONE;
		}
	}

	// After the keys and gravity, so that the cell overrides them, and before the clamp, because a
	// pusher can ask for up to 63 * 32 = 2016 pixels a second.
	modify(nextMod, ticks);

	dx = clampSpeed(dx);
	dy = clampSpeed(dy);

	fire(ticks);
	if (held[CTRL_WEAPON]) changeWeapon();
	chooseAnim(ticks, platform, drop);
}

// Letting go resets fireTime, so the next press fires at once. While the control is held, shots
// come 1000 / speed ms apart; at speed 5 that is 200 ms.
void NVXLevelPlayer::fire(unsigned int ticks) {
	if (!player) return;
	if (!holds(CTRL_FIRE)) {
		fireTime = 0;
		return;
	}
	if (ticks <= fireTime) return;
	int speed = player->getFireSpeed();
	// Without a fire speed the next shot is put out of reach until the control is released.
	fireTime = speed > 0 ? ticks + 1000 / speed : 2147483647u;
	// No projectiles here: a shot only spends a round.
	int& type = player->ammoType;
	if (type < 0 || type >= PLAYER_WEAPONS) return;
	if (player->ammo[type] > 0) player->ammo[type]--;
	if (player->ammo[type] > 0) return;
	// The last round: the next lower weapon that has rounds, else the blaster.
	while (type >= 0 && player->ammo[type] <= 0) type--;
}

void NVXLevelPlayer::changeWeapon() {
	if (!player) return;
	// Released so that one press changes the weapon once instead of on every step.
	if (level && isLocal()) level->getRuntime().controls.release(CTRL_WEAPON);
	int type = player->getAmmo(false);
	do {
		// Steps through -1, 0, 1, 2, 3 and back to -1, passing over weapons without rounds. The
		// loop is sure to end, since -1 is accepted without a count.
		type = (type + 2) % 5 - 1;
	} while (type >= 0 && !player->getAmmoCount(type));
	player->setAmmoType(type);
}

void NVXLevelPlayer::chooseAnim(unsigned int ticks, bool platform, bool drop) {
	// hit sets reactionTime 1000 ms ahead, so this pose shows for the first 200 ms only. The tests
	// run from the strongest claim to the weakest, and the first match wins.
	if (reaction == NVXPR_HURT && reactionTime > ticks + 800) {
		animType = NVXA_HURT;
	} else if (underWater()) {
		animType = NVXA_SWIM;
	} else if (floating) {
		animType = NVXA_FLOAT;
	} else if (dy < 0) {
		animType = event == LPE_SPRING ? NVXA_SPRING : NVXA_RISE;
	} else if (platform && dx) {
		if (dx >= RUN_SPEED || dx <= -RUN_SPEED) animType = NVXA_RUN;
		else animType = (dx > 0) == facing ? NVXA_WALK : NVXA_SKID;
	} else if (platform) {
		// Each side looks for ground under its foot point and a little further out, so a slope
		// does not pass for an edge.
		bool left = ground(x + PX(12), y + PX(12), drop) || ground(x + PX(6), y + PX(2), drop);
		bool right = ground(x + PX(20), y + PX(12), drop) || ground(x + PX(26), y + PX(2), drop);
		if (!left || !right) animType = NVXA_EDGE;
		else if (lookTime < 0 && (int64_t)ticks > 1000 - (int64_t)lookTime) animType = NVXA_LOOK_UP;
		else if (lookTime > 0) animType = (int64_t)ticks < (int64_t)lookTime + 1000 ? NVXA_LOOK_DOWN : NVXA_LOOK_DOWN_LONG;
		else if (holds(CTRL_FIRE)) animType = NVXA_SHOOT;
		else animType = NVXA_STAND;
	} else {
		animType = NVXA_FALL;
	}
}

// Applies the cell the body's middle is in. Types 6, 7 and 230 work in two stages: the first visit
// sets stopTime, and later steps wait for it to pass before they act. An early return leaves mod
// unchanged.
void NVXLevelPlayer::modify(NVXModifier* nextMod, unsigned int ticks) {
	int type = nextMod ? nextMod->type : 0;
	int p = nextMod ? nextMod->properties : 0;
	switch (type) {
		case 2:
			// Runs on every step, but hit ignores it while a reaction lasts, so standing here does
			// not drain the energy at once.
			if (ground(x + PX(16), y + 1, false)) hit(NULL, ticks);
			break;
		case 4:
			dx = 0;
			break;
		case 6:
		case 7:
			if (!stopTime) {
				// Just entered: held in the middle of the cell for a moment.
				if (nextMod != mod) {
					centreX();
					centreY();
					stopTime = ticks + FREEZE_MS;
				}
			} else if (ticks > stopTime) {
				if (type == 6) {
					// A body that entered without sideways speed is sent left.
					dx = dx > 0 ? MAX_SPEED : -MAX_SPEED;
				} else if (dy < 0) {
					throwY = y - PX(512);
					dy = -MAX_SPEED;
				} else {
					dy = MAX_SPEED;
				}
				stopTime = 0;
			}
			break;
		case 8:
			floating = 0;
			break;
		case 17:
		case 18:
			if (energy <= 0) return;
			// Asked on every step in the cell; the cell counts only once taken.
			if (!modeEndOfLevel(checkpointCell(x + PX(16)), checkpointCell(y - PX(10)))) return;
			break;
		case 206:
			// Bits 0 to 5 are the sideways speed in steps of 32 pixels a second and bit 6 turns it
			// left; bits 7 to 12 and 13 do the same for the vertical. A value of 0x45 gives 5 * 32
			// = 160 to the left and a dy of 0, which also cancels gravity.
			dx = (p & 0x3F) * ITOF(32);
			if (p & 0x40) dx = -dx;
			dy = ((p >> 7) & 0x3F) * ITOF(32);
			if (p & 0x2000) dy = -dy;
			// Centred across the direction of travel, so the body runs along the middle of the
			// cells.
			if (dx) centreY();
			if (dy) centreX();
			break;
		case 207:
			break;
		case 208:
			level->setWaterLevel((unsigned char)(p & 0xFF), (p >> 8) & 1);
			break;
		case 230: {
			int id = p & 0xFF;
			int price = (p >> 8) & 0xFF;
			// The low byte names the warp and the next one its price. The coins are checked when
			// the freeze begins and taken only when it ends.
			if (!stopTime) {
				// Only a warp that leads somewhere freezes the avatar and costs coins.
				if (coins >= price && level->hasWarpTarget(id)) stopTime = ticks + FREEZE_MS;
			} else if (ticks > stopTime) {
				coins -= price;
				level->warp(this, id);
				stopTime = 0;
			}
			break;
		}
		default:
			stopTime = 0;
			break;
	}
	// Remembering the cell keeps a launcher from freezing the avatar again before it has left.
	mod = nextMod;
}

// Tests the pixel above the head before each whole step, then the remaining fraction, so a fast
// body cannot pass through a thin ceiling. Hitting one also ends the upward speed.
void NVXLevelPlayer::moveUp(fixed py) {
	int n = (-py) >> 10;
	for (int i = 0; i < n; i++) {
		if (solid(16, -21)) {
			y = floorPixel(y);
			dy = 0;
			return;
		}
		y -= PX(1);
	}
	int r = (-py) & PIXEL_FRACTION;
	if (level->checkMaskUp(x + PX(16), y - r - PX(20))) {
		y = floorPixel(y);
		dy = 0;
	} else {
		y -= r;
	}
}

// Works like moveUp with three foot points. The drop flag, set while down is held, is handed on to
// the ground test.
void NVXLevelPlayer::moveDown(fixed py, bool drop) {
	int n = py >> 10;
	for (int i = 0; i < n; i++) {
		if (groundUnder(y + PX(1), drop)) {
			y = lastUnit(y);
			dy = 0;
			return;
		}
		y += PX(1);
	}
	int r = py & PIXEL_FRACTION;
	if (groundUnder(y + r, drop)) {
		y = lastUnit(y);
		dy = 0;
	} else {
		y += r;
	}
}

// The wall is tested 10 pixels above the feet, one pixel beyond the body's edge, so low steps do
// not block. dx is left alone on a hit, unlike dy in the vertical moves.
void NVXLevelPlayer::moveLeft(fixed px) {
	int n = (-px) >> 10;
	for (int i = 0; i < n; i++) {
		if (solid(5, -10)) {
			x = floorPixel(x);
			return;
		}
		x -= PX(1);
		// A foot point sunk exactly one pixel into the ground means a slope: the body is lifted by
		// that pixel for each pixel walked.
		if (solid(12, 0) && !solid(12, -1)) y -= PX(1);
	}
	int r = (-px) & PIXEL_FRACTION;
	if (level->checkMaskUp(x - r + PX(6), y - PX(10))) x = floorPixel(x);
	else x -= r;
	// Up a slope; a wall never lets a pixel through.
	for (int climb = 0; climb < 32 && solid(12, 0) && !solid(12, -1); climb++) y -= PX(1);
}

// Mirrors moveLeft with the right edge at 26 and the right foot at 20. At a wall x goes to the
// last unit of its pixel, as close as it can get on this side.
void NVXLevelPlayer::moveRight(fixed px) {
	int n = px >> 10;
	for (int i = 0; i < n; i++) {
		if (solid(27, -10)) {
			x = lastUnit(x);
			return;
		}
		x += PX(1);
		if (solid(20, 0) && !solid(20, -1)) y -= PX(1);
	}
	int r = px & PIXEL_FRACTION;
	if (level->checkMaskUp(x + r + PX(26), y - PX(10))) x = lastUnit(x);
	else x += r;
	for (int climb = 0; climb < 32 && solid(20, 0) && !solid(20, -1); climb++) y -= PX(1);
}

// The vertical part goes first, so the sideways part tests walls and slopes at the new height. A
// frozen avatar does not move, although dx and dy may hold the speed it came in with.
void NVXLevelPlayer::move(unsigned int, int msps) {
	if (!level || stopTime) return;
	// 1024 units of msps carry the body its full speed: 500 pixels a second with msps 16 gives
	// 512000 * 16 / 1024 = 8000, about 7.8 pixels.
	fixed px = (fixed)(((int64_t)dx * msps) >> 10);
	fixed py = (fixed)(((int64_t)dy * msps) >> 10);
	bool drop = holds(CTRL_DOWN);
	if (py < 0) moveUp(py);
	else if (py > 0) moveDown(py, drop);
	if (px < 0) moveLeft(px);
	else if (px > 0) moveRight(px);
}

void NVXLevelPlayer::view(const Canvas& canvas, unsigned int ticks, int mspf, fixed& viewX, fixed& viewY) {
	fixed oldX = viewX;
	fixed oldY = viewY;
	// Multiplying by 512 gives half the canvas in fixed units. On a canvas 320 wide the view
	// starts 160 - 8 = 152 pixels left of x.
	int64_t targetX = (int64_t)x - canvas.width * 512 + 8192;
	int64_t targetY = (int64_t)y - canvas.height * 512 - 24576;
	if (lookTime < 0) {
		// The view waits 1000 ms, then slides over the next 1000 up to about 64 pixels. lookTime
		// holds -t here, so adding it gives the time since t.
		int64_t since = (int64_t)ticks + lookTime; // ticks - t
		if (since >= 2000) targetY -= ITOF(64);
		else if (since > 1000) targetY -= (since - 1000) * 64;
	} else if (lookTime > 0) {
		int64_t since = (int64_t)ticks - lookTime;
		if (since >= 2000) targetY += ITOF(64);
		else if (since > 1000) targetY += (since - 1000) * 64;
	}
	// The camera lags behind a fast body; 64 bits: far into a level the
	// products pass 32.
	int64_t s = ((int64_t)(dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy)) >> 14;
	// A weighted mean of the old view and the target. At 500 pixels a second s is 31, so with mspf
	// 16 the view goes 16/31 of the way. At low speed, or when mspf reaches s, it goes straight to
	// the target.
	if (s > 0 && mspf < s) {
		targetX = (oldX * (s - mspf) + targetX * mspf) / s;
		targetY = (oldY * (s - mspf) + targetY * mspf) / s;
	}
	viewX = (fixed)targetX;
	viewY = (fixed)targetY;
}

void NVXLevelPlayer::draw(const Canvas& canvas, Font* nameFont, unsigned int ticks, int change) {
	if (!level) return;
	if (stopTime) change = 0;
	fixed drawX = getDrawX(change, level->getViewX());
	fixed drawY = getDrawY(change, level->getViewY());
	Anim* anim = getAnim();
	if (anim) {
		// reactionTime was set 2000 ms after the kill, so this counts from the moment of death and
		// the animation starts at its first frame.
		if (reaction == NVXPR_KILLED) anim->setFrame((int)((ticks - reactionTime + 2000) / 75), false);
		else anim->setFrame((int)(ticks / 75), true);
		anim->setPalette(palette, 16, 32);
		// A hurt avatar blinks, shown and hidden for 60 ms in turn.
		if (reaction != NVXPR_HURT || (ticks / 60) & 1) anim->draw(canvas, drawX + PX(16), drawY + PX(16));
	}
	LevelSession* game = level->getSession();
	if (game && game->getPlayerCount() > 1 && nameFont && player && player->getName()) {
		const char* name = player->getName();
		nameFont->showString(canvas, name, FTOI(drawX + PX(16)) - nameFont->getStringWidth(name) / 2, FTOI(drawY - PX(48)));
	}
}
