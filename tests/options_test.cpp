/*
 * These tests run command lines through parseRunOptions and check either the options it fills in
 * or the error text it writes. The parse helper turns a list of strings into an argv and hands
 * back the result, the options and a copy of the error. The first test covers lines that must be
 * accepted, the second a table of lines that must be refused with the guilty option named. Text
 * options are pointers into argv, so after parse has returned they may only be tested for being
 * set; the one place that reads their text keeps its own argv alive.
 */
#include "options.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
		bool ok;
		RunOptions options;
		std::string error;
};

// The list is taken by value, so the parser gets writable strings of its own, with the program
// name put in front as argument 0. An empty list therefore gives an argc of 1. The strings die on
// return, and the text pointers in the returned options with them.
Parsed parse(std::vector<std::string> arguments) {
	arguments.insert(arguments.begin(), "quillbox");
	std::vector<char*> argv;
	// The pointers are taken only after the insert above, because inserting may move the strings
	// and leave earlier pointers dangling.
	for (std::string& argument : arguments) argv.push_back(&argument[0]);
	Parsed parsed;
	// Starts as an empty string, so that the copy into parsed.error is well defined even when the
	// parser writes no message.
	char error[256] = "";
	parsed.ok = parseRunOptions((int)argv.size(), argv.data(), parsed.options, error, sizeof(error));
	parsed.error = error;
	return parsed;
}

TEST(RunOptions, GoodCommandLines) {
	// Arguments without two dashes in front do not make the parse fail, and the defaults stay: no
	// direct start and difficulty 1.
	Parsed none = parse({"data", "-x"});
	ASSERT_TRUE(none.ok);
	EXPECT_FALSE(none.options.direct());
	EXPECT_EQ(none.options.difficulty, 1);

	// Values point into argv, which outlives the options.
	std::vector<std::string> arguments = {"quillbox", "data", "--level=LEVEL0.005", "--difficulty=3",
		"--record=out/run.txt", "--dump=d.jsonl", "--snap=12,3,12", "--uncapped"};
	std::vector<char*> argv;
	for (std::string& argument : arguments) argv.push_back(&argument[0]);
	RunOptions level;
	char error[256];
	ASSERT_TRUE(parseRunOptions((int)argv.size(), argv.data(), level, error, sizeof(error))) << error;
	EXPECT_STREQ(level.level, "LEVEL0.005");
	EXPECT_EQ(level.difficulty, 3);
	EXPECT_STREQ(level.record, "out/run.txt");
	EXPECT_STREQ(level.dump, "d.jsonl");
	// The list keeps its order and its duplicates: 12,3,12 counts as three entries, with 12 first
	// and 3 second.
	ASSERT_EQ(level.snapCount, 3);
	EXPECT_EQ(level.snaps[0], 12);
	EXPECT_EQ(level.snaps[1], 3);
	EXPECT_TRUE(level.uncapped);
	EXPECT_TRUE(level.direct());

	Parsed timedemo = parse({"--timedemo=run.txt", "--dump=d"});
	ASSERT_TRUE(timedemo.ok) << timedemo.error;
	EXPECT_TRUE(timedemo.options.timedemo);
	EXPECT_TRUE(timedemo.options.direct());
	Parsed replay = parse({"--replay=run.txt", "--snap=1"});
	ASSERT_TRUE(replay.ok) << replay.error;
	// The two playback options differ in this flag: it is set for --timedemo and stays clear for
	// --replay.
	EXPECT_FALSE(replay.options.timedemo);
	EXPECT_TRUE(parse({"--record=r.txt"}).ok) << "recording a game started from the menu";
	// A saved game: a slot, the automatic one or a file; recorded, dumped.
	for (const char* value : {"1", "9", "auto", "my/save.sav", "12"}) {
		Parsed load = parse({std::string("--load=") + value, "--record=r.txt", "--dump=d", "--snap=4"});
		ASSERT_TRUE(load.ok) << value << ": " << load.error;
		EXPECT_TRUE(load.options.direct());
		EXPECT_TRUE(load.options.load);
		// The slot expected for each value: "auto" is 0, a single digit is its own number, so "9"
		// gives 9, and the rest give -1 for a file. "12" has two characters and so counts as a
		// file, not as slot 12.
		int slot = !strcmp(value, "auto") ? 0 : (strlen(value) == 1 ? value[0] - '0' : -1);
		EXPECT_EQ(load.options.loadSlot, slot) << value;
	}
	EXPECT_FALSE(none.options.network());

	Parsed host = parse({"--host=LEVEL0.001", "--mode=teambattle", "--difficulty=2", "--port=20000"});
	ASSERT_TRUE(host.ok) << host.error;
	EXPECT_TRUE(host.options.host); // into parse's argv, gone by now
	EXPECT_EQ(host.options.mode, M_TEAMBATTLE);
	EXPECT_EQ(host.options.difficulty, 2);
	EXPECT_EQ(host.options.port, 20000);
	EXPECT_TRUE(host.options.network());
	// Hosting is not a direct start, although it names a level just as --level does; the two
	// questions exclude each other here.
	EXPECT_FALSE(host.options.direct());
	// Network games dump, snap and take scripted controls on either side.
	for (const char* game : {"--host=LEVEL0.001", "--join=127.0.0.1"}) {
		Parsed scripted = parse({game, "--dump=d.jsonl", "--snap=5", "--controls=c.txt"});
		ASSERT_TRUE(scripted.ok) << scripted.error;
		// Into parse's argv, gone by now.
		EXPECT_TRUE(scripted.options.controls);
		EXPECT_TRUE(scripted.options.dump);
		EXPECT_EQ(scripted.options.snapCount, 1);
	}
	Parsed coop = parse({"--host=LEVEL0.001"});
	ASSERT_TRUE(coop.ok) << coop.error;
	EXPECT_EQ(coop.options.mode, M_COOP);
	// Port 0 stands for no port given. It cannot be mixed up with a real choice, as --port=0 is
	// refused in the table below.
	EXPECT_EQ(coop.options.port, 0);
	Parsed join = parse({"--join=192.168.1.20"});
	ASSERT_TRUE(join.ok) << join.error;
	EXPECT_TRUE(join.options.join);
	EXPECT_TRUE(join.options.network());

	// A switch without a value may be repeated, as --fullscreen is here. Options with a value are
	// refused the second time, even when the value is the same.
	Parsed display = parse({"--fullscreen", "--scale=3", "--help", "--version", "--fullscreen"});
	ASSERT_TRUE(display.ok) << display.error;
	EXPECT_EQ(display.options.display, OPTIONS_FULLSCREEN);
	EXPECT_EQ(display.options.scale, 3);
	EXPECT_TRUE(display.options.help);
	EXPECT_TRUE(display.options.version);
	EXPECT_EQ(parse({"--window"}).options.display, OPTIONS_WINDOW);
	// With neither switch the field is -1, so a caller can tell "not given" from a choice of
	// window or full screen.
	EXPECT_EQ(parse({}).options.display, -1);
	// 16 is the largest scale accepted; the table below has 17 and 0 refused.
	EXPECT_EQ(parse({"--scale=16"}).options.scale, 16);
	EXPECT_EQ(parse({"--aspect=on"}).options.aspect, 1);
	EXPECT_EQ(parse({"--aspect=off"}).options.aspect, 0);
	// Three states: 1 for on, 0 for off and -1 when the option is absent. Acceleration below works
	// the same way.
	EXPECT_EQ(parse({}).options.aspect, -1);
	Parsed drawing = parse({"--acceleration=on", "--aspect=off"});
	ASSERT_TRUE(drawing.ok) << drawing.error;
	EXPECT_EQ(drawing.options.acceleration, 1);
	EXPECT_EQ(drawing.options.aspect, 0);
	EXPECT_EQ(parse({"--acceleration=off"}).options.acceleration, 0);
	EXPECT_EQ(parse({}).options.acceleration, -1);
}

TEST(RunOptions, BadCommandLinesNameTheOption) {
	// Each case is a command line and a piece of text that the error must contain. The piece may
	// be just the start of the option, as for the 65-character level name, where "--level=" is
	// enough. Where two options clash, it shows which one the message has to blame.
	struct Case {
			std::vector<std::string> arguments;
			const char* named;
	} cases[] = {
		{{"--level=../LEVEL0.000"}, "--level=../LEVEL0.000"},
		{{"--level=a/b"}, "--level=a/b"},
		{{"--level="}, "--level="},
		{{"--level=" + std::string(65, 'x')}, "--level="},
		{{"--level=A", "--difficulty=4"}, "--difficulty=4"},
		{{"--level=A", "--difficulty=-1"}, "--difficulty=-1"},
		{{"--level=A", "--difficulty=12"}, "--difficulty=12"},
		{{"--level=A", "--difficulty="}, "--difficulty="},
		{{"--difficulty=2"}, "--difficulty needs --level"},
		{{"--level=A", "--level=B"}, "--level=B: given twice"},
		{{"--replay=a", "--timedemo=b"}, "--timedemo=b"},
		{{"--replay="}, "--replay="},
		{{"--replay=a", "--level=B"}, "--level cannot"},
		{{"--replay=a", "--record=b"}, "--record cannot"},
		{{"--dump=d"}, "--dump and --snap need"},
		{{"--load="}, "--load="},
		{{"--load=1", "--load=2"}, "--load=2: given twice"},
		{{"--load=1", "--level=A"}, "--load cannot"},
		{{"--load=1", "--replay=a"}, "--load cannot"},
		{{"--load=1", "--host=A"}, "--load cannot"},
		{{"--load=1", "--difficulty=2"}, "--difficulty needs"},
		{{"--snap=3"}, "--dump and --snap need"},
		{{"--level=A", "--snap=0"}, "--snap=0"},
		{{"--level=A", "--snap=1,,2"}, "--snap=1,,2"},
		{{"--level=A", "--snap=1,"}, "--snap=1,"},
		{{"--level=A", "--snap=x"}, "--snap=x"},
		{{"--level=A", "--snap=9999999999"}, "--snap=9999999999"},
		{{"--level=A", "--snap=1", "--snap=2"}, "--snap=2"},
		{{"--levels=A"}, "--levels=A: unknown option"},
		{{"--uncapped=1"}, "--uncapped=1: unknown option"},
		{{"--level"}, "--level: unknown option"},
		{{"--host=../x"}, "--host=../x"},
		{{"--host=A", "--mode=single"}, "--mode=single"},
		{{"--host=A", "--mode=race", "--mode=coop"}, "--mode=coop"},
		{{"--mode=race"}, "--mode needs --host"},
		{{"--host=A", "--join=1.2.3.4"}, "--host and --join cannot"},
		{{"--host=A", "--level=B"}, "--host and --join cannot"},
		{{"--join=1.2.3.4", "--replay=r"}, "--host and --join cannot"},
		{{"--join="}, "--join="},
		{{"--join=" + std::string(271, 'a')}, "--join="},
		{{"--list-games", "--join=a"}, "--list-games cannot"},
		{{"--list-games", "--host=A"}, "--list-games cannot"},
		{{"--join=a", "--join=b"}, "--join=b: given twice"},
		{{"--join=a", "--port=0"}, "--port=0"},
		{{"--join=a", "--port=65536"}, "--port=65536"},
		{{"--join=a", "--port=x1"}, "--port=x1"},
		{{"--port=1000"}, "--port needs"},
		{{"--join=a", "--record=r"}, "--record cannot be used with --host"},
		{{"--controls=c"}, "--controls needs --host or --join"},
		{{"--level=A", "--controls=c"}, "--controls needs"},
		{{"--join=a", "--controls=c", "--controls=d"}, "--controls=d: given twice"},
		{{"--join=a", "--controls="}, "--controls="},
		{{"--window", "--fullscreen"}, "--window and --fullscreen"},
		{{"--scale=0"}, "--scale=0"},
		{{"--scale=17"}, "--scale=17"},
		{{"--scale=2x"}, "--scale=2x"},
		{{"--scale="}, "--scale="},
		{{"--scale=99999999999999"}, "--scale=9"},
		{{"--scale=2", "--scale=3"}, "--scale=3"},
		{{"--scale"}, "--scale: unknown option"},
		{{"--aspect=yes"}, "--aspect=yes"},
		{{"--aspect="}, "--aspect="},
		{{"--aspect=on", "--aspect=off"}, "--aspect=off"},
		{{"--acceleration=1"}, "--acceleration=1"},
		{{"--acceleration=off", "--acceleration=off"}, "--acceleration=off: on or off expected (once)"},
		{{"--help=1"}, "--help=1: unknown option"},
	};
	for (const Case& c : cases) {
		Parsed parsed = parse(c.arguments);
		// The first argument labels the failure, so a case needs at least one argument.
		EXPECT_FALSE(parsed.ok) << c.arguments[0];
		EXPECT_NE(parsed.error.find(c.named), std::string::npos) << parsed.error;
	}
	// Builds a list from 1 to OPTIONS_MAX_SNAPS + 1, one entry too many. The numbers are all
	// different and above zero, so that the count alone is the reason for the refusal.
	std::string many = "--snap=1";
	for (int i = 2; i <= OPTIONS_MAX_SNAPS + 1; i++) many += "," + std::to_string(i);
	EXPECT_FALSE(parse({"--level=A", many}).ok);
}

} // namespace
