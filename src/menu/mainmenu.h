#ifndef QUILLBOX_MENU_MAINMENU_H
#define QUILLBOX_MENU_MAINMENU_H

#include "menu/menu.h"
#include "menu/plasma.h"

#include <SDL.h>

class GameMenu;

// The title screen: plasma, picture, logo and music, six entries, and the
// idle demo after 20 seconds without a menu action.
class MainMenu : public Menu {
	private:
		SDL_Surface* background; // colour key 0
		SDL_Surface* highlight;  // the picture with every entry lit, colour key 0
		SDL_Surface* logo;       // colour key 28
		GameMenu* gameMenu;
		SDL_Color palette[256];
		Plasma plasma;

		void draw(int option);

	public:
		// Reads "MENU.000" and "quillbox.000"; throws ERR_FILE when either is
		// missing or damaged (nothing is left allocated).
		MainMenu();
		~MainMenu();

		// 0 when the user chooses quit, ERR_QUIT when the window is closed.
		int main();
};

#endif
