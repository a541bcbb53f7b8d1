#include "io/gfx/paletteeffects.h"

PaletteEffect::PaletteEffect(PaletteEffect* nextPE) : next(nextPE) {}

PaletteEffect::~PaletteEffect() {
	delete next;
}

void PaletteEffect::apply(SDL_Color* shownPalette, bool direct, int mspf) {
	if (next) next->apply(shownPalette, direct, mspf);
}
