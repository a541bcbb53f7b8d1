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

#include "replay/dumpsource.h"
#include "replay/recording.h"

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
// Live play's shortest frame without a display to show it (a headless host).
#define FRAME_CAP_MS 10
// The refresh rate assumed of a display that does not tell its own.
#define FRAME_DEFAULT_RATE 60

struct CharacterSettings;
struct Display;
struct FrameClock;
class Controls;
class SaveSlots;
struct SavedGame;

// One program's frame feed: its live pacing, the recording or replay of the
// game being played and the watcher. It sets the frame clock, holds and
// releases the controls, and reads the canvas size, the character's
// colours and the saved-game slots into a recording's header; all five
// belong to its owner.
class FrameFeed {
	public:
		FrameFeed(FrameClock& clock, Controls& controls, const Display& display, const CharacterSettings& character,
			SaveSlots& slots);
		~FrameFeed();
		FrameFeed(const FrameFeed&) = delete;
		FrameFeed& operator=(const FrameFeed&) = delete;

		// Live play: frames come no faster than one per `ms` milliseconds (0: as fast
		// as they are made), or `hz` a second on average. Frames keep to that
		// schedule: a frame less than half a frame late is made up by the next one,
		// a later one starts the schedule again. Waits go through delayTicks.
		void setFrameCap(unsigned int ms);
		void setFrameRate(unsigned int hz);
		// The shortest frame in microseconds (0: uncapped).
		unsigned int getFramePeriod();

		// The next game is played from this recording (not owned; it must outlive
		// the game), paced to its times or, as a timedemo, as fast as possible.
		void feedFromRecording(RecordingReader* reader, bool timedemo);
		// The next game takes its held controls from this recording (not owned; it
		// must outlive the game) while its clock stays the real one: each recorded
		// frame's controls are held from its time in the recording (counted from the
		// game's start) until the next one's, and released after the last. The
		// recording's header is not used (a network game's level is the host's).
		void feedControlsFrom(RecordingReader* reader);
		// The next game is recorded into this file.
		void recordNextGame(const char* fileName);
		// NULL: no one is told.
		void setFrameWatcher(FrameWatcher* watcher);
		// The screen each frame of the game is shown by, for the dump (the game
		// makes each of its screens current with a DumpScope).
		DumpSources& dumpSources() { return sources; }
		// Back to plain live play with no frame cap: no recording, replay or watcher
		// (closes a recording that is still open).
		void resetFrameFeed();

		// Called by the game as it starts and ends. gameStarts returns false when
		// the recording asked for cannot be created (logged). A recording holds the
		// state of the saved-game slots as the game begins, and the saved game a
		// loaded game starts from (NULL: a new game).
		bool gameStarts(const char* levelFile, int difficulty, const SavedGame* loaded = nullptr);
		void gameEnds();
		// A level's play returned `result`; `next` is the level the game goes on with.
		void levelEnded(int result, const char* next);

		// Frames completed since the game started.
		int getFrameCount();
		// The held controls come from a recording (a replay, a timedemo or fed
		// controls): the keys and the joystick do not reach the game.
		bool isReplaying();
		// The recording asked for could not be created or written whole (logged;
		// no partial file is left). Until resetFrameFeed.
		bool recordingFailed();
		// The replay's fault once it stopped on a damaged line (NULL: none).
		const char* getReplayError();

		// loop()'s side. beginFrame sets the frame clock for the new
		// frame; false when the replay has run out (nothing of the frame happens then).
		bool beginFrame();
		// After the frame's events: a replay sets the held controls, a recording
		// writes them.
		void feedControls();
		// After the controls: the watcher is told.
		void endFrame();

	private:
		enum Mode {
			LIVE,
			REPLAY,
			TIMEDEMO,
			CONTROLS // the clock live, the controls from the recording
		};

		void waitForFrameCap();
		void advanceRecordedClock();
		void advanceFedControls();
		void paceReplay();

		FrameClock& clock;
		Controls& controls;
		const Display& display;
		const CharacterSettings& character;
		SaveSlots& slots;

		unsigned int framePeriod = 0;        // microseconds
		unsigned long long nextFrameDue = 0; // microseconds of the clock

		Mode mode = LIVE;
		RecordingReader* reader = nullptr;
		RecordedFrame replayed = {RECORDING_MIN_MS, 0};
		// Fed controls: the real time of the game's start, and the recorded
		// frame read ahead with the time (since the start) from which it is
		// held.
		unsigned int controlsStart = 0;
		RecordedFrame aheadFrame = {RECORDING_MIN_MS, 0};
		unsigned int aheadAt = 0;
		bool aheadValid = false;
		unsigned int replayStart = 0; // real time of the game's start
		char replayError[RECORDING_MAX_LINE + 128];
		bool replayFailed = false;

		char* recordPath = nullptr;
		RecordingWriter writer;
		unsigned int recordOffset = 0; // real time minus the game's clock
		unsigned int recordedMs = 0;
		bool recordFailed = false;

		FrameWatcher* watcher = nullptr;
		DumpSources sources;
		bool inGame = false;
		int frames = 0;
};

#endif
