/*
 * Two things are checked here: how the directory search order is built from a command line, and
 * how the built program behaves at start-up when run as a separate process. The search order is
 * tested in-process by turning the linked list of paths into a vector of strings. The program
 * tests each make a temporary directory, put into it the files the case needs, run the program
 * there without a real display or sound, and look at the exit status, the printed text and whether
 * a settings file appeared.
 */
#include "startup.h"

#include "config.h"
#include "io/file.h"
#include "types.h"

#include "harness/harness.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The vector has no closing null pointer, so its size is the only bound the callee gets. Each path
// is copied into a string before the list is deleted, so the result does not depend on the list.
std::vector<std::string> searchOrder(std::vector<const char*> argv) {
	Path* list = createSearchPaths((int)argv.size(), const_cast<char**>(argv.data()));
	std::vector<std::string> order;
	for (Path* node = list; node; node = node->next) order.push_back(node->path);
	delete list;
	return order;
}

// An argument starting with a dash adds no directory, and a missing final slash is added. With
// "./quillbox one two/" the result is "", "./", "two/", "one/": the current directory, the
// program's own, then the arguments backwards. A program name without a slash adds nothing.
TEST(SearchPaths, CurrentThenProgramThenArgumentsLastToFirst) {
	struct Case {
			std::vector<const char*> argv;
			std::vector<std::string> order;
	} cases[] = {
		{{"quillbox", "data", "-x"}, {"", "data/"}},
		{{"quillbox", "data/"}, {"", "data/"}},
		{{"./quillbox", "one", "two/"}, {"", "./", "two/", "one/"}},
		{{"/quillbox"}, {""}},
		{{"/usr/games/quillbox", "-f", "d"}, {"", "/usr/games/", "d/"}},
		{{"quillbox"}, {""}},
	};
	for (const Case& c : cases) EXPECT_EQ(searchOrder(c.argv), c.order) << c.argv[0];
}

struct ProgramRun {
		int status;
		std::string out;
		std::string err;
};

// Runs the real program headless in a directory and collects what it printed.
ProgramRun runProgram(const std::string& dir, const std::string& arguments = "") {
	// The arguments go in unquoted, so one string can carry several and the caller quotes those
	// that need it. The output names are relative and come after the cd, so both files land in the
	// directory where they are read back.
	std::string command = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
		QUILLBOX_GAME_BINARY + "' " + arguments + " > out.txt 2> err.txt";
	int status = system(command.c_str());
	auto slurp = [&](const char* name) {
		std::ifstream in(dir + "/" + name);
		return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	};
	// An exit status lies between 0 and 255, so -1000 cannot match an expected one.
	return {WIFEXITED(status) ? WEXITSTATUS(status) : -1000, slurp("out.txt"), slurp("err.txt")};
}

// Every file the first screens look for, as placeholders: enough to get past
// the check before the display opens (the panel fails to decode later).
void writeNeededFiles(const std::string& dir) {
	for (const char* name : {"panel.000", "font2.0fn", "fontbig.0fn", "fontiny.0fn", "fontmn1.0fn", "fontmn2.0fn",
			 "startup.0sc", "menu.000", "quillbox.000"}) {
		writeBytes(dir + "/" + name, {0x10, 0x00, 0x85});
	}
}

TEST(Program, MissingDataIsToldInFullBeforeTheDisplayOpens) {
	std::string dir = makeTempDir();
	// The existing directory is given last and so must be listed before "nosuch".
	ProgramRun run = runProgram(dir, "nosuch '" + dir + "/'");
	// -1 as the exit status of a process, as when start-up fails.
	EXPECT_EQ(run.status, 255);
	EXPECT_NE(run.err.find("Cannot find the game's data: PANEL.000, FONT2.0FN"), std::string::npos) << run.err;
	// The directories in the order they are searched.
	std::string binary = QUILLBOX_GAME_BINARY;
	std::string order =
		"  ./ (the current directory)\n  " + binary.substr(0, binary.rfind('/') + 1) + "\n  " + dir + "/\n  nosuch/\n";
	EXPECT_NE(run.err.find("Searched, in this order:\n" + order), std::string::npos) << run.err;
	EXPECT_NE(run.err.find("This data directory does not exist: nosuch\n"), std::string::npos) << run.err;
	EXPECT_EQ(run.err.find("does not exist: " + dir), std::string::npos) << run.err;
	// Nothing started: no configuration read or written.
	EXPECT_EQ(run.out.find("Valid configuration file not found."), std::string::npos) << run.out;
	EXPECT_FALSE(std::ifstream(dir + "/quillbox.cfg").good());

	// With the start-up files there, the missing menu files end it with the
	// code of a missing file.
	for (const char* name : {"PANEL.000", "Font2.0fn", "fontbig.0fn", "FONTINY.0FN", "fontmn1.0FN", "fontmn2.0fn"}) {
		// The mixed upper and lower case shows that names are matched without regard to case. One
		// byte is enough, as this run must end at the missing menu files.
		writeBytes(dir + "/" + name, {1});
	}
	run = runProgram(dir);
	// A process keeps only the low 8 bits of its status, so a negative code comes back with 256
	// added: -1 would read as 255.
	EXPECT_EQ(run.status, 256 + ERR_FILE);
	EXPECT_NE(run.err.find("Cannot find the game's data: STARTUP.0SC, MENU.000, quillbox.000"), std::string::npos)
		<< run.err;
}

TEST(Program, HelpAndVersionPrintAndEndAtOnce) {
	std::string dir = makeTempDir();
	ProgramRun run = runProgram(dir, "--help");
	EXPECT_EQ(run.status, 0);
	for (const char* option : {"--window", "--fullscreen", "--scale=N", "--level=NAME", "--help", "--version"}) {
		EXPECT_NE(run.out.find(option), std::string::npos) << option;
	}
	EXPECT_EQ(run.err, "");
	run = runProgram(dir, "--version");
	EXPECT_EQ(run.status, 0);
	// Searching backwards from position 0 can match only there, so this tests the start of the
	// text.
	EXPECT_EQ(run.out.rfind("quillbox ", 0), 0u) << run.out;
	// Nothing of a run: no data looked for, no settings written.
	EXPECT_FALSE(std::ifstream(dir + "/quillbox.cfg").good());

	run = runProgram(dir, "--fullscreen --window");
	EXPECT_EQ(run.status, 2);
	EXPECT_NE(run.err.find("--window and --fullscreen"), std::string::npos) << run.err;
}

TEST(Program, ADamagedPanelIsReportedByName) {
	std::string dir = makeTempDir();
	writeNeededFiles(dir);
	ProgramRun run = runProgram(dir);
	EXPECT_EQ(run.status, 255);
	EXPECT_NE(run.out.find("Damaged file: panel.000\n"), std::string::npos) << run.out;
	EXPECT_NE(run.err.find("Could not start: a data file start-up needs could not be read\n"), std::string::npos)
		<< run.err;
}

TEST(Program, AHandEditedScreenSizeFallsBackAtStartUp) {
	std::string dir = makeTempDir();
	ConfigData data = {};
	data.screenW = 65535;
	data.screenH = 65535;
	std::vector<unsigned char> bytes(CONFIG_SIZE);
	encodeConfig(data, bytes.data());
	writeBytes(dir + "/quillbox.cfg", bytes);
	writeNeededFiles(dir);
	ProgramRun run = runProgram(dir);
	// The settings file itself must be accepted; otherwise the fallback below would prove nothing
	// about the size check. The exit status is not tested, since the placeholder panel ends the
	// run anyway.
	EXPECT_EQ(run.out.find("Valid configuration file not found."), std::string::npos) << run.out;
	EXPECT_NE(run.out.find("Screen size 65535 x 65535 does not fit the display; using 320 x 200\n"), std::string::npos)
		<< run.out;
}

} // namespace
