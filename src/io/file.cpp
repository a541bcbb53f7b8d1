#include "io/file.h"

#include "util.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

// Data files of the game are at most a few megabytes; anything far larger is
// not one of them and is refused rather than read into memory.
static const long MAX_FILE_SIZE = 128L * 1024 * 1024;

Path::Path(Path* newNext, char* newPath) : next(newNext), path(newPath) {}

Path::Path(Path* newNext) : next(newNext), path(NULL) {}

Path::~Path() {
	// Deleting the next node runs its destructor in turn, so to remove one node alone its next
	// must first be set to NULL.
	delete next;
	delete[] path;
}

void SearchPath::clear() {
	delete first;
	first = NULL;
}

std::string lowerCaseName(const char* name) {
	std::string lower(name);
	for (char& c : lower) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	return lower;
}

void Path::putFile(const char* name, std::vector<unsigned char> bytes) {
	std::string lower = lowerCaseName(name);
	for (auto& file : files) {
		if (file.first == lower) {
			file.second = std::move(bytes);
			return;
		}
	}
	files.emplace_back(lower, std::move(bytes));
}

const std::vector<unsigned char>* Path::findFile(const char* name) const {
	std::string lower = lowerCaseName(name);
	for (const auto& file : files) {
		if (file.first == lower) return &file.second;
	}
	return NULL;
}

FILE* openRegularFile(const char* path) {
	// Opened without waiting (a FIFO's open waits for a writer otherwise),
	// then looked at: only a regular file is read, and then as usual.
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) return NULL;
	struct stat info;
	if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
		close(fd);
		return NULL;
	}
	FILE* stream = fdopen(fd, "rb");
	if (!stream) close(fd);
	return stream;
}

// The whole of a regular file, or nothing. Read straight from its
// descriptor: opened without waiting (a FIFO's open waits for a writer
// otherwise), and only a regular file is read (where O_NONBLOCK changes
// nothing).
static std::optional<ByteReader> readWhole(const std::string& path) {
	int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) return std::nullopt;
	struct stat info;
	std::optional<ByteReader> reader;
	if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MAX_FILE_SIZE) {
		size_t size = (size_t)info.st_size, done = 0;
		std::unique_ptr<unsigned char[]> bytes(new unsigned char[size ? size : 1]);
		while (done < size) {
			ssize_t got = read(fd, bytes.get() + done, size - done);
			if (got < 0 && errno == EINTR) continue;
			if (got <= 0) break;
			done += (size_t)got;
		}
		reader.emplace(std::move(bytes), done, path);
	}
	close(fd);
	return reader;
}

static bool regularFile(const std::string& path) {
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A name in the directory equal to `name` but for case.
static bool findCaseless(const char* directory, const char* name, std::string& found) {
	if (!*name || strchr(name, '/')) return false;
	// An empty directory string means the current directory, which opendir() needs spelled out.
	DIR* dir = opendir(*directory ? directory : ".");
	if (!dir) return false;
	bool match = false;
	while (dirent* entry = readdir(dir)) {
		if (strcasecmp(entry->d_name, name)) continue;
		found = std::string(directory) + entry->d_name;
		// A matching name that is not a regular file, such as a folder, does not end the scan;
		// another spelling may still follow.
		if (regularFile(found)) {
			match = true;
			break;
		}
	}
	closedir(dir);
	return match;
}

bool locateFile(const char* directory, const char* name, std::string& found) {
	if (!*name || strchr(name, '/')) return false;
	found = std::string(directory) + lowerCaseName(name);
	return regularFile(found) || findCaseless(directory, name, found);
}

std::optional<ByteReader> openFile(const SearchPath& searchPath, const char* name) {
	std::string lower = lowerCaseName(name);
	for (Path* node = searchPath.first; node; node = node->next) {
		if (!node->path) {
			const std::vector<unsigned char>* bytes = node->findFile(lower.c_str());
			if (bytes) return ByteReader(bytes->data(), bytes->size(), lower);
			continue;
		}
		std::optional<ByteReader> file = readWhole(node->path + lower);
		if (file) return file;
		// Old discs hold upper-case names: any case in the same directory.
		std::string found;
		if (findCaseless(node->path, name, found) && (file = readWhole(found))) return file;
	}
	log("Could not open file", name);
	return std::nullopt;
}

bool findDataFile(const SearchPath& searchPath, const char* name) {
	std::string lower = lowerCaseName(name);
	for (Path* node = searchPath.first; node; node = node->next) {
		if (!node->path) {
			if (node->findFile(lower.c_str())) return true;
			continue;
		}
		std::string found;
		if (locateFile(node->path, name, found) && access(found.c_str(), R_OK) == 0) return true;
	}
	return false;
}
