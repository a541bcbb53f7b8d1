#ifndef QUILLBOX_STARTUP_H
#define QUILLBOX_STARTUP_H

#include <stddef.h>

// Brings the program up: search paths, configuration, display, joystick,
// audio, fonts, clock and sine table. 0, or the code of what failed (with
// everything it set up released again, SDL itself excepted).
struct RunOptions;
class Runtime;
// The options' display mode and scale override the remembered ones.
int loadMain(Runtime& runtime, int argc, char** argv, const RunOptions* options = nullptr);

// Live frames at the display's refresh rate (as fast as they come when
// uncapped; every 10 ms without a display). After loadMain.
void paceLiveFrames(Runtime& runtime, bool uncapped);

// Releases everything, writes the configuration and quits SDL.
void freeMain(Runtime& runtime);

class Path;

// Builds the search-path list from the command line: the arguments that do
// not begin with "-", the program's own directory, then the current one; it
// is searched the other way round, and the installed demo data (when there is
// any) after all of them.
Path* createSearchPaths(int argc, char** argv);

// The installed demo data folder ("share/quillbox/" beside the program's
// "bin/"), with a final "/"; false when there is none.
bool installedDataDirectory(char* directory, size_t size);

// Checks that the files the first screens read can be found. When one cannot,
// prints on stderr what is missing, every directory searched and every data
// directory given that does not exist, and returns the exit status the
// program ends with; else 0.
int checkDataFiles(int argc, char** argv, const RunOptions& options);

// The whole program: what main() runs, on a runtime of its own. Returns the
// exit status.
int runMain(int argc, char** argv);

// The same on the runtime given, fresh or left as a previous run left it:
// whoever runs the program (a test) can reach its controls, frame feed and
// canvas before, during and after the run.
int runMain(Runtime& runtime, int argc, char** argv);

#endif
