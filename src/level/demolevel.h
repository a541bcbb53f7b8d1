#ifndef QUILLBOX_LEVEL_DEMOLEVEL_H
#define QUILLBOX_LEVEL_DEMOLEVEL_H

// The title screen's demo: a primary-format level played by the controls
// recorded in a macro file instead of the keyboard, until the recording
// ends, a key is pressed, the level ends or the player dies.
//
// The demo steps on fixed 16 ms of level time, each step with the macro
// byte of its own time, however fast frames come: stepping by real frame
// times would make the recording drift with the frame rate, so the demo
// would play differently on every machine.

#include "level/level.h"
#include "level/macrofile.h"

class DemoLevel : public Level {
	protected:
		unsigned char macro[MACRO_BYTES];
		char* levelFile; // the level the macro plays

		void beginDemo();
		// One frame of play(): false while the demo goes on, else true with
		// its result.
		bool playDemoFrame(int& result);

	public:
		DemoLevel(Runtime& runtime, LevelSession* session);
		~DemoLevel();

		// Reads the macro file and loads its level: 0, or ERR_FILE (file
		// missing or short), ERR_DEMO_TYPE (level type 0), or the level's
		// load error.
		int loadDemo(const char* macroFile);
		const char* getLevelFile() const { return levelFile; }

		// The shared play loop with beginDemo and playDemoFrame (a demo
		// frame steps by the macro, not by playFrame's keys and pause menu):
		// 0 when the recording ended or a key was pressed, 1 when the level
		// ended, 2 when the player died, ERR_QUIT, or an error of a step.
		int play() override;
};

#endif
