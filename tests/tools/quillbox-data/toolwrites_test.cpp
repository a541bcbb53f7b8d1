// What the data tool leaves when its output cannot be written: on a full
// disk a build keeps the old file, a build of several files writes all or
// none, and an export leaves no empty or partial pictures.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/output.h"
#include "quillbox-data/png.h"

#include "harness/harness.h"
#include "harness/smalldisk.h"
#include "harness/toolrun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string& demoSet() {
	static std::string dir;
	if (dir.empty()) {
		dir = makeTempDir();
		makeDemoData(dir);
	}
	return dir;
}

std::vector<std::string> without(std::vector<std::string> names, const std::string& name) {
	std::vector<std::string> out;
	for (const std::string& n : names)
		if (n.compare(0, name.size(), name) != 0) out.push_back(n);
	return out;
}

TEST(ToolWrites, ABuildOntoAFullDiskKeepsTheOldFile) {
	SMALL_DISK(disk, 262144);
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", demoSet() + "/sounds.000", out}).status, 0);
	std::vector<unsigned char> old = readFileBytes(demoSet() + "/sounds.000");
	writeBytes(disk.path() + "/sounds.000", old);
	ASSERT_TRUE(disk.leave("filler", 8192));
	std::vector<std::string> before = filesIn(disk.path());

	ToolOutcome built = runDataTool({"build", out + "/info.json", disk.path() + "/sounds.000"});
	EXPECT_NE(built.status, 0);
	EXPECT_NE(built.err.find("sounds.000: cannot be written"), std::string::npos) << built.err;
	EXPECT_EQ(readBytes(disk.path() + "/sounds.000"), old);
	EXPECT_EQ(filesIn(disk.path()), before) << "a temporary file was left behind";
}

// An edited tile picture makes a level build write the tile set and the
// level: with room for one of them only, neither is replaced.
TEST(ToolWrites, ABuildOfSeveralFilesWritesAllOrNone) {
	SMALL_DISK(disk, 2 * 1024 * 1024);
	for (const std::string& name : filesIn(demoSet())) writeBytes(disk.path() + "/" + name, readBytes(demoSet() + "/" + name));
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", demoSet() + "/castle1.nxl", out}).status, 0);
	Image picture = readPng(out + "/tiles.png");
	picture.at(5, 32 + 7) = picture.at(5, 32 + 7) == 9 ? 10 : 9;
	writePng(out + "/tiles.png", picture);
	// One page: the tile set's temporary file fits, the level's does not.
	ASSERT_TRUE(disk.leave("filler", 4096));
	std::vector<std::string> before = filesIn(disk.path());

	ToolOutcome built = runDataTool({"build", out + "/level.tmj", disk.path() + "/castle1.nxl"});
	EXPECT_NE(built.status, 0) << built.err;
	EXPECT_EQ(readBytes(disk.path() + "/castle.nxt"), readBytes(demoSet() + "/castle.nxt"));
	EXPECT_EQ(readBytes(disk.path() + "/castle1.nxl"), readBytes(demoSet() + "/castle1.nxl"));
	EXPECT_EQ(filesIn(disk.path()), before) << "a temporary file was left behind";

	// With room, both are written.
	unlink((disk.path() + "/filler").c_str());
	built = runDataTool({"build", out + "/level.tmj", disk.path() + "/castle1.nxl"});
	EXPECT_EQ(built.status, 0) << built.err;
	EXPECT_NE(readBytes(disk.path() + "/castle.nxt"), readBytes(demoSet() + "/castle.nxt"));
}

TEST(ToolWrites, AnExportOntoAFullDiskLeavesNoPictures) {
	SMALL_DISK(disk, 65536);
	ASSERT_TRUE(disk.leave("filler", 8192));
	ToolOutcome exported = runDataTool({"export", demoSet() + "/level0.000", disk.path() + "/level"});
	EXPECT_NE(exported.status, 0);
	EXPECT_NE(exported.err.find("cannot be written"), std::string::npos) << exported.err;
	EXPECT_EQ(without(filesIn(disk.path()), "filler"), std::vector<std::string>({"level"}));
	EXPECT_TRUE(filesIn(disk.path() + "/level").empty());
}

} // namespace
