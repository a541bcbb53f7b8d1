#ifndef QUILLBOX_REPLAY_RECORDING_H
#define QUILLBOX_REPLAY_RECORDING_H

// Recordings of a game: a text file with a header (the first level, the
// difficulty, the canvas size, optionally the character's colours), then one
// line per frame: the milliseconds that pass before the frame and the
// controls held during it as a hexadecimal mask.
//
//   quillbox-replay 1
//   level LEVEL0.005
//   difficulty 0
//   canvas 320 200
//   16 0000
//   16 0010
//
// Version 2 adds two optional header lines, after the canvas and before the
// first frame (a recording without them is written as version 1):
//
//   slots s--d------
//   save 51424f58534156450100...
//
// "slots" tells the state of the saved-game slots as the game began (the
// automatic one, then 1 to 9: '-' empty, 'd' damaged, 's' saved), so that
// the replay's menus take the recorded path without the player's files;
// "save" carries a saved game in hexadecimal (the save file's bytes) that
// the recorded game was loaded from, so the replay needs no slot file.
//
// Lines beginning with "#" and empty lines are skipped anywhere. Reading is
// strict: every value, line and count is bounded, and the first fault stops
// the reader with a message naming the file and the line.

#include "io/atomicfile.h"

#include <stdio.h>

#define RECORDING_VERSION 2
// What a recording without the version 2 lines is written as.
#define RECORDING_PLAIN_VERSION 1
#define RECORDING_MAX_LINE 640
// The bytes of a carried save (hexadecimal: twice as many characters).
#define RECORDING_MAX_SAVE 300
#define RECORDING_SLOTS 10
#define RECORDING_MAX_NAME 64
#define RECORDING_MIN_MS 1
#define RECORDING_MAX_MS 1000
// Every control is a bit of the mask (CTRL_COUNT bits).
#define RECORDING_MASK_LIMIT 0x3FFF
// About twelve days of frames at 10 ms.
#define RECORDING_MAX_FRAMES 100000000
#define RECORDING_MAX_CANVAS_W 1920
#define RECORDING_MAX_CANVAS_H 1200

struct RecordingHeader {
		char level[RECORDING_MAX_NAME + 1];
		int difficulty; // 0-3
		int canvasW, canvasH;
		bool hasColours;
		unsigned char colours[4];
		bool hasSlots;
		char slots[RECORDING_SLOTS + 1];
		int saveSize; // 0: no save carried
		unsigned char save[RECORDING_MAX_SAVE];

		RecordingHeader();
};

struct RecordedFrame {
		unsigned int ms;   // RECORDING_MIN_MS..RECORDING_MAX_MS
		unsigned int held; // 0..RECORDING_MASK_LIMIT
};

class RecordingReader {
	private:
		FILE* file;
		char* path; // owned
		int lineNumber;
		int frames;
		bool failed;
		bool pending; // `line` holds the first frame, already read
		bool ended;
		char error[RECORDING_MAX_LINE + 128];
		char line[RECORDING_MAX_LINE + 2];

		// The next line that is neither empty nor a comment: 1, 0 at the end
		// of the file, -1 on a fault.
		int readLine();
		bool fail(const char* problem);

		RecordingReader(const RecordingReader&);
		RecordingReader& operator=(const RecordingReader&);

	public:
		RecordingReader();
		~RecordingReader();

		// Opens the file and reads its header; false with getError() set.
		bool open(const char* fileName, RecordingHeader& header);
		// The next frame: 1, 0 at the end of the recording, -1 on a fault
		// (getError()). After the end or a fault every call returns the same.
		int next(RecordedFrame& frame);
		void close();

		const char* getError() const { return error; }
		int getFrames() const { return frames; }
};

class RecordingWriter {
	private:
		AtomicFile file;
		bool failed;

		RecordingWriter(const RecordingWriter&);
		RecordingWriter& operator=(const RecordingWriter&);

	public:
		RecordingWriter();
		~RecordingWriter();

		// Creates the file and writes the header; false (logged) when the file
		// cannot be created or the header holds values a reader refuses.
		bool open(const char* fileName, const RecordingHeader& header);
		// Values outside their ranges are clamped, as the game plays them.
		void write(unsigned int ms, unsigned int held);
		// False (logged) when anything could not be written; the recording
		// appears under its name only when it was written whole.
		bool close();

		bool isOpen() const { return file.isOpen(); }
};

// A canvas size a recording may hold.
bool validRecordingCanvas(int width, int height);

#endif
