#ifndef QUILLBOX_TESTS_HARNESS_TOOLRUN_H
#define QUILLBOX_TESTS_HARNESS_TOOLRUN_H

// Runs the data tool in-process, as its command line would, and keeps what
// it printed. Only for tests that link the tool's code.

#include "quillbox-data/tool.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

struct ToolOutcome {
		int status;
		std::string out;
		std::string err;
};

// `arguments` are what follows the program name.
inline ToolOutcome runDataTool(std::vector<std::string> arguments) {
	arguments.insert(arguments.begin(), "quillbox-data");
	std::vector<char*> argv;
	for (std::string& argument : arguments) argv.push_back(&argument[0]);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	ToolOutcome outcome;
	outcome.status = runTool((int)argv.size(), argv.data());
	outcome.out = testing::internal::GetCapturedStdout();
	outcome.err = testing::internal::GetCapturedStderr();
	return outcome;
}

// The names in a directory, sorted, without the dot entries.
inline std::vector<std::string> filesIn(const std::string& dir) {
	std::vector<std::string> names;
	DIR* handle = opendir(dir.c_str());
	if (!handle) return names;
	while (dirent* entry = readdir(handle)) {
		if (entry->d_name[0] != '.') names.push_back(entry->d_name);
	}
	closedir(handle);
	std::sort(names.begin(), names.end());
	return names;
}

#endif
