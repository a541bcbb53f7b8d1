/*
 * Puts bytes under a file name in two steps: fill and sync a temporary file, then rename it.
 * createTemporary serves all three ways in. The one-shot function and the batch fill the file
 * through writeTemporary, while AtomicFile wraps the descriptor in a stdio stream that is written
 * to between open and commit. Once a temporary exists, each path that fails or gives up unlinks
 * it.
 */
#include "io/atomicfile.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// A new file beside path, made exclusively (an existing name or a link there
// is never opened) with the permissions an ordinary new file gets. Its
// descriptor, or -1.
static int createTemporary(const std::string& path, std::string& temporary) {
	// mkstemp replaces the X's in place, so it needs a writable, terminated copy; sizeof(suffix)
	// counts the final zero. Staying in path's folder keeps the later rename on one file system.
	std::vector<char> name(path.begin(), path.end());
	const char suffix[] = ".XXXXXX";
	name.insert(name.end(), suffix, suffix + sizeof(suffix));
	int fd = mkstemp(name.data());
	if (fd < 0) return -1;
	temporary = name.data();
	// The mask can only be read by setting it, hence the second call to put it back. With a mask
	// of 022 the file gets 0644 instead of mkstemp's 0600.
	mode_t mask = umask(0);
	umask(mask);
	if (fchmod(fd, 0666 & ~mask)) {
		// Private, then: still a complete file.
	}
	return fd;
}

static bool writeAll(int fd, const unsigned char* bytes, size_t length) {
	size_t done = 0;
	while (done < length) {
		ssize_t step = write(fd, bytes + done, length - done);
		if (step < 0 && errno == EINTR) continue;
		// A return of zero counts as failure, or the loop could spin without progress.
		if (step <= 0) return false;
		done += (size_t)step;
	}
	return true;
}

// The whole of the bytes in a new temporary file beside path, on the disk.
static bool writeTemporary(const std::string& path, const unsigned char* bytes, size_t length,
	std::string& temporary) {
	int fd = createTemporary(path, temporary);
	if (fd < 0) return false;
	bool written = writeAll(fd, bytes, length) && fsync(fd) == 0;
	// Closing can report a late write error, and it runs after a failed write too, so the
	// descriptor does not leak.
	if (close(fd)) written = false;
	if (!written) unlink(temporary.c_str());
	return written;
}

bool writeFileAtomically(const char* path, const unsigned char* bytes, size_t length) {
	std::string temporary;
	if (!writeTemporary(path, bytes, length, temporary)) return false;
	if (rename(temporary.c_str(), path) == 0) return true;
	unlink(temporary.c_str());
	return false;
}

AtomicFile::AtomicFile() : file(NULL) {}

AtomicFile::~AtomicFile() {
	discard();
}

bool AtomicFile::open(const char* newPath) {
	discard();
	path = newPath;
	int fd = createTemporary(path, temporary);
	if (fd < 0) return false;
	file = fdopen(fd, "wb");
	if (!file) {
		close(fd);
		unlink(temporary.c_str());
		return false;
	}
	return true;
}

bool AtomicFile::commit() {
	if (!file) return false;
	// The stdio buffer has to reach the system before fsync can put it on the disk.
	bool ok = fflush(file) == 0 && !ferror(file) && fsync(fileno(file)) == 0;
	if (fclose(file)) ok = false;
	file = NULL;
	if (ok && rename(temporary.c_str(), path.c_str()) == 0) return true;
	unlink(temporary.c_str());
	return false;
}

void AtomicFile::discard() {
	if (!file) return;
	fclose(file);
	file = NULL;
	unlink(temporary.c_str());
}

bool FileBatch::add(const std::string& path, const unsigned char* bytes, size_t length) {
	std::string temporary;
	if (!writeTemporary(path, bytes, length, temporary)) return false;
	for (auto& entry : pending) {
		if (entry.first != path) continue;
		// The new bytes are complete by now; had writing them failed, the earlier ones would still
		// be pending.
		unlink(entry.second.c_str());
		entry.second = temporary;
		return true;
	}
	pending.emplace_back(path, temporary);
	return true;
}

const char* FileBatch::pendingFile(const std::string& path) const {
	for (const auto& entry : pending)
		if (entry.first == path) return entry.second.c_str();
	return NULL;
}

bool FileBatch::commit() {
	bool ok = true;
	for (const auto& entry : pending) {
		// After the first failed rename, ok short-circuits the rest: their temporaries are only
		// unlinked.
		if (ok && rename(entry.second.c_str(), entry.first.c_str()) == 0) continue;
		ok = false;
		unlink(entry.second.c_str());
	}
	pending.clear();
	return ok;
}

void FileBatch::discard() {
	for (const auto& entry : pending) unlink(entry.second.c_str());
	pending.clear();
}
