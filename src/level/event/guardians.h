#ifndef QUILLBOX_LEVEL_EVENT_GUARDIANS_H
#define QUILLBOX_LEVEL_EVENT_GUARDIANS_H

// The two bosses that end a level when shot down. They never touch players
// in their step: the medium guardian's bullets hurt, and both take hits
// through overlap and hit like any event. Their phase follows the hits kept
// in the origin cell, so it survives the object being spawned again.

#include "level/event/event.h"

class Guardian : public Event {
	protected:
		int stage;

	public:
		Guardian(Level* owner, unsigned char gX, unsigned char gY);
		int getStage() const { return stage; }
};

// Behaviour 41: flies a figure of eight and shoots (stage 0), from half its
// strength hops along the floor smashing it (stage 1), and sinks once beaten
// (stage 2).
class MedGuardian : public Guardian {
	private:
		unsigned char direction; // segment of the pattern, 1-9
		bool shoot;              // a shot is due at the end of the pose

		// The displacement of this step for each stage (fixed pixels).
		void fly(unsigned int ticks, fixed& moveX, fixed& moveY);
		void hop(signed char* set, unsigned int ticks, fixed& moveX, fixed& moveY);
		// A bullet from the accessory's shoot point, when one is due.
		void fire(signed char* set, unsigned int ticks);
		// The tile it lands on becomes property 8 (cells outside the grid
		// are left alone).
		void smash(signed char* set);

	protected:
		Event* stepEvent(unsigned int ticks, int msps) override;
		void drawEvent(unsigned int ticks, int change) override;

	public:
		MedGuardian(Level* owner, unsigned char gX, unsigned char gY);
		unsigned char getDirection() const { return direction; }
};

// Behaviour 60: three parts shot away in turn, 8 hits each; `stage` is the
// number of parts gone.
class DeckGuardian : public Guardian {
	protected:
		Event* stepEvent(unsigned int ticks, int msps) override;
		void drawEvent(unsigned int ticks, int change) override;

	public:
		DeckGuardian(Level* owner, unsigned char gX, unsigned char gY);
		// Only the part now shown can be hit.
		bool overlap(fixed left, fixed top, fixed width, fixed height) override;
};

#endif
