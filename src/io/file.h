#ifndef QUILLBOX_IO_FILE_H
#define QUILLBOX_IO_FILE_H

// Finding data files along the search list, reading them whole into a
// ByteReader and writing them. Data files are looked up under lower-case
// names, whatever case the program uses for them, then under any case.

#include "io/bytereader.h"

#include <stdio.h>

#include <optional>
#include <string>
#include <vector>

// One entry of the data-file search list: a directory, or a folder in memory
// whose files are found by name just like files on disk (a level received
// over the network, a fuzz input).
class Path {
	public:
		Path* next;
		char* path; // a directory: empty or ending in "/"; NULL for a folder in memory

		Path(Path* newNext, char* newPath); // takes ownership of newPath
		explicit Path(Path* newNext);       // an empty folder in memory
		~Path();                            // deletes the whole tail
		Path(const Path&) = delete;
		Path& operator=(const Path&) = delete;

		// A folder in memory: adds or replaces a file. Readers opened on the old
		// bytes must be gone by then.
		void putFile(const char* name, std::vector<unsigned char> bytes);
		// The bytes of a file of this folder in memory, or NULL.
		const std::vector<unsigned char>* findFile(const char* name) const;

	private:
		std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
};

// The folders data files are looked up in, in order (owned: clear deletes
// the list).
struct SearchPath {
		Path* first = NULL;

		void clear();
};

// The name as data files are stored: letters in lower case.
std::string lowerCaseName(const char* name);

// Where a data file is found in one directory (empty or ending in "/"): the
// name in lower case, else a name that differs only in case (as old discs
// hold them). False when neither is a regular file there.
bool locateFile(const char* directory, const char* name, std::string& found);

// Opens a regular file for reading ("rb"); NULL for anything else (a FIFO
// or a device is never waited for) and for what cannot be opened.
FILE* openRegularFile(const char* path);

// The first file of that name along the search list, read whole (a file in
// memory is viewed in place: the reader must not outlive it). Nothing, after
// logging "Could not open file: <name>", when none is found or readable.
std::optional<ByteReader> openFile(const SearchPath& searchPath, const char* name);

// A readable file of that name is found along the search list, looked up as
// openFile looks (nothing is read, nothing logged: looking for a file that
// may be missing is no failure).
bool findDataFile(const SearchPath& searchPath, const char* name);


#endif
