#ifndef QUILLBOX_STARTUP_H
#define QUILLBOX_STARTUP_H

// Brings the program up: search paths, configuration, display, joystick,
// audio, fonts, clock and sine table. 0, or the code of what failed (with
// everything it set up released again, SDL itself excepted).
int loadMain(int argc, char** argv);

// Releases everything, writes the configuration and quits SDL.
void freeMain();

class Path;

// Builds the search-path list from the command line: the arguments that do
// not begin with "-", the program's own directory, then the current one.
Path* createSearchPaths(int argc, char** argv);

// The whole program: what main() runs. Returns the exit status.
int runMain(int argc, char** argv);

#endif
