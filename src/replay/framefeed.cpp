#include "replay/framefeed.h"

#include "clock.h"
#include "io/controls.h"
#include "io/gfx/display.h"
#include "records/saveslots.h"
#include "replay/recording.h"
#include "settings.h"
#include "util.h"

#include <string.h>

#include <vector>

FrameFeed::FrameFeed(FrameClock& frameClock, Controls& heldControls, const Display& shown,
	const CharacterSettings& player, SaveSlots& savedSlots)
	: clock(frameClock), controls(heldControls), display(shown), character(player), slots(savedSlots) {
	replayError[0] = 0;
}

FrameFeed::~FrameFeed() {
	delete[] recordPath;
}

void FrameFeed::setFrameCap(unsigned int ms) {
	framePeriod = ms * 1000;
	nextFrameDue = 0;
}

void FrameFeed::setFrameRate(unsigned int hz) {
	framePeriod = hz ? 1000000 / hz : 0;
	nextFrameDue = 0;
}

unsigned int FrameFeed::getFramePeriod() {
	return framePeriod;
}

void FrameFeed::feedFromRecording(RecordingReader* recording, bool timedemo) {
	reader = recording;
	mode = recording ? (timedemo ? TIMEDEMO : REPLAY) : LIVE;
	if (recording) replayFailed = false;
}

void FrameFeed::feedControlsFrom(RecordingReader* recording) {
	reader = recording;
	mode = recording ? CONTROLS : LIVE;
	if (recording) replayFailed = false;
}

void FrameFeed::recordNextGame(const char* fileName) {
	delete[] recordPath;
	recordPath = fileName ? createString(fileName) : NULL;
}

void FrameFeed::setFrameWatcher(FrameWatcher* newWatcher) {
	watcher = newWatcher;
}

void FrameFeed::resetFrameFeed() {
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

bool FrameFeed::gameStarts(const char* levelFile, int difficulty, const SavedGame* loaded) {
	inGame = true;
	frames = 0;
	bool fixedClock = mode == REPLAY || mode == TIMEDEMO;
	if (mode == CONTROLS) {
		controlsStart = getTicks();
		replayed.held = 0;
		aheadAt = 0;
		aheadValid = true;
		aheadFrame.ms = 0;
		aheadFrame.held = 0;
		controls.clearStates();
	}
	if (mode == LIVE && recordPath) {
		RecordingHeader header;
		copyString(header.level, levelFile ? levelFile : "", sizeof(header.level));
		header.difficulty = difficulty;
		header.canvasW = display.canvas.width;
		header.canvasH = display.canvas.height;
		header.hasColours = true;
		for (int i = 0; i < 4; i++) header.colours[i] = character.colours[i];
		// The replay's menus see the slots as this game did; a table of
		// nothing but empty slots needs no line.
		slots.refreshSlots();
		slots.slotStates(header.slots);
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
		clock.ticks = FRAME_CLOCK_START;
		recordOffset = getTicks() - FRAME_CLOCK_START;
		replayStart = getTicks();
		controls.clearStates();
	}
	setDelaysSkipped(mode == TIMEDEMO);
	return true;
}

void FrameFeed::gameEnds() {
	if (!inGame) return;
	inGame = false;
	if (!writer.close()) recordFailed = true;
	if (mode != LIVE) controls.clearStates();
	setDelaysSkipped(false);
	feedFromRecording(NULL, false);
}

void FrameFeed::levelEnded(int result, const char* next) {
	if (inGame && watcher) watcher->levelEnded(frames, result, next);
}

int FrameFeed::getFrameCount() {
	return frames;
}

bool FrameFeed::isReplaying() {
	return inGame && mode != LIVE;
}

bool FrameFeed::recordingFailed() {
	return recordFailed;
}

const char* FrameFeed::getReplayError() {
	return replayFailed ? replayError : NULL;
}

void FrameFeed::waitForFrameCap() {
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
void FrameFeed::advanceRecordedClock() {
	int elapsed = (int)(getTicks() - recordOffset - clock.ticks);
	unsigned int ms;
	if (elapsed < RECORDING_MIN_MS) {
		ms = RECORDING_MIN_MS;
	} else if (elapsed > RECORDING_MAX_MS) {
		ms = RECORDING_MAX_MS;
		recordOffset += elapsed - RECORDING_MAX_MS;
	} else {
		ms = elapsed;
	}
	clock.ticks += ms;
	recordedMs = ms;
}

// The recording's frames whose time has come, up to the one held now.
void FrameFeed::advanceFedControls() {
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
void FrameFeed::paceReplay() {
	unsigned int due = replayStart + (clock.ticks - FRAME_CLOCK_START);
	int ahead = (int)(due - getTicks());
	if (ahead > 0) delayTicks(ahead);
	// Far behind (a stall): go on from here rather than race to catch up.
	else if (ahead < -RECORDING_MAX_MS) replayStart -= ahead;
}

bool FrameFeed::beginFrame() {
	if (!inGame || mode == LIVE || mode == CONTROLS) {
		waitForFrameCap();
		if (inGame && writer.isOpen()) advanceRecordedClock();
		else clock.ticks = getTicks();
		if (inGame && mode == CONTROLS) advanceFedControls();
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
		clock.ticks += replayed.ms;
		if (mode == REPLAY) paceReplay();
	}
	return true;
}

void FrameFeed::feedControls() {
	if (!inGame) return;
	if (mode != LIVE) controls.held(replayed.held);
	else if (writer.isOpen()) writer.write(recordedMs, controls.held());
}

void FrameFeed::endFrame() {
	// A frame counts once it is complete: a closed window ends the game in the
	// middle of a frame that no recording holds.
	if (!inGame) return;
	frames++;
	if (watcher) watcher->frameShown(frames);
}
