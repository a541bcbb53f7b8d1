#include "startup.h"

#include "config.h"
#include "io/file.h"

#include "harness/harness.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> searchOrder(std::vector<const char*> argv) {
	Path* list = createSearchPaths((int)argv.size(), const_cast<char**>(argv.data()));
	std::vector<std::string> order;
	for (Path* node = list; node; node = node->next) order.push_back(node->path);
	delete list;
	return order;
}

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
	std::string command = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
		QUILLBOX_GAME_BINARY + "' " + arguments + " > out.txt 2> err.txt";
	int status = system(command.c_str());
	auto slurp = [&](const char* name) {
		std::ifstream in(dir + "/" + name);
		return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	};
	return {WIFEXITED(status) ? WEXITSTATUS(status) : -1000, slurp("out.txt"), slurp("err.txt")};
}

TEST(Program, StartsInAnEmptyFolderAndStopsAtTheFirstMissingFile) {
	std::string dir = makeTempDir();
	ProgramRun run = runProgram(dir);
	// -1 as the exit status of a process.
	EXPECT_EQ(run.status, 255);
	EXPECT_NE(run.out.find("Valid configuration file not found.\n"), std::string::npos) << run.out;
	EXPECT_NE(run.out.find("Could not open file: PANEL.000\n"), std::string::npos) << run.out;
	// Start-up failed, so nothing was written.
	EXPECT_FALSE(std::ifstream(dir + "/quillbox.cfg").good());
}

TEST(Program, ADamagedPanelIsReportedByName) {
	std::string dir = makeTempDir();
	writeBytes(dir + "/panel.000", {0x10, 0x00, 0x85});
	ProgramRun run = runProgram(dir);
	EXPECT_EQ(run.status, 255);
	EXPECT_NE(run.out.find("Damaged file: panel.000\n"), std::string::npos) << run.out;
}

TEST(Program, AHandEditedScreenSizeFallsBackAtStartUp) {
	std::string dir = makeTempDir();
	ConfigData data = {};
	data.screenW = 65535;
	data.screenH = 65535;
	std::vector<unsigned char> bytes(CONFIG_SIZE);
	encodeConfig(data, bytes.data());
	writeBytes(dir + "/quillbox.cfg", bytes);
	ProgramRun run = runProgram(dir);
	EXPECT_EQ(run.out.find("Valid configuration file not found."), std::string::npos) << run.out;
	EXPECT_NE(run.out.find("Screen size 65535 x 65535 does not fit the display; using 320 x 200\n"), std::string::npos)
		<< run.out;
}

}  // namespace
