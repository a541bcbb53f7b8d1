/*
 * Steers a bird by setting its speeds from the player's position each step, then moving it by
 * them. A hit turns following into a one-way flight up and right, which ends when step returns
 * true. The level and facing are read through the player each time, so the player must outlive the
 * bird.
 */
#include "level/bird.h"

#include "io/gfx/anim.h"
#include "level/bullet.h"
#include "level/event/event.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "runtime.h"

#include <stdint.h>


// Distances in pixels, speeds in px/s.
#define FOLLOW_X 160
#define FOLLOW_Y 100
#define HOVER_HEIGHT 64
#define CRUISE_SPEED ITOF(80)
#define ACCELERATION 400 // x msps per step
#define WATER_CLEARANCE 24
#define FIRE_PERIOD 500
#define SEARCH_WIDTH ITOF(160)
#define SEARCH_HEIGHT ITOF(100)
// A fleeing bird is gone this far above the view.
#define GONE_ABOVE 160
// Frame length of the bird's animation, in ms.
#define FRAME_MS 80

Bird::Bird(LevelPlayer* rescuer, unsigned char gX, unsigned char gY)
	: player(rescuer), fleeing(false), fireTime(0) {
	x = ITOF(gX * 32);
	y = ITOF(gY * 32);
}

Bird::~Bird() {}

void Bird::hit() {
	fleeing = true;
}

bool Bird::enemyAhead() {
	Level* level = player->getLevel();
	// The search box reaches down from the bird's y, on the side the player faces, whichever way
	// the bird flies.
	fixed left = player->getFacing() ? x : x - SEARCH_WIDTH;
	for (Event* event = level->getEvents(); event; event = event->getNext()) {
		if (event->isEnemy() && event->overlap(left, y, SEARCH_WIDTH, SEARCH_HEIGHT)) return true;
	}
	return false;
}

bool Bird::step(unsigned int ticks, int msps) {
	Level* level = player->getLevel();
	if (!level) return false;

	if (fleeing) {
		dx = CRUISE_SPEED;
		dy = -CRUISE_SPEED;
		if (y < level->getFrameView().viewY - ITOF(GONE_ABOVE)) return true;
	} else {
		fixed px = player->getX();
		fixed py = player->getY();
		fixed step = ACCELERATION * msps;

		// Far behind: close the gap in about a second.
		if (x < px - ITOF(FOLLOW_X) || x > px + ITOF(FOLLOW_X)) dx = px - x;
		else if (x < px && dx < CRUISE_SPEED) dx += step;
		else if (x >= px && dx > -CRUISE_SPEED) dx -= step;

		fixed hover = py - ITOF(HOVER_HEIGHT);
		fixed ceiling = level->getWaterLevel() - ITOF(WATER_CLEARANCE);
		// Tested before the height rules, so a diving player cannot pull the bird under.
		if (y > ceiling) {
			y = ceiling;
			dy = 0;
		} else if (y < py - ITOF(FOLLOW_Y) || y > py + ITOF(FOLLOW_Y)) {
			// The distance serves as speed per second: with the player at 300 and the bird at 100,
			// hover is 236 and dy 136 px/s.
			dy = hover - y;
		} else if (y < hover && dy < CRUISE_SPEED) {
			dy += step;
		} else if (y >= hover && dy > -CRUISE_SPEED) {
			dy -= step;
		}

		if (fireTime < ticks && enemyAhead()) {
			// The new bullet already links to its pair and the level's old list, so it becomes the
			// head.
			level->setBullets(new Bullet(this, false, ticks));
			fireTime = ticks + FIRE_PERIOD;
		}
	}

	x += (fixed)fixedpoint::floorShift((int64_t)dx * msps);
	y += (fixed)fixedpoint::floorShift((int64_t)dy * msps);
	return false;
}

void Bird::draw(unsigned int ticks, int change, fixed viewX, fixed viewY) {
	Level* level = player->getLevel();
	if (!level) return;
	// A fleeing bird always moves right, so it ignores the player's facing.
	Anim* anim = level->getAnim(fleeing || player->getFacing() ? BIRD_ANIM_R : BIRD_ANIM_L);
	anim->setFrame(ticks / FRAME_MS, true);
	anim->draw(level->getRuntime().display.canvas, getDrawX(change, viewX), getDrawY(change, viewY));
}
