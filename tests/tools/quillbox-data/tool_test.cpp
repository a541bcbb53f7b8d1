// The data tool's command line, run in-process: the configuration file from
// manifest to file and back, exit codes, and what it says about bad input.

#include "quillbox-data/format.h"
#include "quillbox-data/output.h"
#include "quillbox-data/tool.h"

#include "harness/harness.h"
#include "harness/toolrun.h"

#include "config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the tool by the exit status and text in a ToolOutcome and by the bytes it leaves on disk.
// The ToolRun tests start from CONFIG_MANIFEST written into a temporary directory, build it,
// damage either the result or the manifest, and run the tool again. The help and file name tests
// need no directory. The last test goes through runBinary and a shell instead, where only the exit
// status can be seen, and makes its input with the demo command.
ToolOutcome runArgs(std::vector<std::string> args) {
	return runDataTool(args);
}

// Fourteen controls, the last four without a key, so the round trip also covers entries that leave
// it out. BuildNamesTheOffendingField finds pieces of this text by exact match and names controls
// by position: key 32 is controls[4], the last entry controls[13]. A change of spacing, order or
// value here has to be matched there.
const char* CONFIG_MANIFEST =
	"{\"format\": \"config\", \"width\": 320, \"height\": 240,\n"
	" \"controls\": [\n"
	"  {\"key\": 273, \"button\": 1, \"axis\": 1, \"positive\": false},\n"
	"  {\"key\": 274, \"button\": 2, \"axis\": 1, \"positive\": true},\n"
	"  {\"key\": 276, \"button\": 3, \"axis\": 0, \"positive\": false},\n"
	"  {\"key\": 275, \"button\": 4, \"axis\": 0, \"positive\": true},\n"
	"  {\"key\": 32, \"button\": 0, \"axis\": 2, \"positive\": true},\n"
	"  {\"key\": 306, \"button\": 5, \"axis\": 3, \"positive\": false},\n"
	"  {\"key\": 308, \"button\": 6, \"axis\": 4, \"positive\": true},\n"
	"  {\"key\": 9, \"button\": 7, \"axis\": 5, \"positive\": false},\n"
	"  {\"key\": 13, \"button\": 8, \"axis\": 6, \"positive\": true},\n"
	"  {\"key\": 27, \"button\": 9, \"axis\": 7, \"positive\": false},\n"
	"  {\"button\": 10, \"axis\": 8, \"positive\": true},\n"
	"  {\"button\": 11, \"axis\": 9, \"positive\": false},\n"
	"  {\"button\": 12, \"axis\": 10, \"positive\": true},\n"
	"  {\"button\": 13, \"axis\": 11, \"positive\": false}],\n"
	" \"name\": \"dusty\", \"colours\": [0, 3, 6, 11], \"volume\": 60}\n";

class ToolRun : public ::testing::Test {
	protected:
		std::string dir;
		void SetUp() override {
			dir = makeTempDir();
			writeText(dir + "/config.json", CONFIG_MANIFEST);
		}
};

TEST_F(ToolRun, ConfigBuildsInfoExportsAndRebuildsTheSameBytes) {
	ToolOutcome build = runArgs({"build", dir + "/config.json", dir + "/QUILLBOX.CFG"});
	ASSERT_EQ(build.status, 0) << build.err;
	std::vector<unsigned char> bytes = readBytes(dir + "/QUILLBOX.CFG");
	// Must stop the test on a mismatch, since the checks below read fixed offsets as far as 250.
	ASSERT_EQ(bytes.size(), (size_t)CONFIG_SIZE);
	EXPECT_EQ(bytes[0], CONFIG_VERSION);
	// The low byte comes first: 240 is stored as 240, then 0.
	EXPECT_EQ(bytes[3] | (bytes[4] << 8), 240);
	EXPECT_EQ(bytes[214], 'd');
	EXPECT_EQ(bytes[250], 60);

	// The file name picks the format, in any case.
	ToolOutcome info = runArgs({"info", dir + "/QUILLBOX.CFG"});
	ASSERT_EQ(info.status, 0) << info.err;
	EXPECT_NE(info.out.find("320 x 240"), std::string::npos) << info.out;
	EXPECT_NE(info.out.find("\"dusty\""), std::string::npos) << info.out;

	// Nothing here creates out/sub, so the export has to make both levels itself.
	ToolOutcome exported = runArgs({"export", dir + "/QUILLBOX.CFG", dir + "/out/sub"});
	ASSERT_EQ(exported.status, 0) << exported.err;
	ToolOutcome rebuilt = runArgs({"build", dir + "/out/sub/info.json", dir + "/again.cfg"});
	ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
	// Comparing every byte also covers the fields that the checks above don't look at, such as the
	// controls and colours.
	EXPECT_EQ(readBytes(dir + "/again.cfg"), bytes);
}

// A built file replaces what is at its path: a link there is replaced, the
// file it points at is left alone; a failed write leaves the old file.
TEST_F(ToolRun, BuildReplacesTheFileAndNeverWritesThroughALink) {
	writeText(dir + "/elsewhere.cfg", "not a configuration");
	ASSERT_EQ(symlink((dir + "/elsewhere.cfg").c_str(), (dir + "/linked.cfg").c_str()), 0);
	ToolOutcome build = runArgs({"build", dir + "/config.json", dir + "/linked.cfg"});
	ASSERT_EQ(build.status, 0) << build.err;
	EXPECT_EQ(readBytes(dir + "/elsewhere.cfg").size(), strlen("not a configuration"));
	struct stat info;
	// lstat looks at the path itself. With stat, a link left in place would be followed to
	// elsewhere.cfg and still pass as a regular file.
	ASSERT_EQ(lstat((dir + "/linked.cfg").c_str(), &info), 0);
	EXPECT_TRUE(S_ISREG(info.st_mode));
	EXPECT_EQ(readBytes(dir + "/linked.cfg").size(), (size_t)CONFIG_SIZE);

	// Unlike an export, a build doesn't create missing directories, which gives a simple way to
	// make the write fail.
	ToolOutcome failed = runArgs({"build", dir + "/config.json", dir + "/no/such/dir/quillbox.cfg"});
	EXPECT_EQ(failed.status, 1);
	EXPECT_NE(failed.err.find("cannot be written"), std::string::npos) << failed.err;
}

TEST_F(ToolRun, BadInputExitsNonZeroWithAMessage) {
	ASSERT_EQ(runArgs({"build", dir + "/config.json", dir + "/quillbox.cfg"}).status, 0);
	std::vector<unsigned char> bytes = readBytes(dir + "/quillbox.cfg");
	// The damaged copies keep the name quillbox.cfg, each in its own directory, so that the name
	// still picks the config format and the run fails on the content, not on an unknown name.
	std::vector<unsigned char> shortFile(bytes.begin(), bytes.begin() + 100);
	makeDirectories(dir + "/short");
	writeBytes(dir + "/short/quillbox.cfg", shortFile);
	std::vector<unsigned char> foreign = bytes;
	foreign[0] = 4;
	makeDirectories(dir + "/foreign");
	writeBytes(dir + "/foreign/quillbox.cfg", foreign);
	writeText(dir + "/unknown.xyz", "?");

	// Each row is a command line, its exit status and a piece of text to find. Status tells bad
	// data from bad usage: a missing input file counts as bad data, a missing argument as usage.
	struct Case {
			std::vector<std::string> args;
			int status;
			const char* message;
	} cases[] = {
		{{"info", dir + "/short/quillbox.cfg"}, EXIT_BAD_DATA, "100 bytes"},
		{{"export", dir + "/foreign/quillbox.cfg", dir + "/x"}, EXIT_BAD_DATA, "version 4"},
		{{"info", dir + "/missing.cfg"}, EXIT_BAD_DATA, "no such file"},
		{{"info", dir}, EXIT_BAD_DATA, "not a file"},
		{{"info", dir + "/unknown.xyz"}, EXIT_BAD_DATA, "no format known"},
		{{"info", "--format", "nonsense", dir + "/unknown.xyz"}, EXIT_BAD_DATA, "unknown format"},
		{{"build", dir + "/missing.json", dir + "/x.cfg"}, EXIT_BAD_DATA, "cannot be opened"},
		{{"info"}, EXIT_USAGE, "Usage"},
		{{"frobnicate", "x"}, EXIT_USAGE, "Usage"},
		{{}, EXIT_USAGE, ""},
	};
	for (const Case& c : cases) {
		ToolOutcome run = runArgs(c.args);
		// The row without arguments has no args[0] to print, hence the check for empty.
		EXPECT_EQ(run.status, c.status) << (c.args.empty() ? "" : c.args[0]) << " " << run.err;
		// Both streams are searched together, so a row doesn't fix which one carries the message.
		// An empty message is found at position 0, which leaves the last row testing the status
		// alone.
		EXPECT_NE((run.err + run.out).find(c.message), std::string::npos) << run.err;
	}
}

TEST_F(ToolRun, BuildNamesTheOffendingField) {
	std::string manifest = CONFIG_MANIFEST;
	struct Case {
			std::string from, to, message;
	} cases[] = {
		{"\"volume\": 60", "\"volume\": 300", "config.json.volume: 300 is out of range 0..127"},
		{"\"name\": \"dusty\"", "\"name\": \"a name that is far too long for the field\"", "config.json.name: longer than 32"},
		{"{\"key\": 32, ", "{\"key\": 3.5, ", "config.json.controls[4].key: must be a whole number"},
		{"\"colours\": [0, 3, 6, 11]", "\"colours\": [0, 3, 6]", "config.json.colours: must have 4 entries"},
		{"\"width\": 320, ", "", "config.json.width: missing"},
		{"\"format\": \"config\", ", "", "no \"format\" member"},
		{"\"positive\": false}],", "\"positive\": 0}],", "controls[13].positive: must be true or false"},
	};
	for (const Case& c : cases) {
		std::string text = manifest;
		// Only the first match is changed, always in a fresh copy of the manifest, so each row has
		// a single fault. The closing bracket in the last row's text makes it match controls[13]
		// and not an earlier "positive": false. The assertion catches a row that no longer fits
		// the manifest.
		size_t at = text.find(c.from);
		ASSERT_NE(at, std::string::npos) << c.from;
		text.replace(at, c.from.size(), c.to);
		writeText(dir + "/config.json", text);
		ToolOutcome run = runArgs({"build", dir + "/config.json", dir + "/out.cfg"});
		EXPECT_EQ(run.status, EXIT_BAD_DATA);
		EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
	}
}

TEST(ToolHelp, ExportHelpHasEveryFormatsLayout) {
	ToolOutcome run = runArgs({"export", "--help"});
	ASSERT_EQ(run.status, 0);
	EXPECT_NE(run.out.find("8-bit indexed"), std::string::npos);
	EXPECT_NE(run.out.find("5512 Hz"), std::string::npos);
	// Going through formatHandlers() means a newly added format is checked without touching this
	// test.
	for (const FormatHandler* handler : formatHandlers()) {
		EXPECT_NE(run.out.find(std::string("== ") + handler->name() + ":"), std::string::npos) << handler->name();
		EXPECT_NE(run.out.find(handler->help()), std::string::npos) << handler->name();
	}
	ToolOutcome formats = runArgs({"formats"});
	EXPECT_NE(formats.out.find("config\tQUILLBOX.CFG"), std::string::npos);
}

TEST(ToolFormats, FileNamesChooseTheirHandler) {
	EXPECT_TRUE(globMatch("level?.*", "level0.001"));
	EXPECT_TRUE(globMatch("*.0fn", "font2.0fn"));
	// A pattern has to cover the whole name; the trailing x is enough to refuse it.
	EXPECT_FALSE(globMatch("*.0fn", "font2.0fnx"));
	EXPECT_TRUE(globMatch("a*b*c", "aXXbYYc"));
	EXPECT_FALSE(globMatch("a*b*c", "aXXbYY"));
	// Directories are ignored and case doesn't matter. The null check comes first because the next
	// line calls name() on the result.
	ASSERT_NE(formatForFile("some/dir/QuillBox.CFG"), nullptr);
	EXPECT_STREQ(formatForFile("some/dir/QuillBox.CFG")->name(), "config");
	EXPECT_EQ(formatForFile("readme.txt"), nullptr);
}

}

namespace {

// The built program itself: exit statuses as a shell sees them.
int runBinary(const std::string& arguments) {
	std::string command = std::string("'") + QUILLBOX_DATA_BINARY + "' " + arguments + " >/dev/null 2>&1";
	int status = system(command.c_str());
	// -1 equals none of the statuses expected below, so a shell that didn't exit normally fails
	// the test.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ToolBinary, ExitStatusesForAShell) {
	std::string dir = makeTempDir();
	EXPECT_EQ(runBinary("demo '" + dir + "/set'"), 0);
	std::vector<unsigned char> panel = readBytes(dir + "/set/panel.000");
	// Makes sure the demo wrote a real file, so that half of it is a truncated panel and not an
	// empty one.
	ASSERT_GT(panel.size(), 100u);
	panel.resize(panel.size() / 2);
	makeDirectories(dir + "/cut");
	writeBytes(dir + "/cut/PANEL.000", panel);
	EXPECT_EQ(runBinary("info '" + dir + "/set/panel.000'"), 0);
	EXPECT_EQ(runBinary("info '" + dir + "/cut/PANEL.000'"), EXIT_BAD_DATA);
	EXPECT_EQ(runBinary("export '" + dir + "/cut/PANEL.000' '" + dir + "/out'"), EXIT_BAD_DATA);
	EXPECT_EQ(runBinary("export --help"), 0);
	EXPECT_EQ(runBinary("nonsense"), EXIT_USAGE);
}

}
