/*
 * Turns cell event types into things and runs their steps. createNVXEvent picks the class, and
 * every step goes through prepareStep, which offers the thing to the avatars of the current step
 * until one accepts the touch. Acceptance sets endTime through destroy; from then on no touch is
 * tested, and a step returns true once that time has passed, leaving the deletion to the caller.
 * The level's step avatars must therefore be filled before its things are stepped.
 */
#include "nvxlevel/nvxevent/nvxevent.h"

#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "player/player.h"

static const unsigned char ammoAnims[8] = {28, 24, 33, 48, 56, 58, 61, 67};

// Types with an item animation, and the animation.
static const unsigned char pickupTable[][2] = {
	{44, 84}, {45, 37}, {53, 55}, {54, 54}, {55, 56}, {56, 57}, {57, 58}, {58, 90}, {59, 36}, {61, 29}, {63, 35},
	{64, 35}, {65, 35}, {66, 35}, {67, 34}, {69, 3}, {72, 82}, {73, 72}, {74, 31}, {75, 10}, {76, 51}, {79, 33},
	{81, 28}, {83, 14}, {89, 87}, {90, 42}, {95, 52}, {131, 60}, {132, 61}, {133, 62}, {134, 63}, {135, 64},
	{136, 65}, {141, 1}, {142, 2}, {143, 16}, {144, 71}, {145, 74}, {146, 79}, {147, 81}, {154, 48}, {155, 50},
	{156, 89}, {157, 92}, {158, 73}, {159, 38}, {160, 49}, {161, 26}, {162, 23}, {163, 75}, {164, 20}, {165, 53},
	{166, 76}, {167, 12}, {168, 25}, {169, 24}, {170, 18}, {171, 13}, {172, 19}, {173, 43}, {174, 11}, {175, 77},
	{176, 32}, {177, 17}, {178, 80}, {179, 88}, {180, 91}, {181, 39}, {182, 15}, {220, 66}, {221, 67}};

int nvxAmmoAnim(unsigned char type) {
	// Type 35 reads entry 2, which is 33; the drawing code adds one to it.
	return type >= 33 && type <= 40 ? ammoAnims[type - 33] : 0;
}

int nvxPickupAnim(unsigned char type) {
	// Built once: one byte per type.
	static unsigned char table[256];
	static bool built = false;
	if (!built) {
		// Types without an entry keep the zero that static storage starts with, which means no
		// animation.
		for (const unsigned char* entry : pickupTable) table[entry[0]] = entry[1];
		built = true;
	}
	return type <= 221 ? table[type] : 0;
}

bool isNVXModifierType(unsigned char type) {
	return type <= 32 || (type >= 206 && type <= 208) || type == 230 || type == 240 || type == 245;
}

NVXEvent* createNVXEvent(int gridX, int gridY, unsigned char type, int properties) {
	// Modifiers are ruled out first, so callers must be ready for NULL.
	if (isNVXModifierType(type)) return NULL;
	if (type >= 33 && type <= 40) return new AmmoNVXEvent(gridX, gridY, type);
	if (type == 44 || type == 45 || (type >= 63 && type <= 66)) return new CoinGemNVXEvent(gridX, gridY, type);
	if (type == 72 || type == 73 || type == 80 || (type >= 141 && type <= 147) || (type >= 154 && type <= 182))
		return new FoodNVXEvent(gridX, gridY, type);
	// Only this class receives properties; the pickup classes hand 0 to the base.
	return new OtherNVXEvent(gridX, gridY, type, properties);
}

NVXEvent::NVXEvent(int gridX, int gridY, unsigned char newType, int newProperties)
	: type(newType), properties(newProperties), endTime(0), flipped(false), next(NULL) {
	x = ITOF(gridX * 32);
	y = ITOF(gridY * 32);
}

// The collecting step itself still returns false. A thing collected at 1000 gets endTime 1500 and
// is removed by the first step later than 1500.
bool NVXEvent::prepareStep(NVXLevel& level, unsigned int ticks, int msps) {
	// A collected thing stays, untouchable, until its time is up.
	if (endTime) return ticks > endTime;
	NVXLevelPlayer** avatars;
	int count = level.getStepAvatars(avatars);
	for (int i = 0; i < count; i++) {
		NVXLevelPlayer* avatar = avatars[i];
		if (!avatar->overlap(x, y, ITOF(32), ITOF(32))) continue;
		// An avatar may refuse the touch, and then the next one is tried; the break keeps a thing
		// from being collected twice.
		if (avatar->touchEvent(this, ticks, msps)) {
			destroy(ticks);
			break;
		}
	}
	return false;
}

PickupNVXEvent::PickupNVXEvent(int gridX, int gridY, unsigned char newType) : NVXEvent(gridX, gridY, newType, 0), floating(true) {}

bool PickupNVXEvent::step(NVXLevel& level, unsigned int ticks, int msps) {
	return prepareStep(level, ticks, msps);
}

bool OtherNVXEvent::step(NVXLevel& level, unsigned int ticks, int msps) {
	if (prepareStep(level, ticks, msps)) return true;
	// Springs and the checkpoint sink onto the ground, a pixel a step.
	switch (type) {
		case 60:
		case 62:
		case 83:
		case 85:
		case 86:
		case 87:
			// The point tested is one pixel below the event's own position. Passing true for drop
			// means that cells with modifier 3 or 4 do not hold the thing up, and because
			// everything outside the layer is solid, it cannot sink out of the level.
			if (!level.checkMaskDown(x, y + ITOF(1), true)) y += ITOF(1);
			break;
		default:
			break;
	}
	return false;
}
