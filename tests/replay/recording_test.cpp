/*
 * Checks the text format of recordings from both ends: the bytes RecordingWriter puts on disk, and
 * what RecordingReader accepts, returns and refuses. The reading tests make a file with the writer
 * or with writeText and then go through it in two stages. First open takes in the header, then
 * next gives one frame at a time, with 1 for a frame, 0 at the end and -1 for a fault. The last
 * test turns to what the writer itself refuses.
 */
#include "replay/recording.h"

#include "util.h"

#include "harness/harness.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// The text goes out by its length, so a NUL inside it reaches the file. Calls with the same
// directory share one path.
std::string writeText(const std::string& dir, const std::string& text) {
	std::string path = dir + "/recording.txt";
	writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
	return path;
}

const char* HEADER = "quillbox-replay 1\nlevel LEVEL0.005\ndifficulty 0\ncanvas 320 200\n";

TEST(Recording, WrittenFilesReadBackFrameByFrame) {
	std::string dir = makeTempDir();
	std::string path = dir + "/out.txt";
	RecordingHeader header;
	copyString(header.level, "LEVEL1.003", sizeof(header.level));
	header.difficulty = 3;
	header.canvasW = 400;
	header.canvasH = 240;
	header.hasColours = true;
	unsigned char colours[4] = {1, 15, 200, 8};
	memcpy(header.colours, colours, 4);
	RecordingWriter writer;
	ASSERT_TRUE(writer.open(path.c_str(), header));
	writer.write(16, 0x0010);
	writer.write(0, 0x3FFF);    // clamped to 1
	writer.write(5000, 0xFFFF); // 1000, only the 14 controls
	ASSERT_TRUE(writer.close());

	std::vector<unsigned char> bytes = readBytes(path);
	EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
		"quillbox-replay 1\nlevel LEVEL1.003\ndifficulty 3\ncanvas 400 240\ncolours 1 15 200 8\n"
		"16 0010\n1 3FFF\n1000 3FFF\n");

	RecordingReader reader;
	RecordingHeader read;
	ASSERT_TRUE(reader.open(path.c_str(), read)) << reader.getError();
	EXPECT_STREQ(read.level, "LEVEL1.003");
	EXPECT_EQ(read.difficulty, 3);
	EXPECT_EQ(read.canvasW, 400);
	EXPECT_EQ(read.canvasH, 240);
	ASSERT_TRUE(read.hasColours);
	EXPECT_EQ(memcmp(read.colours, colours, 4), 0);
	RecordedFrame frame;
	unsigned int expected[][2] = {{16, 0x10}, {1, 0x3FFF}, {1000, 0x3FFF}};
	for (auto& e : expected) {
		ASSERT_EQ(reader.next(frame), 1) << reader.getError();
		EXPECT_EQ(frame.ms, e[0]);
		EXPECT_EQ(frame.held, e[1]);
	}
	EXPECT_EQ(reader.next(frame), 0);
	// The end is lasting, and asking past it adds nothing to the frame count.
	EXPECT_EQ(reader.next(frame), 0);
	EXPECT_EQ(reader.getFrames(), 3);
}

// The last frame has no line end at all. Controls are hexadecimal, and fewer digits or small
// letters will do: 10 reads as 0x10 and 3fff as 0x3FFF.
TEST(Recording, CommentsBlankLinesAndWindowsLineEndsAreAccepted) {
	std::string dir = makeTempDir();
	std::string path = writeText(dir,
		"# made by hand\r\nquillbox-replay 1\r\n#\r\nlevel LEVEL0.005\r\ndifficulty 0\r\ncanvas 320 200\r\n"
		"\r\n16 0000\r\n# jump\n20 10\n7 3fff");
	RecordingReader reader;
	RecordingHeader header;
	ASSERT_TRUE(reader.open(path.c_str(), header)) << reader.getError();
	EXPECT_FALSE(header.hasColours);
	RecordedFrame frame;
	ASSERT_EQ(reader.next(frame), 1);
	EXPECT_EQ(frame.ms, 16u);
	EXPECT_EQ(frame.held, 0u);
	ASSERT_EQ(reader.next(frame), 1);
	EXPECT_EQ(frame.held, 0x10u);
	ASSERT_EQ(reader.next(frame), 1);
	EXPECT_EQ(frame.ms, 7u);
	EXPECT_EQ(frame.held, 0x3FFFu);
	EXPECT_EQ(reader.next(frame), 0);
}

TEST(Recording, FaultsNameTheFileAndTheLine) {
	std::string dir = makeTempDir();
	std::string longLine(300, '1');
	struct Case {
			std::string text;
			int line; // of the fault; 0: the file as a whole
			// Whether open itself must fail; otherwise open succeeds and next meets the fault.
			bool inHeader;
	} cases[] = {
		{"", 0, true},
		{"quillbox-replay 2\n", 1, true},
		{"quillbox-replay  1\n", 1, true},
		{"quillbox-replay 1 \n", 1, true},
		{"QUILLBOX-replay 1\n", 1, true},
		{"quillbox-replay 1\n", 1, true}, // ends before the level
		{"quillbox-replay 1\nlevel ../LEVEL0.005\n", 2, true},
		{"quillbox-replay 1\nlevel data/LEVEL0.005\n", 2, true},
		{"quillbox-replay 1\nlevel " + std::string(65, 'A') + "\n", 2, true},
		{"quillbox-replay 1\ndifficulty 0\nlevel LEVEL0.005\n", 2, true}, // out of order
		{"quillbox-replay 1\nlevel L\ndifficulty 4\n", 3, true},
		{"quillbox-replay 1\nlevel L\ndifficulty -1\n", 3, true},
		{"quillbox-replay 1\nlevel L\ndifficulty 0\ncanvas 320\n", 4, true},
		{"quillbox-replay 1\nlevel L\ndifficulty 0\ncanvas 0 200\n", 4, true},
		{"quillbox-replay 1\nlevel L\ndifficulty 0\ncanvas 320 99999999999\n", 4, true},
		{"quillbox-replay 1\nlevel L\ndifficulty 0\ncanvas 2000 200\n", 4, true},
		{std::string(HEADER) + "colours 1 2 3\n", 5, true},
		{std::string(HEADER) + "colours 1 2 3 256\n", 5, true},
		{std::string(HEADER) + "16 0000\n0 0000\n", 6, false},
		{std::string(HEADER) + "1001 0000\n", 5, false},
		{std::string(HEADER) + "16 4000\n", 5, false},
		{std::string(HEADER) + "16 00000\n", 5, false},
		{std::string(HEADER) + "16\n", 5, false},
		{std::string(HEADER) + "16 0000 1\n", 5, false},
		{std::string(HEADER) + "16  0000\n", 5, false},
		{std::string(HEADER) + "+16 0000\n", 5, false},
		{std::string(HEADER) + "16 0x10\n", 5, false},
		{std::string(HEADER) + "16 0000\n" + std::string("16 00\0"
														 "0\n",
												 8),
			6, false},
		{std::string(HEADER) + "16 0000\n" + longLine + "\n", 6, false},
		{std::string(HEADER) + "colours 1 2 3 4\ncolours 1 2 3 4\n", 6, false},
		{std::string(HEADER) + "level LEVEL0.005\n", 5, false},
	};
	for (const Case& c : cases) {
		std::string path = writeText(dir, c.text);
		RecordingReader reader;
		RecordingHeader header;
		bool opened = reader.open(path.c_str(), header);
		RecordedFrame frame;
		if (opened) {
			EXPECT_FALSE(c.inHeader) << c.text;
			int result;
			// Good frames before the fault are passed over. The loop must stop on -1, as 0 would
			// mean the file was taken for complete.
			while ((result = reader.next(frame)) == 1) {
			}
			EXPECT_EQ(result, -1) << c.text;
			EXPECT_EQ(reader.next(frame), -1) << "a fault stays";
		} else {
			EXPECT_TRUE(c.inHeader) << c.text << reader.getError();
		}
		std::string expected = c.line ? path + ":" + std::to_string(c.line) + ": " : path + ": ";
		EXPECT_EQ(std::string(reader.getError()).substr(0, expected.size()), expected) << c.text;
	}

	RecordingReader reader;
	RecordingHeader header;
	EXPECT_FALSE(reader.open((dir + "/missing.txt").c_str(), header));
	EXPECT_NE(std::string(reader.getError()).find("missing.txt: cannot be opened"), std::string::npos);
}

// One fault at a time: the level is put right before the width is set to 0, and the width before
// the directory that does not exist. The messages are captured and dropped, so only the return
// values count.
TEST(Recording, TheWriterRefusesWhatTheReaderWould) {
	std::string dir = makeTempDir();
	RecordingHeader header;
	RecordingWriter writer;
	copyString(header.level, "../x", sizeof(header.level));
	testing::internal::CaptureStderr();
	EXPECT_FALSE(writer.open((dir + "/a.txt").c_str(), header));
	copyString(header.level, "LEVEL0.000", sizeof(header.level));
	header.canvasW = 0;
	EXPECT_FALSE(writer.open((dir + "/a.txt").c_str(), header));
	header.canvasW = 320;
	EXPECT_FALSE(writer.open((dir + "/no/such/dir/a.txt").c_str(), header));
	testing::internal::GetCapturedStderr();
	EXPECT_FALSE(writer.isOpen());
	writer.write(16, 0); // nothing open: nothing happens
	EXPECT_TRUE(writer.close());
}

} // namespace
