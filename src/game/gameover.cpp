/*
 * Draws the closing screen of a lost game in a loop of its own until time runs out, a key is
 * pressed or the program quits. Each pass runs the runtime loop first, then checks the ways out,
 * then draws the frame that the next pass shows.
 */
#include "game/gameover.h"

#include "clock.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "replay/dumpsource.h"
#include "runtime.h"

#include <initializer_list>

int showGameOver(Runtime& runtime, int score) {
	ScreenDump screen("gameover");
	DumpScope scope(runtime.feed.dumpSources(), &screen);
	Video& video = runtime.display.video;
	const Canvas& canvas = runtime.display.canvas;
	Controls& controls = runtime.controls;
	video.setPalette(runtime.menuPalette);
	// Keys held as the life was lost do not end the screen at once.
	for (int c : {CTRL_ENTER, CTRL_ESCAPE, CTRL_FIRE, CTRL_JUMP}) controls.release(c);
	unsigned int start = runtime.clock.ticks;
	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if ((int)(runtime.clock.ticks - start) >= GAME_OVER_MS) return 0;
		bool ended = false;
		// release() stands first so that all four keys are released even after one was found down;
		// swapped, || would skip the rest.
		for (int c : {CTRL_ENTER, CTRL_ESCAPE, CTRL_FIRE, CTRL_JUMP}) ended = controls.release(c) || ended;
		if (ended) return 0;

		delayTicks(20);
		video.clearScreen(0);
		Font* font = runtime.fonts.fontmn2;
		// Without the font the screen stays blank, but the time limit and the keys still end it.
		if (!font) continue;
		const char* title = "game over";
		font->showString(canvas, title, (canvas.width - font->getStringWidth(title)) >> 1, (canvas.height >> 1) - 24);
		int x = (canvas.width >> 1) - 48;
		x = font->showString(canvas, "score", x, (canvas.height >> 1) + 4);
		font->showNumber(canvas, score, (canvas.width >> 1) + 72, (canvas.height >> 1) + 4);
	}
}
