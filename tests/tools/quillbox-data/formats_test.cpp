// Every format handler on every file of the demo set: export then build
// gives the file back (the same bytes, or a file that exports to the same
// content), and damaged copies make info and export fail cleanly.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/format.h"
#include "quillbox-data/output.h"
#include "quillbox-data/tool.h"

#include "harness/damage.h"
#include "harness/harness.h"
#include "harness/toolrun.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string& demoSet() {
	static std::string dir;
	if (dir.empty()) {
		dir = makeTempDir();
		makeDemoData(dir);
	}
	return dir;
}

// The tool's status, and what it wrote to standard error.
int tool(std::vector<std::string> args, std::string* error = NULL) {
	ToolOutcome outcome = runDataTool(args);
	if (error) *error = outcome.err;
	return outcome.status;
}

// A copy of the demo set in a fresh directory (formats whose files name
// other files find them there).
std::string copyOfSet() {
	std::string dir = makeTempDir();
	for (const std::string& name : filesIn(demoSet())) {
		writeFileBytes(dir + "/" + name, readFileBytes(demoSet() + "/" + name));
	}
	return dir;
}

// Every exported file, by name.
std::vector<std::pair<std::string, std::vector<unsigned char>>> exported(const std::string& dir) {
	std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
	for (const std::string& name : filesIn(dir)) files.push_back(std::make_pair(name, readFileBytes(dir + "/" + name)));
	return files;
}

TEST(ToolFormatsOnDemoData, ExportThenBuildGivesTheFileBack) {
	std::string set = copyOfSet();
	int handled = 0;
	for (const std::string& name : filesIn(set)) {
		const FormatHandler* handler = formatForFile(name);
		if (!handler) continue;
		handled++;
		SCOPED_TRACE(name + " (" + handler->name() + ")");
		std::string out = makeTempDir(), error;
		ASSERT_EQ(tool({"export", set + "/" + name, out}, &error), 0) << error;
		ASSERT_FALSE(filesIn(out).empty());
		// The rebuilt file goes beside the set, under its own name, so that a
		// format that looks for companion files finds them.
		std::string rebuiltDir = copyOfSet();
		ASSERT_EQ(tool({"build", out + "/info.json", rebuiltDir + "/" + name}, &error), 0) << error;
		std::vector<unsigned char> original = readFileBytes(set + "/" + name);
		std::vector<unsigned char> rebuilt = readFileBytes(rebuiltDir + "/" + name);
		if (rebuilt == original) continue;
		// Another encoding of the same content: it must export the same.
		std::string again = makeTempDir();
		ASSERT_EQ(tool({"export", rebuiltDir + "/" + name, again}, &error), 0) << error;
		EXPECT_EQ(exported(again), exported(out)) << "the rebuilt file holds other content";
	}
	EXPECT_GT(handled, 0);
}

TEST(ToolFormatsOnDemoData, DamagedFilesFailCleanly) {
	for (const std::string& name : filesIn(demoSet())) {
		if (!formatForFile(name)) continue;
		std::vector<unsigned char> bytes = readFileBytes(demoSet() + "/" + name);
		std::vector<std::vector<unsigned char>> damaged;
		for (size_t length : {(size_t)0, (size_t)1, (size_t)7, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
			if (length < bytes.size()) damaged.push_back(cutTo(bytes, length));
		}
		// Bytes overwritten with 0xFF and with 0x00 at spread-out places:
		// lengths and offsets become huge or zero.
		for (int variant = 0; variant < 6; variant++) {
			std::vector<unsigned char> copy = bytes;
			for (size_t at = variant * 3; at < copy.size(); at += copy.size() / 5 + 1) {
				for (size_t k = at; k < at + 4 && k < copy.size(); k++) copy[k] = variant & 1 ? 0x00 : 0xFF;
			}
			damaged.push_back(copy);
		}
		std::string dir = copyOfSet();
		for (size_t i = 0; i < damaged.size(); i++) {
			SCOPED_TRACE(name + " variant " + std::to_string(i));
			writeBytes(dir + "/" + name, damaged[i]);
			std::string error;
			int status = tool({"info", dir + "/" + name}, &error);
			EXPECT_TRUE(status == 0 || status == EXIT_BAD_DATA) << status;
			if (status) {
				EXPECT_NE(error.find("quillbox-data: "), std::string::npos) << error;
			}
			status = tool({"export", dir + "/" + name, makeTempDir()}, &error);
			EXPECT_TRUE(status == 0 || status == EXIT_BAD_DATA) << status;
			if (status) {
				EXPECT_NE(error.find("quillbox-data: "), std::string::npos) << error;
			}
		}
		// An empty file is never a good one.
		writeBytes(dir + "/" + name, {});
		EXPECT_EQ(tool({"info", dir + "/" + name}), EXIT_BAD_DATA) << name;
	}
}

}
