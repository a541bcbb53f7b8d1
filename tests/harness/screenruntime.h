#ifndef QUILLBOX_TESTS_HARNESS_SCREENRUNTIME_H
#define QUILLBOX_TESTS_HARNESS_SCREENRUNTIME_H

class Runtime;

// The runtime ScreenTest brings up: the one its pixel helpers read back and
// its search list fills. Level tests hand it to the levels they make without
// a game, so that what those draw and load is what the fixture checks; the
// input scripts' default controls and runProgram's program are on it too.
Runtime& screenTestRuntime();

#endif
