#ifndef QUILLBOX_MENU_GAMESTART_H
#define QUILLBOX_MENU_GAMESTART_H

// Where the menus hand over to what they start but do not run themselves:
// game sessions and the idle demo. The menus choose their messages from these
// results alone.

#include "menu/gamemodetype.h"

// Makes the game for a new game and stores it in `game`: a single-player game
// for M_SINGLE, else a hosted one. 0, or the code that prevented it (nothing
// is left allocated and `game` stays NULL).
int createGame(GameModeType mode, char* firstLevel, int difficulty);

// Connects to the server at address and joins its game, stored in `game`.
// 0, or the code that prevented it.
int createClientGame(char* address);

// Plays `game`, then deletes it and clears `game`. Returns what play returned.
int playGame();

// Plays the demo recorded in "MACRO.2" with a fresh single local player and no
// game, then frees the level and the player. Returns the play result, or the
// code that kept the demo from being built.
int playDemo();

#endif
