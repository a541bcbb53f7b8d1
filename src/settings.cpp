/*
 * Finds the folder that holds the settings and keeps there a small text file with the display
 * choices and the keys quillbox.cfg leaves out. The folder is searched for once and remembered
 * until it is forgotten, and loading and saving build their path from it in the same way, so they
 * meet at the same file. Each line is a name, a space and a value. The words written when saving
 * must stay the ones compared when loading, since a line that is not recognised is skipped
 * silently.
 */
#include "settings.h"

#include "config.h"
#include "io/atomicfile.h"
#include "io/controls.h"
#include "io/file.h"
#include "util.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// The keys quillbox.cfg leaves out, by the names the settings file uses.
static const struct {
		const char* name;
		int control;
} extraKeys[] = {
	{"key-statistics", CTRL_STATS},
	{"key-pause", CTRL_PAUSE},
	{"key-yes", CTRL_YES},
	{"key-no", CTRL_NO},
};
// Loading and saving both loop over this table, so a new row is enough to have a key read and
// written.
#define N_EXTRA_KEYS ((int)(sizeof(extraKeys) / sizeof(extraKeys[0])))

void userSettingsDirectory(char* directory, size_t size) {
	const char* config = getenv("XDG_CONFIG_HOME");
	const char* home = getenv("HOME");
	int length;
	// Relative values are to be ignored, as the desktop's own tools do.
	if (config && config[0] == '/') length = snprintf(directory, size, "%s/quillbox/", config);
	else if (home && home[0] == '/') length = snprintf(directory, size, "%s/.config/quillbox/", home);
	else length = snprintf(directory, size, "%s", "");
	// A path that does not fit is emptied, as its cut form would name another folder. With an
	// empty folder settingsPath() gives the bare file name, relative to the working directory.
	if (length < 0 || (size_t)length >= size) directory[0] = 0;
}

// The first folder on the search path that has CONFIG_FILE wins, else the user's own folder is
// taken. The answer is kept, so later changes to the search path have no effect until
// forgetSettingsDirectory() is called.
const char* SettingsFolder::settingsDirectory() {
	if (directoryChosen) return chosenDirectory;
	directoryChosen = true;
	std::string found;
	for (Path* node = searchPath.first; node; node = node->next) {
		// Folders in memory hold no settings.
		if (node->path && locateFile(node->path, CONFIG_FILE, found)) {
			copyString(chosenDirectory, node->path, sizeof(chosenDirectory));
			return chosenDirectory;
		}
	}
	userSettingsDirectory(chosenDirectory, sizeof(chosenDirectory));
	return chosenDirectory;
}

// Makes the next settingsDirectory() call search again. That function returns this very buffer, so
// a pointer kept from an earlier call now reads as an empty string.
void SettingsFolder::forgetSettingsDirectory() {
	directoryChosen = false;
	chosenDirectory[0] = 0;
}

bool makeDirectories(const char* path) {
	char partial[SETTINGS_MAX_PATH];
	size_t length = strlen(path);
	if (!length) return true;
	if (length >= sizeof(partial)) return false;
	// Makes each leading part in turn, parents first: "/a/b/" tries "/a", "/a/b" and "/a/b/".
	// Starting at 1 skips the root's slash, and parts that exist already are fine.
	for (size_t i = 1; i <= length; i++) {
		if (path[i] != '/' && path[i] != 0) continue;
		memcpy(partial, path, i);
		partial[i] = 0;
		if (mkdir(partial, 0755) && errno != EEXIST) return false;
	}
	// EEXIST is also what mkdir() reports for an ordinary file of that name, so the end result is
	// checked to be a folder.
	struct stat info;
	return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

static bool settingsPath(SettingsFolder& folder, const char* name, char* path, size_t size) {
	// No separator is added, so the folder has to end in "/". A result that was cut short counts
	// as failure.
	int length = snprintf(path, size, "%s%s", folder.settingsDirectory(), name);
	return length > 0 && (size_t)length < size;
}

// A whole number in [min, max], or false.
static bool parseNumber(const char* text, int min, int max, int& value) {
	char* end;
	// strtol() sets errno on overflow but does not clear it, so an old error would otherwise
	// reject a good number.
	errno = 0;
	long number = strtol(text, &end, 10);
	// Refuses text without digits, anything after the number ("12x") and values out of range;
	// value is then left untouched.
	if (end == text || *end || errno || number < min || number > max) return false;
	value = (int)number;
	return true;
}

static void applySetting(Controls& controls, DisplayChoices& display, const char* name, const char* value) {
	int number;
	if (!strcmp(name, "display")) {
		if (!strcmp(value, "window")) display.fullscreen = false;
		else if (!strcmp(value, "fullscreen")) display.fullscreen = true;
	} else if (!strcmp(name, "scale")) {
		// Scale 0 stands for "auto" inside the program; the number form starts at 1, so "scale 0"
		// in the file changes nothing.
		if (!strcmp(value, "auto")) display.scale = 0;
		else if (parseNumber(value, 1, VIDEO_MAX_SCALE, number)) display.scale = number;
	} else if (!strcmp(name, "aspect")) {
		if (!strcmp(value, "on")) display.aspect = true;
		else if (!strcmp(value, "off")) display.aspect = false;
	} else if (!strcmp(name, "acceleration")) {
		if (!strcmp(value, "on")) display.accelerated = true;
		else if (!strcmp(value, "off")) display.accelerated = false;
	} else {
		for (int i = 0; i < N_EXTRA_KEYS; i++) {
			if (!strcmp(name, extraKeys[i].name) && parseNumber(value, 0, SDLK_LAST - 1, number)) {
				controls.setKey(extraKeys[i].control, number);
			}
		}
	}
}

// False means only that the file could not be located or opened. Settings that are absent or have
// a bad value keep what controls and display held before.
bool loadExtraSettings(SettingsFolder& folder, Controls& controls, DisplayChoices& display) {
	char path[SETTINGS_MAX_PATH];
	if (!settingsPath(folder, SETTINGS_FILE, path, sizeof(path))) return false;
	FILE* file = openRegularFile(path);
	if (!file) return false;
	char line[256];
	int lines = 0;
	// A small file of short lines: anything larger is not ours.
	while (lines++ < 256 && fgets(line, sizeof(line), file)) {
		line[strcspn(line, "\r\n")] = 0;
		if (line[0] == '#' || !line[0]) continue;
		// Splits at the first space by putting a zero there: "scale 2" becomes the name "scale"
		// and the value "2".
		char* value = strchr(line, ' ');
		if (!value) continue;
		*value++ = 0;
		applySetting(controls, display, line, value);
	}
	fclose(file);
	return true;
}

bool saveExtraSettings(SettingsFolder& folder, Controls& controls, const DisplayChoices& display) {
	char path[SETTINGS_MAX_PATH];
	if (!settingsPath(folder, SETTINGS_FILE, path, sizeof(path))) return false;
	char text[1024];
	int length = snprintf(text, sizeof(text),
		"# Quillbox settings that quillbox.cfg cannot hold (key codes are SDL key symbols)\n"
		"display %s\n",
		display.fullscreen ? "fullscreen" : "window");
	if (display.scale) length += snprintf(text + length, sizeof(text) - length, "scale %d\n", display.scale);
	else length += snprintf(text + length, sizeof(text) - length, "scale auto\n");
	length += snprintf(text + length, sizeof(text) - length, "aspect %s\nacceleration %s\n",
		display.aspect ? "on" : "off", display.accelerated ? "on" : "off");
	// snprintf() returns the length it wanted to write, so length can pass the buffer's size. The
	// loop stops then, before the remaining size would go negative, and the check below refuses to
	// save a cut text.
	for (int i = 0; i < N_EXTRA_KEYS && length < (int)sizeof(text); i++) {
		length += snprintf(text + length, sizeof(text) - length, "%s %d\n", extraKeys[i].name,
			controls.getKey(extraKeys[i].control));
	}
	if (length >= (int)sizeof(text)) return false;
	if (!writeFileAtomically(path, (const unsigned char*)text, (size_t)length)) {
		logError("Could not write settings file", path);
		return false;
	}
	return true;
}
