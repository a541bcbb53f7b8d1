#ifndef QUILLBOX_TESTS_HARNESS_INPUTSCRIPT_H
#define QUILLBOX_TESTS_HARNESS_INPUTSCRIPT_H

// Input fed to a screen frame by frame. Screens wait once per frame through
// delayTicks; on the manual clock each wait runs the script's next step, so
// its events reach the screen's next loop() call. Once the script has run out
// every further wait queues a quit, so a screen that fails to end returns
// ERR_QUIT instead of hanging.

#include <functional>
#include <map>
#include <vector>

class Controls;

class InputScript {
	private:
		Controls& controls; // released when the script ends
		std::vector<std::function<void()>> steps;
		size_t next;
		int waits;
		std::map<int, size_t> lastPress; // source -> step of its last press

		void press(int source, std::function<void()> down, std::function<void()> up);

		static void hook(unsigned int ticks);
		void run();

	public:
		// Becomes the active script; the screen reads these controls.
		explicit InputScript(Controls& controls);
		InputScript();  // on the harness's controls (screenruntime.h)
		~InputScript(); // stops feeding, drops what is queued, releases every key

		// A key press: down, held for a frame, up. A press of the same key, button
		// or axis direction waits until the controls' 200 ms repeat has run out
		// since the last one.
		InputScript& key(int sym);
		InputScript& keys(std::initializer_list<int> syms);
		// key() for every character of text.
		InputScript& type(const char* text);
		// The same for a joystick button, and an axis pushed then centred.
		InputScript& button(int number);
		InputScript& axis(int number, int value);
		InputScript& frames(int count);
		// Runs f after two more frames: the canvas then shows what the input
		// before it led to (an action happens after its frame was drawn, and a
		// typing screen sees a held key one frame later).
		InputScript& then(std::function<void()> f);
		InputScript& quit();
		// Runs f at the next wait itself (for input that follows the frames
		// one by one, such as keys held and let go).
		InputScript& step(std::function<void()> f);

		bool finished() const { return next >= steps.size(); }
		// How many per-frame waits the screen has made.
		int frameCount() const { return waits; }
};

#endif
