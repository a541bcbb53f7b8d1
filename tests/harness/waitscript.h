#ifndef QUILLBOX_TESTS_HARNESS_WAITSCRIPT_H
#define QUILLBOX_TESTS_HARNESS_WAITSCRIPT_H

// Steps run one per wait of a screen on the manual clock, with nothing added
// in between: for tests that check what a screen shows or does at exact
// frames (a screen that waits twice in a frame runs two steps). During a
// step the canvas holds what the screen drew last. Once the steps have run
// out every further wait queues a quit, so a screen that fails to end
// returns ERR_QUIT instead of hanging.

#include <functional>
#include <vector>

class Controls;

class WaitScript {
	private:
		Controls& controls; // released when the script ends
		std::vector<std::function<void()>> steps;
		size_t next;
		int waits;

		static void hook(unsigned int ticks);

	public:
		// Becomes the active script; the screen reads these controls.
		explicit WaitScript(Controls& controls);
		WaitScript();  // on the harness's controls (screenruntime.h)
		~WaitScript(); // stops feeding; drops queued events and held controls

		// Runs f at the next wait.
		WaitScript& at(std::function<void()> f);
		WaitScript& idle(int count);
		// Key down at the next wait, up at the one after, then idle waits until
		// the controls' 200 ms repeat has run out.
		WaitScript& press(int sym);
		WaitScript& quit();

		bool finished() const { return next >= steps.size(); }
		int waitCount() const { return waits; }
};

#endif
