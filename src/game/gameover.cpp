#include "game/gameover.h"

#include "clock.h"
#include "globals.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "loop.h"
#include "replay/dumpsource.h"

#include <initializer_list>

int showGameOver(int score) {
	ScreenDump screen("gameover");
	DumpScope scope(&screen);
	video.setPalette(menuPalette);
	// Keys held as the life was lost do not end the screen at once.
	for (int c : {CTRL_ENTER, CTRL_ESCAPE, CTRL_FIRE, CTRL_JUMP}) controls.release(c);
	unsigned int start = globalTicks;
	while (true) {
		if (loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if ((int)(globalTicks - start) >= GAME_OVER_MS) return 0;
		bool ended = false;
		for (int c : {CTRL_ENTER, CTRL_ESCAPE, CTRL_FIRE, CTRL_JUMP}) ended = controls.release(c) || ended;
		if (ended) return 0;

		delayTicks(20);
		video.clearScreen(0);
		if (!fontmn2) continue;
		const char* title = "game over";
		fontmn2->showString(title, (canvasW - fontmn2->getStringWidth(title)) >> 1, (canvasH >> 1) - 24);
		int x = (canvasW >> 1) - 48;
		x = fontmn2->showString("score", x, (canvasH >> 1) + 4);
		fontmn2->showNumber(score, (canvasW >> 1) + 72, (canvasH >> 1) + 4);
	}
}
