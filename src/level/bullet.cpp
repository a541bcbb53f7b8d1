#include "level/bullet.h"

#include "io/gfx/anim.h"
#include "io/gfx/sprite.h"
#include "level/bird.h"
#include "level/event/event.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"

#include <stdint.h>


// Row speeds are in units of 500 px/s (horizontal) and 250 px/s (vertical).
#define X_SPEED_UNIT ITOF(500)
#define Y_SPEED_UNIT ITOF(250)
// dy grows by gravity x this x msps per step.
#define GRAVITY_UNIT 6400
#define BOUNCE_SPEED ITOF(600)
// The explosive hits every event in this area around it.
#define BLAST_WIDTH ITOF(320)
#define BLAST_HEIGHT ITOF(200)
// An event refuses hits for this long after one (its flash). The explosive
// hits twice: first this long before it expires, then as it expires, so that
// the second hit lands after the first one's flash.
#define BLAST_REPEAT 100
// Speeds and positions are kept well inside 32 bits however long a bullet
// falls or a step lasts.
#define SPEED_LIMIT ((int64_t)1 << 30)
#define POSITION_LIMIT ((int64_t)1 << 30)

static fixed clampFixed(int64_t value, int64_t limit) {
	return (fixed)(value > limit ? limit : (value < -limit ? -limit : value));
}

// The table row of a bullet type; a type outside the table reads as a row of
// zeros (no sprite, no speed, no sound).
static signed char* rowOf(Level* level, int type) {
	return level->getBullet((unsigned char)(type >= 0 && type < BULLET_TYPES ? type : BULLET_TYPES));
}

void Bullet::fromRow(unsigned int ticks) {
	signed char* row = rowOf(level, type);
	// Sprite numbers are unsigned bytes; getSprite keeps them inside the set.
	sprite = level->getSprite((unsigned char)row[B_SPRITE + direction]);
	dx = row[B_XSPEED + direction] * X_SPEED_UNIT;
	dy = row[B_YSPEED + direction] * Y_SPEED_UNIT;
	time = ticks + BULLET_LIFE;
	level->playSound(row[B_FIRESOUND]);
}

Bullet::Bullet(LevelPlayer* sourcePlayer, bool lower, unsigned int ticks)
	: next(NULL), source(sourcePlayer), sprite(NULL), direction(0), time(0), blastTime(0), level(sourcePlayer->getLevel()) {
	Player* owner = sourcePlayer->getPlayer();
	type = owner ? owner->getAmmo(false) + 1 : 0;
	if (type < 0 || type > BULLET_EXPLOSIVE_WEAPON) type = 0;
	int facing = sourcePlayer->getFacing() ? 1 : 0;

	if (type == BULLET_EXPLOSIVE_WEAPON) {
		// The explosive never reads the table: one charge, where it was set.
		next = level->getBullets();
		type = BULLET_EXPLOSIVE;
		direction = facing;
		sprite = level->getSprite(BULLET_EXPLOSIVE_SPRITE);
		time = ticks + BULLET_EXPLOSIVE_LIFE;
		level->flash(255, 0, 0, BULLET_EXPLOSIVE_LIFE);
	} else {
		if (lower) {
			next = level->getBullets();
			direction = facing + 2;
		} else {
			// A weapon with a speed for the second bullet fires a pair.
			if (rowOf(level, type)[B_XSPEED + 2]) next = new Bullet(sourcePlayer, true, ticks);
			else next = level->getBullets();
			direction = facing;
		}
		fromRow(ticks);
	}

	Anim* anim = sourcePlayer->getAnim();
	x = sourcePlayer->getX() + (anim ? anim->getShootX() : 0) + ITOF(12);
	y = sourcePlayer->getY() + (anim ? anim->getShootY() : 0) - ITOF(4);
}

Bullet::Bullet(Bird* sourceBird, bool lower, unsigned int ticks)
	: next(NULL), source(sourceBird->getPlayer()), sprite(NULL), type(BULLET_BIRD), direction(0), time(0), blastTime(0),
	  level(source->getLevel()) {
	int facing = source->getFacing() ? 1 : 0;
	if (lower) {
		next = level->getBullets();
		direction = facing + 2;
	} else {
		next = new Bullet(sourceBird, true, ticks);
		direction = facing;
	}
	x = sourceBird->getX() + ITOF(facing ? 26 : 6);
	y = sourceBird->getY();
	fromRow(ticks);
}

Bullet::Bullet(Event* sourceEvent, bool facing, unsigned int ticks)
	: next(NULL), source(NULL), sprite(NULL), direction(facing ? 1 : 0), time(0), blastTime(0), level(sourceEvent->getLevel()) {
	next = level->getBullets();
	// The property byte is unsigned; rowOf keeps it inside the table.
	type = (unsigned char)sourceEvent->getProperty(E_BULLET);
	fromRow(ticks);
	// Bullets start from the shooting pose of the other facing.
	Anim* anim = level->getAnim((unsigned char)sourceEvent->getProperty(facing ? E_LSHOOTANIM : E_RSHOOTANIM));
	int height = sprite ? sprite->getHeight() : 0;
	x = sourceEvent->getX() + anim->getShootX();
	y = sourceEvent->getY() + anim->getShootY() - ITOF(height / 2 - 2);
}

Bullet::Bullet(Level* owner, fixed startX, fixed startY, int bulletType, bool facing, unsigned int ticks)
	: next(owner->getBullets()), source(NULL), sprite(NULL), type(bulletType), direction(facing ? 1 : 0), time(0),
	  blastTime(0), level(owner) {
	// Only the explosive may be typed -1; anything else outside the table
	// flies as an empty row.
	if (type == BULLET_EXPLOSIVE) type = BULLET_TYPES;
	x = startX;
	y = startY;
	fromRow(ticks);
}

Bullet::~Bullet() {
	// The rest of the list goes too, one bullet at a time (a long list must
	// not nest one destructor inside another).
	Bullet* rest = next;
	next = NULL;
	while (rest) {
		Bullet* after = rest->next;
		rest->next = NULL;
		delete rest;
		rest = after;
	}
}

Bullet* Bullet::remove() {
	Bullet* rest = next;
	next = NULL;
	delete this;
	return rest;
}

Bullet* Bullet::reverse(Bullet* head) {
	Bullet* reversed = NULL;
	while (head) {
		Bullet* after = head->next;
		head->next = reversed;
		reversed = head;
		head = after;
	}
	return reversed;
}

Bullet* Bullet::step(unsigned int ticks, int msps) {
	// The tail is stepped first, the head last: reverse the list, then step
	// each bullet and push the survivors back in front, which restores the
	// order.
	Bullet* pending = reverse(this);
	Bullet* head = NULL;
	while (pending) {
		Bullet* bullet = pending;
		pending = bullet->next;
		bullet->next = NULL;
		if (bullet->stepOne(ticks, msps)) {
			bullet->next = head;
			head = bullet;
		} else {
			delete bullet;
		}
	}
	return head;
}

bool Bullet::stepOne(unsigned int ticks, int msps) {
	// Once the level has ended bullets hit nothing, but they still expire:
	// shooters that keep firing must not grow the list for ever.
	bool hits = level->getStage() != LS_END;

	if (type == BULLET_EXPLOSIVE) return stepExplosive(ticks, hits);
	if (time < ticks) return false;

	if (hits) {
		if (hitPlayers(ticks)) return false;
		if (source && hitEvents(ticks)) return false;
	}
	return fly(msps);
}

bool Bullet::stepExplosive(unsigned int ticks, bool hits) {
	// It stays where it was set, hurts no player, and goes off twice.
	if (hits && !blastTime && ticks + BLAST_REPEAT > time) {
		explode(ticks);
		blastTime = ticks;
	}
	if (time >= ticks) return true;
	if (blastTime) {
		// The second blast waits for the first one's flash to end.
		if (ticks < blastTime + BLAST_REPEAT) return true;
		if (hits) explode(ticks);
	}
	return false;
}

bool Bullet::hitPlayers(unsigned int ticks) {
	fixed width = sprite ? ITOF(sprite->getWidth()) : 0;
	fixed height = sprite ? ITOF(sprite->getHeight()) : 0;
	Player* shooter = source ? source->getPlayer() : NULL;
	int count = level->getPlayerCount();
	for (int i = 0; i < count; i++) {
		Player* player = level->getPlayer(i);
		LevelPlayer* avatar = level->getAvatar(player);
		// The shooter and its team-mates are refused by hit.
		if (avatar && avatar->overlap(x, y, width, height) && avatar->hit(shooter, ticks)) return true;
	}
	return false;
}

bool Bullet::hitEvents(unsigned int ticks) {
	fixed width = sprite ? ITOF(sprite->getWidth()) : 0;
	fixed height = sprite ? ITOF(sprite->getHeight()) : 0;
	for (Event* event = level->getEvents(); event; event = event->getNext()) {
		if (event->overlap(x, y, width, height) && event->hit(source, ticks)) return true;
	}
	return false;
}

void Bullet::explode(unsigned int ticks) {
	if (!source) return;
	fixed left = x - BLAST_WIDTH / 2;
	fixed top = y - BLAST_HEIGHT / 2;
	for (Event* event = level->getEvents(); event; event = event->getNext()) {
		if (event->overlap(left, top, BLAST_WIDTH, BLAST_HEIGHT)) event->hit(source, ticks);
	}
}

bool Bullet::fly(int msps) {
	signed char* row = rowOf(level, type);
	int64_t gravity = (int64_t)row[B_GRAVITY] * GRAVITY_UNIT * msps;

	if (row[B_MOTION] != BULLET_BOUNCING) {
		if (level->checkMaskUp(x, y)) {
			level->playSound(row[B_WALLSOUND]);
			return false;
		}
		dy = clampFixed(dy + gravity, SPEED_LIMIT);
	} else if (dy < 0 && level->checkMaskDown(x, y - ITOF(4))) {
		dy = 0; // a ceiling
	} else if (level->checkMaskDown(x, y + ITOF(4))) {
		dy = -BOUNCE_SPEED;
	} else if (level->checkMaskDown(x - ITOF(4), y) || level->checkMaskDown(x + ITOF(4), y)) {
		// Against a wall it keeps its speeds.
	} else {
		dy = clampFixed(dy + gravity, SPEED_LIMIT);
	}

	x = clampFixed(x + fixedpoint::floorShift((int64_t)dx * msps), POSITION_LIMIT);
	y = clampFixed(y + fixedpoint::floorShift((int64_t)dy * msps), POSITION_LIMIT);
	return true;
}

void Bullet::draw(const Canvas& canvas, int change, fixed viewX, fixed viewY) {
	// The head is drawn last, on top: draw the list reversed, then restore it.
	Bullet* tail = reverse(this);
	for (Bullet* bullet = tail; bullet; bullet = bullet->next) {
		if (bullet->sprite)
			bullet->sprite->draw(canvas, FTOI(bullet->getDrawX(change, viewX)), FTOI(bullet->getDrawY(change, viewY)), false);
	}
	reverse(tail);
}

void Bullet::clearSource(LevelPlayer* avatar) {
	for (Bullet* bullet = this; bullet; bullet = bullet->next) {
		if (bullet->source == avatar) bullet->source = NULL;
	}
}
