/*
 * Runs the setup list and the screens behind it, which write each choice straight into the shared
 * runtime state: controls, display and effect volume. setup opens one screen at a time and takes
 * the list up again when that screen returns. The keyboard, joystick, resolution and sound screens
 * run loops of their own that poll input through runtime.loop, redraw the canvas and apply changes
 * as they happen, while scaling uses the generic list. ERR_QUIT is handed up at once so that a
 * closed window ends the whole menu. The small static helpers decide which keys, buttons, axes and
 * sizes a screen may set.
 */
#include "menu/setupmenu.h"

#include "clock.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "runtime.h"
#include "util.h"

#include <SDL.h>
#include <stdio.h>

// chosen is declared outside the loop, so the list comes back with the entry last used. Escape on
// this list is a normal way out and becomes 0.
int SetupMenu::setup() {
	static const char* options[6] = {"character", "keyboard", "joystick", "resolution", "scaling", "sound"};
	int chosen = 0;

	while (true) {
		int result = generic(options, 6, chosen);
		if (result == ERR_QUIT) return ERR_QUIT;
		if (result == ERR_BACK) return 0;

		// The case numbers are positions in options, so both must change together; the default
		// case is entry 5, "sound".
		switch (chosen) {
			case 0:
				result = setupCharacter();
				break;
			case 1:
				result = setupKeyboard();
				break;
			case 2:
				result = setupJoystick();
				break;
			case 3:
				result = setupResolution();
				break;
			case 4:
				result = setupScaling();
				break;
			default:
				result = setupSound();
				break;
		}
		// Results other than ERR_QUIT, such as a screen left by escape, lead back to the list.
		if (result == ERR_QUIT) return ERR_QUIT;
	}
}

// Jump and swim up may share a key, as they do by default.
static int keyPartner(int control) {
	if (control == CTRL_JUMP) return CTRL_SWIM;
	if (control == CTRL_SWIM) return CTRL_JUMP;
	// -1 matches no control number, so the partner tests in assignKey fail for controls without a
	// partner.
	return -1;
}

// Swaps keys rather than overwriting them. Say jump and swim up share A and fire has B: giving B
// to jump moves fire to A, and swim up follows jump to B. Had B been free, swim up would have
// stayed on A, since nobody else took it.
void assignKey(Controls& controls, int control, int key) {
	if (control < 0 || control >= CTRL_COUNT) return;
	int old = controls.getKey(control);
	if (old == key) return;
	int partner = keyPartner(control);
	bool shared = partner >= 0 && controls.getKey(partner) == old;
	bool displaced = false;
	for (int other = 0; other < CTRL_COUNT; other++) {
		// The partner is passed over: if it already holds the new key, the two simply end up
		// sharing it.
		if (other == control || other == partner || controls.getKey(other) != key) continue;
		controls.setKey(other, old);
		displaced = true;
	}
	controls.setKey(control, key);
	// The old key went to another control: a partner still on it follows,
	// so that the pair keeps sharing and nobody else shares with it.
	if (shared && displaced) controls.setKey(partner, key);
}

// Indexed by control number, so the order has to follow the CTRL_ constants; setupKeyboard uses a
// row's number as its control.
static const char* controlNames[CTRL_COUNT] = {"up", "down", "left", "right", "jump", "swim up", "fire",
	"change weapon", "enter", "escape", "statistics", "pause", "yes", "no"};

// The key's name as SDL gives it, in lower case for the menu font.
static void keyName(int key, char* name, size_t size) {
	// The range is tested before SDL is asked; a key outside it, or one with an empty name, is
	// shown as "none". Lowering the case works on the copy, not on SDL's own string.
	const char* sdlName = key > 0 && key < SDLK_LAST ? SDL_GetKeyName((SDLKey)key) : NULL;
	copyString(name, sdlName && *sdlName ? sdlName : "none", size);
	for (char* c = name; *c; c++) {
		if (*c >= 'A' && *c <= 'Z') *c = *c - 'A' + 'a';
	}
}

// Switches between two states: moving through the list, and waiting for a key for the chosen row.
// Rows below CTRL_COUNT are control numbers; the row after them resets the keys.
int SetupMenu::setupKeyboard() {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	// Every control, then "reset to defaults".
	const int rows = CTRL_COUNT + 1;
	int chosen = 0;
	bool waiting = false;
	video.setPalette(runtime.menuPalette);

	while (true) {
		// The loop type decides what the result means: in SET_KEY_LOOP a positive value is the key
		// pressed, and anything else but ERR_QUIT keeps the screen waiting.
		int input = runtime.loop(waiting ? SET_KEY_LOOP : NORMAL_LOOP, NULL);
		if (input == ERR_QUIT) return ERR_QUIT;
		if (waiting && input > 0) {
			// Escape gives up on the change; every other key is taken.
			if (input != SDLK_ESCAPE) {
				assignKey(controls, chosen, input);
				playSound(MENU_CONFIRM_SOUND);
			}
			// The list's own controls are not looked at in this pass, so the key just taken does
			// not also move or confirm here.
			waiting = false;
		} else if (!waiting) {
			if (controls.release(CTRL_ESCAPE)) return 0;
			// Adding rows - 1 steps back without a negative remainder: with 15 rows, row 0 goes to
			// 14.
			if (controls.release(CTRL_UP)) chosen = (chosen + rows - 1) % rows;
			if (controls.release(CTRL_DOWN)) chosen = (chosen + 1) % rows;
			if (controls.release(CTRL_ENTER)) {
				if (chosen < CTRL_COUNT) {
					waiting = true;
				} else {
					controls.resetKeys();
					playSound(MENU_CONFIRM_SOUND);
				}
			}
		}

		delayTicks(20);
		video.clearScreen(0);
		int x = canvas.width >> 3;
		// Rows shrink to fit low canvases and stop growing at 16 pixels. With 15 rows, a height of
		// 200 gives 192 / 15 = 12 and top 10; a height of 480 gives 31, cut to 16, and top 120.
		int rowHeight = (canvas.height - 8) / rows;
		if (rowHeight > 16) rowHeight = 16;
		int top = (canvas.height - rowHeight * rows) >> 1;
		for (int k = 0; k < rows; k++) {
			int y = top + k * rowHeight;
			// The highlight changes the font itself, so it is undone after this row and before the
			// next one is drawn.
			if (k == chosen) highlightMenuFont(*fontmn2);
			if (k == CTRL_COUNT) {
				fontmn2->showString(canvas, "reset to defaults", x, y);
			} else {
				fontmn2->showString(canvas, controlNames[k], x, y);
				char name[40];
				if (k == chosen && waiting) copyString(name, "press key", sizeof(name));
				else keyName(controls.getKey(k), name, sizeof(name));
				fontmn2->showString(canvas, name, canvas.width >> 1, y);
			}
			if (k == chosen) fontmn2->restorePalette(runtime.display.video);
		}
	}
}

int SetupMenu::setupScaling() {
	Video& video = runtime.display.video;
	// Full screen, every window the desktop has room for, then the switches
	// of how the picture is shown (chosen, they switch and the list stays).
	static char names[VIDEO_MAX_SCALE + 3][40];
	// Room for full screen, VIDEO_MAX_SCALE windows and two switches. The entries point into
	// names, and both are filled again on each pass because the labels show the current state.
	const char* options[VIDEO_MAX_SCALE + 3];
	int onSwitch = 0;
	while (true) {
		int largest = video.maxScale();
		// Keeps the current scale in the list even when it is larger than what the desktop has
		// room for.
		if (video.getScale() > largest) largest = video.getScale();
		copyString(names[0], "full screen", sizeof(names[0]));
		options[0] = names[0];
		for (int factor = 1; factor <= largest; factor++) {
			snprintf(names[factor], sizeof(names[factor]), "window %d x %d", video.windowWidth() * factor,
				video.windowHeight() * factor);
			options[factor] = names[factor];
		}
		// The switches follow the last window. With largest 3, windows are entries 1 to 3, aspect
		// is 4, acceleration is 5 and the list has 6 entries.
		int aspectEntry = largest + 1;
		snprintf(names[aspectEntry], sizeof(names[aspectEntry]), "aspect 4:3 %s", video.getAspect() ? "on" : "off");
		options[aspectEntry] = names[aspectEntry];
		int hardwareEntry = aspectEntry + 1;
		snprintf(names[hardwareEntry], sizeof(names[hardwareEntry]), "acceleration %s",
			video.isAccelerated() ? "on" : "off");
		options[hardwareEntry] = names[hardwareEntry];
		// Starts on the switch just used, or else on the current display mode. onSwitch is 1 for
		// aspect and 2 for acceleration, counted from aspectEntry, so it stays right if the number
		// of windows changes between passes.
		int chosen = onSwitch ? aspectEntry + onSwitch - 1 : video.isFullscreen() ? 0
																				  : video.windowScale();
		int result = generic(options, hardwareEntry + 1, chosen);
		if (result) return result == ERR_QUIT ? ERR_QUIT : 0;
		bool applied;
		// A window entry's number is its scale. Full screen is left only after setScale has
		// succeeded.
		if (chosen == aspectEntry) applied = video.setAspect(!video.getAspect());
		else if (chosen == hardwareEntry) applied = video.setAccelerated(!video.isAccelerated());
		else applied = chosen == 0 ? video.setFullscreen(true) : video.setScale(chosen) && video.setFullscreen(false);
		if (!applied) logError("Could not set video mode", SDL_GetError());
		// Picking a display mode closes the list, even if it could not be applied; only the
		// switches go round again.
		if (chosen < aspectEntry) return 0;
		onSwitch = chosen - aspectEntry + 1;
	}
}

// Whether input for control duplicates one the menus need (up, down or enter)
// without being the control's own: assigning it would leave the menus without
// a way to move or confirm.
static bool takenButton(Controls& controls, int control, int button) {
	if (control != CTRL_UP && control != CTRL_DOWN) return false;
	// The control's present button is accepted, so pressing it again confirms it and moves on.
	if (controls.getButton(control) == button) return false;
	return controls.getButton(CTRL_UP) == button || controls.getButton(CTRL_DOWN) == button ||
		controls.getButton(CTRL_ENTER) == button;
}

// The stored direction counts as zero or not zero, to compare with the bool.
static bool sameAxis(Controls& controls, int control, int axis, bool direction) {
	return controls.getAxis(control) == axis && (controls.getAxisDirection(control) != 0) == direction;
}

// The same rule as takenButton, for axes. Direction is part of the comparison: with up on axis 1
// one way, down may take axis 1 the other way but not the same way.
static bool takenAxis(Controls& controls, int control, int axis, bool direction) {
	if (control != CTRL_UP && control != CTRL_DOWN) return false;
	if (sameAxis(controls, control, axis, direction)) return false;
	return sameAxis(controls, CTRL_UP, axis, direction) || sameAxis(controls, CTRL_DOWN, axis, direction) ||
		sameAxis(controls, CTRL_ENTER, axis, direction);
}

// Asks for seven controls in a fixed order and stores each at once, so escape halfway keeps those
// already given. A refused or unrelated input leaves progress alone and the same control is asked
// for again.
int SetupMenu::setupJoystick() {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	static const int asked[7] = {CTRL_UP, CTRL_DOWN, CTRL_LEFT, CTRL_RIGHT, CTRL_JUMP, CTRL_SWIM, CTRL_FIRE};
	static const char* names[7] = {"up", "down", "left", "right", "jump", "swim up", "fire"};
	int progress = 0;

	while (true) {
		int input = runtime.loop(SET_JOYSTICK_LOOP, NULL);
		if (input == ERR_QUIT) return ERR_QUIT;

		int control = asked[progress];
		// The bits under 0xF00 give the kind and the low byte the number: 0x100 is a button, 0x200
		// and 0x300 an axis in either direction. So 0x301 is axis 1 with direction true.
		int kind = input & 0xF00;
		int number = input & 0xFF;
		if (kind == 0x100 && !takenButton(controls, control, number)) {
			controls.setButton(control, number);
			progress++;
		} else if ((kind == 0x200 || kind == 0x300) && !takenAxis(controls, control, number, kind == 0x300)) {
			controls.setAxis(control, number, kind == 0x300);
			progress++;
		}
		// Has to return before the next pass, which would read asked[7], past the end of the
		// table.
		if (progress == 7) {
			playSound(MENU_CONFIRM_SOUND);
			return 0;
		}

		if (controls.release(CTRL_ESCAPE)) return 0;

		delayTicks(20);
		video.clearScreen(0);
		int x = canvas.width >> 2;
		for (int k = 0; k < 7; k++) {
			// Seven rows of 16 pixels are 112 high; taking off half of that, 56, centres them.
			int y = (canvas.height >> 1) + (k << 4) - 56;
			if (k == progress) highlightMenuFont(*fontmn2);
			fontmn2->showString(canvas, names[k], x, y);
			if (k < progress) {
				fontmn2->showString(canvas, "okay", x + 176, y);
			} else if (k == progress) {
				fontmn2->showString(canvas, "press control", x + 112, y);
				fontmn2->restorePalette(runtime.display.video);
			}
		}
	}
}

// Both tables must stay in ascending order: raiseSize takes the first larger entry and lowerSize
// the last smaller one.
static const int widths[] = {320, 400, 512, 640, 720, 768, 800, 960, 1024, 1152, 1280, 1440, 1600, 1920};
static const int heights[] = {200, 240, 300, 384, 400, 480, 576, 600, 720, 768, 800, 864, 900, 960, 1024, 1080, 1200};
#define N_WIDTHS ((int)(sizeof(widths) / sizeof(widths[0])))
#define N_HEIGHTS ((int)(sizeof(heights) / sizeof(heights[0])))

// One step up the table, only from below limit. True when the value moved to
// the next table entry (a value below the table just becomes its first entry).
static bool raiseSize(int& value, const int* table, int n, int limit) {
	// Only the starting value is held against limit, so the step itself may pass it: in widths,
	// 512 with limit 600 becomes 640.
	if (value >= limit) return false;
	if (value < table[0]) {
		value = table[0];
		return false;
	}
	for (int i = 0; i < n; i++) {
		if (table[i] > value) {
			value = table[i];
			return true;
		}
	}
	return false;
}

// One step down the table, only from above limit; a value above the table
// becomes its last entry.
static bool lowerSize(int& value, const int* table, int n, int limit) {
	if (value <= limit) return false;
	if (value > table[n - 1]) {
		value = table[n - 1];
		return true;
	}
	// A value between entries falls to the one below it: a width of 700 becomes 640.
	for (int i = n - 1; i >= 0; i--) {
		if (table[i] < value) {
			value = table[i];
			return true;
		}
	}
	return false;
}

// Works on its own copies of width and height, and each change is applied at once, so escape and
// enter both just leave. The canvas is held by reference and its size read anew on each pass for
// the corners and numbers.
int SetupMenu::setupResolution() {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	int width = video.getWidth();
	int height = video.getHeight();
	bool widthSelected = true;

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE) || controls.release(CTRL_ENTER)) return 0;

		delayTicks(20);
		video.clearScreen(0);
		// The corners show where the canvas ends.
		drawRect(canvas, 0, 0, 32, 32, 79);
		drawRect(canvas, canvas.width - 32, 0, 32, 32, 79);
		drawRect(canvas, canvas.width - 32, canvas.height - 32, 32, 32, 79);
		drawRect(canvas, 0, canvas.height - 32, 32, 32, 79);

		int x = canvas.width >> 2;
		int y = canvas.height >> 1;
		fontmn2->showString(canvas, "x", x + 40, y);
		if (widthSelected) highlightMenuFont(*fontmn2);
		fontmn2->showNumber(canvas, width, x + 32, y);
		// Only one of the two numbers is highlighted: the palette is restored before the height,
		// or changed just for it.
		if (widthSelected) fontmn2->restorePalette(runtime.display.video);
		else highlightMenuFont(*fontmn2);
		fontmn2->showNumber(canvas, height, x + 104, y);
		if (!widthSelected) fontmn2->restorePalette(runtime.display.video);

		// With two fields, left and right both mean the other one.
		if (controls.release(CTRL_LEFT)) widthSelected = !widthSelected;
		if (controls.release(CTRL_RIGHT)) widthSelected = !widthSelected;

		bool changed = false;
		if (controls.release(CTRL_UP)) {
			changed = widthSelected ? raiseSize(width, widths, N_WIDTHS, 320) : raiseSize(height, heights, N_HEIGHTS, 240);
		}
		if (controls.release(CTRL_DOWN)) {
			bool lowered =
				widthSelected ? lowerSize(width, widths, N_WIDTHS, 320) : lowerSize(height, heights, N_HEIGHTS, 200);
			// Up and down may both arrive in one pass; either change is enough to set the mode,
			// and it is set once.
			changed = changed || lowered;
		}
		if (changed) {
			playSound(MENU_CONFIRM_SOUND);
			if (!video.create(width, height)) logError("Could not set video mode", SDL_GetError());
		}
	}
}

int SetupMenu::setupSound() {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE) || controls.release(CTRL_ENTER)) return 0;

		delayTicks(20);
		video.clearScreen(0);
		highlightMenuFont(*fontmn2);
		fontmn2->showString(canvas, "effect volume", canvas.width >> 2, canvas.height >> 1);
		fontmn2->restorePalette(runtime.display.video);
		// Half a pixel per unit of volume: 100 draws a bar 50 wide.
		drawRect(canvas, (canvas.width >> 2) + 120, canvas.height >> 1, soundsVolume >> 1, 11, 175);

		// Steps of 4 that stop at the ends: 3 goes to 0, and 97 goes to 100.
		if (controls.release(CTRL_LEFT)) soundsVolume = soundsVolume > 4 ? soundsVolume - 4 : 0;
		if (controls.release(CTRL_RIGHT)) soundsVolume = soundsVolume < 96 ? soundsVolume + 4 : 100;
	}
}
