#ifndef QUILLBOX_MENU_MAINMENU_H
#define QUILLBOX_MENU_MAINMENU_H

#include "menu/menu.h"
#include "menu/plasma.h"

#include <SDL.h>

#include <memory>

class GameMenu;
class GameStarter;
struct LogoData;
struct MenuData;
class Runtime;

// The title screen: plasma, picture, logo and music, six entries, and the
// idle demo after 20 seconds without a menu action.
class MainMenu : public Menu {
	private:
		SDL_Surface* background; // colour key 0
		SDL_Surface* highlight;  // the picture with every entry lit, colour key 0
		SDL_Surface* logo;       // colour key 28
		GameMenu* gameMenu;
		GameStarter& starter;
		SDL_Color palette[256];
		Plasma plasma;

		MainMenu(Runtime& runtime, const MenuData& data, const LogoData& logoData, GameStarter& games);
		void draw(int option);

	public:
		// Reads "MENU.000" and "quillbox.000"; nothing when either is missing
		// or damaged (logged with the file's name). The menus show on the
		// runtime; the starter plays the games and the demo they start. Both
		// must outlive the menu.
		static std::unique_ptr<MainMenu> load(Runtime& runtime, GameStarter& games);
		~MainMenu();

		// 0 when the user chooses quit, ERR_QUIT when the window is closed.
		int main();
};

#endif
