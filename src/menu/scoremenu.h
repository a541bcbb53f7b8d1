#ifndef QUILLBOX_MENU_SCOREMENU_H
#define QUILLBOX_MENU_SCOREMENU_H

// The high-score table on screen, and the name entry when a game's score
// ranks in it.

#include "menu/menu.h"
#include "records/highscores.h"

#define SCORE_LIST_TOP 36
#define SCORE_ROW_HEIGHT 15

class ScoreMenu : public Menu {
	public:
		using Menu::Menu;

		// The table of one difficulty (left and right show the others) until
		// Enter or Escape; `lit` is a place to highlight (-1: none). 0 or
		// ERR_QUIT.
		int show(const HighScoreTable& table, int difficulty, int lit);
		// When the score ranks for the difficulty: the name entry (the
		// character's name offered), the table written, then shown. 0 or
		// ERR_QUIT.
		int offer(int difficulty, int score);
};

int offerHighScore(Runtime& runtime, int difficulty, int score);
// The table from the main menu (it opens on the medium difficulty).
int showHighScores(Runtime& runtime);

#endif
