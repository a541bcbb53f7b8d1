#ifndef QUILLBOX_IO_FILE_H
#define QUILLBOX_IO_FILE_H

#include <SDL.h>
#include <stdio.h>

// One directory of the data-file search list. `path` is empty or ends in "/".
class Path {
	public:
		Path* next;
		char* path;

		Path(Path* newNext, char* newPath); // takes ownership of newPath
		~Path(); // deletes the whole tail
};

extern Path* firstPath;

// Where a data file is found in one directory (empty or ending in "/"): the
// name in lower case, else a name that differs only in case. False when
// neither is a regular file there; `found` then holds nothing of use.
bool findFile(const char* directory, const char* name, char* found, size_t size);
// Only the second half: a name in that directory equal to `name` but for case.
bool findCaseless(const char* directory, const char* name, char* found, size_t size);

// The only way the program opens files. Reading loads the whole file into
// memory and every primitive is bounds-checked: a read past the end yields
// the documented filler values and marks the file damaged, so a loader can
// check isDamaged() (or call damaged()) once it has read its records.
// Functions returning buffers return NULL (and mark the file damaged) when
// the asked length is negative or larger than the rest of the file could
// possibly hold; they never allocate more than that.
class File {
	private:
		FILE* file;             // write mode only
		char* filePath;
		unsigned char* data;    // read mode: the whole file
		int size;
		int position;
		bool broken;

		bool open(const char* path, const char* name, bool write);
		int readByte();         // -1 past the end (and marks the file damaged)
		File(const File&);
		File& operator=(const File&);

	public:
		File(const char* name, bool write);
		~File();

		const char* getPath() const { return filePath; }
		int getSize();
		void seek(int offset, bool reset);
		int tell();
		int remaining() const;

		// True once a read ran past the end or found inconsistent data.
		bool isDamaged() const { return broken; }
		void markDamaged() { broken = true; }
		// Logs "Damaged file: <path>" and returns ERR_FILE, for loaders.
		int damaged();

		unsigned char loadChar();
		void storeChar(unsigned char val);
		unsigned short loadShort();
		void storeShort(unsigned short val);
		long loadInt();
		void storeInt(long val);
		unsigned char* loadBlock(int length);
		// The next length bytes in place (valid while the file is open), or
		// NULL as for loadBlock; for decoders that need no copy.
		const unsigned char* viewBlock(int length);
		void storeBlock(const unsigned char* block, int length);
		unsigned char* loadRLE(int length);
		void skipRLE();
		unsigned char* loadLZ(int compressedLength, int length);
		char* loadString();
		SDL_Surface* loadSurface(int width, int height);
		unsigned char* loadPixels(int length);
		unsigned char* loadPixels(int length, int key);
		void loadPalette(SDL_Color* palette, bool rle);

		// Whether the last store failed (disk full and the like).
		bool writeFailed() const { return broken; }
		// Flushes and closes early; false when anything could not be written.
		bool finishWrite();
};

#endif
