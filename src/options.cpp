/*
 * Turns the command line into a RunOptions and builds the text of --help, both from one table of
 * options. parseRunOptions looks each argument up in OPTION_TABLE and calls that row's parser,
 * which checks the value and stores it; combinations are checked once all arguments are in, so the
 * options may come in any order. The parsers share an OptionParse holding the options being
 * filled, the error buffer and what has been given so far. File names and addresses are kept as
 * pointers into argv, which must outlive the options.
 */
#include "options.h"

#include "replay/recording.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

#include <string>

// Many of these defaults double as "not given yet": NULL for the texts, 0 for scale and port, -1
// for the on|off choices and the display. The parsers compare against them to notice a repeat, so
// a new default must stay outside the values an option can take.
RunOptions::RunOptions()
	: level(NULL), difficulty(1), load(NULL), loadSlot(-1), record(NULL), replay(NULL), timedemo(false), dump(NULL),
	  snapCount(0), uncapped(false), help(false), version(false), display(-1), scale(0), aspect(-1), acceleration(-1),
	  host(NULL), mode(M_COOP), join(NULL), listGames(false), port(0), controls(NULL) {}

#ifndef QUILLBOX_VERSION
// Used when the build defines no version. It has to be a string literal, since versionText joins
// it to its neighbours at compile time.
#define QUILLBOX_VERSION "unknown"
#endif

const char* versionText() {
	return "quillbox " QUILLBOX_VERSION "\n";
}

// The longest address text --join takes.
#define OPTIONS_MAX_ADDRESS 270

// What parsing the command line has found so far.
struct OptionParse {
		// Filled in place while parsing, so after a failure it holds whatever was accepted before
		// the error.
		RunOptions& options;
		char* error;
		size_t size;
		// Difficulty and mode start with values that a user could also give, and the snap list is
		// reset by its parser, so these three need a flag to tell a given option from a default.
		bool difficultyGiven, snapGiven, modeGiven;

		// Writes the message, cut to the buffer's size, and returns false so that a parser can
		// fail in one return statement. The format must hold exactly one %s, for the argument;
		// messages that also need a number call snprintf themselves.
		bool fail(const char* format, const char* argument) {
			snprintf(error, size, format, argument);
			return false;
		}
};

// Matches whole names in lower case only and leaves `mode` alone when nothing fits.
static bool parseModeName(const char* text, GameModeType& mode) {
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

// Stores the port only on success, so a refused text leaves the 0 that parsePort takes as "not
// given".
static bool parsePortNumber(const char* text, int& port) {
	long value = 0;
	int digits = 0;
	while (*text >= '0' && *text <= '9') {
		// Five digits are enough for 65535 and keep the sum far from overflowing. Leading zeros
		// count as digits: 00080 is accepted as 80, 000080 is refused.
		if (++digits > 5) return false;
		value = value * 10 + (*text++ - '0');
	}
	// Refuses trailing text such as "80x", an empty value, 0, and five-digit numbers above the
	// range such as 70000.
	if (*text || !digits || value < 1 || value > 65535) return false;
	port = (int)value;
	return true;
}

// The value of "--name=value" when `argument` is that option.
static const char* optionValue(const char* argument, const char* name) {
	size_t length = strlen(name);
	// The character after the name is only looked at once the whole name has matched, so the read
	// stays inside the argument. For the name --scale, "--scale=2" gives "2", "--scale=" gives an
	// empty text and "--scale" gives NULL.
	if (strncmp(argument, name, length) || argument[length] != '=') return NULL;
	return argument + length + 1;
}

// Reads numbers separated by single commas into options.snaps, in the order given and with
// duplicates kept. "5,30" stores 5 and 30; "5," fails, because a comma must be followed by another
// number. On failure the list may be partly filled.
static bool parseSnaps(const char* text, RunOptions& options) {
	options.snapCount = 0;
	while (true) {
		long value = 0;
		int digits = 0;
		while (*text >= '0' && *text <= '9') {
			// At most nine digits, so the value fits a 32-bit long and the cast to int below loses
			// nothing.
			if (++digits > 9) return false;
			value = value * 10 + (*text++ - '0');
		}
		// The count is tested before the store, so one number too many fails instead of being
		// written past the array.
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

// An option naming a file, kept in `Field`.
template <const char* RunOptions::*Field>
bool parseFile(const char* argument, const char* value, OptionParse& parse) {
	// The template argument names the field, so every file option gets its own function with the
	// signature the table needs, while the checks stay in one place. The field itself tells
	// whether the option was given before.
	const char** target = &(parse.options.*Field);
	if (*target) return parse.fail("%s: given twice", argument);
	// An empty value, as in "--record=", ends here.
	if (!validPath(value)) return parse.fail("%s: a file name is expected", argument);
	*target = value;
	return true;
}

// Adds the rule for level names, no path and no space, on top of parseFile, which still does the
// check for a repeat and stores the pointer.
template <const char* RunOptions::*Field>
bool parseLevel(const char* argument, const char* value, OptionParse& parse) {
	if (strlen(value) > RECORDING_MAX_NAME || !isPlainFileName(value) || strchr(value, ' ')) {
		snprintf(parse.error, parse.size, "%s: the level must be a plain file name of at most %d characters", argument,
			RECORDING_MAX_NAME);
		return false;
	}
	return parseFile<Field>(argument, value, parse);
}

// Sets loadSlot to 0 for "auto" and 1 to 9 for a single digit; any other text leaves it at -1 and
// is a file path, so "10" is a file. A save file named 3 has to be given as ./3. `load` is set in
// all three cases, so later checks need to look at it alone.
static bool parseLoad(const char* argument, const char* value, OptionParse& parse) {
	if (!strcmp(value, "auto")) parse.options.loadSlot = 0;
	else if (value[0] >= '1' && value[0] <= '9' && !value[1]) parse.options.loadSlot = value[0] - '0';
	return parseFile<&RunOptions::load>(argument, value, parse);
}

// --replay and --timedemo share the `replay` field and differ only in the flag, so giving both is
// refused like giving one twice. The test comes before the flag is set, so a refused second option
// cannot change how the first one would be played.
template <bool Timedemo>
bool parseRecording(const char* argument, const char* value, OptionParse& parse) {
	if (parse.options.replay) return parse.fail("%s: only one recording can be played", argument);
	parse.options.timedemo = Timedemo;
	return parseFile<&RunOptions::replay>(argument, value, parse);
}

static bool parseMode(const char* argument, const char* value, OptionParse& parse) {
	// The flag is tested first: a second --mode fails before parseModeName can replace the mode
	// already chosen.
	if (parse.modeGiven || !parseModeName(value, parse.options.mode)) {
		return parse.fail("%s: coop, battle, teambattle or race expected (once)", argument);
	}
	parse.modeGiven = true;
	return true;
}

// Checks only that the text is not empty or too long. Host and port stay together as one text;
// nothing here splits them or looks at the address.
static bool parseJoin(const char* argument, const char* value, OptionParse& parse) {
	if (parse.options.join) return parse.fail("%s: given twice", argument);
	if (!*value || strlen(value) > OPTIONS_MAX_ADDRESS) return parse.fail("%s: a host name or address is expected", argument);
	parse.options.join = value;
	return true;
}

static bool parsePort(const char* argument, const char* value, OptionParse& parse) {
	// A stored port is never 0, so a value other than 0 means the option came before.
	if (parse.options.port || !parsePortNumber(value, parse.options.port)) {
		return parse.fail("%s: a port from 1 to 65535 expected (once)", argument);
	}
	return true;
}

static bool parseDifficulty(const char* argument, const char* value, OptionParse& parse) {
	if (parse.difficultyGiven) return parse.fail("%s: given twice", argument);
	// An empty value fails the first comparison, as its terminator is below '0', so value[1] is
	// read only when there is a first digit. It then refuses longer texts such as "10".
	if (value[0] < '0' || value[0] > '3' || value[1]) return parse.fail("%s: the difficulty must be 0, 1, 2 or 3", argument);
	parse.options.difficulty = value[0] - '0';
	parse.difficultyGiven = true;
	return true;
}

static bool parseSnap(const char* argument, const char* value, OptionParse& parse) {
	// parseSnaps starts by emptying the list, so the flag has to be tested before it is called, or
	// a second --snap would discard the first one's frames.
	if (parse.snapGiven || !parseSnaps(value, parse.options)) {
		snprintf(parse.error, parse.size, "%s: frame numbers from 1 separated by commas expected (at most %d, once)",
			argument, OPTIONS_MAX_SNAPS);
		return false;
	}
	parse.snapGiven = true;
	return true;
}

// Repeating a flag is harmless and accepted. The two unnamed parameters are there only because all
// parsers share one signature.
template <bool RunOptions::*Field>
bool parseFlag(const char*, const char*, OptionParse& parse) {
	parse.options.*Field = true;
	return true;
}

// The same choice may be given twice; only the opposite one is refused. --window and --fullscreen
// are two instances of this function, told apart by the template argument.
template <int Display>
bool parseDisplay(const char*, const char*, OptionParse& parse) {
	const int display = Display;
	if (parse.options.display >= 0 && parse.options.display != display) {
		snprintf(parse.error, parse.size, "--window and --fullscreen cannot be used together");
		return false;
	}
	parse.options.display = display;
	return true;
}

// An on|off choice kept in `Field` (-1 until given).
template <int RunOptions::*Field>
bool parseSwitch(const char* argument, const char* value, OptionParse& parse) {
	int& target = parse.options.*Field;
	int choice = !strcmp(value, "on") ? 1 : !strcmp(value, "off") ? 0
																  : -1;
	// A target of 0 or 1 was set by an earlier use, and a choice of -1 is a text other than the
	// exact words on and off; both get the same message.
	if (target >= 0 || choice < 0) return parse.fail("%s: on or off expected (once)", argument);
	target = choice;
	return true;
}

static bool parseScale(const char* argument, const char* value, OptionParse& parse) {
	int scale = 0;
	for (const char* c = value; *c && scale <= OPTIONS_MAX_SCALE; c++) {
		// A character that is no digit sets the scale past the limit, which also ends the loop.
		// "2x" goes from 2 to OPTIONS_MAX_SCALE + 1 and is refused below; a long number stops as
		// soon as it passes the limit, so it cannot overflow.
		scale = *c >= '0' && *c <= '9' ? scale * 10 + (*c - '0') : OPTIONS_MAX_SCALE + 1;
	}
	// An empty value leaves the scale at 0 and fails here too.
	if (parse.options.scale || scale < 1 || scale > OPTIONS_MAX_SCALE) {
		snprintf(parse.error, parse.size, "%s: a scale from 1 to %d expected (once)", argument, OPTIONS_MAX_SCALE);
		return false;
	}
	parse.options.scale = scale;
	return true;
}

// Each row holds the option's name, the label of its value, its section, its parser, the --help
// text, the manual page text and its README rows. A NULL label means that the option takes no
// value, which decides how parseRunOptions matches it. Rows of one section must stay together,
// because makeUsageText starts a section whenever the number changes; within a section their order
// is the order shown. Each line break in the help text starts a new line in the description
// column. An option whose rules change needs all three texts kept in step.
const OptionSpec OPTION_TABLE[] = {
	{"--window", NULL, OPTIONS_DISPLAY, parseDisplay<OPTIONS_WINDOW>,
		"play in a window (remembered; Alt+Enter switches)",
		".B \\-\\-window\n"
		"Play in a window.\n"
		"The choice is remembered.\n",
		{{README_DISPLAY, "`--window`", "play in a window (remembered)", false}}},
	{"--fullscreen", NULL, OPTIONS_DISPLAY, parseDisplay<OPTIONS_FULLSCREEN>,
		"play full screen (remembered)",
		".B \\-\\-fullscreen\n"
		"Play full screen, the picture as large as the screen allows with its shape\n"
		"kept.\n"
		"The choice is remembered.\n",
		{{README_DISPLAY, "`--fullscreen`", "play full screen, the picture as large as the screen allows with its shape kept (remembered)", false}}},
	{"--scale", "N", OPTIONS_DISPLAY, parseScale,
		"play in a window N times the game's size, 1-16\n"
		"(remembered; normally the largest that fits the desktop)",
		".BI \\-\\-scale= N\n"
		"Play in a window\n"
		".I N\n"
		"times the picture (1 to 16; remembered).\n"
		"Without it the window is the largest whole multiple that fits the desktop.\n",
		{{README_DISPLAY, "`--scale=N`", "play in a window N times the picture (1-16, remembered); normally the window is the largest whole multiple that fits the desktop", false}}},
	{"--aspect", "on|off", OPTIONS_DISPLAY, parseSwitch<&RunOptions::aspect>,
		"on (default): the 320 x 200 picture shown 4:3, its pixels\n"
		"6/5 as tall as wide as on the monitors it was drawn for;\n"
		"off: square pixels (remembered)",
		".BR \\-\\-aspect=on | off\n"
		"On (the default): the game's 320 \\(mu 200 picture is shown 4:3, its pixels\n"
		"6/5 as tall as wide, as the monitors it was drawn for showed it: a window of\n"
		"320 \\(mu 240 times the scale, every fifth row repeated.\n"
		"Off: square pixels, 320 \\(mu 200 times the scale.\n"
		"The choice is remembered.\n",
		{{README_DISPLAY, "`--aspect=on\\|off`", "on (the default): the 320 x 200 picture is shown 4:3, its pixels 6/5 as tall as wide, as the monitors it was drawn for showed it (a window of 320 x 240 times the scale, every fifth row repeated); off: square pixels (320 x 200 times the scale). Remembered", false}}},
	{"--acceleration", "on|off", OPTIONS_DISPLAY, parseSwitch<&RunOptions::acceleration>,
		"on: draw the display through the graphics hardware;\n"
		"off (default): by the processor, cheapest without a GPU\n"
		"(remembered)",
		".BR \\-\\-acceleration=on | off\n"
		"Off (the default): the window is drawn by SDL's software renderer, the\n"
		"cheapest way without a GPU.\n"
		"On: through the graphics hardware (OpenGL).\n"
		"The choice is remembered.\n",
		{{README_DISPLAY, "`--acceleration=on\\|off`", "off (the default): SDL's software renderer draws the window, the cheapest way on a machine without a GPU (virtual machines, remote desktops); on: the graphics hardware through OpenGL, for a machine where that is cheaper. Remembered; also in the setup menu's \"scaling\" entry. An `SDL_RENDER_DRIVER` or `SDL_FRAMEBUFFER_ACCELERATION` you set yourself wins", false}}},
	{"--uncapped", NULL, OPTIONS_DISPLAY, parseFlag<&RunOptions::uncapped>,
		"live frames as fast as the machine makes them",
		".B \\-\\-uncapped\n"
		"Make live frames as fast as the machine allows.\n",
		{{README_PLAYING, "`--uncapped`", "live frames as fast as the machine makes them (normally at most one per 10 ms, to spare the processor)", true}}},
	{"--level", "NAME", OPTIONS_PLAYING, parseLevel<&RunOptions::level>,
		"a single-player game from that level file, then end",
		".BI \\-\\-level= NAME\n"
		"Play a single-player game from that level file, then end.\n",
		{{README_PLAYING, "`--level=NAME`", "a single-player game from that level file (a plain file name, found along the search paths); the program ends with the game", false}}},
	{"--difficulty", "N", OPTIONS_PLAYING, parseDifficulty,
		"with --level or --host: 0 easy, 1 medium (default), 2 hard, 3 turbo",
		".BI \\-\\-difficulty= N\n"
		"With\n"
		".B \\-\\-level\n"
		"or\n"
		".BR \\-\\-host :\n"
		"0 easy, 1 medium (the default), 2 hard, 3 turbo.\n",
		{{README_PLAYING, "`--difficulty=N`", "with `--level`: 0 easy, 1 medium (the default), 2 hard, 3 turbo", false}, {README_NETWORK, "`--difficulty=N`", "with `--host`: as for `--level`", true}}},
	{"--load", "SLOT|FILE", OPTIONS_PLAYING, parseLoad,
		"go on with a saved game, then end: slot 1-9, auto (the\n"
		"automatic save made as each level begins) or a save file",
		".BI \\-\\-load= SLOT\\fR|\\fPFILE\n"
		"Go on with a saved game, then end:\n"
		".I SLOT\n"
		"is 1 to 9 or\n"
		".B auto\n"
		"(the automatic save made as each level begins), or give the path of a save\n"
		"file.\n"
		"It goes with\n"
		".BR \\-\\-record ,\n"
		".B \\-\\-dump\n"
		"and\n"
		".BR \\-\\-snap .\n",
		{{README_PLAYING, "`--load=SLOT` or `--load=FILE`", "goes on with a saved game, then ends: slot `1`-`9`, `auto` (the automatic save), or a save file; goes with `--record`, `--dump` and `--snap`", false}}},
	{"--record", "FILE", OPTIONS_PLAYING, parseFile<&RunOptions::record>,
		"record the game being played",
		".BI \\-\\-record= FILE\n"
		"Record the game being played.\n"
		"A recording of a loaded game carries the save inside it, so that\n"
		".B \\-\\-replay\n"
		"and\n"
		".B \\-\\-timedemo\n"
		"play it on any machine without the slot file.\n",
		{{README_PLAYING, "`--record=FILE`", "records the game being played (with `--level` or `--load`, or the first game started from the menu); a recording of a loaded game carries the save", false}}},
	{"--replay", "FILE", OPTIONS_PLAYING, parseRecording<false>,
		"play a recording at its own speed, then end",
		".BI \\-\\-replay= FILE\n"
		"Play a recording at its own speed, then end.\n",
		{{README_PLAYING, "`--replay=FILE`", "plays a recording at its own speed, then ends", false}}},
	{"--timedemo", "FILE", OPTIONS_PLAYING, parseRecording<true>,
		"play a recording as fast as possible, print the speed",
		".BI \\-\\-timedemo= FILE\n"
		"Play a recording as fast as possible and print the frame rate.\n",
		{{README_PLAYING, "`--timedemo=FILE`", "plays a recording as fast as possible and prints the frame rate", false}}},
	{"--dump", "FILE", OPTIONS_PLAYING, parseFile<&RunOptions::dump>,
		"a JSON line a frame: with --level, --load, --replay,\n"
		"--timedemo, and in network games (--host, --join)",
		".BI \\-\\-dump= FILE\n"
		"With\n"
		".BR \\-\\-level ,\n"
		".BR \\-\\-load ,\n"
		".BR \\-\\-replay ,\n"
		".BR \\-\\-timedemo ,\n"
		"and in network games with\n"
		".B \\-\\-host\n"
		"or\n"
		".B \\-\\-join\n"
		"on either side:\n"
		"write one JSON object per frame (in a network game every player's, each with\n"
		"its number, and the local player's number).\n",
		{{README_PLAYING, "`--dump=FILE`", "with `--level`, `--load`, `--replay` or `--timedemo`, and in network games on either side (see below): one JSON object per line for every frame", false}, {README_NETWORK, "`--dump=FILE`, `--snap=N[,N...]`", "with `--host` or `--join`: as for a single-player game, on that side; every player of the level frames carries its `number` and `game` the `localPlayer`'s", true}}},
	{"--snap", "N[,N...]", OPTIONS_PLAYING, parseSnap,
		"the same: the screen of those frames as snap-N.png",
		".BI \\-\\-snap= N[,N...]\n"
		"The same: save the screen of those frames as\n"
		".IR snap-N .png.\n",
		{{README_PLAYING, "`--snap=N[,N...]`", "the same options: the screen of those frames as `snap-N.png` in the current directory", false}}},
	{"--host", "LEVEL", OPTIONS_NETWORK, parseLevel<&RunOptions::host>,
		"host a game from that level file; the host's own player\n"
		"stands still without --controls (works headless); ends\n"
		"on SIGINT or SIGTERM, telling the clients",
		".BI \\-\\-host= LEVEL\n"
		"Host a network game from that level file (works headless; the host's own\n"
		"player stands still unless\n"
		".B \\-\\-controls\n"
		"drives it); joins and leaves are logged on standard output.\n"
		"SIGINT or SIGTERM ends the game, and the clients are told.\n",
		{{README_NETWORK, "`--host=LEVEL`", "hosts a network game from that level file; joins and leaves are logged on standard output", false}}},
	{"--mode", "MODE", OPTIONS_NETWORK, parseMode,
		"with --host: coop (default), battle, teambattle or race",
		".BI \\-\\-mode= MODE\n"
		"With\n"
		".BR \\-\\-host :\n"
		".B coop\n"
		"(the default),\n"
		".BR battle ,\n"
		".B teambattle\n"
		"or\n"
		".BR race .\n",
		{{README_NETWORK, "`--mode=MODE`", "with `--host`: `coop` (the default), `battle`, `teambattle` or `race`", false}}},
	{"--join", "HOST[:PORT]", OPTIONS_NETWORK, parseJoin,
		"join the game of the server at that IPv4 or IPv6 address\n"
		"or host name (IPv6 with a port: [ADDRESS]:PORT)",
		".BI \\-\\-join= HOST\\fR[\\fP:PORT\\fR]\\fP\n"
		"Join the network game of the host at that host name, IPv4 address or IPv6\n"
		"address (with a port:\n"
		".IR [ADDRESS]:PORT ).\n"
		"When the host ends the game the program says so and ends with status 0; a\n"
		"lost connection (also six seconds without a word from the host) is reported\n"
		"and ends it with status 1.\n",
		{{README_NETWORK, "`--join=HOST[:PORT]`", "skips the menu and joins the game of the server at that host name, IPv4 address or IPv6 address (with a port: `[ADDRESS]:PORT`)", false}}},
	{"--list-games", NULL, OPTIONS_NETWORK, parseFlag<&RunOptions::listGames>,
		"print the games found on the local network, then end\n"
		"(tab-separated: address, host, level, mode, players, ms)",
		".B \\-\\-list\\-games\n"
		"Print the games on the local network that answer within 1.5 seconds, one\n"
		"tab-separated line each: the address to give\n"
		".BR \\-\\-join ,\n"
		"the host's name, the level, the mode, players/maximum and the round trip in\n"
		"milliseconds; then end (status 0 when any answered, 1 when none).\n",
		{{README_NETWORK, "`--list-games`", "prints the games that answer within 1.5 s, then ends: one tab-separated line each (the address to give `--join`, host name, level, mode, players/maximum, round-trip ms); status 0 when it found any, 1 when none", false}}},
	{"--port", "N", OPTIONS_NETWORK, parsePort,
		"with --host, --join or --list-games: another port",
		".BI \\-\\-port= N\n"
		"With\n"
		".BR \\-\\-host ,\n"
		".B \\-\\-join\n"
		"or\n"
		".BR \\-\\-list\\-games :\n"
		"another port than 10052 (TCP for the game, UDP for finding it).\n",
		{{README_NETWORK, "`--port=N`", "with `--host`, `--join` or `--list-games`: another port than 10052 (several hosts on one machine)", false}}},
	{"--controls", "FILE", OPTIONS_NETWORK, parseFile<&RunOptions::controls>,
		"with --host or --join: the player's controls from a\n"
		"recording, on the recording's time (the clock stays live)",
		".BI \\-\\-controls= FILE\n"
		"With\n"
		".B \\-\\-host\n"
		"or\n"
		".BR \\-\\-join :\n"
		"take the local player's controls from a recording (the format of\n"
		".BR \\-\\-record ),\n"
		"each line's controls held from its time in the recording, counted from the\n"
		"start of the game; the clock stays the real one and the recording's header is\n"
		"not used.\n"
		"The keyboard does not reach the player; after the last line the controls are\n"
		"released.\n",
		{{README_NETWORK, "`--controls=FILE`", "with `--host` or `--join`: the local player's controls from a recording (the format above), not its clock: each line's controls are held from its time in the recording, counted from the start of the game, and released after the last line; the keyboard does not reach the player and the header is not used", false}}},
	{"--help", NULL, OPTIONS_ABOUT, parseFlag<&RunOptions::help>,
		"show this text and end",
		".B \\-\\-help\n"
		"Show the options and end.\n",
		{{README_DISPLAY, "`--help`", "the options, then end (no window)", false}}},
	{"--version", NULL, OPTIONS_ABOUT, parseFlag<&RunOptions::version>,
		"show the version and end",
		".B \\-\\-version\n"
		"Show the version and end.\n",
		{{README_DISPLAY, "`--version`", "the version, then end", false}}},
};

// Counted from the table, so a new row is parsed and listed without another change.
const size_t OPTION_COUNT = sizeof(OPTION_TABLE) / sizeof(OPTION_TABLE[0]);

// The headings of --help's sections (the last has none).
static const char* const SECTION_HEADINGS[OPTIONS_SECTIONS] = {
	"Display:", "Playing, recording, replaying:", "Network games (TCP port 10052):", NULL};

// The column where --help's descriptions begin.
#define HELP_COLUMN 23

// Builds the whole --help text: the introduction, one entry per table row under its section's
// heading, then the closing notes.
static std::string makeUsageText() {
	std::string text = "Usage: quillbox [OPTION...] [DATA-DIRECTORY...]\n"
					   "Plays the game from its data files, looked up (in lower case, then in any case)\n"
					   "in the current directory, the program's directory, the data directories from\n"
					   "the last to the first, then the installed demo data.\n";
	// No section has this number, so the first row also gets a blank line and its heading.
	int section = -1;
	for (size_t i = 0; i < OPTION_COUNT; i++) {
		const OptionSpec& option = OPTION_TABLE[i];
		if (option.section != section) {
			section = option.section;
			text += "\n";
			// The last section has a NULL heading and is set off by the blank line alone.
			if (SECTION_HEADINGS[section]) text += std::string(SECTION_HEADINGS[section]) + "\n";
		}
		std::string label = std::string("  ") + option.name + (option.value ? std::string("=") + option.value : "");
		// Pads the label to the description column: "  --window" has 10 characters and gets 13
		// spaces. A label that already fills the column gets two spaces instead, as "
		// --acceleration=on|off" with its 23 characters does, so its first line starts further
		// right than the rest.
		label += label.size() < HELP_COLUMN ? std::string(HELP_COLUMN - label.size(), ' ') : "  ";
		// Cuts the help text at its line breaks. The first line follows the label; after it the
		// label becomes blanks, so further lines align under the description.
		for (const char* line = option.help; *line;) {
			const char* end = strchr(line, '\n');
			if (!end) end = line + strlen(line);
			text += label + std::string(line, end) + "\n";
			label = std::string(HELP_COLUMN, ' ');
			// Steps over the line break, or stays on the terminator after the last line, which
			// ends the loop.
			line = *end ? end + 1 : end;
		}
	}
	return text + "\n"
				  "Keys: F12 saves a screenshot, Alt+Enter switches window and full screen.\n"
				  "Settings: quillbox.cfg in the first search directory holding one, else in\n"
				  "$XDG_CONFIG_HOME/quillbox/ (normally ~/.config/quillbox/).\n"
				  "Saved games and high scores: $XDG_DATA_HOME/quillbox/saves/ (normally\n"
				  "~/.local/share/quillbox/saves/). A recording of a loaded game carries the save.\n"
				  "Exit status: 0 normally (a joined game also when the host ended it), 1 a game or\n"
				  "recording that cannot be played or a lost connection, 2 a bad option, 255 or\n"
				  "252 when data files the game needs are missing.\n";
}

const char* usageText() {
	// Built on the first call and kept until the program ends, so the returned pointer stays valid
	// and callers must not free it.
	static const std::string text = makeUsageText();
	return text.c_str();
}

// Works in two passes: first each argument on its own, through its parser, then the rules between
// options. The first problem found ends the parsing with its message in `error`; on success that
// buffer is not written, so it means something only after false.
bool parseRunOptions(int argc, char** argv, RunOptions& options, char* error, size_t size) {
	// Starts from the defaults, because the parsers take a field that is already set as a repeated
	// option; values left from an earlier call would be refused.
	options = RunOptions();
	OptionParse parse = {options, error, size, false, false, false};
	for (int i = 1; i < argc; i++) {
		const char* argument = argv[i];
		// Arguments that do not begin with two dashes are passed over without an error, the data
		// directories among them. A bare "--" is not passed over: it matches no row and is
		// reported as unknown.
		if (strncmp(argument, "--", 2)) continue;
		const OptionSpec* found = NULL;
		const char* value = NULL;
		for (size_t k = 0; k < OPTION_COUNT && !found; k++) {
			const OptionSpec& option = OPTION_TABLE[k];
			// An option with a value matches only as "--name=value", one without only as the bare
			// name, so both "--level" and "--window=1" end as unknown options. A row that does not
			// match sets `value` back to NULL, so a flag's parser never sees an old text.
			if (option.value ? (value = optionValue(argument, option.name)) != NULL : !strcmp(argument, option.name)) {
				found = &option;
			}
		}
		if (!found) return parse.fail("%s: unknown option", argument);
		if (!found->parse(argument, value, parse)) return false;
	}
	// Counts the options that choose a game. --timedemo is included through `replay`; --load is
	// left out and has its own rule below.
	int games = (options.level != NULL) + (options.replay != NULL) + (options.host != NULL) + (options.join != NULL);
	if (options.listGames && games) {
		snprintf(error, size, "--list-games cannot be used with a game option");
		return false;
	}
	// Catches every pair with --host or --join in it. The one pair left, --level with --replay, is
	// refused further down with a message of its own.
	if (games > 1 && (options.host || options.join)) {
		snprintf(error, size, "--host and --join cannot be used with each other, --level, --replay or --timedemo");
		return false;
	}
	// Needs the flag, since the mode is coop whether --mode=coop was given or nothing was.
	if (parse.modeGiven && !options.host) {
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
	// The pairs are tested here because `load` is not part of the count above.
	if (options.load && (options.level || options.replay || options.network())) {
		snprintf(error, size, "--load cannot be used with --level, --replay, --timedemo, --host or --join");
		return false;
	}
	if (options.level && options.replay) {
		snprintf(error, size, "--level cannot be used with --replay or --timedemo (the recording names its level)");
		return false;
	}
	// Like the mode, the difficulty has a usable default, so only the flag shows that the user
	// asked for one.
	if (parse.difficultyGiven && !options.level && !options.host) {
		snprintf(error, size, "--difficulty needs --level or --host");
		return false;
	}
	// --record by itself passes all these checks, unlike --dump and --snap, which need an option
	// that chooses a game.
	if (options.record && options.replay) {
		snprintf(error, size, "--record cannot be used with --replay or --timedemo");
		return false;
	}
	// snapCount is above 0 exactly when a --snap was accepted, since an empty list is refused.
	if ((options.dump || options.snapCount) && !options.direct() && !options.network()) {
		snprintf(error, size, "--dump and --snap need --level, --load, --replay, --timedemo, --host or --join");
		return false;
	}
	// --help and --version are ordinary flags up to here: nothing is printed, and a bad option or
	// combination beside them still fails.
	return true;
}
