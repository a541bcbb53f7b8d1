// The data tool's cutscene handler: export then build gives the file back
// for every record kind, and an edited frame picture is encoded anew.

#include "scene/scenefixture.h"

#include "quillbox-data/output.h"
#include "quillbox-data/png.h"
#include "quillbox-data/tool.h"

#include "harness/toolrun.h"
#include "io/file.h"

using namespace scenetest;

namespace {

int tool(std::vector<std::string> args, std::string* out = NULL) {
	ToolOutcome outcome = runDataTool(args);
	if (out) *out = outcome.out + outcome.err;
	return outcome.status;
}

// The pictures an animation's F F and ] [ frames give, decoded in order.
std::vector<Bytes> framePictures(const SceneItem& animation) {
	std::vector<Bytes> pictures;
	Bytes current = animation.background;
	for (const SceneAnimationBlock& block : animation.blocks) {
		if (block.tag == EFFAniHeader) decodeFF(block.data.data(), (int)block.data.size(), current.data());
		else if (block.tag == ESquareAniHeader) decodeCompacted(block.data.data(), (int)block.data.size(), current.data());
		else continue;
		pictures.push_back(current);
	}
	return pictures;
}

} // namespace

TEST(SceneToolTest, ExportBuildAndEditedFrames) {
	SearchPath searchPath;
	std::string path = saveScene(searchPath, everyRecordScene(), "full.0sc");
	std::string dir = path.substr(0, path.size() - 9);
	std::string out = dir + "/out", output;
	makeDirectories(out);
	ASSERT_EQ(tool({"info", path}, &output), 0) << output;
	EXPECT_NE(output.find("3 pages, 5 data items"), std::string::npos) << output;
	ASSERT_EQ(tool({"export", path, out}, &output), 0) << output;
	ASSERT_EQ(tool({"build", out + "/info.json", dir + "/again.0sc"}, &output), 0) << output;
	EXPECT_EQ(readBytes(dir + "/again.0sc"), readBytes(path));

	// Paint into the picture after the first frame: that frame is encoded
	// anew, and so is the next one, whose stored data would keep the paint.
	Image first = readPng(out + "/animation-003-frame-000.png");
	for (int x = 0; x < 50; x++) first.at(x, 150) = 99;
	writePng(out + "/animation-003-frame-000.png", first);
	Image second = readPng(out + "/animation-003-frame-002.png");
	ASSERT_EQ(tool({"build", out + "/info.json", dir + "/edited.0sc"}, &output), 0) << output;

	setSearchPaths(searchPath, {dir});
	ByteReader file = readDataFile(searchPath, "EDITED.0SC");
	std::optional<SceneFile> editedRead = readSceneFile(file);
	ASSERT_TRUE(editedRead);
	SceneFile& edited = *editedRead;
	std::vector<Bytes> pictures = framePictures(edited.items[3]);
	ASSERT_EQ(pictures.size(), 2u);
	EXPECT_EQ(pictures[0], first.pixels);
	EXPECT_EQ(pictures[1], second.pixels);
	searchPath.clear();
}
