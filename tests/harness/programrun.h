#ifndef QUILLBOX_TESTS_PROGRAMRUN_H
#define QUILLBOX_TESTS_PROGRAMRUN_H

// The whole program run inside the test process, as the command line
// `quillbox ARGS...` would run it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The demo data folder beside the built game.
std::string demoDataDir();

// Runs the program with these arguments (after the program name) and returns
// its exit status; what it printed on standard output and error is captured
// into `out` and `err`. It runs on the harness's runtime (screenruntime.h), so
// input scripts, frame watchers and the pixel helpers see the program's.
int runProgram(const std::vector<std::string>& args, std::string& out, std::string& err);

// A test of the whole program on the demo data: skipped without it (without
// the demo data file `needs`), run in a fresh working folder `dir` of its own
// on the manual clock, and back in the folder it came from afterwards. A
// fixture that adds to SetUp calls this one first and stops when it skipped.
class ProgramTest : public ::testing::Test {
	protected:
		std::string dir;

		explicit ProgramTest(const char* needs = "menu.000") : needed(needs) {}
		void SetUp() override;
		void TearDown() override;

	private:
		const char* needed;
		char previous[4096];
};

#endif
