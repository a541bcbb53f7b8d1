// Files are replaced whole or not at all: on a full disk, through links, by
// two programs at once, and several files together.

#include "io/atomicfile.h"

#include "harness/harness.h"
#include "harness/smalldisk.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

std::vector<std::string> namesIn(const std::string& dir) {
	std::vector<std::string> names;
	if (DIR* handle = opendir(dir.c_str())) {
		while (dirent* entry = readdir(handle))
			if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
		closedir(handle);
	}
	return names;
}

// Two programs saving at the same moment: whoever reads the file always
// finds one of the two complete contents.
TEST(AtomicWrite, TwoWritersNeverLeaveAMixedFile) {
	std::string path = makeTempDir() + "/quillbox.cfg";
	Bytes contents[2] = {Bytes(251, 'a'), Bytes(251, 'b')};
	ASSERT_TRUE(writeFileAtomically(path.c_str(), contents[0].data(), 251));
	pid_t children[2];
	for (int i = 0; i < 2; i++) {
		children[i] = fork();
		ASSERT_GE(children[i], 0);
		if (children[i] == 0) {
			for (int n = 0; n < 100; n++) {
				if (!writeFileAtomically(path.c_str(), contents[i].data(), 251)) _exit(1);
			}
			_exit(0);
		}
	}
	int mixed = 0;
	for (int n = 0; n < 100; n++) {
		Bytes read = readBytes(path);
		if (read != contents[0] && read != contents[1]) mixed++;
	}
	for (pid_t child : children) {
		int status = 0;
		waitpid(child, &status, 0);
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	}
	EXPECT_EQ(mixed, 0);
	EXPECT_EQ(namesIn(path.substr(0, path.rfind('/'))).size(), 1u) << "a temporary file was left behind";
}

// A link under the name is replaced by the new file; what it pointed at is
// never written.
TEST(AtomicWrite, ALinkIsReplacedNeverWrittenThrough) {
	std::string dir = makeTempDir();
	std::string victim = makeTempDir() + "/precious.txt";
	writeBytes(victim, {'k', 'e', 'e', 'p'});
	ASSERT_EQ(symlink(victim.c_str(), (dir + "/out.bin").c_str()), 0);
	Bytes bytes = {1, 2, 3};
	ASSERT_TRUE(writeFileAtomically((dir + "/out.bin").c_str(), bytes.data(), bytes.size()));
	EXPECT_EQ(readBytes(victim), (Bytes{'k', 'e', 'e', 'p'}));
	EXPECT_EQ(readBytes(dir + "/out.bin"), bytes);
	char target[16];
	EXPECT_LT(readlink((dir + "/out.bin").c_str(), target, sizeof(target)), 0) << "still a link";

	AtomicFile file;
	ASSERT_EQ(symlink(victim.c_str(), (dir + "/stream.txt").c_str()), 0);
	ASSERT_TRUE(file.open((dir + "/stream.txt").c_str()));
	fputs("new", file.stream());
	ASSERT_TRUE(file.commit());
	EXPECT_EQ(readBytes(victim), (Bytes{'k', 'e', 'e', 'p'}));
	EXPECT_EQ(readBytes(dir + "/stream.txt"), (Bytes{'n', 'e', 'w'}));
}

// A name that holds something other than a file or a link (a FIFO, a folder;
// as root also /dev/null given as --dump) is never replaced: every kind of
// write fails and leaves it as it was, with no temporary file.
TEST(AtomicWrite, WhatIsNotAFileIsNeverReplaced) {
	std::string dir = makeTempDir();
	std::string fifo = dir + "/fifo", folder = dir + "/folder";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
	Bytes bytes = {1, 2, 3};
	for (const std::string& path : {fifo, folder}) {
		SCOPED_TRACE(path);
		EXPECT_FALSE(writeFileAtomically(path.c_str(), bytes.data(), bytes.size()));
		AtomicFile file;
		if (file.open(path.c_str())) {
			fputs("new", file.stream());
			EXPECT_FALSE(file.commit());
		}
		FileBatch batch;
		if (batch.add(path, bytes.data(), bytes.size())) {
			EXPECT_FALSE(batch.commit());
		}
	}
	struct stat info;
	ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
	EXPECT_TRUE(S_ISFIFO(info.st_mode));
	ASSERT_EQ(lstat(folder.c_str(), &info), 0);
	EXPECT_TRUE(S_ISDIR(info.st_mode));
	EXPECT_EQ(namesIn(dir).size(), 2u) << "a temporary file was left behind";
}

// On a full disk every kind of write fails, says so, keeps the old file and
// leaves no temporary file behind; several files go in together or not at all.
TEST(AtomicWrite, AFullDiskKeepsEveryOldFile) {
	SMALL_DISK(disk, 65536);
	std::string path = disk.path() + "/sounds.000";
	Bytes old(2000, 'o');
	ASSERT_TRUE(writeFileAtomically(path.c_str(), old.data(), old.size()));
	std::string other = disk.path() + "/blocks.000";
	ASSERT_TRUE(writeFileAtomically(other.c_str(), old.data(), old.size()));
	disk.fill("filler", 40000);
	std::vector<std::string> before = namesIn(disk.path());

	Bytes big(40000, 'n');
	EXPECT_FALSE(writeFileAtomically(path.c_str(), big.data(), big.size()));
	EXPECT_EQ(readBytes(path), old);

	AtomicFile stream;
	ASSERT_TRUE(stream.open(path.c_str()));
	for (int i = 0; i < 100; i++) fwrite(big.data(), 1, 400, stream.stream());
	EXPECT_FALSE(stream.commit());
	EXPECT_EQ(readBytes(path), old);

	// The small one fits, the large one does not: neither is replaced.
	{
		FileBatch batch;
		Bytes small(100, 's');
		EXPECT_TRUE(batch.add(other, small.data(), small.size()));
		EXPECT_FALSE(batch.add(path, big.data(), big.size()));
	}
	EXPECT_EQ(readBytes(other), old);
	EXPECT_EQ(readBytes(path), old);
	EXPECT_EQ(namesIn(disk.path()), before) << "a temporary file was left behind";

	// With room, a batch replaces all of its files at the commit, and a file
	// reads back from where it waits until then.
	unlink((disk.path() + "/filler").c_str());
	FileBatch batch;
	Bytes one(10, '1'), two(20, '2');
	ASSERT_TRUE(batch.add(other, one.data(), one.size()));
	ASSERT_TRUE(batch.add(path, two.data(), two.size()));
	EXPECT_EQ(readBytes(path), old);
	ASSERT_NE(batch.pendingFile(path), (const char*)NULL);
	EXPECT_EQ(readBytes(batch.pendingFile(path)), two);
	ASSERT_TRUE(batch.commit());
	EXPECT_EQ(readBytes(other), one);
	EXPECT_EQ(readBytes(path), two);
	EXPECT_EQ(namesIn(disk.path()).size(), 2u);
}

} // namespace
