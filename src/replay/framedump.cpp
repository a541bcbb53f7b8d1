/*
 * Writes a JSON line for each shown frame and level end, and snapshots of chosen frames. Snapshots
 * need no open file. Write errors are reported when the file is closed.
 */
#include "replay/framedump.h"

#include "replay/dumpsource.h"
#include "replay/jsonline.h"
#include "replay/snapshot.h"
#include "util.h"

#include <algorithm>

FrameDump::FrameDump() : file(NULL), path(NULL), failed(false), snapCount(0), nextSnap(0) {}

FrameDump::~FrameDump() {
	close();
}

bool FrameDump::open(const char* fileName) {
	close();
	file = fopen(fileName, "wb");
	if (!file) {
		logError("Could not create the dump", fileName);
		return false;
	}
	path = createString(fileName);
	failed = false;
	return true;
}

void FrameDump::setSnaps(const int* frames, int count) {
	snapCount = 0;
	nextSnap = 0;
	// Only the first DUMP_MAX_SNAPS given are kept, before sorting: 30, 10, 30 becomes 10, 30.
	// Ascending order lets frameShown walk the list with one index.
	for (int i = 0; i < count && snapCount < DUMP_MAX_SNAPS; i++) snaps[snapCount++] = frames[i];
	std::sort(snaps, snaps + snapCount);
	snapCount = (int)(std::unique(snaps, snaps + snapCount) - snaps);
}

bool FrameDump::close() {
	if (!file) return true;
	if (ferror(file)) failed = true;
	// fclose writes what is still buffered, so it can fail even when ferror found nothing.
	if (fclose(file)) failed = true;
	file = NULL;
	if (failed) logError("Could not write the dump", path);
	delete[] path;
	path = NULL;
	return !failed;
}

void FrameDump::frameShown(int frame) {
	if (file) {
		DumpSource* source = getDumpSource();
		JsonLine line(file);
		line.field("frame", frame);
		line.field("screen", source ? source->getScreen() : "none");
		if (source) source->dump(line);
	}
	while (nextSnap < snapCount && snaps[nextSnap] < frame) nextSnap++;
	// Frames that were passed over are skipped, not written late.
	if (nextSnap < snapCount && snaps[nextSnap] == frame) {
		char name[32];
		snprintf(name, sizeof(name), "snap-%d.png", frame);
		writeSnapshot(name);
	}
}

void FrameDump::levelEnded(int frame, int result, const char* next) {
	if (!file) return;
	JsonLine line(file);
	line.field("frame", frame);
	line.field("result", result);
	line.field("next", next);
}
