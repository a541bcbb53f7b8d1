#ifndef QUILLBOX_IO_GFX_DISPLAY_H
#define QUILLBOX_IO_GFX_DISPLAY_H

#include "io/gfx/video.h"

// The window and what the game draws on: the video mode and presentation,
// and the canvas that the video makes and publishes.
struct Display {
		Canvas canvas;
		Video video{canvas};
};

#endif
