#include "level/movable.h"

#include "globals.h"

fixed Movable::getDrawX(int change) const {
	return x - viewX + ((dx * change) >> 10);
}

fixed Movable::getDrawY(int change) const {
	return y - viewY + ((dy * change) >> 10);
}
