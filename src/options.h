#ifndef QUILLBOX_OPTIONS_H
#define QUILLBOX_OPTIONS_H

// The command-line options. Options are "--name=value" (or "--name"); every
// other argument that begins with "-" is ignored, and the rest are data
// directories (see createSearchPaths). OPTION_TABLE (options.cpp) lists them.

#include "menu/gamemodetype.h"

#include <stddef.h>

#define OPTIONS_MAX_SNAPS 256
#define OPTIONS_MAX_PATH 4096
#define OPTIONS_MAX_SCALE 16
#define OPTIONS_WINDOW 0
#define OPTIONS_FULLSCREEN 1

struct RunOptions {
		const char* level; // into argv; NULL: none
		int difficulty;
		const char* load; // the value of --load
		int loadSlot;     // 0 auto, 1-9 a slot; -1: load names a file
		const char* record;
		const char* replay; // the recording of --replay or --timedemo
		bool timedemo;
		const char* dump;
		int snaps[OPTIONS_MAX_SNAPS];
		int snapCount;
		bool uncapped;
		bool help, version;
		int display;       // OPTIONS_WINDOW, OPTIONS_FULLSCREEN, or -1: as remembered
		int scale;         // 1..OPTIONS_MAX_SCALE; 0: as remembered
		int aspect;        // 1 on, 0 off, -1: as remembered
		int acceleration;  // 1 on, 0 off, -1: as remembered
		const char* host;  // the level file of --host
		GameModeType mode; // of the hosted game
		const char* join;  // the address of --join
		bool listGames;
		int port;             // 0: the default
		const char* controls; // the recording of --controls

		RunOptions();
		// A game is played straight from the command line.
		bool direct() const { return level || replay || load; }
		// A network game is hosted or joined straight from the command line.
		bool network() const { return host || join; }
};

// The options' one table: how each is parsed and how --help, the man page and
// the README's option tables describe it.
enum OptionSection { OPTIONS_DISPLAY,
	OPTIONS_PLAYING,
	OPTIONS_NETWORK,
	OPTIONS_ABOUT,
	OPTIONS_SECTIONS };
enum ReadmeTable { README_NONE,
	README_DISPLAY,
	README_PLAYING,
	README_NETWORK };

struct OptionParse;

// A row of one of the README's option tables; a late row follows the rows of
// the options that belong to that table.
struct ReadmeRow {
		ReadmeTable table;
		const char* label; // Markdown
		const char* text;
		bool late;
};

struct OptionSpec {
		const char* name;  // "--level"
		const char* value; // "NAME" for "--level=NAME"; NULL: a switch without a value
		OptionSection section;
		bool (*parse)(const char* argument, const char* value, OptionParse& parse);
		const char* help; // lines of --help, beside the name
		const char* man;  // the man page's entry (troff) after its .TP
		ReadmeRow readme[2];
};

extern const OptionSpec OPTION_TABLE[];
extern const size_t OPTION_COUNT;

// False with a message in `error` (naming the option) for an unknown option,
// a bad value, an option given twice or options that do not go together.
bool parseRunOptions(int argc, char** argv, RunOptions& options, char* error, size_t size);

// The text of --help and of --version.
const char* usageText();
const char* versionText();

#endif
