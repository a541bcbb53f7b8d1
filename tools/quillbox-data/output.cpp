/*
 * Reads and writes whole files for the data tool and lets the writes of a command wait in a batch.
 * The static batch pointer is the switch: an OutputBatch aims it at its own FileBatch, and
 * writeFileBytes then adds to that instead of replacing the file at once. readFileBytes and
 * fileExists ask the same batch for a pending file first. The text, JSON and ByteWriter helpers
 * are thin layers over these functions.
 */
#include "output.h"

#include "error.h"

#include "io/atomicfile.h"
#include "io/bytewriter.h"
#include "io/file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

static const long MAX_READ = 256L * 1024 * 1024;

// While a command runs, what it has written so far: in temporary files until
// it has succeeded, so that a failed command leaves every old file as it was.
// NULL outside a command: each file is replaced on its own.
static FileBatch* batch = NULL;

std::string joinPath(const std::string& dir, const std::string& name) {
	if (dir.empty()) return name;
	if (dir.back() == '/') return dir + name;
	return dir + "/" + name;
}

void makeDirectories(const std::string& dir) {
	if (dir.empty()) return;
	std::string partial;
	size_t start = 0;
	// Creates one more level per round: "a/b" gives "a", then "a/b". A leading slash yields an
	// empty part, which is skipped.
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
	// mkdir also reports EEXIST when a plain file has that name, so the end result is checked
	// here.
	struct stat info;
	if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) fail("%s: not a directory", dir.c_str());
}

// digits is a minimum width: 1234 with 3 digits stays 1234. The whole name is cut at 63
// characters.
std::string numberedName(const char* stem, int number, int digits, const char* extension) {
	char buffer[64];
	snprintf(buffer, sizeof(buffer), "%s-%0*d.%s", stem, digits, number, extension);
	return buffer;
}

std::vector<unsigned char> readFileBytes(const std::string& path) {
	// A file this command has written reads back as written.
	const char* pending = batch ? batch->pendingFile(path) : NULL;
	// Messages below use path, not name, so the user never sees the temporary file.
	const char* name = pending ? pending : path.c_str();
	struct stat info;
	if (stat(name, &info) != 0) fail("%s: cannot be opened (%s)", path.c_str(), strerror(errno));
	if (!S_ISREG(info.st_mode)) fail("%s: not a file", path.c_str());
	FILE* stream = openRegularFile(name);
	if (!stream) fail("%s: cannot be opened as a file (%s)", path.c_str(), strerror(errno));
	// Asked again on the open stream, because the path may have come to name another file since
	// the first stat. The size used below belongs to the file being read.
	if (fstat(fileno(stream), &info) != 0) {
		fclose(stream);
		fail("%s: cannot be read", path.c_str());
	}
	if (info.st_size > MAX_READ) {
		fclose(stream);
		fail("%s: too large", path.c_str());
	}
	std::vector<unsigned char> bytes((size_t)info.st_size);
	// An empty vector may have no buffer to pass to fread, so an empty file skips the read.
	size_t read = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), stream);
	fclose(stream);
	// Catches read errors and a file that shrank after its size was taken.
	if (read != bytes.size()) fail("%s: cannot be read", path.c_str());
	return bytes;
}

bool fileExists(const std::string& path) {
	const char* pending = batch ? batch->pendingFile(path) : NULL;
	struct stat info;
	return stat(pending ? pending : path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
	// Cleared so that an error left by an earlier call is not reported as the cause; if it is
	// still 0 after a failure, the message says "incomplete".
	errno = 0;
	bool written = batch ? batch->add(path, bytes.data(), bytes.size())
						 : writeFileAtomically(path.c_str(), bytes.data(), bytes.size());
	if (!written) fail("%s: cannot be written (%s)", path.c_str(), errno ? strerror(errno) : "incomplete");
}

// Remembers the batch that was active, so batches can nest; they must end in the reverse order of
// their creation.
OutputBatch::OutputBatch() : previous(batch) {
	batch = &files;
}

OutputBatch::~OutputBatch() {
	// Runs before the files member is destroyed, so batch never points at a dead FileBatch.
	batch = previous;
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
