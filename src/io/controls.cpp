/*
 * Turns SDL input events into a fixed set of abstract controls. Events passed to update set the
 * state of the matching key, button or axis and latch a press; loop, run once a frame, merges
 * these sources into the one state that getState reports. A caller that has acted on a control
 * calls release, which blanks it for a while and so produces the auto-repeat. The time for this
 * comes from the shared frame clock, which must outlive the object.
 */
#include "io/controls.h"

#include "types.h"


// Jump and swim up share a key.
static const int defaultKeys[CTRL_COUNT] = {
	SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_SPACE, SDLK_LALT,
	SDLK_RCTRL, SDLK_RETURN, SDLK_ESCAPE, SDLK_F9, SDLK_p, SDLK_y, SDLK_n};

int Controls::defaultKey(int control) {
	return control >= 0 && control < CTRL_COUNT ? defaultKeys[control] : 0;
}

void Controls::resetKeys() {
	for (int i = 0; i < CTRL_COUNT; i++) setKey(i, defaultKeys[i]);
}

Controls::Controls(const FrameClock& frameClock) : clock(&frameClock), joystick(NULL) {
	static const int defaultButtons[CTRL_COUNT] = {11, 12, 13, 14, 0, 0, 1, 3, 5, 4, 8, 9, 0, 0};

	for (int i = 0; i < CTRL_COUNT; i++) {
		keys[i].key = defaultKeys[i];
		buttons[i].button = defaultButtons[i];
		// No event carries axis -1, so these controls ignore the stick.
		axes[i].axis = -1;
		axes[i].direction = false;
	}
	// A false direction means the negative side of the axis, which is up or left on a stick.
	axes[CTRL_UP].axis = 1;
	axes[CTRL_DOWN].axis = 1;
	axes[CTRL_DOWN].direction = true;
	axes[CTRL_LEFT].axis = 0;
	axes[CTRL_RIGHT].axis = 0;
	axes[CTRL_RIGHT].direction = true;

	clearStates();
}

void Controls::clearStates() {
	for (int i = 0; i < CTRL_COUNT; i++) {
		keys[i].state = false;
		buttons[i].state = false;
		axes[i].state = false;
		controls[i].time = 0;
		controls[i].state = false;
		controls[i].pressed = false;
		controls[i].stale = false;
	}
}

static bool validControl(int control) {
	return control >= 0 && control < CTRL_COUNT;
}

void Controls::setKey(int control, int key) {
	if (!validControl(control)) return;
	keys[control].key = key;
	// The old key's release event will no longer match this control, so a state left true would
	// stay held.
	keys[control].state = false;
}

void Controls::setButton(int control, int button) {
	if (!validControl(control)) return;
	buttons[control].button = button;
	buttons[control].state = false;
}

void Controls::setAxis(int control, int axis, bool direction) {
	if (!validControl(control)) return;
	axes[control].axis = axis;
	axes[control].direction = direction;
	axes[control].state = false;
}

int Controls::getKey(int control) {
	return validControl(control) ? keys[control].key : -1;
}

int Controls::getButton(int control) {
	return validControl(control) ? buttons[control].button : -1;
}

int Controls::getAxis(int control) {
	return validControl(control) ? axes[control].axis : -1;
}

int Controls::getAxisDirection(int control) {
	return validControl(control) && axes[control].direction ? 1 : 0;
}

// Returns the key or joystick code that a capturing or typing loop wants, and 0 otherwise. While a
// key or button is being captured it does not reach the controls.
int Controls::update(SDL_Event* event, int type) {
	int i;

	switch (event->type) {
		case SDL_KEYDOWN:
			if (type == SET_KEY_LOOP) return event->key.keysym.sym;
			// The search goes on after a match because several controls may share a key, as jump
			// and swim do by default.
			for (i = 0; i < CTRL_COUNT; i++) {
				if ((int)event->key.keysym.sym == keys[i].key) {
					keys[i].state = true;
					controls[i].pressed = true;
				}
			}
			if (type == TYPING_LOOP) {
				// A colon, for addresses with a port, is a shifted semicolon.
				if (event->key.keysym.sym == SDLK_SEMICOLON && (event->key.keysym.mod & KMOD_SHIFT)) return SDLK_COLON;
				return event->key.keysym.sym;
			}
			return 0;

		case SDL_KEYUP:
			for (i = 0; i < CTRL_COUNT; i++) {
				if ((int)event->key.keysym.sym == keys[i].key) keys[i].state = false;
			}
			return 0;

		case SDL_JOYBUTTONDOWN:
			// The codes keep the kinds apart: 0x100 up for buttons, 0x200 up for the negative side
			// of an axis and 0x300 up for the positive side.
			if (type == SET_JOYSTICK_LOOP) return 0x100 + event->jbutton.button;
			for (i = 0; i < CTRL_COUNT; i++) {
				if (event->jbutton.button == buttons[i].button) {
					buttons[i].state = true;
					controls[i].pressed = true;
				}
			}
			return 0;

		case SDL_JOYBUTTONUP:
			for (i = 0; i < CTRL_COUNT; i++) {
				if (event->jbutton.button == buttons[i].button) buttons[i].state = false;
			}
			return 0;

		case SDL_JOYAXISMOTION: {
			int value = event->jaxis.value;
			if (type == SET_JOYSTICK_LOOP) {
				if (value < -CONTROL_AXIS_THRESHOLD) return 0x200 + event->jaxis.axis;
				if (value > CONTROL_AXIS_THRESHOLD) return 0x300 + event->jaxis.axis;
			}
			for (i = 0; i < CTRL_COUNT; i++) {
				if (event->jaxis.axis == axes[i].axis) {
					bool pushed = axes[i].direction ? value > CONTROL_AXIS_THRESHOLD : value < -CONTROL_AXIS_THRESHOLD;
					// A moving stick sends many events, so only the crossing of the threshold
					// counts as a press. On axis 1 a value of -20000 pushes up but not down.
					if (pushed && !axes[i].state) controls[i].pressed = true;
					axes[i].state = pushed;
				}
			}
			return 0;
		}

		default:
			return 0;
	}
}

void Controls::loop() {
	for (int i = 0; i < CTRL_COUNT; i++) {
		if (controls[i].stale) {
			if (keys[i].state || buttons[i].state || axes[i].state) {
				// A press latched while the control is stale is dropped as well, or it would show
				// up once the source is let go.
				controls[i].state = false;
				controls[i].pressed = false;
				continue;
			}
			controls[i].stale = false;
		}
		if (clock->ticks <= controls[i].time) {
			// Still blanked after a release: a press in this time waits for
			// the end of it rather than being lost.
			controls[i].state = false;
		} else {
			controls[i].state = controls[i].pressed || keys[i].state || buttons[i].state || axes[i].state;
			// The latch lasts for one unblanked frame; after that only a source still held keeps
			// the control on.
			controls[i].pressed = false;
		}
	}
}

bool Controls::getState(int control) {
	return validControl(control) && controls[control].state;
}

bool Controls::release(int control) {
	if (!validControl(control) || !controls[control].state) return false;
	controls[control].state = false;
	// Released at tick 1000, a control still held reads as pressed again from the first loop after
	// tick 1200.
	controls[control].time = clock->ticks + CONTROL_REPEAT_MS;
	return true;
}

void Controls::waitForRelease() {
	for (int i = 0; i < CTRL_COUNT; i++) {
		if (keys[i].state || buttons[i].state || axes[i].state) {
			controls[i].stale = true;
			controls[i].state = false;
		}
	}
}

// Reading leaves the latched presses for loop to use up, so this has to run before loop in a
// frame. In a replay the recorded bits go into the key states alone; a mask of 0x12 holds down and
// jump.
unsigned int Controls::held(int replayMask) {
	unsigned int mask = 0;
	for (int i = 0; i < CTRL_COUNT; i++) {
		if (replayMask >= 0) {
			keys[i].state = (replayMask >> i) & 1;
			buttons[i].state = false;
			axes[i].state = false;
			controls[i].pressed = false;
		}
		if (controls[i].pressed || keys[i].state || buttons[i].state || axes[i].state) mask |= 1u << i;
	}
	return mask;
}

void Controls::openJoystick() {
	if (SDL_NumJoysticks() > 0) joystick = SDL_JoystickOpen(0);
}

void Controls::closeJoystick() {
	if (joystick) SDL_JoystickClose(joystick);
	joystick = NULL;
}
