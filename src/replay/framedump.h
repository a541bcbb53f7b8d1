#ifndef QUILLBOX_REPLAY_FRAMEDUMP_H
#define QUILLBOX_REPLAY_FRAMEDUMP_H

// The per-frame dump and snapshots of a game: one JSON object per line for
// every frame (its number, the screen and what the screen's DumpSource
// tells), a line with the result and the next level whenever a level ends,
// and the canvas of chosen frames as snap-N.png in the current directory.

#include "io/atomicfile.h"
#include "replay/framefeed.h"

#include <stdio.h>

struct Display;
class DumpSources;

#define DUMP_MAX_SNAPS 256

class FrameDump : public FrameWatcher {
	private:
		Display& display;
		const DumpSources& sources;
		AtomicFile file;
		bool failed;               // a snapshot could not be written
		int snaps[DUMP_MAX_SNAPS]; // ascending
		int snapCount;
		int nextSnap;

		FrameDump(const FrameDump&);
		FrameDump& operator=(const FrameDump&);

	public:
		// Snapshots are taken of this display.
		// Each line tells what the current one of `sources` says of its screen.
		FrameDump(Display& display, const DumpSources& sources);
		~FrameDump();

		// Creates the dump file (it appears under its name when closed whole);
		// false (logged) when it cannot be.
		bool open(const char* fileName);
		// The frames whose canvas is written (any order, repeats ignored; at
		// most DUMP_MAX_SNAPS are kept).
		void setSnaps(const int* frames, int count);
		// False (logged) when anything could not be written: the dump is then
		// not left behind, nor any snapshot that failed.
		bool close();

		void frameShown(int frame) override;
		void levelEnded(int frame, int result, const char* next) override;
};

#endif
