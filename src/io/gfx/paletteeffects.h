#ifndef QUILLBOX_IO_GFX_PALETTEEFFECTS_H
#define QUILLBOX_IO_GFX_PALETTEEFFECTS_H

#include "types.h"

#include <SDL.h>

// One link of the chain of palette effects that Video::flip applies every
// frame to a copy of the installed palette. Deleting the head frees the chain.
class PaletteEffect {
	protected:
		PaletteEffect* next;

	public:
		PaletteEffect(PaletteEffect* nextPE);
		virtual ~PaletteEffect();
		virtual void apply(SDL_Color* shownPalette, bool direct, int mspf);
};

#endif
