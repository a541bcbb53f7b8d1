// The data tool on music files: the demo tune's summary, its samples as WAV
// files and its rebuild; a module with every field the format keeps; what
// build refuses, naming the item; modules of kinds the reader does not take.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/format.h"
#include "quillbox-data/output.h"
#include "quillbox-data/tool.h"
#include "quillbox-data/wav.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/modulefile.h"

#include "harness/harness.h"
#include "harness/modulesong.h"
#include "harness/toolrun.h"

#include <gtest/gtest.h>

namespace {

ToolOutcome tool(std::vector<std::string> args) {
	return runDataTool(args);
}

// Makes the demo data on the first call and keeps the path, so the tests share one file. They must
// only read it: damaged or rebuilt copies go to other directories.
const std::string& demoTune() {
	static std::string path;
	if (path.empty()) {
		std::string dir = makeTempDir();
		makeDemoData(dir);
		path = dir + "/menusng.psm";
	}
	return path;
}

// Loads a module through the reader itself, so a test can compare the tool's output with the
// parsed song. The path needs a slash, since it is split there into a search directory and a bare
// file name. A module that does not parse is recorded as a failure and gives an empty song.
ModSong readSong(const std::string& path) {
	size_t slash = path.rfind('/');
	SearchPath searchPath;
	setSearchPaths(searchPath, {path.substr(0, slash)});
	ByteReader file = readDataFile(searchPath, path.substr(slash + 1).c_str());
	std::optional<ModSong> song = readModule(file);
	EXPECT_TRUE(song) << path;
	searchPath.clear();
	return song ? std::move(*song) : ModSong();
}

// Writes the harness module that the export, build and refusal tests start from. The exact texts
// those tests look for in info.json depend on its content.
std::string writeRich(const std::string& dir) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeModule(richModule(), out, error));
	std::string path = dir + "/tune.mod";
	writeBytes(path, out.bytes);
	return path;
}

std::string readText(const std::string& path) {
	std::vector<unsigned char> bytes = readBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

// Changes the first occurrence only. A text that is not found fails the test, so an edit that no
// longer matches the exported JSON cannot pass unnoticed as no edit at all.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
	size_t at = text.find(from);
	EXPECT_NE(at, std::string::npos) << from;
	if (at != std::string::npos) text.replace(at, from.size(), to);
	return text;
}

TEST(ToolMusic, MusicFileNamesChooseTheMusicHandler) {
	// Level music may share a level's stem; levels have digits after the dot.
	for (const char* name : {"menusng.psm", "DATA/CASTLE.PSM", "castle.nxb", "tune.mod", "level1.psm"}) {
		ASSERT_NE(formatForFile(name), nullptr) << name;
		EXPECT_STREQ(formatForFile(name)->name(), "music") << name;
	}
	// The whole extension has to match: "mod2" does not count as "mod".
	EXPECT_EQ(formatForFile("tune.mod2"), nullptr);
	ASSERT_NE(formatForFile("LEVEL1.012"), nullptr);
	EXPECT_STREQ(formatForFile("LEVEL1.012")->name(), "level");
}

TEST(ToolMusic, DemoTuneSummarisesExportsItsSamplesAndBuildsBack) {
	ToolOutcome info = tool({"info", demoTune()});
	ASSERT_EQ(info.status, 0) << info.err;
	// Some of these end in a newline on purpose: for "hat" it shows that nothing about a loop
	// follows the finetune, while "lead" must end with its loop.
	for (const char* line : {"Tracker module, 31-sample kind, tag \"M.K.\" (4 channels): \"quillbox title\"",
			 "order: 4 entries: 0 1 0 1 (restart byte 127)", "patterns: 2 of 64 rows", "samples: 6",
			 "1 \"lead\": 64 bytes, volume 44, finetune 0, loop 0..64\n", "6 \"hat\": 600 bytes, volume 24, finetune 0\n",
			 "plays for 0:"}) {
		EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n"
														  << info.out;
	}

	std::string out = makeTempDir();
	ToolOutcome exported = tool({"export", demoTune(), out});
	ASSERT_EQ(exported.status, 0) << exported.err;
	ModSong song = readSong(demoTune());
	ASSERT_EQ(song.samples.size(), 6u);
	for (size_t i = 0; i < song.samples.size(); i++) {
		// Sample files are numbered from 1, as in the module, while the vector counts from 0.
		std::string wav = out + "/" + numberedName("sample", (int)i + 1, 2, "wav");
		std::vector<unsigned char> samples = readWav(wav, 8363);
		ASSERT_EQ(samples.size(), song.samples[i].data.size()) << wav;
		for (size_t k = 0; k < samples.size(); k++) {
			// The module holds signed samples and an 8-bit WAV unsigned ones, so silence moves
			// from 0 to 128, -128 becomes 0 and 127 becomes 255.
			ASSERT_EQ(samples[k], (unsigned char)(song.samples[i].data[k] + 128)) << wav << " at " << k;
		}
	}
	std::string json = readText(out + "/info.json");
	// One row of four channels. A cell is note, sample number, then one hex digit of effect and
	// two of parameter: "C-2 04 F06" plays sample 4 with effect F and parameter 06.
	EXPECT_NE(json.find("\"G-2 01 000 | C-1 02 000 | C-2 03 000 | C-2 04 F06\""), std::string::npos);

	std::string rebuilt = makeTempDir() + "/menusng.psm";
	ToolOutcome built = tool({"build", out + "/info.json", rebuilt});
	ASSERT_EQ(built.status, 0) << built.err;
	// Byte for byte, which asks more than a file with the same content.
	EXPECT_EQ(readBytes(rebuilt), readBytes(demoTune()));
}

TEST(ToolMusic, EveryFieldSurvivesExportAndBuild) {
	std::string dir = makeTempDir();
	std::string path = writeRich(dir);
	std::string out = dir + "/out";
	ASSERT_EQ(tool({"export", path, out}).status, 0);
	std::string json = readText(out + "/info.json");
	// Periods that no note has, in hex; the order entries after the song.
	EXPECT_NE(json.find("| 6B0 03 000\""), std::string::npos);
	EXPECT_NE(json.find("| 039 00 C40 |"), std::string::npos);
	EXPECT_NE(json.find("\"unusedOrder\""), std::string::npos);
	// The named sample without data has no sound.
	EXPECT_FALSE(readBytes(out + "/sample-01.wav").empty());
	EXPECT_TRUE(readBytes(out + "/sample-02.wav").empty());
	ToolOutcome built = tool({"build", out + "/info.json", dir + "/again.mod"});
	ASSERT_EQ(built.status, 0) << built.err;
	EXPECT_EQ(readBytes(dir + "/again.mod"), readBytes(path));

	// An edited cell is what the module then holds.
	writeText(out + "/info.json", replaced(json, "\"C-3 01 F06 |", "\"A#2 03 f08 |"));
	ASSERT_EQ(tool({"build", out + "/info.json", dir + "/edited.mod"}).status, 0);
	ModCell cell = readSong(dir + "/edited.mod").patterns[0].cells[0][0];
	// Notes count semitones from C-1 as 0, so A#2 is 12 + 10 = 22. The effect was typed as a
	// lower-case f and must read the same as F.
	EXPECT_EQ(cell.note, 22);
	EXPECT_EQ(cell.sample, 3);
	EXPECT_EQ(cell.effect, 0xF);
	EXPECT_EQ(cell.parameter, 8);
}

TEST(ToolMusic, BuildRefusesWhatTheFormatCannotHoldNamingTheItem) {
	std::string dir = makeTempDir();
	std::string path = writeRich(dir);
	// A good 8-bit WAV of 200 samples in which only the header is then changed, so that its sample
	// data stays as it was.
	std::vector<unsigned char> wide = encodeWav(std::vector<unsigned char>(200, 128), 8363);
	wide[34] = 16; // bits per sample
	// A case changes one thing: either a text in info.json or the first sample's WAV. An empty
	// "from" or an empty "wav" means that part is left as exported. The message is a piece of the
	// expected error that names the item, for instance "order[3]: pattern 3" for the fourth order
	// entry pointing at pattern 3.
	struct Case {
			const char* what;
			std::string from, to;           // an edit of info.json
			std::vector<unsigned char> wav; // or a new sample-01.wav
			const char* message;
	} cases[] = {
		{"a cell that is no cell", "\"C-3 01 F06 |", "\"H-2 01 F06 |", {}, "info.json.patterns[0][0]: channel 0: \"H-2 01 F06\""},
		{"a note above B-3", "\"C-3 01 F06 |", "\"C-4 01 F06 |", {}, "patterns[0][0]: channel 0"},
		{"sample 32", "\"C-3 01 F06 |", "\"C-3 32 F06 |", {}, "patterns[0][0]: channel 0"},
		{"a sample that does not exist", "\"C-3 01 F06 |", "\"C-3 04 F06 |", {}, "pattern 0, row 0, channel 0: sample 4"},
		{"five cells in a six-channel row", "\"C-3 01 F06 | --- 00 000 |", "\"C-3 01 F06 |", {}, "patterns[0][0]: must hold 6 cells"},
		{"an unknown tag", "\"6CHN\"", "\"FLT8\"", {}, "info.json.tag: names no channel count"},
		{"a volume above 64", "\"volume\": 50", "\"volume\": 65", {}, "info.json.samples[0].volume"},
		{"a loop past the end", "\"loopLength\": 100", "\"loopLength\": 182", {}, "sample 1: the loop runs past the end"},
		{"an order entry naming no pattern", "\"order\": [\n\t\t0, 2, 0\n\t]", "\"order\": [\n\t\t0, 2, 0, 3\n\t]", {}, "order[3]: pattern 3"},
		{"a WAV at another rate", "", "", encodeWav(std::vector<unsigned char>(200, 128), 5512), "samples[0].sound: "},
		{"an odd sample length", "", "", encodeWav(std::vector<unsigned char>(201, 128), 8363), "samples[0].sound: holds an odd number"},
		{"16-bit samples", "", "", wide, "samples[0].sound: "},
	};
	for (const Case& c : cases) {
		// A fresh export for each case, so that one case's edit cannot cause the error expected of
		// the next.
		std::string out = makeTempDir();
		ASSERT_EQ(tool({"export", path, out}).status, 0);
		if (!c.from.empty()) writeText(out + "/info.json", replaced(readText(out + "/info.json"), c.from, c.to));
		if (!c.wav.empty()) writeBytes(out + "/sample-01.wav", c.wav);
		ToolOutcome built = tool({"build", out + "/info.json", out + "/built.mod"});
		EXPECT_EQ(built.status, EXIT_BAD_DATA) << c.what;
		EXPECT_NE(built.err.find(c.message), std::string::npos) << c.what << ": " << built.err;
		// A refused build must leave nothing at the target, not even the part written before the
		// fault was found.
		EXPECT_TRUE(readBytes(out + "/built.mod").empty()) << c.what;
	}
}

TEST(ToolMusic, OtherKindsAreDescribedButNotExported) {
	std::string dir = makeTempDir();
	// libmodplug plays a WAV file as a module; the reader does not take it.
	writeBytes(dir + "/tune.psm", encodeWav(std::vector<unsigned char>(4000, 100), 8363));
	// Info succeeds on a kind that libmodplug knows but the tool's reader does not, and says so;
	// export of the same file has to fail, as there is no parsed song to write out.
	ToolOutcome info = tool({"info", dir + "/tune.psm"});
	EXPECT_EQ(info.status, 0) << info.err;
	EXPECT_NE(info.out.find("a kind this tool does not read (libmodplug: WAV)"), std::string::npos) << info.out;
	ToolOutcome exported = tool({"export", dir + "/tune.psm", dir + "/out"});
	EXPECT_EQ(exported.status, EXIT_BAD_DATA);
	EXPECT_NE(exported.err.find("tune.psm: libmodplug reads it as a WAV module"), std::string::npos) << exported.err;

	// Here libmodplug does not recognise the data either, so info fails as well, unlike for the
	// WAV above.
	writeBytes(dir + "/noise.psm", std::vector<unsigned char>(3000, 0x5A));
	ToolOutcome noise = tool({"info", dir + "/noise.psm"});
	EXPECT_EQ(noise.status, EXIT_BAD_DATA);
	EXPECT_NE(noise.err.find("noise.psm: not a tracker module"), std::string::npos) << noise.err;

	std::vector<unsigned char> cut = readBytes(demoTune());
	// The last sample's data ends the file, so dropping 100 bytes shortens "hat" from 600 to 500
	// and leaves the header and patterns whole.
	cut.resize(cut.size() - 100);
	writeBytes(dir + "/cut.psm", cut);
	// Both commands run before the loop starts, and both must report the same damage: export may
	// not write out a shortened sample as if it were good.
	for (const ToolOutcome& damaged : {tool({"info", dir + "/cut.psm"}), tool({"export", dir + "/cut.psm", dir + "/cut"})}) {
		EXPECT_EQ(damaged.status, EXIT_BAD_DATA);
		EXPECT_NE(damaged.err.find("cut.psm: damaged module: sample 6 (\"hat\") is cut short: 500 of 600 bytes"),
			std::string::npos)
			<< damaged.err;
	}
}

}
