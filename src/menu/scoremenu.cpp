/*
 * Shows the high scores one difficulty at a time and takes a name when a score earns a place. The
 * path through offer loads the table, asks for the name, inserts the entry and saves, then hands
 * the same table and the new place to show, which loops until Enter, Escape or a closed window.
 * The two free functions run these on a ScoreMenu made for the one call.
 */
#include "menu/scoremenu.h"

#include "clock.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "replay/dumpsource.h"
#include "runtime.h"
#include "util.h"

#include <stdio.h>

int ScoreMenu::show(const HighScoreTable& table, int difficulty, int lit) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	ScreenDump screen("highscores");
	// Declared after screen and so destroyed before it, whichever return leaves the loop.
	DumpScope scope(runtime.feed.dumpSources(), &screen);
	video.setPalette(runtime.menuPalette);
	if (difficulty < 0 || difficulty >= HIGH_SCORE_DIFFICULTIES) difficulty = 1;

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ENTER) || controls.release(CTRL_ESCAPE)) return 0;
		if (controls.release(CTRL_LEFT)) {
			difficulty = (difficulty + HIGH_SCORE_DIFFICULTIES - 1) % HIGH_SCORE_DIFFICULTIES;
			// The place belongs to the difficulty first shown and would light an unrelated row in
			// another one.
			lit = -1;
		}
		if (controls.release(CTRL_RIGHT)) {
			difficulty = (difficulty + 1) % HIGH_SCORE_DIFFICULTIES;
			lit = -1;
		}

		delayTicks(20);
		video.clearScreen(0);
		int x = canvas.width >> 3;
		x = fontmn2->showString(canvas, "high scores ", x, 8);
		fontmn2->showString(canvas, difficultyName(difficulty), x, 8);
		int n = table.count[difficulty];
		if (!n) fontmn2->showString(canvas, "no scores yet", canvas.width >> 3, SCORE_LIST_TOP);
		for (int i = 0; i < n; i++) {
			const HighScore& entry = table.entries[difficulty][i];
			int y = SCORE_LIST_TOP + i * SCORE_ROW_HEIGHT;
			if (i == lit) highlightMenuFont(*fontmn2);
			fontmn2->showNumber(canvas, i + 1, (canvas.width >> 3) + 16, y);
			fontmn2->showString(canvas, entry.name, (canvas.width >> 3) + 32, y);
			fontmn2->showNumber(canvas, entry.score, canvas.width - (canvas.width >> 3), y);
			if (i == lit) fontmn2->restorePalette(runtime.display.video);
		}
	}
}

int ScoreMenu::offer(int difficulty, int score) {
	HighScoreTable table = loadHighScores();
	// A negative rank means no place: no name is asked for and nothing is written.
	if (table.rank(difficulty, score) < 0) return 0;
	const char* offered = runtime.character.name;
	// textInput frees the buffer it is given on Enter, so it gets a copy and not the character's
	// own name.
	char* name = createEditableString(offered ? offered : "");
	int result = textInput("high score! your name:", name);
	if (result == ERR_QUIT) {
		delete[] name;
		return ERR_QUIT;
	}
	// Escape keeps the name offered: the score is the player's either way.
	int place = table.insert(difficulty, name, score);
	delete[] name;
	// Saved before it is shown, so closing the window on the table does not lose the entry.
	saveHighScores(table);
	return show(table, difficulty, place);
}

int offerHighScore(Runtime& runtime, int difficulty, int score) {
	ScoreMenu menu(runtime);
	return menu.offer(difficulty, score);
}

int showHighScores(Runtime& runtime) {
	ScoreMenu menu(runtime);
	return menu.show(loadHighScores(), 1, -1);
}
