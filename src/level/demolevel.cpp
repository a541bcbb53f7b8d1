/*
 * Plays a level from recorded control bytes. loadDemo() must succeed before play(), as it fills
 * the macro and loads the level that macro names. Each frame then checks the real controls for a
 * stop, runs the level steps that have come due with the macro's bytes as the local player's
 * controls, and draws once.
 */
#include "level/demolevel.h"

#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "level/levelsession.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

#define DEMO_MAX_DIFFICULTY 3

// Any control ends the demo but the statistics and pause keys (the demo has
// no pause).
static bool stopPressed(Controls& controls) {
	for (int c = 0; c < CTRL_COUNT; c++) {
		if (c != CTRL_STATS && c != CTRL_PAUSE && controls.getState(c)) return true;
	}
	return false;
}

DemoLevel::DemoLevel(Runtime& runtime, LevelSession* session) : Level(runtime, session), levelFile(NULL) {
	// Until a macro is loaded, every byte ends the demo at its first step.
	memset(macro, MACRO_END, sizeof(macro));
}

DemoLevel::~DemoLevel() {
	delete[] levelFile;
}

int DemoLevel::loadDemo(const char* macroFile) {
	MacroFile data;
	{
		std::optional<ByteReader> file = openFile(runtime.searchPath, macroFile);
		if (!file) return ERR_FILE;
		std::optional<MacroFile> read = readMacroFile(*file);
		if (!read) return file->damaged();
		data = *read;
	}
	// Refused before anything is stored, so the previous macro and level name stay.
	if (!data.levelType) return ERR_DEMO_TYPE;
	memcpy(macro, data.controls, sizeof(macro));

	// The name is owned here: a second load frees the first one's.
	delete[] levelFile;
	levelFile = createFileName("LEVEL", data.levelNum, data.worldNum);
	// Above 3 the time limit would wrap.
	int difficulty = data.difficulty & 0xFF;
	if (difficulty > DEMO_MAX_DIFFICULTY) difficulty = DEMO_MAX_DIFFICULTY;
	return load(levelFile, (unsigned char)difficulty, false);
}

int DemoLevel::play() {
	return playLoop(this, &DemoLevel::beginDemo, &DemoLevel::playDemoFrame);
}

void DemoLevel::beginDemo() {
	startClock();
	paused = false;
	viewH = defaultViewHeight();
	if (game) game->setCurrentLevel(this);
	// The menu's music goes on.
	runtime.display.video.setPalette(palette);
}

bool DemoLevel::playDemoFrame(int& result) {
	FrameView view = getFrameView();
	if (runtime.loop(NORMAL_LOOP, paletteEffects, &view) == ERR_QUIT) {
		result = ERR_QUIT;
		return true;
	}
	Controls& controls = runtime.controls;
	if (controls.release(CTRL_STATS)) stats ^= S_SCREEN;
	if (stopPressed(controls)) {
		result = 0;
		return true;
	}

	timeCalcs();

	Player* local = getLocalRecord();
	// Every 16 ms of level time that has passed is one step, at its own
	// time and with its own byte.
	while (ticks >= prevStepTicks + LEVEL_STEP_MS) {
		unsigned int frameTicks = ticks;
		unsigned int stepTicks = prevStepTicks + LEVEL_STEP_MS;
		unsigned char byte = macroByteAt(macro, stepTicks);
		if (byte & MACRO_END) {
			result = 0;
			return true;
		}
		if (local) {
			for (int c = CTRL_UP; c <= CTRL_WEAPON; c++) local->setControl(c, macroHolds(byte, c));
		}
		if (stage == LS_END) {
			result = 1;
			return true;
		}
		// The step runs at its own time, then the frame's time returns for the loop test and
		// drawing. Nothing here advances prevStepTicks, so the loop relies on step() for that.
		ticks = stepTicks;
		int ret = step();
		ticks = frameTicks;
		if (ret) {
			result = ret;
			return true;
		}
	}

	draw();
	drawStats(LEVEL_BOX_COLOUR);
	if (font) font->showString(runtime.display.canvas, "demo", runtime.display.canvas.width / 2 - 36, 32);
	return false;
}
