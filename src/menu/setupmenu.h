#ifndef QUILLBOX_MENU_SETUPMENU_H
#define QUILLBOX_MENU_SETUPMENU_H

#include "menu/menu.h"

// Gives control the key and the key's other controls the control's old key,
// so that no key is lost and none is held twice by accident.
void assignKey(int control, int key);

// Changes what the configuration stores: the character's name and colours,
// the keyboard, the joystick, the canvas size, the display's scaling and the
// effect volume. Changes apply at once and are saved at shut-down.
class SetupMenu : public Menu {
	private:
		int setupCharacter();

	public:
		// Each returns 0 when left, ERR_QUIT when the window is closed.
		int setup();
		int setupKeyboard();
		int setupJoystick();
		int setupScaling();
		int setupResolution();
		int setupSound();
};

#endif
