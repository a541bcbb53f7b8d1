// The per-step and per-frame code of events: the common start of a step,
// firing, contact with players and drawing.

#include "level/event/event.h"

#include "io/gfx/anim.h"
#include "io/gfx/video.h"
#include "level/bullet.h"
#include "level/event/eventrules.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "level/levelsession.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

void Event::updateFrame(signed char* set, unsigned int ticks) {
	// A negative entry means that the set has no animation for this pose; the frame then stays as
	// it was.
	if (animType == EA_NONE || set[animType] < 0) return;
	if (animType == EA_LEFT || animType == EA_RIGHT) {
		// Walking frames run on the global clock: a property of 3 shows a new frame every 120
		// ticks, and 0 falls back to 20 ticks.
		unsigned int speed = (unsigned char)set[E_ANIMSP] * 40u;
		frame = (unsigned char)(speed ? ticks / speed : ticks / 20);
	} else {
		frame = (unsigned char)((ticks + 200 - cell->time) / 40);
	}
}

// Shared start of a step, also used by the guardians. NULL tells the caller to remove the event:
// its cell has no event set any more, or it is out of range. An exploding event skips the range
// test, so that its explosion can run out.
signed char* Event::prepareStep(unsigned int ticks, int) {
	signed char* set = getSet();
	if (!set) return NULL;

	if (!isExploding()) {
		int viewX = FTOI(level->getViewX()), viewY = FTOI(level->getViewY());
		int viewH = level->getViewH();
		int canvasW = level->getRuntime().display.canvas.width;
		int px = FTOI(x), py = FTOI(y);
		bool far = px < viewX - 192 || px > viewX + canvasW + 192 || py < viewY - 160 || py > viewY + viewH + 160;
		// The origin cell has a margin of one cell. With the view at 320 px and a canvas 320 px
		// wide, columns 9 to 21 count as in range.
		bool originOut = gridX < viewX / 32 - 1 || gridX > (canvasW + viewX) / 32 + 1 || gridY < viewY / 32 - 1 ||
			gridY > (viewH + viewY) / 32 + 1;
		// Both must hold: an event that has wandered far stays while its origin cell is near the
		// view.
		if (far && originOut) return NULL;
	}

	updateFrame(set, ticks);
	return set;
}

// The order matters: move sets the speed, the slowness divides it, the position changes, then turn
// probes the new place. Hits, aiming and the timer follow, and contact comes last so that players
// meet the event where it now stands. Callers must go on with the returned pointer, as the event
// may have been removed.
Event* Event::stepEvent(unsigned int ticks, int msps) {
	signed char* set = prepareStep(ticks, msps);
	if (!set) return remove();

	fixed width, height;
	measure(set, width, height);

	move(set, ticks, msps, width, height);

	int slow = eventSlowness(set, E_MOVEMENTSP);
	if (slow > 1) {
		dx /= slow;
		dy /= slow;
	}
	// The sum is made in 64 bits and clamped, so a large speed cannot wrap the position.
	x = clampPosition((int64_t)x + displacement(dx, msps));
	y = clampPosition((int64_t)y + displacement(dy, msps));

	// Shooting and exploding poses are left out, as turn would overwrite them.
	if (animType == EA_LEFT || animType == EA_RIGHT) turn(set, ticks, width, height);

	unsigned char strength = (unsigned char)set[E_HITSTOKILL];
	// Strength 0 means that hits never destroy it. The last test keeps an explosion from being
	// started again at each step.
	if (strength && cell->hits >= strength && !isExploding()) destroy(ticks);

	takeAim(set, ticks);

	// One timer in the cell serves the explosion, the shooting pose and the leaper's rest; 0 means
	// that none is running. It is read after takeAim, so a pose begun in this step is not ended by
	// an older time.
	unsigned int time = cell->time;
	if (time && ticks > time) {
		if (isExploding()) {
			// The explosion is over: the cell is cleared along with the object.
			level->clearEvent(gridX, gridY);
			return remove();
		}
		if (animType == EA_SHOOT_L) {
			// The shot leaves at the end of the pose, and the event goes back to walking the same
			// way. The passed time is cleared on the next step.
			shoot(set, false, ticks);
			animType = EA_LEFT;
		} else if (animType == EA_SHOOT_R) {
			shoot(set, true, ticks);
			animType = EA_RIGHT;
		} else {
			cell->time = 0;
		}
	}

	if (level->getStage() != LS_END && !isExploding()) touchPlayers(set, ticks, msps, width, height);
	return this;
}

void Event::takeAim(signed char* set, unsigned int ticks) {
	// A property of 40 gives a period of 1000: the pose starts in the last 299 ticks of each
	// period and the shot follows 300 ticks later. Only a walking event can aim, so a running pose
	// is not restarted.
	unsigned int period = (unsigned char)set[E_BULLETSP] * 25u;
	if (!period || (animType != EA_LEFT && animType != EA_RIGHT)) return;
	// Periods below 300 ms never fire: the window's start wraps.
	if (ticks % period > period - 300) {
		animType = animType == EA_LEFT ? EA_SHOOT_L : EA_SHOOT_R;
		cell->time = ticks + 300;
	}
}

void Event::shoot(signed char* set, bool right, unsigned int ticks) {
	// Bullet types are rows 0-31; the direction's sprite byte must be set.
	unsigned char type = (unsigned char)set[E_BULLET];
	if (type >= BULLET_TYPES || !level->getBullet(type)[right ? 1 : 0]) return;
	level->setBullets(new Bullet(this, right, ticks));
}

void Event::touchPlayers(signed char* set, unsigned int ticks, int msps, fixed width, fixed height) {
	LevelSession* game = level->getSession();
	if (!game) return;
	// An event without width or height touches nobody; a platform then also lets go of its
	// players.
	bool sized = width && height;
	fixed top = y + getContactOffset(set) - height;
	int count = game->getPlayerCount();

	for (int i = 0; i < count; i++) {
		Player* player = game->getPlayer(i);
		LevelPlayer* avatar = level->getAvatar(player);
		if (!avatar) continue;

		// A platform carries instead of being touched: an avatar must meet an 8 px strip at its
		// top. The depth allowed below the top is 8 px plus msps * 350, about 5.5 px more at msps
		// 16.
		if (set[E_MODIFIER] == EK_PLATFORM) {
			if (!sized || !avatar->overlap(x, top, width - ITOF(8), ITOF(8))) {
				avatar->clearEvent(gridX, gridY);
			} else if (avatar->getY() > y + ITOF(8) - height + msps * 350 ||
				level->checkMaskDown(avatar->getX() + ITOF(16), y - ITOF(20) - height)) {
				// Below the top by more than a step's fall, or no head room.
				avatar->clearEvent(gridX, gridY);
			} else {
				avatar->setEvent(gridX, gridY);
				// The avatar moves along by the platform's own displacement and is put 4 px below
				// its top edge, within the depth allowed above.
				avatar->setPosition(avatar->getX() + displacement(dx, msps), y + ITOF(4) - height);
			}
		} else if (sized && avatar->overlap(x, top, width, height) && avatar->touchEvent(gridX, gridY, ticks, msps)) {
			destroy(ticks);
			// Taken: nobody else collects or touches it again.
			return;
		}
	}
}

void Event::drawEvent(unsigned int ticks, int change) {
	signed char* set = getSet();
	if (!set || animType == EA_NONE) return;

	updateFrame(set, ticks);
	Anim* anim = getAnim(set, animType);
	if (!anim) return;
	fixed drawX = getDrawX(change, level->getViewX());
	fixed drawY = getDrawY(change, level->getViewY());
	// The cell's coordinates shift the phase, so neighbouring events of one kind do not animate in
	// step; cell (3, 4) runs 7 frames ahead.
	anim->setFrame(frame + gridX + gridY, true);
	Display& display = level->getRuntime().display;
	const Canvas& canvas = display.canvas;

	if (noAnimOffset) {
		drawY += anim->getOffset();
	} else if (onlyLAnimOffset && animType == EA_RIGHT) {
		Anim* other = getAnim(set, EA_LEFT);
		// Only the difference between the two directions' offsets is applied, so the sprite does
		// not jump when the event turns.
		drawY += anim->getOffset() - (other ? other->getOffset() : 0);
	} else if (onlyRAnimOffset && animType == EA_LEFT) {
		Anim* other = getAnim(set, EA_RIGHT);
		drawY += anim->getOffset() - (other ? other->getOffset() : 0);
	}

	if (isExploding() && set[animType] < 0) {
		// A burst of six copies flying apart.
		unsigned int time = cell->time;
		// The angle is the time left. At 256 ticks the cosine is 0 and the first two copies meet
		// 32 px above the event; at 0 they are 48 px to either side and 16 px below it. The cell's
		// coordinates scatter the other four.
		fixed angle = (fixed)(time - ticks);
		fixed s = fSin(angle) * 48 - ITOF(16);
		fixed c = fCos(angle) * 48;
		int v = gridX + gridY;
		anim->draw(canvas, drawX - c, drawY - s);
		anim->draw(canvas, drawX + c, drawY - s);
		anim->draw(canvas, drawX + ITOF(v % 32) - c, drawY - ITOF(v % 8) - s);
		anim->draw(canvas, drawX - ITOF(v % 16) + c, drawY - ITOF(v % 16) - s);
		anim->draw(canvas, drawX + ITOF(v % 24) - c, drawY + ITOF(v % 12) - s);
		anim->draw(canvas, drawX - ITOF(v % 48) + c, drawY + ITOF(v % 24) - s);
	} else if (ticks < flashTime) {
		// The palette is restored straight after drawing, so the flash does not spread to later
		// uses of the animation.
		anim->flashPalette(0);
		anim->draw(canvas, drawX, drawY);
		anim->restorePalette(display.video);
	} else {
		anim->draw(canvas, drawX, drawY);
	}

	if (set[E_HITSTOKILL] && isExploding()) {
		Anim* overlay = level->getMiscAnim(2);
		overlay->setFrame(frame, false);
		overlay->draw(canvas, drawX, drawY);
	}
}

// Walks the list from this event on and draws a bar for the first guardian with strength only,
// then stops.
void Event::drawEnergy(unsigned int ticks) {
	for (Event* event = this; event; event = event->next) {
		signed char* set = event->getSet();
		if (!set || set[E_MODIFIER] != EK_GUARDIAN || !set[E_HITSTOKILL]) continue;

		// The bar shrinks from the top as the guardian takes hits; a cell
		// with more hits than strength (a network message) shows it empty.
		int strength = (unsigned char)set[E_HITSTOKILL];
		// 5 hits of 20 give p = 25: the bar starts at 65 and is 75 high. Its foot stays at 140
		// whatever p is.
		int p = event->cell->hits * 100 / strength;
		if (p > 100) p = 100;
		bool flashing = ticks < event->flashTime;
		Display& display = level->getRuntime().display;
		const Canvas& canvas = display.canvas;
		int canvasW = canvas.width;
		Anim* marker = level->getMiscAnim(1);
		marker->setFrame(0, true);
		if (flashing) marker->flashPalette(0);
		marker->draw(canvas, ITOF(canvasW - 44), ITOF(p + 48));
		if (flashing) marker->restorePalette(display.video);
		drawRect(canvas, canvasW - 40, p + 40, 12, 100 - p, flashing ? 0 : 32);
		return;
	}
}
