#include "menu/scoremenu.h"

#include "clock.h"
#include "globals.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "loop.h"
#include "replay/dumpsource.h"
#include "util.h"

#include <stdio.h>

int ScoreMenu::show(const HighScoreTable& table, int difficulty, int lit) {
	ScreenDump screen("highscores");
	DumpScope scope(&screen);
	video.setPalette(menuPalette);
	if (difficulty < 0 || difficulty >= HIGH_SCORE_DIFFICULTIES) difficulty = 1;

	while (true) {
		if (loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ENTER) || controls.release(CTRL_ESCAPE)) return 0;
		if (controls.release(CTRL_LEFT)) {
			difficulty = (difficulty + HIGH_SCORE_DIFFICULTIES - 1) % HIGH_SCORE_DIFFICULTIES;
			lit = -1;
		}
		if (controls.release(CTRL_RIGHT)) {
			difficulty = (difficulty + 1) % HIGH_SCORE_DIFFICULTIES;
			lit = -1;
		}

		delayTicks(20);
		video.clearScreen(0);
		int x = canvasW >> 3;
		x = fontmn2->showString("high scores ", x, 8);
		fontmn2->showString(difficultyName(difficulty), x, 8);
		int n = table.count[difficulty];
		if (!n) fontmn2->showString("no scores yet", canvasW >> 3, SCORE_LIST_TOP);
		for (int i = 0; i < n; i++) {
			const HighScore& entry = table.entries[difficulty][i];
			int y = SCORE_LIST_TOP + i * SCORE_ROW_HEIGHT;
			if (i == lit) highlightMenuFont();
			fontmn2->showNumber(i + 1, (canvasW >> 3) + 16, y);
			fontmn2->showString(entry.name, (canvasW >> 3) + 32, y);
			fontmn2->showNumber(entry.score, canvasW - (canvasW >> 3), y);
			if (i == lit) fontmn2->restorePalette();
		}
	}
}

int ScoreMenu::offer(int difficulty, int score) {
	HighScoreTable table = loadHighScores();
	if (table.rank(difficulty, score) < 0) return 0;
	char* name = createEditableString(characterName ? characterName : "");
	int result = textInput("high score! your name:", name);
	if (result == ERR_QUIT) {
		delete[] name;
		return ERR_QUIT;
	}
	// Escape keeps the name offered: the score is the player's either way.
	int place = table.insert(difficulty, name, score);
	delete[] name;
	saveHighScores(table);
	return show(table, difficulty, place);
}

int offerHighScore(int difficulty, int score) {
	ScoreMenu menu;
	return menu.offer(difficulty, score);
}

int showHighScores() {
	ScoreMenu menu;
	return menu.show(loadHighScores(), 1, -1);
}
