/*
 * Calls the program's main routine directly with a built argument list and collects what it
 * prints. The fixture around it moves the process into a temporary folder and back, as the working
 * folder is shared by the whole process.
 */
#include "harness/programrun.h"

#include "harness/harness.h"
#include "harness/screenruntime.h"

#include "clock.h"
#include "startup.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

std::string demoDataDir() {
	std::string binary = QUILLBOX_GAME_BINARY;
	return binary.substr(0, binary.rfind('/')) + "/demo-data";
}

int runProgram(const std::vector<std::string>& args, std::string& out, std::string& err) {
	std::vector<std::string> words = {"quillbox"};
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char*> argv;
	// These pointers lead into the strings of words, so the list must be complete before this
	// loop.
	for (std::string& word : words) argv.push_back(&word[0]);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	int status = runMain(screenTestRuntime(), (int)argv.size(), argv.data());
	out = testing::internal::GetCapturedStdout();
	err = testing::internal::GetCapturedStderr();
	return status;
}

void ProgramTest::SetUp() {
	// The 0 keeps a driver already set in the environment.
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	// A skip returns from SetUp here, leaving dir empty.
	if (access((demoDataDir() + "/" + needed).c_str(), R_OK) != 0) GTEST_SKIP() << "no demo data in " << demoDataDir();
	dir = makeTempDir();
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	ASSERT_EQ(chdir(dir.c_str()), 0);
	useManualClock(1000);
}

void ProgramTest::TearDown() {
	useSystemClock();
	// With dir empty, previous may never have been filled, so there is no folder to return to.
	if (!dir.empty() && chdir(previous)) {
	}
}
