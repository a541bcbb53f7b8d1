// The per-step and per-frame code of events: the common start of a step, the
// behaviours, firing, contact with players and drawing.

#include "level/event/event.h"

#include "game/game.h"
#include "globals.h"
#include "io/gfx/anim.h"
#include "io/gfx/video.h"
#include "level/level.h"
#if __has_include("level/bullet.h")
#include "level/bullet.h"
#endif
#include "player/levelplayer.h"
#include "player/player.h"
#include "util.h"

#include <stdlib.h>

// Speeds of the behaviours, fixed pixels per 1024 ms.
#define FAST ITOF(240)
#define SLOW ITOF(80)

// A speed a behaviour computes to reach a point is kept to this, so that a
// far target (a hostile path or radius) neither overflows nor throws the
// event across the level in one step.
#define MAX_SPEED ITOF(1 << 16)
// Positions stay within this of the level.
#define MAX_POSITION ITOF(1 << 20)

// Kinds (property 10) with their own contact rule.
#define EK_PLATFORM 6
#define EK_GUARDIAN 8

// Behaviours (property 4).
enum {
	EB_FALLER = 1,
	EB_WALKER = 2,
	EB_FOLLOWER = 3,
	EB_FALLING_WALKER = 4,
	EB_PATH = 6,
	EB_PATROLLER = 7,
	EB_SITTER = 11,
	EB_SLOW_WALKER = 12,
	EB_VERTICAL = 13,
	EB_DRIFTER = 16,
	EB_BREAKABLE = 21,
	EB_SWITCH = 26,
	EB_CIRCLER = 29,
	EB_BOUNCER = 30,
	EB_FAST_WALKER = 31,
	EB_FAST_PATROLLER = 32,
	EB_FLYER = 33,
	EB_LEAPER = 34,
	EB_STALKER = 35,
	EB_SCREEN_WALKER = 36,
	EB_SPRING = 37,
	EB_SPRING_FG = 38,
	EB_SWIMMER = 53
};

namespace {

// speed x msps / 1024, rounded down as an arithmetic shift would.
fixed displacement(fixed speed, int msps) {
	return (fixed)fixedpoint::floorShift((int64_t)speed * msps);
}

fixed clampPosition(int64_t position) {
	if (position > MAX_POSITION) return MAX_POSITION;
	if (position < -MAX_POSITION) return -MAX_POSITION;
	return (fixed)position;
}

// The speed that covers `distance` in this step, before the division by the
// slowness that the motion applies: distance x 1024 / msps x slowness, in 64
// bits, then kept to MAX_SPEED x slowness.
fixed clampSpeed(int64_t speed, int slowness) {
	int64_t limit = (int64_t)MAX_SPEED * slowness;
	if (limit > INT32_MAX) limit = INT32_MAX;
	if (speed > limit) return (fixed)limit;
	if (speed < -limit) return (fixed)-limit;
	return (fixed)speed;
}

fixed speedToReach(fixed distance, int msps, int slowness) {
	if (msps <= 0) return 0;
	return clampSpeed((int64_t)distance * 1024 / msps * slowness, slowness);
}

// The stored slowness byte plus one, read unsigned: 1 to 256.
int slowness(signed char* set) {
	unsigned char stored = (unsigned char)(set[E_MOVEMENTSP] - 1);
	return stored + 1;
}

LevelPlayer* localAvatar(Level* level) {
	Game* game = level->getGame();
	Player* player = game ? game->getLocalPlayer() : NULL;
	return player ? player->getLevelPlayer() : NULL;
}

}  // namespace

void Event::updateFrame(signed char* set, unsigned int ticks) {
	if (animType == EA_NONE || set[animType] < 0) return;
	if (animType == EA_LEFT || animType == EA_RIGHT) {
		unsigned int speed = (unsigned char)set[E_ANIMSP] * 40u;
		frame = (unsigned char)(speed ? ticks / speed : ticks / 20);
	} else {
		frame = (unsigned char)((ticks + 200 - level->getEventTime(gridX, gridY)) / 40);
	}
}

signed char* Event::prepareStep(unsigned int ticks, int) {
	signed char* set = level->getEvent(gridX, gridY);
	if (!set) return NULL;

	if (!isExploding()) {
		int viewX = FTOI(level->getViewX()), viewY = FTOI(level->getViewY());
		int viewH = level->getViewH();
		int px = FTOI(x), py = FTOI(y);
		bool far = px < viewX - 192 || px > viewX + canvasW + 192 || py < viewY - 160 || py > viewY + viewH + 160;
		bool originOut = gridX < viewX / 32 - 1 || gridX > (canvasW + viewX) / 32 + 1 || gridY < viewY / 32 - 1 ||
		                 gridY > (viewH + viewY) / 32 + 1;
		if (far && originOut) return NULL;
	}

	updateFrame(set, ticks);
	return set;
}

Event* Event::stepEvent(unsigned int ticks, int msps) {
	signed char* set = prepareStep(ticks, msps);
	if (!set) return remove();

	fixed width = getWidth();
	fixed height = getHeight();

	move(set, ticks, msps, width, height);

	int slow = slowness(set);
	dx /= slow;
	dy /= slow;
	x = clampPosition((int64_t)x + displacement(dx, msps));
	y = clampPosition((int64_t)y + displacement(dy, msps));

	if (animType == EA_LEFT || animType == EA_RIGHT) turn(set, ticks, width, height);

	unsigned char strength = (unsigned char)set[E_HITSTOKILL];
	if (strength && level->getEventHits(gridX, gridY) >= strength && !isExploding()) destroy(ticks);

	fire(set, ticks);

	unsigned int time = level->getEventTime(gridX, gridY);
	if (time && ticks > time) {
		if (isExploding()) {
			level->clearEvent(gridX, gridY);
			return remove();
		}
		if (animType == EA_SHOOT_L) {
			shoot(set, false, ticks);
			animType = EA_LEFT;
		} else if (animType == EA_SHOOT_R) {
			shoot(set, true, ticks);
			animType = EA_RIGHT;
		} else {
			level->setEventTime(gridX, gridY, 0);
		}
	}

	if (level->getStage() != LS_END && !isExploding()) touchPlayers(set, ticks, msps, width, height);
	return this;
}

void Event::fire(signed char* set, unsigned int ticks) {
	unsigned int period = (unsigned char)set[E_BULLETSP] * 25u;
	if (!period || (animType != EA_LEFT && animType != EA_RIGHT)) return;
	// Periods below 300 ms never fire: the window's start wraps.
	if (ticks % period > period - 300) {
		animType = animType == EA_LEFT ? EA_SHOOT_L : EA_SHOOT_R;
		level->setEventTime(gridX, gridY, ticks + 300);
	}
}

void Event::shoot(signed char* set, bool right, unsigned int ticks) {
	// Bullet types are rows 0-31; the direction's sprite byte must be set.
	unsigned char type = (unsigned char)set[E_BULLET];
	if (type >= BULLET_TYPES || !level->getBullet(type)[right ? 1 : 0]) return;
#if __has_include("level/bullet.h")
	level->setBullets(new Bullet(this, right, ticks));
#else
	(void)ticks;
#endif
}

void Event::touchPlayers(signed char* set, unsigned int ticks, int msps, fixed width, fixed height) {
	if (!width || !height) return;
	Game* game = level->getGame();
	if (!game) return;
	fixed top = y + getContactOffset() - height;
	int count = game->getPlayerCount();

	for (int i = 0; i < count; i++) {
		Player* player = game->getPlayer(i);
		LevelPlayer* avatar = player ? player->getLevelPlayer() : NULL;
		if (!avatar) continue;

		if (set[E_MODIFIER] == EK_PLATFORM) {
			if (!avatar->overlap(x, top, width - ITOF(8), ITOF(8))) {
				avatar->clearEvent(gridX, gridY);
			} else if (avatar->getY() > y + ITOF(8) - height + msps * 350 ||
			           level->checkMaskDown(avatar->getX() + ITOF(16), y - ITOF(20) - height)) {
				// Below the top by more than a step's fall, or no head room.
				avatar->clearEvent(gridX, gridY);
			} else {
				avatar->setEvent(gridX, gridY);
				avatar->setPosition(avatar->getX() + displacement(dx, msps), y + ITOF(4) - height);
			}
		} else if (avatar->overlap(x, top, width, height) && avatar->touchEvent(gridX, gridY, ticks, msps)) {
			destroy(ticks);
			// Taken: nobody else collects or touches it again.
			return;
		}
	}
}

void Event::move(signed char* set, unsigned int ticks, int msps, fixed width, fixed height) {
	LevelPlayer* player = localAvatar(level);
	fixed playerX = player ? player->getX() : 0, playerY = player ? player->getY() : 0;
	bool playerRight = player ? player->getFacing() : false;
	int slow = slowness(set);
	fixed originX = ITOF(gridX * 32), originY = ITOF(gridY * 32);
	bool left = animType == EA_LEFT, right = animType == EA_RIGHT;

	switch (set[E_BEHAVIOUR]) {
		case EB_FALLER:
			dy = FAST;
			break;

		case EB_WALKER:
			dx = left ? -FAST : (right ? FAST : 0);
			break;

		case EB_FOLLOWER:
			if (!player) break;
			if (playerX + ITOF(26) < x) dx = -FAST;
			else if (playerX + ITOF(6) > x + width) dx = FAST;
			else dx = 0;
			break;

		case EB_FALLING_WALKER:
		case EB_SCREEN_WALKER:
			if (!level->checkMaskDown(x + width / 2, y)) {
				dx = 0;
				dy = FAST;
			} else {
				dy = 0;
				if (left) dx = -FAST;
				else if (right) dx = FAST;
				else if (set[E_BEHAVIOUR] == EB_SCREEN_WALKER) dx = 0;
			}
			break;

		case EB_PATH: {
			// A path number past the 16 paths names none: the event stays.
			if ((unsigned char)set[E_MULTIPURPOSE] >= LEVEL_PATHS) break;
			PathElement* path = level->getPath((unsigned char)set[E_MULTIPURPOSE]);
			if (!path->x || !path->y) break;
			int node = path->node < path->length ? path->node : 0;
			dx = speedToReach(originX + ITOF(path->x[node]) - x, msps, slow);
			dy = speedToReach(originY + ITOF(path->y[node]) - y, msps, slow);
			break;
		}

		case EB_PATROLLER:
			if (left) dx = -SLOW;
			else if (right) dx = SLOW;
			break;

		case EB_SITTER:
			dy = level->checkMaskDown(x + width / 2, y) ? 0 : FAST;
			break;

		case EB_SLOW_WALKER:
			dx = left ? -SLOW : (right ? SLOW : 0);
			break;

		case EB_VERTICAL:
			dy = left ? -SLOW : (right ? SLOW : 0);
			break;

		case EB_DRIFTER:
			dx = set[E_MAGNITUDE] ? ITOF(set[E_MAGNITUDE] * 80) : -SLOW;
			break;

		case EB_BREAKABLE: {
			unsigned char strength = (unsigned char)set[E_HITSTOKILL];
			GridElement* cell = level->getCell(gridX, gridY);
			unsigned char tile = (unsigned char)set[E_MULTIPURPOSE];
			// Set only on a change: in a network game every change is a message.
			if (cell && cell->hits >= strength && cell->tile != tile) level->setTile(gridX, gridY, tile);
			break;
		}

		case EB_CIRCLER:
		case EB_BOUNCER: {
			// The product wraps as an unsigned number.
			unsigned int angle = (unsigned int)(int)set[E_MAGNITUDE] * ticks / 13;
			if (set[E_BEHAVIOUR] == EB_BOUNCER) angle += (unsigned int)(set[E_CHAINANGLE] * 4);
			int radius = set[E_BRIDGELENGTH] * set[E_CHAINLENGTH];
			fixed sine = fSin((fixed)(angle & 1023)), cosine = fCos((fixed)(angle & 1023));
			if (set[E_BEHAVIOUR] == EB_BOUNCER) cosine = abs(cosine);
			dx = speedToReach(originX + radius * sine - x, msps, slow);
			dy = speedToReach(originY + radius * (cosine + 1024) - y, msps, slow);
			break;
		}

		case EB_FAST_WALKER:
		case EB_FAST_PATROLLER:
			dx = left ? -FAST : FAST;
			break;

		case EB_FLYER:
			if (!player) break;
			if ((playerRight && x + width < playerX) || (!playerRight && x > playerX + ITOF(32))) {
				dx = playerRight ? FAST : -FAST;
				if (y + height < playerY - ITOF(20)) dy = SLOW;
				else if (y > playerY) dy = -SLOW;
				else dy = 0;
			} else {
				dx = 0;
				dy = 0;
			}
			break;

		case EB_LEAPER: {
			// Waits at its rest height, then leaps 12 px per unit of property
			// 22 high, aiming 32 px beyond the turn so it never stalls there.
			fixed aim = originY - ITOF(16 + 12 * set[E_MULTIPURPOSE]);
			if (ticks <= level->getEventTime(gridX, gridY)) dy = speedToReach(originY + ITOF(16) - y, msps, slow);
			else if (left) dy = clampSpeed(10 * ((int64_t)aim - y), slow);
			else dy = clampSpeed(10 * ((int64_t)y - aim), slow);
			break;
		}

		case EB_STALKER:
			if (!player) break;
			if (playerRight && x + width < playerX + ITOF(2)) {
				dx = level->checkMaskDown(x + width, y + ITOF(4)) && !level->checkMaskDown(x + width + ITOF(4), y - height / 2) ? FAST : 0;
			} else if (!playerRight && x > playerX + ITOF(30)) {
				dx = level->checkMaskDown(x, y + ITOF(4)) && !level->checkMaskDown(x - ITOF(4), y - height / 2) ? -FAST : 0;
			} else {
				dx = 0;
			}
			break;

		case EB_SPRING:
		case EB_SPRING_FG:
			pushPlayers(set, width, height);
			break;

		case EB_SWIMMER:
			if (y > level->getWaterLevel()) dx = left ? -SLOW : (right ? SLOW : 0);
			else dx = 0;
			break;

		default:
			break;
	}
}

void Event::turn(signed char* set, unsigned int ticks, fixed width, fixed height) {
	LevelPlayer* player = localAvatar(level);
	fixed playerX = player ? player->getX() : 0;
	bool playerRight = player ? player->getFacing() : false;
	bool left = animType == EA_LEFT;
	fixed middle = y - height / 2;
	fixed originX = ITOF(gridX * 32), originY = ITOF(gridY * 32);

	switch (set[E_BEHAVIOUR]) {
		case EB_WALKER:
			if (left) {
				if (!level->checkMaskDown(x, y + ITOF(4)) || level->checkMaskDown(x - ITOF(4), middle)) animType = EA_RIGHT;
			} else if (!level->checkMaskDown(x + width, y + ITOF(4)) || level->checkMaskDown(x + width + ITOF(4), middle)) {
				animType = EA_LEFT;
			}
			return;

		case EB_FOLLOWER:
			if (!player) return;
			if (playerX + ITOF(26) < x) animType = EA_LEFT;
			else if (playerX + ITOF(6) > x + width) animType = EA_RIGHT;
			return;

		case EB_FALLING_WALKER:
			if (!level->checkMaskDown(x + width / 2, y)) return;
			if (left) {
				if (level->checkMaskDown(x - ITOF(4), middle - ITOF(12))) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width + ITOF(4), middle - ITOF(12))) {
				animType = EA_LEFT;
			}
			return;

		case EB_PATH: {
			if ((unsigned char)set[E_MULTIPURPOSE] >= LEVEL_PATHS) return;
			PathElement* path = level->getPath((unsigned char)set[E_MULTIPURPOSE]);
			int node = path->node < path->length ? path->node : 0;
			animType = path->x && node > 2 && path->x[node] > path->x[node - 3] ? EA_RIGHT : EA_LEFT;
			return;
		}

		case EB_PATROLLER:
			if (left && x < originX) animType = EA_RIGHT;
			else if (!left && x > originX + ITOF(100)) animType = EA_LEFT;
			return;

		case EB_SLOW_WALKER:
		case EB_SWIMMER:
			if (set[E_BEHAVIOUR] == EB_SWIMMER && y <= level->getWaterLevel()) return;
			if (left) {
				if (level->checkMaskDown(x - ITOF(4), middle)) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width + ITOF(4), middle)) {
				animType = EA_LEFT;
			}
			return;

		case EB_VERTICAL:
			if (left) {
				if (level->checkMaskDown(x + width / 2, y - height - ITOF(4))) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width / 2, y + ITOF(4))) {
				animType = EA_LEFT;
			}
			return;

		case EB_SWITCH:
			animType = player && player->overlap(x, y - height, width, height) ? EA_LEFT : EA_RIGHT;
			return;

		case EB_FAST_WALKER:
			if (left) {
				if (level->checkMaskDown(x, middle)) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width, middle)) {
				animType = EA_LEFT;
			}
			return;

		case EB_FAST_PATROLLER:
			// The range reaches half as far to the left as to the right.
			if (x < originX - ITOF(set[E_BRIDGELENGTH] * 16)) animType = EA_RIGHT;
			else if (x > ITOF((gridX + set[E_BRIDGELENGTH]) * 32)) animType = EA_LEFT;
			return;

		case EB_FLYER:
			if (!player) return;
			if (playerRight && x + width < playerX) animType = EA_RIGHT;
			else if (!playerRight && x > playerX + ITOF(32)) animType = EA_LEFT;
			return;

		case EB_LEAPER: {
			fixed rest = originY + ITOF(16);
			if (ticks <= level->getEventTime(gridX, gridY)) {
				animType = EA_LEFT;
			} else if (y <= rest - ITOF(12 * set[E_MULTIPURPOSE])) {
				animType = EA_RIGHT;
			} else if (y >= rest) {
				animType = EA_LEFT;
				level->setEventTime(gridX, gridY, ticks + (unsigned char)set[E_YAXIS] * 50u);
			}
			return;
		}

		case EB_SCREEN_WALKER: {
			if (!level->checkMaskDown(x + width / 2, y)) return;
			fixed viewX = level->getViewX();
			if (left) {
				if (level->checkMaskDown(x - ITOF(4), middle) || x - ITOF(4) < viewX) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width + ITOF(4), middle) || x + width + ITOF(4) > viewX + ITOF(canvasW)) {
				animType = EA_LEFT;
			}
			return;
		}

		case EB_BREAKABLE:
		case EB_SPRING:
		case EB_SPRING_FG:
			return;

		default:
			// Face the player.
			if (player) animType = playerX + ITOF(16) < x + width / 2 ? EA_LEFT : EA_RIGHT;
			return;
	}
}

void Event::pushPlayers(signed char* set, fixed width, fixed height) {
	Game* game = level->getGame();
	if (!game) return;
	fixed pushX, pushY;
	if (set[E_YAXIS]) {
		pushX = set[E_MAGNITUDE] * 4096;
		pushY = -set[E_MULTIPURPOSE] * 20480;
	} else {
		pushX = set[E_MAGNITUDE] * 40960;
		pushY = 0;
	}
	int count = game->getPlayerCount();
	for (int i = 0; i < count; i++) {
		Player* player = game->getPlayer(i);
		LevelPlayer* avatar = player ? player->getLevelPlayer() : NULL;
		if (avatar && avatar->overlap(x + ITOF(8), y + ITOF(4) - height, width - ITOF(16), height - ITOF(8)))
			avatar->setSpeed(pushX, pushY);
	}
}

void Event::drawEvent(unsigned int ticks, int change) {
	signed char* set = level->getEvent(gridX, gridY);
	if (!set || animType == EA_NONE) return;

	updateFrame(set, ticks);
	Anim* anim = getAnim(animType);
	if (!anim) return;
	fixed drawX = getDrawX(change, level->getViewX());
	fixed drawY = getDrawY(change, level->getViewY());
	anim->setFrame(frame + gridX + gridY, true);

	if (noAnimOffset) {
		drawY += anim->getOffset();
	} else if (onlyLAnimOffset && animType == EA_RIGHT) {
		Anim* other = getAnim(EA_LEFT);
		drawY += anim->getOffset() - (other ? other->getOffset() : 0);
	} else if (onlyRAnimOffset && animType == EA_LEFT) {
		Anim* other = getAnim(EA_RIGHT);
		drawY += anim->getOffset() - (other ? other->getOffset() : 0);
	}

	if (isExploding() && set[animType] < 0) {
		// A burst of six copies flying apart.
		unsigned int time = level->getEventTime(gridX, gridY);
		fixed angle = (fixed)(time - ticks);
		fixed s = fSin(angle) * 48 - ITOF(16);
		fixed c = fCos(angle) * 48;
		int v = gridX + gridY;
		anim->draw(drawX - c, drawY - s);
		anim->draw(drawX + c, drawY - s);
		anim->draw(drawX + ITOF(v % 32) - c, drawY - ITOF(v % 8) - s);
		anim->draw(drawX - ITOF(v % 16) + c, drawY - ITOF(v % 16) - s);
		anim->draw(drawX + ITOF(v % 24) - c, drawY + ITOF(v % 12) - s);
		anim->draw(drawX - ITOF(v % 48) + c, drawY + ITOF(v % 24) - s);
	} else if (ticks < flashTime) {
		anim->flashPalette(0);
		anim->draw(drawX, drawY);
		anim->restorePalette();
	} else {
		anim->draw(drawX, drawY);
	}

	if (set[E_HITSTOKILL] && isExploding()) {
		Anim* overlay = level->getMiscAnim(2);
		overlay->setFrame(frame, false);
		overlay->draw(drawX, drawY);
	}
}

void Event::drawEnergy(unsigned int ticks) {
	for (Event* event = this; event; event = event->next) {
		signed char* set = level->getEvent(event->gridX, event->gridY);
		if (!set || set[E_MODIFIER] != EK_GUARDIAN || !set[E_HITSTOKILL]) continue;

		// The bar shrinks from the top as the guardian takes hits; a cell
		// with more hits than strength (a network message) shows it empty.
		int strength = (unsigned char)set[E_HITSTOKILL];
		int p = level->getEventHits(event->gridX, event->gridY) * 100 / strength;
		if (p > 100) p = 100;
		bool flashing = ticks < event->flashTime;
		Anim* marker = level->getMiscAnim(1);
		marker->setFrame(0, true);
		if (flashing) marker->flashPalette(0);
		marker->draw(ITOF(canvasW - 44), ITOF(p + 48));
		if (flashing) marker->restorePalette();
		drawRect(canvasW - 40, p + 40, 12, 100 - p, flashing ? 0 : 32);
		return;
	}
}
