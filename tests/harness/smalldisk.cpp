/*
 * Mounts a size-limited tmpfs on a temporary folder and uses up its room by writing ordinary
 * files. Each writer forces its data out of the stdio buffer before trusting the result, as a full
 * disk shows only then.
 */
#include "harness/smalldisk.h"

#include "harness/harness.h"

#include <stdio.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

SmallDisk::SmallDisk(long bytes) : mounted(false) {
	std::string folder = makeTempDir();
	std::string options = "size=" + std::to_string(bytes);
	if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
		where = folder;
		mounted = true;
	}
}

SmallDisk::~SmallDisk() {
	// Detaching works even while a file on the disk is still open.
	if (mounted) umount2(where.c_str(), MNT_DETACH);
}

bool SmallDisk::fill(const std::string& name, long bytes) {
	FILE* file = fopen((where + "/" + name).c_str(), "wb");
	if (!file) return false;
	std::vector<unsigned char> block(4096, 0x5A);
	long done = 0;
	bool ok = true;
	while (ok && done < bytes) {
		// The last block is cut to fit: 5000 bytes are written as 4096 and then 904.
		size_t step = bytes - done < (long)block.size() ? (size_t)(bytes - done) : block.size();
		ok = fwrite(block.data(), 1, step, file) == step;
		done += (long)step;
	}
	// The final buffered bytes may be written only here, so a failing close also means an
	// incomplete file.
	if (fclose(file)) ok = false;
	return ok;
}

void SmallDisk::fillUp(const std::string& name) {
	FILE* file = fopen((where + "/" + name).c_str(), "wb");
	if (!file) return;
	std::vector<unsigned char> block(4096, 0x5A);
	// Without the flush, a block that merely reached the buffer would count as written.
	while (fwrite(block.data(), 1, block.size(), file) == block.size() && fflush(file) == 0) {
	}
	fclose(file);
	// Byte by byte what is left of a page.
	file = fopen((where + "/" + name + ".end").c_str(), "wb");
	if (!file) return;
	// Unbuffered, so that each fputc reports at once whether its byte found room.
	setvbuf(file, NULL, _IONBF, 0);
	while (fputc(0, file) != EOF) {
	}
	fclose(file);
}

long SmallDisk::room() const {
	struct statvfs info;
	if (!mounted || statvfs(where.c_str(), &info)) return 0;
	return (long)(info.f_bavail * info.f_frsize);
}
