#ifndef QUILLBOX_REPLAY_SNAPSHOT_H
#define QUILLBOX_REPLAY_SNAPSHOT_H

struct Display;

// Writes what the display shows now as an 8-bit indexed PNG: the canvas's
// palette indices (clipped to the display) and the 256 colours last sent to
// the display. False (logged) when it cannot be written.
bool writeSnapshot(Display& display, const char* fileName);

#endif
