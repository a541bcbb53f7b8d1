#include "level/movable.h"

fixed Movable::getDrawX(int change, fixed viewX) const {
	return x - viewX + ((dx * change) >> 10);
}

fixed Movable::getDrawY(int change, fixed viewY) const {
	return y - viewY + ((dy * change) >> 10);
}
