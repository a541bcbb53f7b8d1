#ifndef QUILLBOX_LEVEL_EVENT_EVENTRULES_H
#define QUILLBOX_LEVEL_EVENT_EVENTRULES_H

// What the event code shares between its files: the behaviour and kind
// numbers, the speeds, and the arithmetic of motion.

#include "types.h"

class Level;
class LevelPlayer;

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

// speed x msps / 1024, rounded down as an arithmetic shift would.
inline fixed displacement(fixed speed, int msps) {
	return (fixed)fixedpoint::floorShift((int64_t)speed * msps);
}

inline fixed clampPosition(int64_t position) {
	if (position > MAX_POSITION) return MAX_POSITION;
	if (position < -MAX_POSITION) return -MAX_POSITION;
	return (fixed)position;
}

// A computed speed kept to MAX_SPEED x slowness (and to 32 bits), before the
// division by the slowness that the motion applies.
inline fixed clampSpeed(int64_t speed, int slowness) {
	int64_t limit = (int64_t)MAX_SPEED * slowness;
	if (limit > INT32_MAX) limit = INT32_MAX;
	if (speed > limit) return (fixed)limit;
	if (speed < -limit) return (fixed)-limit;
	return (fixed)speed;
}

// The speed that covers `distance` in this step: distance x 1024 / msps x
// slowness, in 64 bits, then kept.
inline fixed speedToReach(fixed distance, int msps, int slowness) {
	if (msps <= 0) return 0;
	return clampSpeed((int64_t)distance * 1024 / msps * slowness, slowness);
}

// The stored slowness byte plus one (the loader added the one), read
// unsigned: 1 to 256.
inline int eventSlowness(const signed char* set, int index) {
	unsigned char stored = (unsigned char)(set[index] - 1);
	return stored + 1;
}

// The local player's avatar, which the movement rules follow; NULL without.
LevelPlayer* localAvatar(Level* level);

#endif
