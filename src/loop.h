#ifndef QUILLBOX_LOOP_H
#define QUILLBOX_LOOP_H

#include "types.h"

class PaletteEffect;
struct FrameView;

// Bridge until every screen is handed its runtime: Runtime::loop (see
// runtime.h) on the start-up's runtime (defined in globals.cpp). To be
// removed.
int loop(LoopType type, PaletteEffect* paletteEffects, const FrameView* view = nullptr);

#endif
