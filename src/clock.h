#ifndef QUILLBOX_CLOCK_H
#define QUILLBOX_CLOCK_H

// The one source of time for the whole program. Normally SDL's millisecond
// counter; a test switches it to a manual clock whose value it sets, and
// delays then advance that clock instead of sleeping.
unsigned int getTicks();
void delayTicks(unsigned int milliseconds);

// A timedemo runs as fast as it can: with this set, delays return at once
// (the manual clock then does not move either).
void setDelaysSkipped(bool skip);

void useManualClock(unsigned int startTicks);
void useSystemClock();
void setTicks(unsigned int ticks);
void advanceTicks(unsigned int milliseconds);
bool manualClockInUse();

// Tests only: called with the new time after every delay on the manual clock
// (each screen waits once per frame), so a test can feed input frame by
// frame. NULL removes it.
void setManualDelayHook(void (*hook)(unsigned int ticks));

// The time of the frame being made, in milliseconds: set once per frame by
// the frame feed (from the clock above, or from a recording), read by
// everything that moves with the game's time.
struct FrameClock {
		unsigned int ticks = 0;
};

#endif
