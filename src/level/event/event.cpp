#include "level/event/event.h"

#include "io/gfx/anim.h"
#include "level/event/eventrules.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "level/levelsession.h"
#include "player/player.h"

#include <string.h>

Event::Event(Level* owner, unsigned char gX, unsigned char gY)
	: level(owner), next(owner->getEvents()), gridX(gX), gridY(gY), animType(EA_LEFT), frame(0), flashTime(0),
	  noAnimOffset(false), onlyLAnimOffset(false), onlyRAnimOffset(false) {
	x = ITOF(gX * 32);
	y = ITOF((gY + 1) * 32);
	// Outside the grid (never spawned there) the event finds no event and
	// goes at its first step.
	static GridElement outside;
	cell = level->getCell(gX, gY);
	if (!cell) {
		memset(&outside, 0, sizeof(outside));
		cell = &outside;
	}
	level->addLiveEvent(gridX, gridY);

	switch (getProperty(E_BEHAVIOUR)) {
		case EB_WALKER:
		case EB_FALLING_WALKER:
			useRightAnimOffset();
			break;
		case EB_PATH:
		case EB_PATROLLER:
			dontUseAnimOffset();
			break;
		case EB_BREAKABLE:
		case EB_SPRING:
		case EB_SPRING_FG:
		// Behaviours without a rule that show no animation either.
		case 25:
		case 40:
		case 57:
			animType = EA_NONE;
			break;
		case EB_SWITCH:
			animType = EA_RIGHT;
			useLeftAnimOffset();
			break;
		default:
			break;
	}
}

Event::~Event() {
	level->removeLiveEvent(gridX, gridY);
	// The rest of the list goes one by one: a level may hold thousands.
	Event* rest = next;
	next = NULL;
	while (rest) {
		Event* after = rest->next;
		rest->next = NULL;
		delete rest;
		rest = after;
	}
}

Event* Event::remove() {
	releasePlayers();
	Event* rest = next;
	next = NULL;
	delete this;
	return rest;
}

void Event::releasePlayers() {
	// A player standing on this event would otherwise stand on nothing.
	LevelSession* game = level->getSession();
	int count = game ? game->getPlayerCount() : 0;
	for (int i = 0; i < count; i++) {
		Player* player = game->getPlayer(i);
		LevelPlayer* avatar = level->getAvatar(player);
		if (avatar && avatar->getEvent() == LPE_PLATFORM) avatar->clearEvent(gridX, gridY);
	}
}

void Event::useLeftAnimOffset() {
	noAnimOffset = false;
	onlyLAnimOffset = true;
	onlyRAnimOffset = false;
}

void Event::useRightAnimOffset() {
	noAnimOffset = false;
	onlyLAnimOffset = false;
	onlyRAnimOffset = true;
}

void Event::dontUseAnimOffset() {
	noAnimOffset = true;
	onlyLAnimOffset = false;
	onlyRAnimOffset = false;
}

signed char* Event::getSet() {
	return level->getEventSet(cell->event);
}

signed char Event::getProperty(unsigned char n) {
	signed char* set = getSet();
	return set && n < EVENT_PROPERTIES ? set[n] : 0;
}

bool Event::isEnemy() {
	return getProperty(E_HITSTOKILL) && !getProperty(E_MODIFIER);
}

Anim* Event::getAnim(signed char* set, unsigned char property) {
	switch (property) {
		case EA_LEFT:
		case EA_RIGHT:
		case EA_EXPLODE_L:
		case EA_EXPLODE_R:
		case EA_SHOOT_L:
		case EA_SHOOT_R:
			// The number lives in the low seven bits; the top bit marks an
			// animation without size.
			return level->getAnim((unsigned char)(set ? set[property] : 0));
		default:
			return NULL;
	}
}

Anim* Event::getAnim(unsigned char property) {
	return getAnim(getSet(), property);
}

void Event::measure(signed char* set, fixed& width, fixed& height) {
	if (animType == EA_NONE) {
		width = height = ITOF(32);
		return;
	}
	width = height = 0;
	if (!set || set[animType] <= 0) return;
	Anim* anim = level->getAnim((unsigned char)set[animType]);
	anim->setFrame(frame + gridX + gridY, true);
	int w = anim->getWidth(), h = anim->getHeight();
	// A 1 x 1 image stands for a whole cell.
	width = ITOF(w == 1 && h == 1 ? 32 : w);
	height = ITOF(h);
}

fixed Event::getWidth() {
	fixed width, height;
	measure(getSet(), width, height);
	return width;
}

fixed Event::getHeight() {
	fixed width, height;
	measure(getSet(), width, height);
	return height;
}

fixed Event::getContactOffset(signed char* set) {
	if (!noAnimOffset) return 0;
	Anim* anim = getAnim(set, animType);
	return anim ? anim->getOffset() : 0;
}

bool Event::overlap(fixed left, fixed top, fixed width, fixed height) {
	signed char* set = getSet();
	fixed ownWidth, ownHeight;
	measure(set, ownWidth, ownHeight);
	fixed bottom = y + getContactOffset(set);
	return x + ownWidth >= left && x < left + width && bottom >= top && bottom - ownHeight < top + height;
}

bool Event::hit(LevelPlayer* source, unsigned int ticks) {
	// Only a player's bullets hit events; a shot without a shooter has nobody
	// to collect the event.
	if (!source || isExploding() || ticks < flashTime) return false;
	// Hits stop counting at the strength: an event already beaten only waits
	// for its explosion.
	unsigned char strength = (unsigned char)getProperty(E_HITSTOKILL);
	if (!strength || cell->hits >= strength) return false;

	int left = level->hitEvent(gridX, gridY, source);
	if (left < 0) return false;
	if (!left) destroy(ticks);
	flashTime = ticks + 100;
	return true;
}

void Event::destroy(unsigned int ticks) {
	cell->time = ticks + 200;
	animType = animType == EA_SHOOT_R || animType == EA_RIGHT ? EA_EXPLODE_R : EA_EXPLODE_L;
	level->playSound(getProperty(E_SOUND));
}

Event* Event::step(unsigned int ticks, int msps) {
	// The list is stepped from its tail to its head, each event seeing the
	// rest of the list already stepped (and pruned). Reverse it, then walk
	// the reversed chain, putting every event that stays in front of what
	// has been stepped so far: the order comes out as it was.
	Event* reversed = NULL;
	Event* event = this;
	while (event) {
		Event* after = event->next;
		event->next = reversed;
		reversed = event;
		event = after;
	}

	Event* stepped = NULL;
	while (reversed) {
		Event* current = reversed;
		reversed = current->next;
		current->next = stepped;
		stepped = current->stepEvent(ticks, msps);
	}
	return stepped;
}

void Event::draw(unsigned int ticks, int change) {
	// The tail is drawn first and the head last, on top: reverse the list,
	// draw along it, and reverse it back on the way.
	Event* reversed = NULL;
	Event* event = this;
	while (event) {
		Event* after = event->next;
		event->next = reversed;
		reversed = event;
		event = after;
	}

	Event* restored = NULL;
	while (reversed) {
		Event* current = reversed;
		reversed = current->next;
		current->next = restored;
		restored = current;
		current->drawEvent(ticks, change);
	}
}
