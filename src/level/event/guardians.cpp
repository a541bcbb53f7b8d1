/*
 * Runs two boss events with steps of their own, which use Event's prepareStep but neither move nor
 * turn. Both work out their stage anew from the hits in the cell at each step. In the flying
 * guardian the stage picks a routine that returns a displacement, and the segment in direction
 * carries over from flying to hopping, which is how the hop notices that it has just begun. In the
 * deck guardian the step sets the stage, and drawing and overlap read it to pick the part in play.
 */
#include "level/event/guardians.h"

#include "io/gfx/anim.h"
#include "level/bullet.h"
#include "level/event/eventrules.h"
#include "level/level.h"
#include "runtime.h"
#include "util.h"

// The medium guardian's segments: 1-4 the figure of eight, 5-7 settling at
// its rest height, 8 hopping, 9 landed.
enum {
	MG_RIGHT_LOOP = 1,
	MG_LEFT_LOOP = 2,
	MG_LEFT_LOOP_BACK = 3,
	MG_RIGHT_LOOP_BACK = 4,
	MG_RISE = 5,
	MG_SINK = 6,
	MG_WAIT = 7,
	MG_HOP = 8,
	MG_LANDED = 9
};

// The deck guardian's parts: hits per part, and the first animation.
#define DG_HITS_PER_PART 8
#define DG_PARTS 3
#define DG_FIRST_ANIM 29

namespace {

// The frame counter of moving events (property 17), for animations that
// follow no pose.
unsigned char movingFrame(const signed char* set, unsigned int ticks) {
	// The same rule as in updateFrame, which cannot serve the deck guardian because it returns at
	// once for EA_NONE.
	unsigned int speed = (unsigned char)set[E_ANIMSP] * 40u;
	return (unsigned char)(speed ? ticks / speed : ticks / 20);
}

fixed absolute(fixed value) {
	return value < 0 ? -value : value;
}

} // namespace

Guardian::Guardian(Level* owner, unsigned char gX, unsigned char gY) : Event(owner, gX, gY), stage(0) {
	flashTime = 0;
	noAnimOffset = onlyLAnimOffset = onlyRAnimOffset = false;
}

MedGuardian::MedGuardian(Level* owner, unsigned char gX, unsigned char gY)
	: Guardian(owner, gX, gY), direction(MG_RIGHT_LOOP), shoot(false) {
	animType = EA_LEFT;
}

Event* MedGuardian::stepEvent(unsigned int ticks, int msps) {
	signed char* set = prepareStep(ticks, msps);
	if (!set) return remove();

	// The phase follows the hits and never goes back. A guardian without
	// strength cannot be hit, so it is never beaten either.
	int hits = cell->hits;
	int strength = (unsigned char)set[E_HITSTOKILL];
	if (strength) {
		// With strength 100 it hops from 50 hits and is beaten at 100. The half is rounded down,
		// so a strength of 1 starts out hopping.
		if (hits >= strength / 2 && stage < 1) stage = 1;
		if (hits >= strength) stage = 2;
	}

	fixed moveX = 0, moveY = 0;
	if (stage == 0) {
		fly(ticks, moveX, moveY);
		fire(set, ticks);
	} else if (stage == 1) {
		hop(set, ticks, moveX, moveY);
	} else {
		// Beaten, it sinks 4 px per step, however long the step is.
		moveY = ITOF(4);
	}

	// The displacement becomes this step's speed.
	dx = speedToReach(moveX, msps, 1);
	// The routines give finished displacements, so the slowness is 1 and no division follows.
	dy = speedToReach(moveY, msps, 1);
	x = clampPosition((int64_t)x + displacement(dx, msps));
	y = clampPosition((int64_t)y + displacement(dy, msps));
	return this;
}

// Two circles side by side, centred 96 px left and right of the origin, make the eight. One circle
// takes 2048 ticks, the whole figure 4096, and the height swings 64 px either way. The segments
// change where the cosine changes sign: at sine -1 both circles meet at the origin's x, so the
// change of circle makes no jump; at sine 1 it is at an outer edge, 192 px out, and turns to face
// the other way.
void MedGuardian::fly(unsigned int ticks, fixed& moveX, fixed& moveY) {
	fixed angle = (fixed)((ticks / 2) & 1023);
	fixed s = fSin(angle), c = fCos(angle);
	fixed originX = ITOF(gridX * 32), originY = ITOF(gridY * 32);
	fixed rightX = originX + ITOF(96) + 96 * s;
	fixed leftX = originX - ITOF(96) - 96 * s;
	fixed targetX = x;

	// A segment that ends goes straight on with the next one.
	for (bool again = true; again;) {
		// At most two passes: the segment that follows ends on the opposite sign of the cosine.
		again = false;
		switch (direction) {
			case MG_RIGHT_LOOP:
				targetX = rightX;
				animType = EA_LEFT;
				if (c > 0) {
					direction = MG_LEFT_LOOP;
					again = true;
				}
				break;
			case MG_LEFT_LOOP:
				targetX = leftX;
				animType = EA_LEFT;
				if (c < 0) {
					direction = MG_LEFT_LOOP_BACK;
					again = true;
				}
				break;
			case MG_LEFT_LOOP_BACK:
				targetX = leftX;
				animType = EA_RIGHT;
				if (c > 0) {
					direction = MG_RIGHT_LOOP_BACK;
					again = true;
				}
				break;
			case MG_RIGHT_LOOP_BACK:
				targetX = rightX;
				animType = EA_RIGHT;
				// No second pass is needed, as both right segments share one target; only the
				// facing changes, on the next step.
				if (c < 0) direction = MG_RIGHT_LOOP;
				break;
			default:
				// Only the floor segments are left: they never fly again.
				return;
		}
	}
	moveX = clampPosition((int64_t)targetX - x);
	moveY = clampPosition((int64_t)originY - 64 * c - y);
}

void MedGuardian::fire(signed char* set, unsigned int ticks) {
	// Without a period (property 13 = 0) it never shoots.
	unsigned int period = (unsigned char)set[E_BULLETSP] * 25u;
	// Each step inside the window moves the time on, so the shot falls due 300 ticks after the
	// window's last step: with a period of 1000 and a last step at 999, once the ticks pass 1299.
	if (period && ticks % period > period - 300) {
		cell->time = ticks + 300;
		shoot = true;
	}

	// The time is not cleared after a shot; the shoot flag is what limits it to one bullet.
	if (!shoot || !cell->time || ticks <= cell->time) return;
	shoot = false;
	unsigned char type = (unsigned char)set[E_BULLET];
	if (type >= BULLET_TYPES || !level->getBullet(type)[B_SPRITE]) return;
	Anim* anim = getAnim(set, animType);
	fixed startX = x, startY = y;
	// Sets the same frame that drawEvent shows before reading the shoot point. Without an
	// animation the bullet starts at the guardian's position.
	if (anim) {
		anim->setFrame(frame + gridX + gridY, true);
		startX += anim->getAccessoryShootX();
		startY += anim->getAccessoryShootY();
	}
	level->setBullets(new Bullet(level, startX, startY, type, animType != EA_LEFT, ticks));
}

// Segments run rise or sink, wait, hop, landed and back to hop. The first call still finds a
// flying segment in direction, which lands in the default case and picks the way to the rest
// height.
void MedGuardian::hop(signed char* set, unsigned int ticks, fixed& moveX, fixed& moveY) {
	fixed angle = (fixed)((ticks / 2) & 1023);
	fixed c = fCos(angle);
	fixed rest = ITOF(gridY * 32 + 40);

	for (bool again = true; again;) {
		again = false;
		switch (direction) {
			case MG_RISE:
				if (y <= rest) {
					direction = MG_WAIT;
					again = true;
				} else {
					moveY = -ITOF(2);
				}
				break;
			case MG_SINK:
				if (y >= rest) {
					direction = MG_WAIT;
					again = true;
				} else {
					moveY = ITOF(2);
				}
				break;
			case MG_WAIT:
				moveX = moveY = 0;
				// Waits for a cosine near 0, because the hop's height follows the cosine: starting
				// here it is at most about 9 px off the rest height, where another moment could
				// throw it up by 96 px in one step.
				if (c >= -99 && c <= 99) {
					direction = MG_HOP;
					again = true;
				}
				break;
			case MG_HOP: {
				fixed width = getWidth();
				// Turns round when the mask is hit at either side.
				if (level->checkMaskUp(x, y) || level->checkMaskUp(x + width, y))
					animType = animType == EA_LEFT ? EA_RIGHT : EA_LEFT;
				moveY = clampPosition((int64_t)rest - 96 * absolute(c) - y);
				// The hop is an arch: up to 96 px above the rest height, and up to 6 px sideways
				// per step at the top, falling to nothing at both ends.
				moveX = animType == EA_LEFT ? -6 * absolute(c) : 6 * absolute(c);
				// Tested only in the half where the cosine is negative. The extra pass lets the
				// landed segment replace the hop's displacement in this same step.
				if (c < 0 && level->checkMaskDown(x + width / 2, y + ITOF(32))) {
					direction = MG_LANDED;
					again = true;
				}
				break;
			}
			case MG_LANDED:
				// It shakes where it landed, then smashes the floor.
				moveX = (x & ITOF(1)) ? ITOF(1) : -ITOF(1);
				moveY = 0;
				// The cosine has just risen past 0, the low end of the arch, so the next hop
				// starts without a jump.
				if (c >= 1 && c <= 99) {
					smash(set);
					direction = MG_HOP;
				}
				break;
			default:
				// Just wounded: first back to the rest height.
				direction = y > rest ? MG_RISE : MG_SINK;
				break;
		}
	}
}

void MedGuardian::smash(signed char* set) {
	// Shifting by 15 drops 10 bits of fraction and 5 bits for the 32 px of a cell. At x 100 px, 64
	// px wide and y 200 px, the middle is at 132 px: column 4, and row 6 + 1 = 7, the one below.
	int64_t column = ((int64_t)x + getWidth() / 2) >> 15;
	int64_t row = ((int64_t)y >> 15) + 1;
	if (column < 0 || column >= LEVEL_COLUMNS || row < 0 || row >= LEVEL_ROWS) return;
	unsigned char tile = (unsigned char)set[E_MAGNITUDE];
	GridElement* target = level->getCell((int)column, (int)row);
	// In a network game every change is a message: only real changes.
	if (target && target->tile != tile) level->setTile((unsigned char)column, (unsigned char)row, tile);
}

void MedGuardian::drawEvent(unsigned int ticks, int change) {
	signed char* set = getSet();
	if (!set || animType == EA_NONE) return;

	updateFrame(set, ticks);
	// Wounded, it shows its explosion animations.
	bool left = animType == EA_LEFT || animType == EA_EXPLODE_L;
	// Only the drawing changes: animType keeps its left or right value, which hop uses as the
	// direction of travel.
	Anim* anim = getAnim(set, stage ? (left ? EA_EXPLODE_L : EA_EXPLODE_R) : animType);
	if (!anim) return;
	fixed drawX = getDrawX(change, level->getViewX());
	fixed drawY = getDrawY(change, level->getViewY());
	anim->setFrame(frame + gridX + gridY, true);
	const Canvas& canvas = level->getRuntime().display.canvas;
	anim->draw(canvas, drawX, drawY);

	Anim* accessory = anim->getAccessory();
	if (!accessory) return;
	accessory->setFrame(frame + gridX + gridY, true);
	// The accessory is placed by the main animation's own offsets, so its default offset is
	// switched off first.
	accessory->disableDefaultOffset();
	accessory->draw(canvas, drawX + anim->getAccessoryX(), drawY + anim->getAccessoryY());
}

DeckGuardian::DeckGuardian(Level* owner, unsigned char gX, unsigned char gY) : Guardian(owner, gX, gY) {
	animType = EA_NONE;
}

Event* DeckGuardian::stepEvent(unsigned int ticks, int msps) {
	signed char* set = prepareStep(ticks, msps);
	if (!set) return remove();

	int hits = cell->hits;
	// 17 hits give stage 2; from 24 on the stage stays at 3, all parts gone.
	stage = hits >= DG_HITS_PER_PART * DG_PARTS ? DG_PARTS : hits / DG_HITS_PER_PART;

	unsigned char strength = (unsigned char)set[E_HITSTOKILL];
	// The explosion depends on the set's strength, not on the stage, so the two limits are
	// separate values.
	if (strength && hits >= strength && !isExploding()) destroy(ticks);

	unsigned int time = cell->time;
	if (time && ticks > time) {
		if (isExploding()) {
			level->clearEvent(gridX, gridY);
			return remove();
		}
		cell->time = 0;
	}
	return this;
}

void DeckGuardian::drawEvent(unsigned int ticks, int change) {
	signed char* set = getSet();
	// With all parts gone there is no animation left to draw.
	if (!set || stage >= DG_PARTS) return;

	static const int partX[DG_PARTS] = {-64, 20, -56};
	// The parts use three consecutive animations, 29 to 31, one per stage.
	Anim* part = level->getAnim((unsigned char)(DG_FIRST_ANIM + stage));
	part->setFrame(movingFrame(set, ticks) + gridX + gridY, true);
	fixed drawX = getDrawX(change, level->getViewX()) + ITOF(partX[stage]);
	fixed drawY = getDrawY(change, level->getViewY()) + ITOF(32);
	Display& display = level->getRuntime().display;
	if (ticks < flashTime) {
		part->flashPalette(0);
		part->draw(display.canvas, drawX, drawY);
		part->restorePalette(display.video);
	} else {
		part->draw(display.canvas, drawX, drawY);
	}
}

bool DeckGuardian::overlap(fixed left, fixed top, fixed width, fixed height) {
	// Each part is a strip of the deck, 32 pixels high.
	static const int partLeft[DG_PARTS] = {-64, 24, 24};
	static const int partRight[DG_PARTS] = {-56, 32, 48};
	if (stage < 0 || stage >= DG_PARTS) return false;
	// Sums are made in 64 bits, so positions near the limits cannot wrap. A box whose top lies
	// exactly on the band's lower edge still counts as a hit; one whose bottom just reaches the
	// upper edge does not.
	int64_t bandTop = (int64_t)y + ITOF(32), bandBottom = (int64_t)y + ITOF(64);
	if (top > bandBottom || (int64_t)top + height <= bandTop) return false;
	return left <= (int64_t)x + ITOF(partRight[stage]) && (int64_t)left + width > (int64_t)x + ITOF(partLeft[stage]);
}
