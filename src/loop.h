#ifndef QUILLBOX_LOOP_H
#define QUILLBOX_LOOP_H

#include "types.h"

class PaletteEffect;
struct FrameView;

// The per-frame call of every screen: waits for the frame's time (see
// replay/framefeed.h: live play, recording, replay), shows the frame drawn
// since the last call (with the palette effects for the time that passed; a
// level hands its view of the frame to them), feeds all pending events to the
// controls, and returns ERR_QUIT when the window was closed or a replay has
// run out, a key or joystick code in the typing and set-up loop types, or 0.
int loop(LoopType type, PaletteEffect* paletteEffects, const FrameView* view = nullptr);

#endif
