#ifndef QUILLBOX_MENU_SETUPMENU_H
#define QUILLBOX_MENU_SETUPMENU_H

#include "menu/menu.h"

// Changes what the configuration stores: the character's name and colours,
// the joystick, the canvas size and the effect volume. Changes apply at once
// and are saved at shut-down.
class SetupMenu : public Menu {
	private:
		int setupCharacter();

	public:
		// Each returns 0 when left, ERR_QUIT when the window is closed.
		int setup();
		int setupJoystick();
		int setupResolution();
		int setupSound();
};

#endif
