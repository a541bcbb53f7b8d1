#ifndef QUILLBOX_MENU_MAINMENU_H
#define QUILLBOX_MENU_MAINMENU_H

// The title screen and its menu. (Placeholder until the menus land: it
// returns at once as if the user chose to quit.)
class MainMenu {
	public:
		MainMenu();
		~MainMenu();
		int main();
};

#endif
