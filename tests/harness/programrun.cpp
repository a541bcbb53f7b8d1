#include "harness/programrun.h"

#include "harness/screenruntime.h"

#include "startup.h"

#include <gtest/gtest.h>

std::string demoDataDir() {
	std::string binary = QUILLBOX_GAME_BINARY;
	return binary.substr(0, binary.rfind('/')) + "/demo-data";
}

int runProgram(const std::vector<std::string>& args, std::string& out, std::string& err) {
	std::vector<std::string> words = {"quillbox"};
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (std::string& word : words) argv.push_back(&word[0]);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	int status = runMain(screenTestRuntime(), (int)argv.size(), argv.data());
	out = testing::internal::GetCapturedStdout();
	err = testing::internal::GetCapturedStderr();
	return status;
}
