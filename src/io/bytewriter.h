#ifndef QUILLBOX_IO_BYTEWRITER_H
#define QUILLBOX_IO_BYTEWRITER_H

#include <SDL.h>

#include <string>
#include <vector>

class StoredBlocks;

// Builds a data file in memory with the same primitive encodings that
// ByteReader reads: little-endian integers, run-length and zlib blocks, short strings,
// four-plane pixels with and without a mask, and 6-bit palettes. Every file
// format's writer (data tool, test fixtures, demo data) is built on it.
class ByteWriter {
	public:
		std::vector<unsigned char> bytes;
		// The stored blocks whose encodings this writer reuses (NULL: none,
		// everything is encoded here); a rebuild of a data file sets them.
		StoredBlocks* reused;

		ByteWriter() : reused(NULL) {}
		explicit ByteWriter(StoredBlocks* reusedBlocks) : reused(reusedBlocks) {}

		void putChar(unsigned char value);
		void putShort(unsigned short value);
		void putInt(long value);
		void putBlock(const unsigned char* block, size_t length);
		void putBlock(const std::vector<unsigned char>& block);

		// A 16-bit size then run-length codes. False when the encoded data would
		// not fit in the 16-bit size. Both this and putLZ write a block of
		// `reused` with its stored bytes instead where one holds the data
		// (storedblocks.h).
		bool putRLE(const unsigned char* data, size_t length);
		bool putRLE(const std::vector<unsigned char>& data);
		// zlib data; returns the compressed length (what loadLZ needs).
		size_t putLZ(const unsigned char* data, size_t length);
		// A length byte then the text (at most 255 bytes), or, with dosName, a
		// 0 byte then a DOS file name read up to its "." and three more bytes
		// (or nine bytes without a ".").
		bool putString(const char* text);
		bool putDosName(const char* name);
		// Four planes of length/4 bytes.
		void putPixels(const unsigned char* pixels, size_t length);
		// A mask (bit set = opaque, pixel != key), then the opaque pixels in
		// plane order.
		void putPixels(const unsigned char* pixels, size_t length, unsigned char key);
		// 256 colours as 6-bit components (an 8-bit value v is stored as v >> 2),
		// raw or as a run-length block.
		void putPalette(const SDL_Color* palette, bool rle);

		size_t size() const { return bytes.size(); }
		// Writes the bytes to a file by path; false on any failure.
		bool save(const std::string& path) const;
};

// The run-length codes alone (no size), as loadRLE decodes them.
std::vector<unsigned char> encodeRLE(const unsigned char* data, size_t length);

#endif
