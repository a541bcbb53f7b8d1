/*
 * Checks how a data file's name is turned into an open file: along a list of directories, without
 * regard to case, through a folder held in memory, and past entries that are not regular files.
 * Each test puts small files of differing length or content under real temporary directories, so
 * that the size, the bytes or the path of the result tells which candidate was chosen.
 */
#include "io/file.h"

#include "harness/harness.h"
#include "harness/testruntime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

class FileTest : public SearchDirTest {};

TEST_F(FileTest, NamesAreLookedUpInLowerCaseAlongThePaths) {
	std::string second = makeTempDir();
	setSearchPaths(searchPath, {dir, second});
	// Only the second directory gets the file, so finding it shows that a miss in the first one
	// does not end the search.
	writeBytes(second + "/panel.000", {1, 2, 3});
	std::optional<ByteReader> file = openFile(searchPath, "PANEL.000");
	ASSERT_TRUE(file);
	EXPECT_EQ(file->getSize(), 3);
	EXPECT_EQ(std::string(file->getPath()), second + "/panel.000");

	// The message goes to stdout, so capturing must start before the call. It repeats the name as
	// asked for, not in lower case.
	testing::internal::CaptureStdout();
	EXPECT_FALSE(openFile(searchPath, "MISSING.000"));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open file: MISSING.000\n");
}

TEST_F(FileTest, NamesOfAnyCaseAreFoundAfterTheLowerCaseOne) {
	std::string second = makeTempDir();
	setSearchPaths(searchPath, {dir, second});
	writeBytes(dir + "/Sounds.000", {1});
	// These two names differ only in case and in length, which needs a file system that tells case
	// apart; otherwise the second write would replace the first.
	writeBytes(second + "/MENU.000", {1, 2});
	writeBytes(second + "/menu.000", {1, 2, 3});
	writeBytes(second + "/FONT2.0FN", {1, 2, 3, 4});
	// A directory of a matching name is no file.
	ASSERT_EQ(system(("mkdir '" + dir + "/FONT2.0fn'").c_str()), 0);
	struct {
			const char* name;
			std::string path;
	} cases[] = {
		{"SOUNDS.000", dir + "/Sounds.000"},
		{"sounds.000", dir + "/Sounds.000"},
		{"MENU.000", second + "/menu.000"}, // the lower-case name first
		{"FONT2.0FN", second + "/FONT2.0FN"},
	};
	for (const auto& c : cases) {
		std::optional<ByteReader> file = openFile(searchPath, c.name);
		ASSERT_TRUE(file) << c.name;
		EXPECT_EQ(std::string(file->getPath()), c.path) << c.name;
	}
	std::string found;
	// The directory is passed with its trailing slash, and the result is that prefix followed by
	// the name as spelled on disk.
	EXPECT_TRUE(locateFile((second + "/").c_str(), "Font2.0fn", found));
	EXPECT_EQ(found, second + "/FONT2.0FN");
	EXPECT_FALSE(locateFile((dir + "/").c_str(), "NOPE.000", found));
	EXPECT_FALSE(locateFile((dir + "/").c_str(), "../x", found));
}

TEST_F(FileTest, AFolderInMemoryIsSearchedLikeADirectory) {
	writeBytes(dir + "/level0.001", {9, 9});
	writeBytes(dir + "/blocks.001", {7});
	// The old head of the list goes behind the new folder, so memory is searched first and the
	// directories stay reachable.
	Path* memory = new Path(searchPath.first);
	searchPath.first = memory;
	memory->putFile("LEVEL0.001", {1, 2, 3});

	// Found by name in any case, ahead of the directory behind it, and read
	// in place.
	std::optional<ByteReader> level = openFile(searchPath, "Level0.001");
	ASSERT_TRUE(level);
	EXPECT_EQ(level->getSize(), 3);
	EXPECT_EQ(level->loadChar(), 1);
	EXPECT_EQ(std::string(level->getPath()), "level0.001");
	// loadChar has consumed byte 0, so the view starts at byte 1. Comparing addresses, not
	// contents, shows that the block was not copied.
	EXPECT_EQ(level->viewBlock(2), memory->findFile("level0.001")->data() + 1);

	std::optional<ByteReader> blocks = openFile(searchPath, "BLOCKS.001");
	ASSERT_TRUE(blocks);
	EXPECT_EQ(blocks->loadChar(), 7);

	// Storing under the same name in another case replaces the entry: the size is now 1, not 3.
	memory->putFile("level0.001", {4});
	EXPECT_EQ(openFile(searchPath, "LEVEL0.001")->getSize(), 1);
}

// A FIFO (or anything else that is not a regular file) under a data file's
// name is passed over without being opened for reading, so nothing waits for
// a writer that never comes.
TEST_F(FileTest, OnlyRegularFilesAreRead) {
	std::string second = makeTempDir();
	setSearchPaths(searchPath, {dir, second});
	ASSERT_EQ(mkfifo((dir + "/blocks.000").c_str(), 0644), 0);
	// The upper-case FIFO covers the search by any case, the lower-case one above the direct
	// lookup.
	ASSERT_EQ(mkfifo((dir + "/PANEL.000").c_str(), 0644), 0);
	writeBytes(second + "/blocks.000", {1, 2});
	std::optional<ByteReader> file = openFile(searchPath, "BLOCKS.000");
	ASSERT_TRUE(file);
	EXPECT_EQ(std::string(file->getPath()), second + "/blocks.000");
	testing::internal::CaptureStdout();
	EXPECT_FALSE(openFile(searchPath, "PANEL.000"));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open file: PANEL.000\n");

	FILE* stream = openRegularFile((dir + "/blocks.000").c_str());
	EXPECT_EQ(stream, (FILE*)NULL);
	// A failed EXPECT lets the test go on, so a stream opened against expectation still has to be
	// closed.
	if (stream) fclose(stream);
	stream = openRegularFile((second + "/blocks.000").c_str());
	ASSERT_NE(stream, (FILE*)NULL);
	EXPECT_EQ(fgetc(stream), 1);
	fclose(stream);
}

} // namespace
