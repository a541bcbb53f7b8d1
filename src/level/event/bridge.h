#ifndef QUILLBOX_LEVEL_EVENT_BRIDGE_H
#define QUILLBOX_LEVEL_EVENT_BRIDGE_H

// A rope bridge (behaviour 28): a row of planks that sags under every player
// standing on it, deepest where they stand, and relaxes when they leave.
// Property 22 is the number of planks, property 24 their spacing in units of
// 4 pixels, property 23 the height of the rope below its cell, property 5
// the plank animation.

#include "level/event/event.h"

class Bridge : public Event {
	private:
		// Along the bridge from its left end, the leftmost and rightmost
		// points at which a player stands; leftDipX > rightDipX while
		// nobody does.
		fixed leftDipX, rightDipX;

		// The sag at i along a bridge of this length (fixed pixels).
		fixed sagAt(int64_t i, int64_t length) const;

	protected:
		Event* stepEvent(unsigned int ticks, int msps) override;
		void drawEvent(unsigned int ticks, int change) override;

	public:
		Bridge(Level* owner, unsigned char gX, unsigned char gY);

		// The length in fixed pixels: planks x spacing, both read unsigned
		// (0: no bridge at all).
		fixed getLength();
		fixed getLeftDipX() const { return leftDipX; }
		fixed getRightDipX() const { return rightDipX; }
		// The sag of the plank at `along` (fixed pixels from the left end).
		fixed getSag(fixed along);
};

#endif
