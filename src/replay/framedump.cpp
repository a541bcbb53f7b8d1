/*
 * Writes a JSON line for each shown frame and ended level while a dump is open, and a snapshot of
 * each chosen frame. Snapshots do not depend on the dump file; a failed one is remembered in
 * `failed` until close reports it.
 */
#include "replay/framedump.h"

#include "replay/dumpsource.h"
#include "replay/jsonline.h"
#include "replay/snapshot.h"
#include "util.h"

#include <algorithm>

FrameDump::FrameDump(Display& shown, const DumpSources& told)
	: display(shown), sources(told), failed(false), snapCount(0), nextSnap(0) {}

FrameDump::~FrameDump() {
	close();
}

bool FrameDump::open(const char* fileName) {
	close();
	failed = false;
	if (!file.open(fileName)) {
		logError("Could not create the dump", fileName);
		return false;
	}
	return true;
}

void FrameDump::setSnaps(const int* frames, int count) {
	snapCount = 0;
	nextSnap = 0;
	for (int i = 0; i < count && snapCount < DUMP_MAX_SNAPS; i++) snaps[snapCount++] = frames[i];
	// Sorted and without repeats, so that frameShown needs only one index: 7, 3, 7 becomes 3, 7.
	std::sort(snaps, snaps + snapCount);
	snapCount = (int)(std::unique(snaps, snaps + snapCount) - snaps);
}

bool FrameDump::close() {
	bool ok = !failed;
	failed = false;
	// Even without a dump file, a failed snapshot makes the result false.
	if (!file.isOpen()) return ok;
	if (file.commit()) return ok;
	logError("Could not write the dump", file.getPath());
	return false;
}

void FrameDump::frameShown(int frame) {
	if (file.isOpen()) {
		DumpSource* source = sources.get();
		JsonLine line(file.stream());
		line.field("frame", frame);
		line.field("screen", source ? source->getScreen() : "none");
		if (source) source->dump(line);
	}
	while (nextSnap < snapCount && snaps[nextSnap] < frame) nextSnap++;
	// Relies on frame numbers that rise: nextSnap only moves forward until setSnaps resets it.
	if (nextSnap < snapCount && snaps[nextSnap] == frame) {
		char name[32];
		snprintf(name, sizeof(name), "snap-%d.png", frame);
		if (!writeSnapshot(display, name)) failed = true;
	}
}

void FrameDump::levelEnded(int frame, int result, const char* next) {
	if (!file.isOpen()) return;
	JsonLine line(file.stream());
	line.field("frame", frame);
	line.field("result", result);
	line.field("next", next);
}
