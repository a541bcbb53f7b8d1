#ifndef QUILLBOX_MENU_GAMEMODETYPE_H
#define QUILLBOX_MENU_GAMEMODETYPE_H

// The kinds of game the game menu offers (and the game sessions play).
enum GameModeType {
	M_SINGLE = 0,
	M_COOP = 1,
	M_BATTLE = 2,
	M_TEAMBATTLE = 3,
	M_RACE = 4
};

#endif
