#include "options.h"

#include "replay/recording.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

RunOptions::RunOptions()
	: level(NULL), difficulty(1), record(NULL), replay(NULL), timedemo(false), dump(NULL), snapCount(0),
	  uncapped(false) {}

// The value of "--name=value" when `argument` is that option.
static const char* optionValue(const char* argument, const char* name) {
	size_t length = strlen(name);
	if (strncmp(argument, name, length) || argument[length] != '=') return NULL;
	return argument + length + 1;
}

static bool parseSnaps(const char* text, RunOptions& options) {
	options.snapCount = 0;
	while (true) {
		long value = 0;
		int digits = 0;
		while (*text >= '0' && *text <= '9') {
			if (++digits > 9) return false;
			value = value * 10 + (*text++ - '0');
		}
		if (!digits || value < 1 || value > RECORDING_MAX_FRAMES || options.snapCount >= OPTIONS_MAX_SNAPS) return false;
		options.snaps[options.snapCount++] = (int)value;
		if (!*text) return true;
		if (*text++ != ',') return false;
	}
}

// A file given on the command line: a path of sensible length.
static bool validPath(const char* path) {
	return path && *path && strlen(path) < OPTIONS_MAX_PATH;
}

bool parseRunOptions(int argc, char** argv, RunOptions& options, char* error, size_t size) {
	options = RunOptions();
	bool difficultyGiven = false, snapGiven = false;
	for (int i = 1; i < argc; i++) {
		const char* argument = argv[i];
		if (strncmp(argument, "--", 2)) continue;
		const char* value;
		const char** target = NULL;
		if ((value = optionValue(argument, "--level"))) {
			if (strlen(value) > RECORDING_MAX_NAME || !isPlainFileName(value) || strchr(value, ' ')) {
				snprintf(error, size, "%s: the level must be a plain file name of at most %d characters", argument,
					RECORDING_MAX_NAME);
				return false;
			}
			target = &options.level;
		} else if ((value = optionValue(argument, "--difficulty"))) {
			if (difficultyGiven) {
				snprintf(error, size, "%s: given twice", argument);
				return false;
			}
			if (value[0] < '0' || value[0] > '3' || value[1]) {
				snprintf(error, size, "%s: the difficulty must be 0, 1, 2 or 3", argument);
				return false;
			}
			options.difficulty = value[0] - '0';
			difficultyGiven = true;
			continue;
		} else if ((value = optionValue(argument, "--record"))) {
			target = &options.record;
		} else if ((value = optionValue(argument, "--replay")) || (value = optionValue(argument, "--timedemo"))) {
			if (options.replay) {
				snprintf(error, size, "%s: only one recording can be played", argument);
				return false;
			}
			options.timedemo = argument[2] == 't';
			target = &options.replay;
		} else if ((value = optionValue(argument, "--dump"))) {
			target = &options.dump;
		} else if ((value = optionValue(argument, "--snap"))) {
			if (snapGiven || !parseSnaps(value, options)) {
				snprintf(error, size, "%s: frame numbers from 1 separated by commas expected (at most %d, once)",
					argument, OPTIONS_MAX_SNAPS);
				return false;
			}
			snapGiven = true;
			continue;
		} else if (!strcmp(argument, "--uncapped")) {
			options.uncapped = true;
			continue;
		} else {
			snprintf(error, size, "%s: unknown option", argument);
			return false;
		}
		if (*target) {
			snprintf(error, size, "%s: given twice", argument);
			return false;
		}
		if (!validPath(value)) {
			snprintf(error, size, "%s: a file name is expected", argument);
			return false;
		}
		*target = value;
	}

	if (options.level && options.replay) {
		snprintf(error, size, "--level cannot be used with --replay or --timedemo (the recording names its level)");
		return false;
	}
	if (difficultyGiven && !options.level) {
		snprintf(error, size, "--difficulty needs --level");
		return false;
	}
	if (options.record && options.replay) {
		snprintf(error, size, "--record cannot be used with --replay or --timedemo");
		return false;
	}
	if ((options.dump || options.snapCount) && !options.direct()) {
		snprintf(error, size, "--dump and --snap need --level, --replay or --timedemo");
		return false;
	}
	return true;
}
