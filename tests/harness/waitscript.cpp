/*
 * Feeds a screen's waits from a list of closures: the builder methods append steps, and the static
 * hook finds the script through one file-wide pointer and runs its next step.
 */
#include "harness/waitscript.h"

#include "harness/harness.h"

#include "clock.h"
#include "harness/screenruntime.h"
#include "io/controls.h"
#include "runtime.h"

static WaitScript* active = NULL;

WaitScript::WaitScript() : WaitScript(screenTestRuntime().controls) {}

WaitScript::WaitScript(Controls& heldControls) : controls(heldControls), next(0), waits(0) {
	active = this;
	setManualDelayHook(&WaitScript::hook);
}

WaitScript::~WaitScript() {
	// A newer script may have taken the hook over; then it must stay in place.
	if (active == this) {
		active = NULL;
		setManualDelayHook(NULL);
	}
	drainEvents();
	controls.clearStates();
}

void WaitScript::hook(unsigned int) {
	WaitScript* script = active;
	if (!script) return;
	script->waits++;
	if (script->next < script->steps.size()) script->steps[script->next++]();
	else pushQuit();
}

WaitScript& WaitScript::at(std::function<void()> f) {
	steps.push_back(f);
	return *this;
}

WaitScript& WaitScript::idle(int count) {
	for (int i = 0; i < count; i++) steps.push_back([] {});
	return *this;
}

WaitScript& WaitScript::press(int sym) {
	steps.push_back([sym] { pushKey(sym, true); });
	steps.push_back([sym] { pushKey(sym, false); });
	// With a 200 ms repeat this is 11 waits, 220 ms at 20 ms each.
	return idle(CONTROL_REPEAT_MS / 20 + 1);
}

WaitScript& WaitScript::quit() {
	steps.push_back([] { pushQuit(); });
	return *this;
}
