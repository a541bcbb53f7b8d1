#ifndef QUILLBOX_DATA_DEMO_ICON_H
#define QUILLBOX_DATA_DEMO_ICON_H

#include "../png.h"

// The program's icon for desktop menus: a quill over a lit ball and a box,
// size x size (a multiple of 16), drawn on the level palette with a
// transparent background.
Image drawIcon(int size);

#endif
