#include "options.h"

#include "replay/recording.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

RunOptions::RunOptions()
	: level(NULL), difficulty(1), load(NULL), loadSlot(-1), record(NULL), replay(NULL), timedemo(false), dump(NULL),
	  snapCount(0), uncapped(false), help(false), version(false), display(-1), scale(0), aspect(-1), acceleration(-1),
	  host(NULL), mode(M_COOP), join(NULL), listGames(false), port(0), controls(NULL) {}

#ifndef QUILLBOX_VERSION
#define QUILLBOX_VERSION "unknown"
#endif

const char* versionText() {
	return "quillbox " QUILLBOX_VERSION "\n";
}

const char* usageText() {
	return "Usage: quillbox [OPTION...] [DATA-DIRECTORY...]\n"
		"Plays the game from its data files, looked up (in lower case, then in any case)\n"
		"in the current directory, the program's directory, the data directories from\n"
		"the last to the first, then the installed demo data.\n"
		"\n"
		"Display:\n"
		"  --window             play in a window (remembered; Alt+Enter switches)\n"
		"  --fullscreen         play full screen (remembered)\n"
		"  --scale=N            play in a window N times the game's size, 1-16\n"
		"                       (remembered; normally the largest that fits the desktop)\n"
		"  --aspect=on|off      on (default): the 320 x 200 picture shown 4:3, its pixels\n"
		"                       6/5 as tall as wide as on the monitors it was drawn for;\n"
		"                       off: square pixels (remembered)\n"
		"  --acceleration=on|off  on: draw the display through the graphics hardware;\n"
		"                       off (default): by the processor, cheapest without a GPU\n"
		"                       (remembered)\n"
		"  --uncapped           live frames as fast as the machine makes them\n"
		"\n"
		"Playing, recording, replaying:\n"
		"  --level=NAME         a single-player game from that level file, then end\n"
		"  --difficulty=N       with --level or --host: 0 easy, 1 medium (default), 2 hard, 3 turbo\n"
		"  --load=SLOT|FILE     go on with a saved game, then end: slot 1-9, auto (the\n"
		"                       automatic save made as each level begins) or a save file\n"
		"  --record=FILE        record the game being played\n"
		"  --replay=FILE        play a recording at its own speed, then end\n"
		"  --timedemo=FILE      play a recording as fast as possible, print the speed\n"
		"  --dump=FILE          a JSON line a frame: with --level, --load, --replay,\n"
		"                       --timedemo, and in network games (--host, --join)\n"
		"  --snap=N[,N...]      the same: the screen of those frames as snap-N.png\n"
		"\n"
		"Network games (TCP port 10052):\n"
		"  --host=LEVEL         host a game from that level file; the host's own player\n"
		"                       stands still without --controls (works headless); ends\n"
		"                       on SIGINT or SIGTERM, telling the clients\n"
		"  --mode=MODE          with --host: coop (default), battle, teambattle or race\n"
		"  --join=HOST[:PORT]   join the game of the server at that IPv4 or IPv6 address\n"
		"                       or host name (IPv6 with a port: [ADDRESS]:PORT)\n"
		"  --list-games         print the games found on the local network, then end\n"
		"                       (tab-separated: address, host, level, mode, players, ms)\n"
		"  --port=N             with --host, --join or --list-games: another port\n"
		"  --controls=FILE      with --host or --join: the player's controls from a\n"
		"                       recording, on the recording's time (the clock stays live)\n"
		"\n"
		"  --help               show this text and end\n"
		"  --version            show the version and end\n"
		"\n"
		"Keys: F12 saves a screenshot, Alt+Enter switches window and full screen.\n"
		"Settings: quillbox.cfg in the first search directory holding one, else in\n"
		"$XDG_CONFIG_HOME/quillbox/ (normally ~/.config/quillbox/).\n"
		"Saved games and high scores: $XDG_DATA_HOME/quillbox/saves/ (normally\n"
		"~/.local/share/quillbox/saves/). A recording of a loaded game carries the save.\n"
		"Exit status: 0 normally (a joined game also when the host ended it), 1 a game or\n"
		"recording that cannot be played or a lost connection, 2 a bad option, 255 or\n"
		"252 when data files the game needs are missing.\n";
}

// The longest address text --join takes.
#define OPTIONS_MAX_ADDRESS 270

static bool parseMode(const char* text, GameModeType& mode) {
	static const struct {
		const char* name;
		GameModeType mode;
	} modes[] = {{"coop", M_COOP}, {"battle", M_BATTLE}, {"teambattle", M_TEAMBATTLE}, {"race", M_RACE}};
	for (const auto& entry : modes) {
		if (!strcmp(text, entry.name)) {
			mode = entry.mode;
			return true;
		}
	}
	return false;
}

static bool parsePort(const char* text, int& port) {
	long value = 0;
	int digits = 0;
	while (*text >= '0' && *text <= '9') {
		if (++digits > 5) return false;
		value = value * 10 + (*text++ - '0');
	}
	if (*text || !digits || value < 1 || value > 65535) return false;
	port = (int)value;
	return true;
}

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
	bool difficultyGiven = false, snapGiven = false, modeGiven = false;
	for (int i = 1; i < argc; i++) {
		const char* argument = argv[i];
		if (strncmp(argument, "--", 2)) continue;
		const char* value;
		const char** target = NULL;
		if ((value = optionValue(argument, "--level")) || (value = optionValue(argument, "--host"))) {
			if (strlen(value) > RECORDING_MAX_NAME || !isPlainFileName(value) || strchr(value, ' ')) {
				snprintf(error, size, "%s: the level must be a plain file name of at most %d characters", argument,
					RECORDING_MAX_NAME);
				return false;
			}
			target = argument[2] == 'l' ? &options.level : &options.host;
		} else if ((value = optionValue(argument, "--mode"))) {
			if (modeGiven || !parseMode(value, options.mode)) {
				snprintf(error, size, "%s: coop, battle, teambattle or race expected (once)", argument);
				return false;
			}
			modeGiven = true;
			continue;
		} else if ((value = optionValue(argument, "--join"))) {
			if (options.join) {
				snprintf(error, size, "%s: given twice", argument);
				return false;
			}
			if (!*value || strlen(value) > OPTIONS_MAX_ADDRESS) {
				snprintf(error, size, "%s: a host name or address is expected", argument);
				return false;
			}
			options.join = value;
			continue;
		} else if ((value = optionValue(argument, "--port"))) {
			if (options.port || !parsePort(value, options.port)) {
				snprintf(error, size, "%s: a port from 1 to 65535 expected (once)", argument);
				return false;
			}
			continue;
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
		} else if ((value = optionValue(argument, "--load"))) {
			target = &options.load;
			if (!strcmp(value, "auto")) options.loadSlot = 0;
			else if (value[0] >= '1' && value[0] <= '9' && !value[1]) options.loadSlot = value[0] - '0';
		} else if ((value = optionValue(argument, "--replay")) || (value = optionValue(argument, "--timedemo"))) {
			if (options.replay) {
				snprintf(error, size, "%s: only one recording can be played", argument);
				return false;
			}
			options.timedemo = argument[2] == 't';
			target = &options.replay;
		} else if ((value = optionValue(argument, "--controls"))) {
			target = &options.controls;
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
		} else if (!strcmp(argument, "--list-games")) {
			options.listGames = true;
			continue;
		} else if (!strcmp(argument, "--uncapped")) {
			options.uncapped = true;
			continue;
		} else if (!strcmp(argument, "--help")) {
			options.help = true;
			continue;
		} else if (!strcmp(argument, "--version")) {
			options.version = true;
			continue;
		} else if (!strcmp(argument, "--window") || !strcmp(argument, "--fullscreen")) {
			int display = argument[2] == 'w' ? OPTIONS_WINDOW : OPTIONS_FULLSCREEN;
			if (options.display >= 0 && options.display != display) {
				snprintf(error, size, "--window and --fullscreen cannot be used together");
				return false;
			}
			options.display = display;
			continue;
		} else if ((value = optionValue(argument, "--aspect")) || (value = optionValue(argument, "--acceleration"))) {
			int& target = argument[3] == 's' ? options.aspect : options.acceleration;
			int choice = !strcmp(value, "on") ? 1 : !strcmp(value, "off") ? 0 : -1;
			if (target >= 0 || choice < 0) {
				snprintf(error, size, "%s: on or off expected (once)", argument);
				return false;
			}
			target = choice;
			continue;
		} else if ((value = optionValue(argument, "--scale"))) {
			int scale = 0;
			for (const char* c = value; *c && scale <= OPTIONS_MAX_SCALE; c++) {
				scale = *c >= '0' && *c <= '9' ? scale * 10 + (*c - '0') : OPTIONS_MAX_SCALE + 1;
			}
			if (options.scale || scale < 1 || scale > OPTIONS_MAX_SCALE) {
				snprintf(error, size, "%s: a scale from 1 to %d expected (once)", argument, OPTIONS_MAX_SCALE);
				return false;
			}
			options.scale = scale;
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

	int games = (options.level != NULL) + (options.replay != NULL) + (options.host != NULL) + (options.join != NULL);
	if (options.listGames && games) {
		snprintf(error, size, "--list-games cannot be used with a game option");
		return false;
	}
	if (games > 1 && (options.host || options.join)) {
		snprintf(error, size, "--host and --join cannot be used with each other, --level, --replay or --timedemo");
		return false;
	}
	if (modeGiven && !options.host) {
		snprintf(error, size, "--mode needs --host");
		return false;
	}
	if (options.port && !options.network() && !options.listGames) {
		snprintf(error, size, "--port needs --host, --join or --list-games");
		return false;
	}
	if (options.controls && !options.network()) {
		snprintf(error, size, "--controls needs --host or --join");
		return false;
	}
	if (options.record && options.network()) {
		snprintf(error, size, "--record cannot be used with --host or --join");
		return false;
	}
	if (options.load && (options.level || options.replay || options.network())) {
		snprintf(error, size, "--load cannot be used with --level, --replay, --timedemo, --host or --join");
		return false;
	}
	if (options.level && options.replay) {
		snprintf(error, size, "--level cannot be used with --replay or --timedemo (the recording names its level)");
		return false;
	}
	if (difficultyGiven && !options.level && !options.host) {
		snprintf(error, size, "--difficulty needs --level or --host");
		return false;
	}
	if (options.record && options.replay) {
		snprintf(error, size, "--record cannot be used with --replay or --timedemo");
		return false;
	}
	if ((options.dump || options.snapCount) && !options.direct() && !options.network()) {
		snprintf(error, size, "--dump and --snap need --level, --load, --replay, --timedemo, --host or --join");
		return false;
	}
	return true;
}
