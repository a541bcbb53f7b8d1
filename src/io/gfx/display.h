#ifndef QUILLBOX_IO_GFX_DISPLAY_H
#define QUILLBOX_IO_GFX_DISPLAY_H

#include "io/gfx/video.h"

#include <SDL.h>

// The window and what the game draws on: the video mode, and the canvas
// surface (owned by the video; NULL until it makes one) with the size of its
// visible part.
struct Display {
	Video video;
	SDL_Surface* canvas = NULL;
	int canvasW = 320;
	int canvasH = 200;
};

#endif
