#ifndef QUILLBOX_DATA_OUTPUT_H
#define QUILLBOX_DATA_OUTPUT_H

// File helpers of the data tool. All of them throw ToolError naming the path
// when something cannot be read or written.

#include "json.h"

#include "io/atomicfile.h"

#include <string>
#include <vector>

class ByteWriter;

// The files written while it exists appear together at commit, or not at
// all (destroyed without a commit: every old file stays as it was). Reading
// one of them back meanwhile reads what was written.
class OutputBatch {
	private:
		FileBatch files;
		FileBatch* previous;

		OutputBatch(const OutputBatch&);
		OutputBatch& operator=(const OutputBatch&);

	public:
		OutputBatch();
		~OutputBatch();
		bool commit() { return files.commit(); }
};

// dir + "/" + name (dir may be empty or already end in "/").
std::string joinPath(const std::string& dir, const std::string& name);
// Creates the directory and any missing parents.
void makeDirectories(const std::string& dir);

// "sprite", 7 -> "sprite-007.png" (digits: zero-padded width).
std::string numberedName(const char* stem, int number, int digits, const char* extension);

// Whole files. readFileBytes refuses files of more than 256 MB and anything
// but a regular file (a FIFO is never opened). writeFileBytes writes to a
// temporary file beside its path that replaces the old file once complete;
// while an OutputBatch exists, only when the batch is committed.
std::vector<unsigned char> readFileBytes(const std::string& path);
// Whether readFileBytes finds a regular file there (one this command wrote
// included).
bool fileExists(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
void writeText(const std::string& path, const std::string& text);
void writeJson(const std::string& path, const json::Value& value);
// Parses a JSON file; errors name the file, line and column.
json::Value readJson(const std::string& path);
// Writes a ByteWriter's bytes to the path.
void saveFile(const ByteWriter& writer, const std::string& path);

#endif
