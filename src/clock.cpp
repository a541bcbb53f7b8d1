#include "clock.h"

#include <SDL.h>

static bool manual = false;
static unsigned int manualTicks = 0;

unsigned int getTicks() {
	return manual ? manualTicks : SDL_GetTicks();
}

void delayTicks(unsigned int milliseconds) {
	if (manual) manualTicks += milliseconds;
	else SDL_Delay(milliseconds);
}

void useManualClock(unsigned int startTicks) {
	manual = true;
	manualTicks = startTicks;
}

void useSystemClock() {
	manual = false;
}

void setTicks(unsigned int ticks) {
	manualTicks = ticks;
}

void advanceTicks(unsigned int milliseconds) {
	manualTicks += milliseconds;
}

bool manualClockInUse() {
	return manual;
}
