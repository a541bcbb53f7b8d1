#ifndef QUILLBOX_OPTIONS_H
#define QUILLBOX_OPTIONS_H

// The command-line options. Options are "--name=value" (or "--name"); every
// other argument that begins with "-" is ignored, and the rest are data
// directories (see createSearchPaths).
//
//   --level=NAME      play a single-player game from that level file, at
//   --difficulty=N    0-3 (default 1); no start-up scene or menu
//   --load=SLOT|FILE  go on with a saved game: slot 1-9, auto, or a save file
//   --record=FILE     record the game being played
//   --replay=FILE     play a recording, then end
//   --timedemo=FILE   play a recording as fast as possible and print the speed
//   --dump=FILE       with --level, --load, --replay, --timedemo, --host or
//                     --join: a JSON line a frame
//   --snap=N[,N...]   the canvas of those frames as snap-N.png
//   --uncapped        live frames as fast as they are made
//   --window          in a window (remembered)
//   --fullscreen      full screen (remembered)
//   --scale=N         the window N times the game's size (remembered)
//   --aspect=on|off   a 200-line picture shown 4:3 or with square pixels
//                     (remembered)
//   --acceleration=on|off  the display drawn through the graphics hardware
//                     or by the processor (remembered)
//   --help, --version print and end, before anything is set up
//   --host=LEVEL      host a network game from that level file (the host's
//   --mode=MODE       own player stands still): coop (default), battle,
//                     teambattle or race; --difficulty as with --level
//   --join=HOST[:PORT] join the network game of the server at that IPv4 or
//                     IPv6 address or host name
//   --list-games      print the games the local network answers with, then end
//   --port=N          with --host, --join or --list-games: the port instead of
//                     10052
//   --controls=FILE   with --host or --join: the local player's controls (not
//                     the clock) from a recording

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
	const char* load;  // the value of --load
	int loadSlot;      // 0 auto, 1-9 a slot; -1: load names a file
	const char* record;
	const char* replay; // the recording of --replay or --timedemo
	bool timedemo;
	const char* dump;
	int snaps[OPTIONS_MAX_SNAPS];
	int snapCount;
	bool uncapped;
	bool help, version;
	int display; // OPTIONS_WINDOW, OPTIONS_FULLSCREEN, or -1: as remembered
	int scale;   // 1..OPTIONS_MAX_SCALE; 0: as remembered
	int aspect;  // 1 on, 0 off, -1: as remembered
	int acceleration; // 1 on, 0 off, -1: as remembered
	const char* host;  // the level file of --host
	GameModeType mode; // of the hosted game
	const char* join;  // the address of --join
	bool listGames;
	int port;          // 0: the default
	const char* controls; // the recording of --controls

	RunOptions();
	// A game is played straight from the command line.
	bool direct() const { return level || replay || load; }
	// A network game is hosted or joined straight from the command line.
	bool network() const { return host || join; }
};

// False with a message in `error` (naming the option) for an unknown option,
// a bad value, an option given twice or options that do not go together.
bool parseRunOptions(int argc, char** argv, RunOptions& options, char* error, size_t size);

// The text of --help and of --version.
const char* usageText();
const char* versionText();

#endif
