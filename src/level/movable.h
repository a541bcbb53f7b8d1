#ifndef QUILLBOX_LEVEL_MOVABLE_H
#define QUILLBOX_LEVEL_MOVABLE_H

#include "types.h"

// A position and a speed in level coordinates: the base of events, bullets,
// the bird and the avatars. Positions are fixed pixels (y at the bottom
// edge); speeds are fixed pixels per 1024 ms of level time.
class Movable {
	protected:
		fixed x, y;
		fixed dx, dy;

	public:
		Movable() : x(0), y(0), dx(0), dy(0) {}

		fixed getX() const { return x; }
		fixed getY() const { return y; }
		// Screen position under the camera at (viewX, viewY), moved ahead by
		// the time since the last step.
		fixed getDrawX(int change, fixed viewX) const;
		fixed getDrawY(int change, fixed viewY) const;
};

#endif
