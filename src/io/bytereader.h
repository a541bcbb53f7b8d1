#ifndef QUILLBOX_IO_BYTEREADER_H
#define QUILLBOX_IO_BYTEREADER_H

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

class StoredBlocks;

// Reads a data file's primitive encodings from bytes in memory: little-endian
// integers, run-length and zlib blocks, short strings, four-plane pixels with
// and without a mask, and 6-bit palettes (what ByteWriter writes).
//
// Every primitive is bounds-checked: a read past the end yields the filler
// values (255 for a byte, runs of 255 in a run-length block) and marks the
// reader damaged; a request that the rest of the bytes cannot possibly hold
// (a negative length, a block longer than what is left) returns an empty
// container, allocates nothing and marks the reader damaged as well.
//
// The one failure convention of the format readers built on it: a reader
// returns what it read, as std::optional<X> (std::unique_ptr<X> for a large
// X), and an empty one when the bytes are short or damaged. Inside a reader
// the sticky damaged flag is how the primitives report; the reader checks it
// and logs nothing. The caller that owns the file logs "Damaged file: <name>"
// through damaged().
//
// A reader either owns its bytes (a file read from disk) or views bytes that
// the caller keeps alive (a fuzz input, a level received over the network).
class ByteReader {
	public:
		// Views size bytes at data; they must outlive the reader.
		ByteReader(const unsigned char* data, size_t size, const std::string& name);
		// Owns the bytes.
		ByteReader(std::vector<unsigned char>&& bytes, const std::string& name);
		ByteReader(std::unique_ptr<unsigned char[]> bytes, size_t size, const std::string& name);
		ByteReader(ByteReader&& other) noexcept;
		ByteReader& operator=(ByteReader&& other) noexcept;
		ByteReader(const ByteReader&) = delete;
		ByteReader& operator=(const ByteReader&) = delete;

		// What log lines name: the path a file was read from, or the name given.
		const char* getPath() const { return name.c_str(); }
		int getSize() const { return size; }
		// From the start (reset) or from the current position; a target outside
		// the bytes is clamped to them and marks the reader damaged.
		void seek(int offset, bool reset);
		int tell() const { return position; }
		int remaining() const { return size - position; }

		// True once a read ran past the end or found inconsistent data.
		bool isDamaged() const { return broken; }
		void markDamaged() { broken = true; }
		// Logs "Damaged file: <name>" and returns ERR_FILE, for loaders.
		int damaged() const;

		unsigned char loadChar();
		unsigned short loadShort();
		long loadInt();
		std::vector<unsigned char> loadBlock(int length);
		// The next length bytes in place (valid as long as the bytes are), or
		// NULL when they are not all there; for decoders that need no copy.
		const unsigned char* viewBlock(int length);
		// A 16-bit size, then run-length codes decoded to exactly length bytes;
		// the position is then after the block whatever was consumed.
		std::vector<unsigned char> loadRLE(int length);
		// The same into a buffer of length bytes; false when refused (nothing
		// written).
		bool loadRLE(unsigned char* out, int length);
		void skipRLE();
		// compressedLength bytes of zlib data inflated to length bytes (zeros
		// where inflation stops short, which marks the reader damaged).
		std::vector<unsigned char> loadLZ(int compressedLength, int length);
		// A length byte and that many bytes, or a 0 byte and a DOS file name; as
		// text, up to the first zero byte.
		std::string loadString();
		// length bytes of four-plane pixels in linear order.
		std::vector<unsigned char> loadPixels(int length);
		// Masked four-plane pixels in linear order, key where transparent.
		std::vector<unsigned char> loadPixels(int length, int key);
		// 256 colours of three 6-bit components, raw or in a run-length block;
		// all black when refused.
		void loadPalette(SDL_Color* palette, bool rle);

		// From now on every run-length block and zlib stream read whole is
		// noted in `blocks` (not owned; NULL: none), for a rebuild that
		// keeps their encoding.
		void recordBlocks(StoredBlocks* blocks) { recorder = blocks; }
		StoredBlocks* recordingBlocks() const { return recorder; }
		// A block of another kind (a StoredKind) that a format decodes itself:
		// its bytes from `start` to `end` decoded to `length` bytes.
		void noteBlock(int kind, int start, int end, const unsigned char* decoded, size_t length);

	private:
		std::vector<unsigned char> owned;
		std::unique_ptr<unsigned char[]> ownedArray; // a file read from disk, not zeroed first
		const unsigned char* data;
		int size;
		int position;
		bool broken;
		std::string name;
		StoredBlocks* recorder;

		// -1 past the end (and marks the reader damaged).
		int readByte() {
			if (position < size) return data[position++];
			broken = true;
			return -1;
		}
		// Reads a run-length block's size; false (after skipping the block)
		// when it cannot hold length bytes.
		bool startRLE(int length, int& next);
		void decodeRLE(unsigned char* out, int length, int next);
};

// Four planes of length/4 bytes each into linear order: pixel i is byte
// (length/4) * (i % 4) + i / 4 of planar.
void deinterleave(const unsigned char* planar, unsigned char* linear, int length);

#endif
