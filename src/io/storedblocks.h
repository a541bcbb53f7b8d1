#ifndef QUILLBOX_IO_STOREDBLOCKS_H
#define QUILLBOX_IO_STOREDBLOCKS_H

// The encoded blocks of a data file as another encoder wrote them, so that a
// file rebuilt from the same content comes back byte for byte.
//
// The run-length code and zlib both let many encodings stand for the same
// bytes. A reader given a StoredBlocks (ByteReader::recordBlocks) notes each
// block it decodes: its kind, its encoded bytes exactly as stored and what
// they decode to. A ByteWriter given a StoredBlocks to reuse (its `reused`)
// first looks for a stored block of the
// same kind that decodes to exactly those bytes and writes it unchanged;
// only bytes no stored block holds are encoded here. A stored block is used
// only after decoding it again and comparing, so a damaged or hostile table
// can never put other content into a file.

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;

enum StoredKind {
	SB_RLE = 1,          // a 16-bit size, then run-length codes (loadRLE)
	SB_CODES = 2,        // run-length codes without a size, up to the decoded length
	SB_LZ = 3,           // a zlib stream
	SB_TILES = 4,        // a tile set's pixel stream (its own single-byte code)
	SB_PALETTE_ITEM = 5, // a cutscene's palette item: a run-length block whose first code is never 3 to 6
	SB_UNREAD_LZ = 6,    // a zlib stream the game skips, kept by its place among them (length: as the file states)
	SB_KINDS
};

// Whether `encoded` (n bytes) decodes to exactly the `length` bytes at data.
typedef bool (*StoredDecoder)(const unsigned char* encoded, size_t n, const unsigned char* data, size_t length);

struct StoredBlock {
		unsigned char kind;
		uint32_t length; // decoded
		uint32_t digest; // CRC-32 of the decoded bytes: finds candidates fast
		bool ours;       // the encoding this program writes for those bytes
		bool used;       // already written into the file being built
		std::vector<unsigned char> encoded;
};

class StoredBlocks {
	public:
		// The block's encoded bytes and what they decoded to.
		void add(StoredKind kind, const unsigned char* encoded, size_t n, const unsigned char* decoded, size_t length);
		// A stored encoding of exactly these bytes as that kind (the first one
		// not written yet, else any), checked with `decoder` (NULL: the
		// kind's own); NULL when none.
		const std::vector<unsigned char>* find(StoredKind kind, const unsigned char* data, size_t length,
			StoredDecoder decoder = NULL);

		// A stream the game skips: kept as it is, its content unknown.
		void addUnread(const unsigned char* encoded, size_t n, uint32_t statedLength);
		// The next unread stream not written yet, or NULL.
		const StoredBlock* nextUnread();

		size_t size() const { return blocks.size(); }
		const std::vector<StoredBlock>& all() const { return blocks; }
		// True when some block is not encoded the way this program encodes.
		bool differsFromOurs() const;
		// For people: per kind, how many blocks are encoded otherwise than
		// here and in what way (one line each); empty when none is.
		std::string describeDifferences() const;

		// The companion file that keeps them ("encoding.bin").
		void write(ByteWriter& out) const;
		// Empty when the bytes are not such a file.
		static std::optional<StoredBlocks> read(ByteReader& file);

	private:
		std::vector<StoredBlock> blocks;
};

// The stored encoding of these bytes from `blocks` (NULL: none), or NULL.
const std::vector<unsigned char>* reusedEncoding(StoredBlocks* blocks, StoredKind kind, const unsigned char* data,
	size_t length, StoredDecoder decoder = NULL);

// The run-length codes (no size) for these bytes: the reused ones where a
// block of `blocks` (NULL: none) holds them, else this program's.
std::vector<unsigned char> runLengthCodes(StoredBlocks* blocks, StoredKind kind, const unsigned char* data, size_t length,
	StoredDecoder decoder = NULL);

// The name export gives the companion file, and the member (of info.json)
// or map property (of a Tiled map) that names it.
#define STORED_BLOCKS_FILE "encoding.bin"
#define STORED_BLOCKS_KEY "encoding"

#endif
