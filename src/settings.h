#ifndef QUILLBOX_SETTINGS_H
#define QUILLBOX_SETTINGS_H

// Where the settings live and the settings that quillbox.cfg cannot hold.
//
// quillbox.cfg is read from the first search directory that holds one (so
// set-ups that keep it beside the data go on working), else from the user's
// folder, $XDG_CONFIG_HOME/quillbox/ (~/.config/quillbox/ when that is not
// set), and written back where it was read. Beside it, "quillbox-settings.txt"
// keeps the display mode, the window scale, aspect correction and the keys the binary file does
// not store, one "name value" line each. Both are written whole through a
// temporary file of this process that replaces the old one by a rename, so
// two programs saving at once leave one complete file, never a mix.

#include <stddef.h>

struct SearchPath;

#define SETTINGS_FILE "quillbox-settings.txt"
#define SETTINGS_MAX_PATH 4096

// The user's settings folder, ending in "/" ("" when neither
// $XDG_CONFIG_HOME nor $HOME is usable: the current directory).
void userSettingsDirectory(char* directory, size_t size);

// The folder the settings are kept in for one run (one a program,
// Runtime::settingsFolder; tests make their own), read along the search list
// it is given, which must outlive it.
class SettingsFolder {
	public:
		explicit SettingsFolder(const SearchPath& searchList) : searchPath(searchList) {}
		SettingsFolder(const SettingsFolder&) = delete;
		SettingsFolder& operator=(const SettingsFolder&) = delete;

		// The folder, ending in "/" or empty for the current directory.
		// Decided on first use (along the search list as it is then) and
		// kept until forgetSettingsDirectory.
		const char* settingsDirectory();
		void forgetSettingsDirectory();

	private:
		const SearchPath& searchPath;
		char chosenDirectory[SETTINGS_MAX_PATH] = {};
		bool directoryChosen = false;
};

// Creates a directory and its missing parents (the path may end in "/").
bool makeDirectories(const char* path);


class Controls;

// The largest whole scale a window takes.
#define VIDEO_MAX_SCALE 16

// The display mode as the settings file keeps it: plain values that the
// display's owner reads from the display and applies to it.
struct DisplayChoices {
		bool fullscreen = false;
		int scale = 0; // 0: the largest that fits
		bool aspect = true;
		bool accelerated = false;
};

// The settings file beside quillbox.cfg: read takes what it holds (unknown
// lines and bad values are skipped) into the display choices and the keys,
// write stores them.
bool loadExtraSettings(SettingsFolder& folder, Controls& controls, DisplayChoices& display);
bool saveExtraSettings(SettingsFolder& folder, Controls& controls, const DisplayChoices& display);

// The player's character as the set-up menu and quillbox.cfg keep it: the
// name (owned, an editable string of 33 bytes; NULL before start-up) and the
// four colours.
struct CharacterSettings {
		char* name = nullptr;
		unsigned char colours[4] = {4, 3, 2, 8};
};

#endif
