#ifndef QUILLBOX_IO_CONTROLS_H
#define QUILLBOX_IO_CONTROLS_H

#include "clock.h"

#include <SDL.h>

enum {
	CTRL_UP = 0,
	CTRL_DOWN = 1,
	CTRL_LEFT = 2,
	CTRL_RIGHT = 3,
	CTRL_JUMP = 4,
	CTRL_SWIM = 5,
	CTRL_FIRE = 6,
	CTRL_WEAPON = 7,
	CTRL_ENTER = 8,
	CTRL_ESCAPE = 9,
	CTRL_STATS = 10,
	CTRL_PAUSE = 11,
	CTRL_YES = 12,
	CTRL_NO = 13
};

#define CTRL_COUNT 14
#define CONTROL_AXIS_THRESHOLD 16384
#define CONTROL_REPEAT_MS 200

// Maps keys, joystick buttons and axes onto the abstract controls, giving a
// held state and a one-shot press with auto-repeat.
class Controls {
	private:
		struct {
				int key;
				bool state;
		} keys[CTRL_COUNT];
		struct {
				int button;
				bool state;
		} buttons[CTRL_COUNT];
		struct {
				int axis;
				bool direction;
				bool state;
		} axes[CTRL_COUNT];
		struct {
				unsigned int time;
				bool state;
				// A source went down since the last frame that could show it: a
				// press let go again before the frame still reads as held once.
				bool pressed;
				// Held when a screen began that waits for new presses: it reads
				// as released until it is let go.
				bool stale;
		} controls[CTRL_COUNT];
		// The frame's time, for auto-repeat.
		const FrameClock* clock;
		// The joystick the buttons and axes come from (NULL: none open).
		SDL_Joystick* joystick;

	public:
		explicit Controls(const FrameClock& frameClock);

		// Opens the first joystick there is (none: nothing happens), and
		// closes it again; start-up does both, around the run.
		void openJoystick();
		void closeJoystick();

		// The key a control has until the player changes it (0 for none).
		static int defaultKey(int control);
		// Every control back on its default key.
		void resetKeys();
		void setKey(int control, int key);
		void setButton(int control, int button);
		void setAxis(int control, int axis, bool direction);
		int getKey(int control);
		int getButton(int control);
		int getAxis(int control);
		int getAxisDirection(int control);

		int update(SDL_Event* event, int type);
		void loop();
		bool getState(int control);
		bool release(int control);
		// Controls held now read as released until they are let go, so a key
		// held over from the screen before (running to a level's end) does
		// not act on the next one.
		void waitForRelease();

		// What loop() would combine now, as a mask (bit i = control i): held or
		// pressed since the last frame. A replay passes the recorded mask (0 to
		// 0x3FFF), which then replaces the keys, buttons and axes; -1 only reads.
		unsigned int held(int replayMask = -1);

		// Forgets every pressed source and timer (used between tests and screens
		// that must start from a clean state).
		void clearStates();
};


#endif
