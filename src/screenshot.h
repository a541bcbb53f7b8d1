#ifndef QUILLBOX_SCREENSHOT_H
#define QUILLBOX_SCREENSHOT_H

#include <stddef.h>

struct Display;
class SettingsFolder;

// The folder screenshots go to, ending in "/": $XDG_PICTURES_DIR/quillbox/
// when that is set (to an absolute path), else the settings folder.
void screenshotDirectory(SettingsFolder& settingsFolder, char* directory, size_t size);

// Saves what the display shows as an indexed PNG named after the local date
// and time ("quillbox-20240131-235959.png", "-2" and so on when taken within
// the same second) and logs its path. False (logged) when it cannot be saved.
bool saveScreenshot(Display& display, SettingsFolder& settingsFolder);

#endif
