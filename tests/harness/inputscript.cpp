/*
 * Plays a list of callbacks into a screen, one at each manual delay. The building methods only
 * append to `steps`; nothing runs until the screen waits and the hook calls run(). The hook
 * carries no object, so the script to run is kept in `active`, and the newest script takes over
 * from an earlier one.
 */
#include "harness/inputscript.h"

#include "harness/harness.h"

#include "clock.h"
#include "harness/screenruntime.h"
#include "io/controls.h"
#include "runtime.h"

static InputScript* active = NULL;

InputScript::InputScript() : InputScript(screenTestRuntime().controls) {}

InputScript::InputScript(Controls& heldControls) : controls(heldControls), next(0), waits(0) {
	active = this;
	setManualDelayHook(&InputScript::hook);
}

InputScript::~InputScript() {
	// A script that has been replaced must not unhook its successor.
	if (active == this) {
		active = NULL;
		setManualDelayHook(NULL);
	}
	// Keys still down when the screen returned count as let go.
	drainEvents();
	controls.clearStates();
}

void InputScript::hook(unsigned int) {
	if (active) active->run();
}

void InputScript::run() {
	waits++;
	if (next < steps.size()) steps[next++]();
	else pushQuit();
}

InputScript& InputScript::frames(int count) {
	for (int i = 0; i < count; i++) steps.push_back([] {});
	return *this;
}

// Frames of 20 ms from one press of a control to the next that counts.
static const int REPEAT_FRAMES = CONTROL_REPEAT_MS / 20 + 2;

void InputScript::press(int source, std::function<void()> down, std::function<void()> up) {
	auto last = lastPress.find(source);
	// Pads with empty frames until the presses are far enough apart. At a repeat of 200 ms the
	// distance is 200 / 20 + 2 = 12 steps: a press at step 0 fills steps 0 to 2, so 9 empty frames
	// follow and the next press lands on step 12.
	if (last != lastPress.end() && steps.size() - last->second < (size_t)REPEAT_FRAMES)
		frames(REPEAT_FRAMES - (int)(steps.size() - last->second));
	lastPress[source] = steps.size();
	steps.push_back(down);
	frames(1);
	steps.push_back(up);
}

InputScript& InputScript::key(int sym) {
	press(
		sym, [sym] { pushKey(sym, true); }, [sym] { pushKey(sym, false); });
	return *this;
}

InputScript& InputScript::keys(std::initializer_list<int> syms) {
	for (int sym : syms) key(sym);
	return *this;
}

InputScript& InputScript::type(const char* text) {
	// The cast keeps characters above 127 from becoming negative key symbols.
	for (; *text; text++) key((unsigned char)*text);
	return *this;
}

InputScript& InputScript::button(int number) {
	press(
		0x10000 + number, [number] { pushButton(number, true); }, [number] { pushButton(number, false); });
	return *this;
}

InputScript& InputScript::axis(int number, int value) {
	// The offset keeps axes apart from keys and buttons in `lastPress`, and each direction counts
	// separately: axis 1 is 0x20003 when pushed to a positive value and 0x20002 otherwise.
	press(
		0x20000 + number * 2 + (value > 0), [number, value] { pushAxis(number, value); },
		[number] { pushAxis(number, 0); });
	return *this;
}

InputScript& InputScript::then(std::function<void()> f) {
	frames(2);
	steps.push_back(f);
	return *this;
}

InputScript& InputScript::step(std::function<void()> f) {
	steps.push_back(f);
	return *this;
}

InputScript& InputScript::quit() {
	steps.push_back([] { pushQuit(); });
	return *this;
}
