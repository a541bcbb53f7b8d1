/*
 * Answers every time request from either SDL's counter or a variable set by hand, chosen by one
 * flag that delays obey as well.
 */
#include "clock.h"

#include <SDL.h>

static bool manual = false;
static unsigned int manualTicks = 0;
static void (*delayHook)(unsigned int ticks) = NULL;
static bool delaysSkipped = false;

unsigned int getTicks() {
	return manual ? manualTicks : SDL_GetTicks();
}

void delayTicks(unsigned int milliseconds) {
	if (delaysSkipped) return;
	if (manual) {
		manualTicks += milliseconds;
		// Runs after the clock has moved, so the hook already sees the new time in getTicks().
		if (delayHook) delayHook(manualTicks);
	} else {
		SDL_Delay(milliseconds);
	}
}

void setDelaysSkipped(bool skip) {
	delaysSkipped = skip;
}

void useManualClock(unsigned int startTicks) {
	manual = true;
	manualTicks = startTicks;
}

void useSystemClock() {
	manual = false;
}

void setTicks(unsigned int ticks) {
	// Shows in getTicks() only while the manual clock is in use.
	manualTicks = ticks;
}

void advanceTicks(unsigned int milliseconds) {
	manualTicks += milliseconds;
}

bool manualClockInUse() {
	return manual;
}

void setManualDelayHook(void (*hook)(unsigned int ticks)) {
	delayHook = hook;
}
