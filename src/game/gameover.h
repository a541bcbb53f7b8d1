#ifndef QUILLBOX_GAME_GAMEOVER_H
#define QUILLBOX_GAME_GAMEOVER_H

// The screen a game ends with when the last life is lost.

class Runtime;

// How long "GAME OVER" stays unless a key ends it first.
#define GAME_OVER_MS 4000

// "GAME OVER" and the final score in the menu palette, for GAME_OVER_MS of
// the game's clock or until Enter, Escape, fire or jump. 0, or ERR_QUIT.
int showGameOver(Runtime& runtime, int score);

#endif
