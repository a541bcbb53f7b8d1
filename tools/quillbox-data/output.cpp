#include "output.h"

#include "error.h"

#include "io/bytewriter.h"
#include "settings.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

static const long MAX_READ = 256L * 1024 * 1024;

std::string joinPath(const std::string& dir, const std::string& name) {
	if (dir.empty()) return name;
	if (dir.back() == '/') return dir + name;
	return dir + "/" + name;
}

void makeDirectories(const std::string& dir) {
	if (dir.empty()) return;
	std::string partial;
	size_t start = 0;
	while (start <= dir.size()) {
		size_t slash = dir.find('/', start);
		if (slash == std::string::npos) slash = dir.size();
		partial = dir.substr(0, slash);
		start = slash + 1;
		if (partial.empty()) continue;
		if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) {
			fail("%s: directory cannot be created (%s)", partial.c_str(), strerror(errno));
		}
	}
	struct stat info;
	if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) fail("%s: not a directory", dir.c_str());
}

std::string numberedName(const char* stem, int number, int digits, const char* extension) {
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "%s-%0*d.%s", stem, digits, number, extension);
	return buffer;
}

std::vector<unsigned char> readFileBytes(const std::string& path) {
	FILE* stream = fopen(path.c_str(), "rb");
	if (!stream) fail("%s: cannot be opened (%s)", path.c_str(), strerror(errno));
	struct stat info;
	if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) {
		fclose(stream);
		fail("%s: not a file", path.c_str());
	}
	if (info.st_size > MAX_READ) {
		fclose(stream);
		fail("%s: too large", path.c_str());
	}
	std::vector<unsigned char> bytes((size_t)info.st_size);
	size_t read = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), stream);
	fclose(stream);
	if (read != bytes.size()) fail("%s: cannot be read", path.c_str());
	return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
	// Through a temporary file renamed over the old one: a failed write
	// leaves the old file, and a link at the path is replaced, never
	// written through. Only an old file needs the new one on the disk
	// before it goes (a fresh export writes many files).
	struct stat old;
	bool replacing = lstat(path.c_str(), &old) == 0;
	errno = 0;
	if (!writeFileAtomically(path.c_str(), bytes.data(), bytes.size(), replacing)) {
		if (errno) fail("%s: cannot be written (%s)", path.c_str(), strerror(errno));
		fail("%s: cannot be written", path.c_str());
	}
}

void writeText(const std::string& path, const std::string& text) {
	writeFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

void writeJson(const std::string& path, const json::Value& value) {
	writeText(path, json::write(value));
}

json::Value readJson(const std::string& path) {
	std::vector<unsigned char> bytes = readFileBytes(path);
	json::Value value;
	std::string error;
	if (!json::parse(std::string(bytes.begin(), bytes.end()), value, error)) {
		fail("%s: %s", path.c_str(), error.c_str());
	}
	return value;
}

void saveFile(const ByteWriter& writer, const std::string& path) {
	writeFileBytes(path, writer.bytes);
}
