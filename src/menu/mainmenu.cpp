#include "menu/mainmenu.h"

MainMenu::MainMenu() {}
MainMenu::~MainMenu() {}

int MainMenu::main() {
	return 0;
}
