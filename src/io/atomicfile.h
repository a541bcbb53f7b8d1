#ifndef QUILLBOX_IO_ATOMICFILE_H
#define QUILLBOX_IO_ATOMICFILE_H

// Writing files so that nobody ever sees half of one: every file is written
// to a new temporary file in its own folder (created exclusively, so never
// through a link someone left there), flushed to the disk and renamed over
// the old file only when it is complete. A failure removes the temporary
// file and leaves the old file as it was.

#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

// Writes the bytes to path. False (the old file untouched) when anything
// fails.
bool writeFileAtomically(const char* path, const unsigned char* bytes, size_t length);

// A file written piece by piece (a recording, a dump, a picture) that
// appears under its name only when commit succeeds. Destroyed without a
// commit, nothing of it remains.
class AtomicFile {
	private:
		FILE* file;
		std::string path, temporary;

		AtomicFile(const AtomicFile&);
		AtomicFile& operator=(const AtomicFile&);

	public:
		AtomicFile();
		~AtomicFile();

		// Creates the temporary file beside path; false when it cannot be.
		bool open(const char* newPath);
		bool isOpen() const { return file != NULL; }
		FILE* stream() { return file; }
		const char* getPath() const { return path.c_str(); }
		// Flushes, closes and renames over path: false (the temporary file
		// removed, the old file kept) when anything went wrong, also an
		// earlier write.
		bool commit();
		// Removes the temporary file.
		void discard();
};

// Several files that appear together or not at all: each is written whole to
// its temporary file first; commit renames them all.
class FileBatch {
	private:
		std::vector<std::pair<std::string, std::string>> pending; // path, temporary

		FileBatch(const FileBatch&);
		FileBatch& operator=(const FileBatch&);

	public:
		FileBatch() {}
		~FileBatch() { discard(); }

		// False (nothing of this file kept) when its temporary file cannot be
		// written. A path added again replaces its earlier bytes.
		bool add(const std::string& path, const unsigned char* bytes, size_t length);
		// Where an added file's bytes are until the commit (NULL: not added).
		const char* pendingFile(const std::string& path) const;
		bool empty() const { return pending.empty(); }
		// Renames every file over its path; false when one could not be (the
		// ones not yet renamed are removed).
		bool commit();
		void discard();
};

#endif
