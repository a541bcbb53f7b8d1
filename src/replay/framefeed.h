#ifndef QUILLBOX_REPLAY_FRAMEFEED_H
#define QUILLBOX_REPLAY_FRAMEFEED_H

// Where each frame's time and held controls come from, and who is told of
// every frame. loop() asks this once per call; every call from the start of
// a game on is one frame (levels, loading, planet, tally, scenes).
//
// Live play reads the clock and the keys; a recording also writes each
// frame's milliseconds and held controls; a replay takes both from a
// recording instead, paced to the recorded times, and a timedemo as fast as
// it can. During a recording or a replay the game's clock starts at the same
// value, so the recorded run and its replay see exactly the same times.

class RecordingReader;

// Told of every frame of a game (the dump and the snapshots).
class FrameWatcher {
	public:
		virtual ~FrameWatcher() {}
		// Frame `frame` (1 for the first frame of the game) has been shown.
		virtual void frameShown(int frame) = 0;
		// A level ended after `frame` with play's result; `next` is the level
		// the game goes on with (NULL: none).
		virtual void levelEnded(int frame, int result, const char* next) = 0;
};

// Where loop() stands once the game's clock reads this.
#define FRAME_CLOCK_START 1000
// Live play's default shortest frame.
#define FRAME_CAP_MS 10

// Live play: frames come no faster than one per `ms` milliseconds (0: as fast
// as they are made). Waits go through delayTicks.
void setFrameCap(unsigned int ms);
unsigned int getFrameCap();

// The next game is played from this recording (not owned; it must outlive
// the game), paced to its times or, as a timedemo, as fast as possible.
void feedFromRecording(RecordingReader* reader, bool timedemo);
// The next game is recorded into this file.
void recordNextGame(const char* fileName);
// NULL: no one is told.
void setFrameWatcher(FrameWatcher* watcher);
// Back to plain live play with no frame cap: no recording, replay or watcher
// (closes a recording that is still open).
void resetFrameFeed();

// Called by the game as it starts and ends. gameStarts returns false when
// the recording asked for cannot be created (logged).
bool gameStarts(const char* levelFile, int difficulty);
void gameEnds();
// A level's play returned `result`; `next` is the level the game goes on with.
void levelEnded(int result, const char* next);

// Frames completed since the game started.
int getFrameCount();
bool isReplaying();
// The recording asked for could not be created or written whole (logged;
// no partial file is left). Until resetFrameFeed.
bool recordingFailed();
// The replay's fault once it stopped on a damaged line (NULL: none).
const char* getReplayError();

// loop()'s side. beginFrame sets globalTicks for the new frame; false when
// the replay has run out (nothing of the frame happens then).
bool beginFrame();
// After the frame's events: a replay sets the held controls, a recording
// writes them.
void feedControls();
// After the controls: the watcher is told.
void endFrame();

#endif
