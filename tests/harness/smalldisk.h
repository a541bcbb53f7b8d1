#ifndef QUILLBOX_TESTS_HARNESS_SMALLDISK_H
#define QUILLBOX_TESTS_HARNESS_SMALLDISK_H

// A tiny file system of its own (a tmpfs of a few kilobytes) mounted on a
// fresh folder, so that tests can see what writers do when the disk is full.
// Mounting needs the right to mount; where it is missing the test is skipped
// with a message (a read-only folder would not stop a test run as root).

#include <string>

class SmallDisk {
	private:
		std::string where;
		bool mounted;

	public:
		// Mounts `bytes` of room (rounded up to whole pages by the system).
		explicit SmallDisk(long bytes);
		~SmallDisk();
		bool isMounted() const { return mounted; }
		// The mount point ("" when not mounted).
		const std::string& path() const { return where; }
		// Writes a file of that many bytes (the rest of the room, say); false
		// when it could not be written whole.
		bool fill(const std::string& name, long bytes);
		// Fills whatever room is left.
		void fillUp(const std::string& name);
		// The bytes still free.
		long room() const;
		// Fills all but `bytes` of the room.
		bool leave(const std::string& name, long bytes) { return fill(name, room() - bytes); }
};

// In a test: a SmallDisk named `disk`, or the test skipped.
#define SMALL_DISK(disk, bytes) \
	SmallDisk disk(bytes); \
	if (!disk.isMounted()) GTEST_SKIP() << "no small file system could be mounted (needs the right to mount)"

#endif
