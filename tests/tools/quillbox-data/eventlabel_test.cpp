// Events that show nothing in play get labelled boxes in the exported
// events tileset: what each is called, and the demo level's exit and
// checkpoint drawn so.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/eventlabel.h"
#include "quillbox-data/png.h"

#include "harness/harness.h"
#include "harness/toolrun.h"

#include <gtest/gtest.h>

namespace {

std::string joined(const std::vector<std::string>& lines) {
	std::string text;
	for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
	return text;
}

TEST(EventLabel, NamesByKindThenByBehaviour) {
	struct Case {
			int behaviour, kind;
			const char* label;
	} cases[] = {
		{40, 27, "exit"},
		{40, 8, "exit"},
		{0, 41, "exit to"},
		{40, 10, "check point"},
		{0, 13, "warp"},
		{37, 0, "spring"},
		{0, 29, "spring"},
		{21, 0, "break able"},
		{40, 0, "hidden"},
		{57, 0, "hidden"},
		{0, 31, "water level"},
		{0, 16, "ammo 1"},
		{0, 19, "ammo 1"},
		{0, 37, "bonus gem"},
		{2, 0, ""},
		{0, 99, ""},
	};
	for (const Case& c : cases) {
		std::vector<std::string> lines = eventLabel(c.behaviour, c.kind);
		EXPECT_EQ(c.label, joined(lines)) << c.behaviour << "/" << c.kind;
		for (const std::string& line : lines) EXPECT_LE(line.size(), (size_t)EVENT_LABEL_CHARACTERS) << line;
	}
}

// In the demo meadow the exit (event 10) and the checkpoint (11) are
// invisible: their tiles are boxes with a dashed rim, unlike the numbered
// boxes of unused events, with lines of text above the number.
TEST(EventLabel, TheDemoExitAndCheckpointAreLabelledInTheEventsTileset) {
	std::string dir = makeTempDir();
	makeDemoData(dir);
	std::string out = dir + "/meadow";
	ASSERT_EQ(0, runDataTool({"export", dir + "/level0.000", out}).status);
	Image events = readPng(out + "/events.png");
	auto tile = [&](int e, int x, int y) { return events.at(e % 16 * 32 + x, e / 16 * 32 + y); };
	// Rows inside the rim with ink: a label has two lines of text or more.
	auto inkRows = [&](int e) {
		int rows = 0;
		for (int y = 2; y < 30; y++) {
			bool ink = false;
			for (int x = 2; x < 30; x++) ink |= tile(e, x, y) == tile(e, 0, 0);
			rows += ink;
		}
		return rows;
	};
	int unused = 60;
	EXPECT_EQ(tile(unused, 0, 0), tile(unused, 4, 0)); // a solid rim
	for (int e : {10, 11}) {
		SCOPED_TRACE(e);
		EXPECT_NE(tile(e, 0, 0), tile(e, 4, 0)); // dashed
		EXPECT_GE(inkRows(e), 10);
		EXPECT_GT(inkRows(e), inkRows(unused));
	}
}

} // namespace
