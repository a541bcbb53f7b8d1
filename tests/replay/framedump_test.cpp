// The per-frame dump lines and snapshots, with a stand-in screen.

#include "replay/framedump.h"

#include "io/gfx/video.h"
#include "replay/dumpsource.h"
#include "replay/framefeed.h"
#include "replay/jsonline.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/testruntime.h"
#include "quillbox-data/png.h"

#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The fields cover what the JSON writer has to get right: characters that need escaping, a null
// string, a bool, a nested object and an empty array. Between frames only value changes, so the
// rest of the line stays the same text.
class FakeScreen : public DumpSource {
	public:
		int value = 0;
		const char* getScreen() const override { return "fake"; }
		void dump(JsonLine& line) const override {
			line.field("value", value);
			line.field("name", "say \"hi\"\\\n");
			// The cast makes NULL a string pointer for the choice of overload; the dump then holds
			// a bare null, not quoted text.
			line.field("none", (const char*)NULL);
			line.field("flag", true);
			line.beginArray("list");
			// Inside an array the key is NULL, and the element is written as a bare value.
			line.field(NULL, -3);
			line.beginObject();
			// Above 2147483647, so a value cut to 32 signed bits would not come out as 3000000000.
			line.field("big", 3000000000LL);
			line.endObject();
			line.beginArray();
			line.endArray();
			line.endArray();
		}
};

std::vector<std::string> lines(const std::string& path) {
	std::vector<unsigned char> bytes = readBytes(path);
	std::istringstream in(std::string(bytes.begin(), bytes.end()));
	std::vector<std::string> result;
	for (std::string line; std::getline(in, line);) result.push_back(line);
	return result;
}

class FrameDumpTest : public RuntimeTest {
	protected:
		std::string dir;
		char previous[4096];
		// The old directory is saved before the change, since TearDown goes back to it. After
		// this, relative names such as dump.jsonl land in the temporary directory.
		void SetUp() override {
			RuntimeTest::SetUp();
			dir = makeTempDir();
			ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
			ASSERT_EQ(chdir(dir.c_str()), 0); // snapshots go to the current directory
		}
		void TearDown() override {
			if (chdir(previous)) {
			}
			RuntimeTest::TearDown();
		}
};

TEST_F(FrameDumpTest, EachFrameIsOneLineFromTheCurrentScreen) {
	FrameDump dump(runtime.display, runtime.feed.dumpSources());
	ASSERT_TRUE(dump.open("dump.jsonl"));
	runtime.feed.setFrameWatcher(&dump);
	runtime.loop(NORMAL_LOOP, NULL); // before the game: no frame
	ASSERT_TRUE(runtime.feed.gameStarts("LEVEL0.000", 1));
	runtime.loop(NORMAL_LOOP, NULL);
	FakeScreen screen;
	{
		// The innermost scope names the current screen: frame 2 is the fake's, frame 3 the
		// planet's, and once inner ends frame 4 is the fake's again.
		DumpScope scope(runtime.feed.dumpSources(), &screen);
		runtime.loop(NORMAL_LOOP, NULL);
		ScreenDump planet("planet");
		{
			DumpScope inner(runtime.feed.dumpSources(), &planet);
			runtime.loop(NORMAL_LOOP, NULL);
		}
		// Fields are read when the frame is dumped, so frame 4 shows 7 though the scope was opened
		// with 0.
		screen.value = 7;
		runtime.loop(NORMAL_LOOP, NULL);
		// A result line carries the number of the last frame and does not count as one: both
		// results below say 4.
		runtime.feed.levelEnded(1, "LEVEL0.001");
	}
	runtime.feed.levelEnded(2, NULL);
	runtime.feed.gameEnds();
	ASSERT_TRUE(dump.close());

	const std::string fake = "\"name\":\"say \\\"hi\\\"\\\\\\u000a\",\"none\":null,\"flag\":true,"
							 "\"list\":[-3,{\"big\":3000000000},[]]}";
	std::vector<std::string> expected = {
		"{\"frame\":1,\"screen\":\"none\"}",
		"{\"frame\":2,\"screen\":\"fake\",\"value\":0," + fake,
		"{\"frame\":3,\"screen\":\"planet\"}",
		"{\"frame\":4,\"screen\":\"fake\",\"value\":7," + fake,
		"{\"frame\":4,\"result\":1,\"next\":\"LEVEL0.001\"}",
		"{\"frame\":4,\"result\":2,\"next\":null}",
	};
	EXPECT_EQ(lines("dump.jsonl"), expected);
}

TEST_F(FrameDumpTest, SnapshotsHoldTheShownIndicesAndColours) {
	FrameDump dump(runtime.display, runtime.feed.dumpSources()); // snapshots only, no dump file
	// Out of order, with 3 twice and with 99, which is past the three frames played; 1 and 3 must
	// still be written.
	int snaps[] = {3, 1, 3, 99};
	dump.setSnaps(snaps, 4);
	runtime.feed.setFrameWatcher(&dump);
	SDL_Color palette[256];
	for (int i = 0; i < 256; i++) {
		// Each channel follows its own formula, so swapped channels would show: index 200 is 200,
		// 55, 100.
		palette[i].r = i;
		palette[i].g = 255 - i;
		palette[i].b = i / 2;
		palette[i].unused = 0;
	}
	runtime.display.video.setPalette(palette);
	ASSERT_TRUE(runtime.feed.gameStarts("LEVEL0.000", 1));
	for (int frame = 1; frame <= 3; frame++) {
		SDL_FillRect(runtime.display.canvas.surface, NULL, frame * 10);
		drawRect(runtime.display.canvas, 5, 7, 3, 2, 200);
		runtime.loop(NORMAL_LOOP, NULL);
	}
	runtime.feed.gameEnds();

	EXPECT_EQ(access("snap-1.png", R_OK), 0);
	EXPECT_NE(access("snap-2.png", R_OK), 0) << "frame 2 was not asked for";
	for (int frame : {1, 3}) {
		Image image = readPng("snap-" + std::to_string(frame) + ".png");
		ASSERT_EQ(image.width, runtime.display.canvas.width);
		ASSERT_EQ(image.height, runtime.display.canvas.height);
		EXPECT_EQ(image.at(0, 0), frame * 10);
		EXPECT_EQ(image.at(6, 8), 200);
		EXPECT_EQ(image.at(319, 199), frame * 10);
		EXPECT_EQ(image.palette[200].r, 200);
		EXPECT_EQ(image.palette[200].g, 55);
		EXPECT_EQ(image.palette[30].b, 15);
	}
}

TEST_F(FrameDumpTest, AnUnwritableDumpIsReported) {
	FrameDump dump(runtime.display, runtime.feed.dumpSources());
	testing::internal::CaptureStderr();
	EXPECT_FALSE(dump.open("no/such/dir/dump.jsonl"));
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("Could not create the dump: no/such/dir/dump.jsonl"), std::string::npos) << err;
	// Closing after a failed open still counts as success.
	EXPECT_TRUE(dump.close());
}

} // namespace
