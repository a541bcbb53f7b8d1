#include "replay/framefeed.h"

#include "clock.h"
#include "globals.h"
#include "io/controls.h"
#include "io/gfx/video.h"
#include "records/saveslots.h"
#include "replay/recording.h"
#include "util.h"

#include <string.h>

#include <vector>

enum FeedMode {
	FEED_LIVE,
	FEED_REPLAY,
	FEED_TIMEDEMO,
	FEED_CONTROLS // the clock live, the controls from the recording
};

// One program runs one feed: the state lives here as the clock's does.
static unsigned int framePeriod = 0; // microseconds
static unsigned long long nextFrameDue = 0; // microseconds of the clock

static FeedMode mode = FEED_LIVE;
static RecordingReader* reader = NULL;
static RecordedFrame replayed = {RECORDING_MIN_MS, 0};
// Fed controls: the real time of the game's start, and the recorded frame
// read ahead with the time (since the start) from which it is held.
static unsigned int controlsStart = 0;
static RecordedFrame aheadFrame = {RECORDING_MIN_MS, 0};
static unsigned int aheadAt = 0;
static bool aheadValid = false;
static unsigned int replayStart = 0; // real time of the game's start
static char replayError[RECORDING_MAX_LINE + 128];
static bool replayFailed = false;

static char* recordPath = NULL;
static RecordingWriter writer;
static unsigned int recordOffset = 0; // real time minus the game's clock
static unsigned int recordedMs = 0;
static bool recordFailed = false;

static FrameWatcher* watcher = NULL;
static bool inGame = false;
static int frames = 0;

void setFrameCap(unsigned int ms) {
	framePeriod = ms * 1000;
	nextFrameDue = 0;
}

void setFrameRate(unsigned int hz) {
	framePeriod = hz ? 1000000 / hz : 0;
	nextFrameDue = 0;
}

unsigned int getFramePeriod() {
	return framePeriod;
}

void feedFromRecording(RecordingReader* recording, bool timedemo) {
	reader = recording;
	mode = recording ? (timedemo ? FEED_TIMEDEMO : FEED_REPLAY) : FEED_LIVE;
	if (recording) replayFailed = false;
}

void feedControlsFrom(RecordingReader* recording) {
	reader = recording;
	mode = recording ? FEED_CONTROLS : FEED_LIVE;
	if (recording) replayFailed = false;
}

void recordNextGame(const char* fileName) {
	delete[] recordPath;
	recordPath = fileName ? createString(fileName) : NULL;
}

void setFrameWatcher(FrameWatcher* newWatcher) {
	watcher = newWatcher;
}

void resetFrameFeed() {
	if (inGame) gameEnds();
	writer.close();
	recordFailed = false;
	recordNextGame(NULL);
	feedFromRecording(NULL, false);
	watcher = NULL;
	frames = 0;
	replayFailed = false;
	setFrameCap(0);
}

bool gameStarts(const char* levelFile, int difficulty, const SavedGame* loaded) {
	inGame = true;
	frames = 0;
	bool fixedClock = mode == FEED_REPLAY || mode == FEED_TIMEDEMO;
	if (mode == FEED_CONTROLS) {
		controlsStart = getTicks();
		replayed.held = 0;
		aheadAt = 0;
		aheadValid = true;
		aheadFrame.ms = 0;
		aheadFrame.held = 0;
		controls.clearStates();
	}
	if (mode == FEED_LIVE && recordPath) {
		RecordingHeader header;
		copyString(header.level, levelFile ? levelFile : "", sizeof(header.level));
		header.difficulty = difficulty;
		header.canvasW = canvasW;
		header.canvasH = canvasH;
		header.hasColours = true;
		for (int i = 0; i < 4; i++) header.colours[i] = characterCols[i];
		// The replay's menus see the slots as this game did; a table of
		// nothing but empty slots needs no line.
		refreshSlots();
		slotStates(header.slots);
		header.hasSlots = strspn(header.slots, "-") != strlen(header.slots);
		std::vector<unsigned char> save;
		if (loaded && encodeSave(*loaded, save) && save.size() <= sizeof(header.save)) {
			memcpy(header.save, save.data(), save.size());
			header.saveSize = (int)save.size();
		}
		// Only the next game is recorded.
		bool opened = writer.open(recordPath, header);
		recordNextGame(NULL);
		if (!opened) {
			recordFailed = true;
			inGame = false;
			return false;
		}
		fixedClock = true;
	}
	if (fixedClock) {
		// The recorded run and its replay start from the same clock and from
		// released controls.
		globalTicks = FRAME_CLOCK_START;
		recordOffset = getTicks() - FRAME_CLOCK_START;
		replayStart = getTicks();
		controls.clearStates();
	}
	setDelaysSkipped(mode == FEED_TIMEDEMO);
	return true;
}

void gameEnds() {
	if (!inGame) return;
	inGame = false;
	if (!writer.close()) recordFailed = true;
	if (mode != FEED_LIVE) controls.clearStates();
	setDelaysSkipped(false);
	feedFromRecording(NULL, false);
}

void levelEnded(int result, const char* next) {
	if (inGame && watcher) watcher->levelEnded(frames, result, next);
}

int getFrameCount() {
	return frames;
}

bool isReplaying() {
	return inGame && mode != FEED_LIVE;
}

bool recordingFailed() {
	return recordFailed;
}

const char* getReplayError() {
	return replayFailed ? replayError : NULL;
}

static void waitForFrameCap() {
	if (!framePeriod) return;
	unsigned long long now = getTicks() * 1000ULL;
	// Further ahead than a frame only when the clock went back.
	if (nextFrameDue > now + framePeriod) nextFrameDue = 0;
	if (nextFrameDue > now) {
		delayTicks((unsigned int)((nextFrameDue - now + 999) / 1000));
		now = getTicks() * 1000ULL;
	}
	// Half a frame late or more: the schedule starts again from now, so no
	// two frames come closer than half a frame apart.
	if ((now - nextFrameDue) * 2 >= framePeriod) nextFrameDue = now;
	nextFrameDue += framePeriod;
}

// The recorded game's clock follows the real one in steps a recording can
// hold: at least 1 ms per frame, and at most 1000 (a longer stall is lost).
static void advanceRecordedClock() {
	int elapsed = (int)(getTicks() - recordOffset - globalTicks);
	unsigned int ms;
	if (elapsed < RECORDING_MIN_MS) {
		ms = RECORDING_MIN_MS;
	} else if (elapsed > RECORDING_MAX_MS) {
		ms = RECORDING_MAX_MS;
		recordOffset += elapsed - RECORDING_MAX_MS;
	} else {
		ms = elapsed;
	}
	globalTicks += ms;
	recordedMs = ms;
}

// The recording's frames whose time has come, up to the one held now.
static void advanceFedControls() {
	unsigned int elapsed = getTicks() - controlsStart;
	while (aheadValid && aheadAt <= elapsed) {
		replayed.held = aheadFrame.held;
		int result = reader ? reader->next(aheadFrame) : 0;
		if (result <= 0) {
			if (result < 0 && !replayFailed) {
				replayFailed = true;
				copyString(replayError, reader->getError(), sizeof(replayError));
				logError("Controls stopped", replayError);
			}
			// Released from the next frame on, for the rest of the game.
			aheadFrame.held = 0;
			aheadAt = elapsed + 1;
			if (!replayed.held) aheadValid = false;
			break;
		}
		aheadAt += aheadFrame.ms;
	}
}

// A replay shows each frame when the recorded run did.
static void paceReplay() {
	unsigned int due = replayStart + (globalTicks - FRAME_CLOCK_START);
	int ahead = (int)(due - getTicks());
	if (ahead > 0) delayTicks(ahead);
	// Far behind (a stall): go on from here rather than race to catch up.
	else if (ahead < -RECORDING_MAX_MS) replayStart -= ahead;
}

bool beginFrame() {
	if (!inGame || mode == FEED_LIVE || mode == FEED_CONTROLS) {
		waitForFrameCap();
		if (inGame && writer.isOpen()) advanceRecordedClock();
		else globalTicks = getTicks();
		if (inGame && mode == FEED_CONTROLS) advanceFedControls();
	} else {
		if (!reader) return false;
		int result = reader->next(replayed);
		if (result <= 0) {
			if (result < 0 && !replayFailed) {
				replayFailed = true;
				copyString(replayError, reader->getError(), sizeof(replayError));
				logError("Replay stopped", replayError);
			}
			return false;
		}
		globalTicks += replayed.ms;
		if (mode == FEED_REPLAY) paceReplay();
	}
	return true;
}

void feedControls() {
	if (!inGame) return;
	if (mode != FEED_LIVE) controls.held(replayed.held);
	else if (writer.isOpen()) writer.write(recordedMs, controls.held());
}

void endFrame() {
	// A frame counts once it is complete: a closed window ends the game in the
	// middle of a frame that no recording holds.
	if (!inGame) return;
	frames++;
	if (watcher) watcher->frameShown(frames);
}
