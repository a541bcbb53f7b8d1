#include "level/event/bridge.h"

#include "io/gfx/anim.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "level/levelsession.h"
#include "player/player.h"
#include "runtime.h"

// How fast the dips move back to the ends once nobody stands there: fixed
// pixels per millisecond.
#define BRIDGE_RELAX 320

namespace {

// Both numbers are read unsigned: a negative spacing would walk the planks
// backwards for ever.
fixed bridgeLength(const signed char* set) {
	if (!set) return 0;
	return ITOF((unsigned char)set[E_MULTIPURPOSE] * (unsigned char)set[E_BRIDGELENGTH] * 4);
}

// depth x part / whole, in 64 bits: a long bridge overflows 32.
int64_t share(int64_t depth, int64_t part, int64_t whole) {
	return whole > 0 ? depth * part / whole : 0;
}

} // namespace

Bridge::Bridge(Level* owner, unsigned char gX, unsigned char gY) : Event(owner, gX, gY) {
	x = ITOF(gX * 32);
	y = ITOF(gY * 32 - 9 + getProperty(E_YAXIS));
	animType = EA_LEFT;
	flashTime = 0;
	dontUseAnimOffset();
	leftDipX = bridgeLength(getSet());
	rightDipX = 0;
}

fixed Bridge::getLength() {
	return bridgeLength(getSet());
}

Event* Bridge::stepEvent(unsigned int ticks, int msps) {
	signed char* set = prepareStep(ticks, msps);
	if (!set) return remove();

	// Nobody standing: the dips slide back towards the ends.
	fixed length = bridgeLength(set);
	int64_t relax = msps > 0 ? (int64_t)BRIDGE_RELAX * msps : 0;
	int64_t left = leftDipX + relax, right = rightDipX - relax;
	leftDipX = (fixed)(left > length ? length : left);
	rightDipX = (fixed)(right < 0 ? 0 : right);

	LevelSession* game = level->getSession();
	int count = game ? game->getPlayerCount() : 0;
	for (int i = 0; i < count; i++) {
		Player* player = game->getPlayer(i);
		LevelPlayer* avatar = level->getAvatar(player);
		if (!avatar) continue;

		// The player's centre along the bridge; a player that far off
		// cannot touch it (and the numbers stay in 32 bits).
		int64_t along = (int64_t)avatar->getX() + ITOF(16) - x;
		if (!length || along < -ITOF(32) || along > (int64_t)length + ITOF(32)) {
			avatar->clearEvent(gridX, gridY);
			continue;
		}
		fixed p = (fixed)along;
		// A V under the player, deepest in the middle.
		fixed dip = p < length / 2 ? p / 8 : (length - p) / 8;
		if (avatar->overlap(x, y + dip - ITOF(4), length, ITOF(8)) && !level->checkMaskDown(x + p, y + dip - ITOF(32))) {
			avatar->setEvent(gridX, gridY);
			if (p < leftDipX) leftDipX = p;
			if (p > rightDipX) rightDipX = p;
			avatar->setPosition(avatar->getX(), y + dip);
		} else {
			avatar->clearEvent(gridX, gridY);
		}
	}
	return this;
}

fixed Bridge::sagAt(int64_t i, int64_t length) const {
	int64_t left = leftDipX, right = rightDipX;
	if (right < left) {
		// Nobody on it: one dip between the two, as deep as the shallower.
		int64_t middle = (left + right) / 2;
		int64_t depth = right < length - left ? right / 8 : (length - left) / 8;
		if (i < middle) return (fixed)share(depth, i, middle);
		return (fixed)share(depth, length - i, length - middle);
	}
	// Straight between the leftmost and the rightmost player.
	int64_t leftDepth = left > length / 2 ? (length - left) / 8 : left / 8;
	int64_t rightDepth = right > length / 2 ? (length - right) / 8 : right / 8;
	if (i < left) return (fixed)share(leftDepth, i, left);
	if (i < right) return (fixed)(leftDepth + share(rightDepth - leftDepth, i - left, right - left));
	return (fixed)share(rightDepth, length - i, length - right);
}

fixed Bridge::getSag(fixed along) {
	return sagAt(along, bridgeLength(getSet()));
}

void Bridge::drawEvent(unsigned int ticks, int change) {
	signed char* set = getSet();
	if (!set || animType == EA_NONE || set[E_LEFTANIM] < 0) return;
	fixed length = bridgeLength(set);
	if (!length) return;

	updateFrame(set, ticks);
	Anim* plank = level->getAnim((unsigned char)set[E_LEFTANIM]);
	plank->setFrame(frame + gridX + gridY, true);
	fixed drawX = getDrawX(change, level->getViewX());
	fixed drawY = getDrawY(change, level->getViewY()) + ITOF(32);
	// A non-zero length has a non-zero spacing.
	fixed spacing = ITOF((unsigned char)set[E_BRIDGELENGTH] * 4);
	const Canvas& canvas = level->getRuntime().display.canvas;
	fixed right = ITOF(canvas.width);
	for (fixed i = 0; i < length; i += spacing) {
		// Planks past the right edge of the canvas are not seen.
		if (drawX + i > right) break;
		plank->draw(canvas, drawX + i, drawY + sagAt(i, length));
	}
}
