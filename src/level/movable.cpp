#include "level/movable.h"

// Speed x time can pass 32 bits (a fast body over a long frame).
static fixed ahead(fixed speed, int change) {
	return (fixed)(((int64_t)speed * change) >> 10);
}

fixed Movable::getDrawX(int change, fixed viewX) const {
	return x - viewX + ahead(dx, change);
}

fixed Movable::getDrawY(int change, fixed viewY) const {
	return y - viewY + ahead(dy, change);
}
