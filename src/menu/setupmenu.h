#ifndef QUILLBOX_MENU_SETUPMENU_H
#define QUILLBOX_MENU_SETUPMENU_H

#include "menu/menu.h"

class Controls;

// Gives control the key and the key's other controls the control's old key,
// so that no key is lost and none is held twice by accident. Jump and swim
// up may share a key; when one of them leaves their shared key to another
// control, the other goes along.
void assignKey(Controls& controls, int control, int key);

// Changes what the configuration stores: the character's name and colours,
// the keyboard, the joystick, the canvas size, the display's scaling and the
// effect volume. Changes apply at once and are saved at shut-down.
class SetupMenu : public Menu {
	private:
		int setupCharacter();
		// The colour list of a character part (0 fur .. 3 wristband), each
		// entry with the part's colours beside it; 0 when one is chosen,
		// ERR_BACK on escape, ERR_QUIT when the window is closed.
		int chooseColour(int part, int& chosen);

	public:
		using Menu::Menu;

		// Each returns 0 when left, ERR_QUIT when the window is closed.
		int setup();
		int setupKeyboard();
		int setupJoystick();
		int setupScaling();
		int setupResolution();
		int setupSound();
};

#endif
