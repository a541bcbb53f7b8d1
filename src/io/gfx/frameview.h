#ifndef QUILLBOX_IO_GFX_FRAMEVIEW_H
#define QUILLBOX_IO_GFX_FRAMEVIEW_H

#include "types.h"

// What a level shows in one frame, handed down to the palette effects with
// the frame: the camera (fixed pixels), the height of the level view and how
// far the local player is below the water surface (player y minus the
// surface, when known). Graphics read it; they never ask the level.
struct FrameView {
		fixed viewX;
		fixed viewY;
		int viewH;
		bool hasWaterDepth;
		fixed waterDepth;
};

#endif
