#ifndef QUILLBOX_TESTS_PROGRAMRUN_H
#define QUILLBOX_TESTS_PROGRAMRUN_H

// The whole program run inside the test process, as the command line
// `quillbox ARGS...` would run it.

#include <string>
#include <vector>

// The demo data folder beside the built game.
std::string demoDataDir();

// Runs the program with these arguments (after the program name) and returns
// its exit status; what it printed on standard output and error is captured
// into `out` and `err`. It runs on the harness's runtime (screenruntime.h), so
// input scripts, frame watchers and the pixel helpers see the program's.
int runProgram(const std::vector<std::string>& args, std::string& out, std::string& err);

#endif
