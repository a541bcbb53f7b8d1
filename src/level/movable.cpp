#include "level/movable.h"

#include "globals.h"

// Speed x time can pass 32 bits (a fast body over a long frame).
static fixed ahead(fixed speed, int change) {
	return (fixed)(((int64_t)speed * change) >> 10);
}

fixed Movable::getDrawX(int change, fixed cameraX) const {
	return x - cameraX + ahead(dx, change);
}

fixed Movable::getDrawY(int change, fixed cameraY) const {
	return y - cameraY + ahead(dy, change);
}

fixed Movable::getDrawX(int change) const {
	return getDrawX(change, viewX);
}

fixed Movable::getDrawY(int change) const {
	return getDrawY(change, viewY);
}
