/*
 * Picks the screenshot folder, makes it when missing, and saves the displayed picture there under
 * the first free name built from the local time.
 */
#include "screenshot.h"

#include "replay/snapshot.h"
#include "settings.h"
#include "util.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

void screenshotDirectory(SettingsFolder& settingsFolder, char* directory, size_t size) {
	const char* pictures = getenv("XDG_PICTURES_DIR");
	int length = -1;
	if (pictures && pictures[0] == '/') length = snprintf(directory, size, "%s/quillbox/", pictures);
	// Reached when the variable is unset or relative, where length is still -1, or when the path
	// did not fit, so a cut path is never used.
	if (length < 0 || (size_t)length >= size) snprintf(directory, size, "%s", settingsFolder.settingsDirectory());
}

bool saveScreenshot(Display& display, SettingsFolder& settingsFolder) {
	char directory[SETTINGS_MAX_PATH];
	screenshotDirectory(settingsFolder, directory, sizeof(directory));
	if (!makeDirectories(directory)) {
		logError("Could not make the screenshot folder", directory);
		return false;
	}
	time_t now = time(NULL);
	struct tm local;
	char stamp[32];
	if (!localtime_r(&now, &local) || !strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local)) {
		// Without a usable local time the plain seconds count names the file.
		snprintf(stamp, sizeof(stamp), "%ld", (long)now);
	}
	char path[SETTINGS_MAX_PATH + 64];
	struct stat info;
	for (int n = 1; n < 100; n++) {
		if (n == 1) snprintf(path, sizeof(path), "%squillbox-%s.png", directory, stamp);
		else snprintf(path, sizeof(path), "%squillbox-%s-%d.png", directory, stamp, n);
		// A failing stat() is taken to mean the name is free, so existing pictures are passed
		// over, up to "-99".
		if (stat(path, &info) != 0) {
			if (!writeSnapshot(display, path)) return false;
			log("Screenshot saved", path);
			return true;
		}
	}
	logError("Could not save the screenshot", "too many in one second");
	return false;
}
