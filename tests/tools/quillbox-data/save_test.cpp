// The data tool on saved games and the high-score table: built from JSON,
// read back by the game's own reader, exported to the same JSON, and every
// value the game would refuse refused with the item named.

#include "quillbox-data/output.h"
#include "quillbox-data/tool.h"
#include "records/highscores.h"
#include "records/savegame.h"

#include "harness/harness.h"
#include "harness/toolrun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests below edit this text by exact match, so its spacing and key spelling must stay in step
// with their search strings. Several values sit on a limit: ammo 65535, weapon 3 and difficulty 3
// are accepted here, while one more of each is refused in WhatTheGameWouldRefuseIsRefused.
const char* const SAVE_JSON =
	"{\"format\": \"save\", \"level\": \"castle1.nxl\", \"kind\": \"second-format\", \"difficulty\": 3,\n"
	" \"fromStart\": false, \"checkpoint\": [7, 5], \"lives\": 9, \"score\": 4200, \"ammo\": [1, 2, 3, 65535],\n"
	" \"weapon\": 3, \"fireSpeed\": 2, \"bird\": true, \"planetId\": -1, \"savedAt\": 1799000000,\n"
	" \"title\": \"THE CASTLE\", \"planet\": \"\"}\n";

// Changes the first match only. If the text is not found the test is marked failed but goes on
// with the text unchanged, so a stale search string is reported instead of passing unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
	size_t at = text.find(from);
	EXPECT_NE(at, std::string::npos) << from;
	if (at != std::string::npos) text.replace(at, from.size(), to);
	return text;
}

TEST(ToolSaves, BuiltFromJsonReadByTheGameAndExportedAgain) {
	std::string dir = makeTempDir();
	writeText(dir + "/in.json", SAVE_JSON);
	ToolOutcome built = runDataTool({"build", dir + "/in.json", dir + "/slot4.sav"});
	ASSERT_EQ(built.status, 0) << built.err;
	std::vector<unsigned char> bytes = readBytes(dir + "/slot4.sav");
	SavedGame save;
	// Decoding with the game's own reader ties the tool's output to what the game accepts; a round
	// trip through the tool alone would miss an error made the same way in both directions.
	ASSERT_EQ(decodeSave(bytes.data(), bytes.size(), save), SAVE_OK);
	EXPECT_EQ(save.kind, SAVE_SECOND_FORMAT);
	EXPECT_EQ(save.ammo[3], 65535);
	EXPECT_TRUE(save.bird);

	ToolOutcome info = runDataTool({"info", dir + "/slot4.sav"});
	ASSERT_EQ(info.status, 0) << info.err;
	EXPECT_NE(info.out.find("Level: castle1.nxl (second-format), \"THE CASTLE\""), std::string::npos) << info.out;
	EXPECT_NE(info.out.find("Starts: at the checkpoint 7, 5"), std::string::npos) << info.out;
	EXPECT_NE(info.out.find("Lives 9, score 4200, rapid fire 2, with the bird"), std::string::npos) << info.out;

	std::string out = dir + "/out";
	ASSERT_EQ(runDataTool({"export", dir + "/slot4.sav", out}).status, 0);
	ASSERT_EQ(runDataTool({"build", out + "/info.json", dir + "/again.sav"}).status, 0);
	// Equal bytes after build, export and build show that the exported JSON lost nothing the save
	// file stores.
	EXPECT_EQ(readBytes(dir + "/again.sav"), bytes);
}

TEST(ToolSaves, WhatTheGameWouldRefuseIsRefused) {
	std::string dir = makeTempDir();
	// One replacement per case keeps the other values valid, so the message can only come from the
	// changed one. The tab is written as a JSON escape: the text parses, and the control character
	// is refused as part of the title.
	struct Case {
			std::string from, to, message;
	} cases[] = {
		{"\"castle1.nxl\"", "\"../castle1.nxl\"", "plain file name"},
		{"\"second-format\"", "\"primary\"", "kind: the level's name makes it \"second-format\""},
		{"\"lives\": 9", "\"lives\": 0", "lives"},
		{"\"weapon\": 3", "\"weapon\": 4", "weapon"},
		{"[1, 2, 3, 65535]", "[1, 2, 3, 65536]", "ammo"},
		{"\"difficulty\": 3", "\"difficulty\": 4", "difficulty"},
		{"\"THE CASTLE\"", "\"TAB\\tHERE\"", "printable"},
	};
	for (const Case& c : cases) {
		writeText(dir + "/in.json", replaced(SAVE_JSON, c.from, c.to));
		ToolOutcome outcome = runDataTool({"build", dir + "/in.json", dir + "/bad.sav"});
		EXPECT_NE(outcome.status, 0) << c.to;
		EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.to << ": " << outcome.err;
		// The directory may hold nothing but the input, so a refused build must leave neither
		// bad.sav nor a partial file. This is also why cut.sav is written only after the loop.
		EXPECT_TRUE(filesIn(dir) == std::vector<std::string>({"in.json"})) << c.to;
	}
	// A damaged save is refused by info and export, saying why.
	writeFileBytes(dir + "/cut.sav", {'Q', 'B', 'O', 'X', 'S', 'A', 'V', 'E', 1, 0});
	ToolOutcome outcome = runDataTool({"info", dir + "/cut.sav"});
	EXPECT_EQ(outcome.status, EXIT_BAD_DATA);
	EXPECT_NE(outcome.err.find("cut.sav: cut short"), std::string::npos) << outcome.err;
	outcome = runDataTool({"export", dir + "/cut.sav", dir + "/out"});
	EXPECT_EQ(outcome.status, EXIT_BAD_DATA);
}

TEST(ToolSaves, TheHighScoreTableBothWays) {
	std::string dir = makeTempDir();
	// One list per difficulty, in order, each sorted from the best score down. The empty second
	// list is what info prints as "medium: none".
	std::string json = "{\"format\": \"highscores\", \"difficulties\": [[{\"name\": \"brio\", \"score\": 9000}, "
					   "{\"name\": \"ada\", \"score\": 120}], [], [{\"name\": \"x\", \"score\": 5}], []]}";
	writeText(dir + "/in.json", json);
	ASSERT_EQ(runDataTool({"build", dir + "/in.json", dir + "/highscores.dat"}).status, 0);
	std::vector<unsigned char> bytes = readBytes(dir + "/highscores.dat");
	HighScoreTable table;
	ASSERT_EQ(decodeHighScores(bytes.data(), bytes.size(), table), SAVE_OK);
	EXPECT_EQ(table.count[0], 2);
	EXPECT_STREQ(table.entries[0][1].name, "ada");
	ToolOutcome info = runDataTool({"info", dir + "/highscores.dat"});
	EXPECT_NE(info.out.find("easy:\n  1. brio 9000\n  2. ada 120\nmedium: none\n"), std::string::npos) << info.out;
	std::string out = dir + "/out";
	ASSERT_EQ(runDataTool({"export", dir + "/highscores.dat", out}).status, 0);
	ASSERT_EQ(runDataTool({"build", out + "/info.json", dir + "/again.dat"}).status, 0);
	EXPECT_EQ(readBytes(dir + "/again.dat"), bytes);

	// Raises the second entry to 12000, above the 9000 before it, which breaks the order within
	// the list while each score stays plausible by itself.
	writeText(dir + "/worse.json", replaced(json, "\"score\": 120", "\"score\": 12000"));
	ToolOutcome worse = runDataTool({"build", dir + "/worse.json", dir + "/worse.dat"});
	EXPECT_NE(worse.status, 0);
	EXPECT_NE(worse.err.find("best first"), std::string::npos) << worse.err;
}

} // namespace
