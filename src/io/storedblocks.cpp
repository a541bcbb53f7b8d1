/*
 * Keeps the encoded form of blocks met in game files, so that unchanged data can be written back
 * with the very bytes it had, even where this program would encode it differently. add and
 * addUnread collect the blocks; find and nextUnread hand them out again and mark them used, which
 * makes the order of the calls matter. A match is proved by decoding the stored bytes, not by the
 * digest alone. write and read carry the collection through a companion file, and
 * describeDifferences sums up how the encodings depart from this program's own.
 */
#include "io/storedblocks.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <string.h>
#include <zlib.h>

#include <memory>

// The companion file: a magic line, the block count, then per block its
// kind, decoded length, digest, encoded length and encoded bytes.
static const char MAGIC[8] = {'Q', 'B', 'X', 'E', 'N', 'C', '1', '\n'};
// add passes over a block beyond either limit (1048576 blocks, 268435456 decoded bytes) without a
// word, while read refuses the whole file.
#define MAX_STORED_BLOCKS (1 << 20)
#define MAX_STORED_LENGTH (256u << 20)

static uint32_t digestOf(const unsigned char* data, size_t length) {
	uLong crc = crc32(0L, Z_NULL, 0);
	// crc32 takes at most 4 GB at a time; blocks are far smaller.
	return (uint32_t)crc32(crc, data, (uInt)length);
}

// The reader must end exactly at the end of the n bytes, undamaged, with the same bytes decoded.
// memcmp is left out for length 0, where data may be null.
static bool decodesAsRLE(const unsigned char* encoded, size_t n, const unsigned char* data, size_t length) {
	ByteReader block(encoded, n, "stored block");
	std::vector<unsigned char> decoded = block.loadRLE((int)length);
	return !block.isDamaged() && block.remaining() == 0 && decoded.size() == length &&
		(length == 0 || memcmp(decoded.data(), data, length) == 0);
}

// Codes without a size, as encodeRLE writes them: they must produce exactly
// `length` bytes and end with the last byte of `encoded`.
static bool decodesAsCodes(const unsigned char* encoded, size_t n, const unsigned char* data, size_t length) {
	// Compares while decoding, without a buffer. For 85 07 02 01 02 and length 7: 85 is a run of
	// five 7s (in 2, out 5), 02 copies 1 and 2 (in 5, out 7), and in equals n, so it matches.
	size_t in = 0, out = 0;
	while (out < length) {
		if (in >= n) return false;
		unsigned char code = encoded[in++];
		if (code & 0x80) {
			size_t amount = code & 0x7F;
			// in never passes n and out never passes length, so the differences here and below
			// cannot wrap, and data is not read past its end.
			if (in >= n || amount > length - out) return false;
			for (size_t i = 0; i < amount; i++) {
				if (data[out + i] != encoded[in]) return false;
			}
			in++;
			out += amount;
		} else {
			// Code 0 copies one byte, just as code 1 does.
			size_t amount = code ? code : 1;
			if (amount > n - in || amount > length - out || memcmp(encoded + in, data + out, amount) != 0) return false;
			in += amount;
			out += amount;
		}
	}
	return in == n;
}

static bool decodesAsLZ(const unsigned char* encoded, size_t n, const unsigned char* data, size_t length) {
	// At least one byte, so that uncompress gets a real buffer for length 0 too.
	std::vector<unsigned char> decoded(length ? length : 1);
	// Goes in as the room there is and comes back as the bytes written. A stream that decodes to
	// more than length fails, and one that decodes to less is caught by the comparison.
	uLongf decodedLength = length;
	if (uncompress(decoded.data(), &decodedLength, encoded, n) != Z_OK || decodedLength != length) return false;
	return length == 0 || memcmp(decoded.data(), data, length) == 0;
}

// Kinds without a case, such as SB_TILES, have no decoder here: find answers NULL for them unless
// its caller passes one.
static StoredDecoder kindDecoder(StoredKind kind) {
	switch (kind) {
		case SB_RLE:
		case SB_PALETTE_ITEM: return decodesAsRLE;
		case SB_CODES: return decodesAsCodes;
		case SB_LZ: return decodesAsLZ;
		default: return NULL;
	}
}

// This program's encoding of the bytes as that kind.
static std::vector<unsigned char> ourEncoding(StoredKind kind, const unsigned char* data, size_t length) {
	ByteWriter out;
	if (kind == SB_RLE) {
		std::vector<unsigned char> codes = encodeRLE(data, length);
		out.putShort((unsigned short)codes.size());
		out.putBlock(codes);
	} else if (kind == SB_PALETTE_ITEM) {
		// A copy of one byte first, so that the item does not read as a picture.
		std::vector<unsigned char> codes = length ? encodeRLE(data + 1, length - 1) : std::vector<unsigned char>();
		// The size counts the two bytes of the first copy as well. Ten bytes of 5 give size 4,
		// then 00 05 for the first and 89 05 for the other nine; an empty item is a size of 0 and
		// nothing more.
		out.putShort((unsigned short)(codes.size() + (length ? 2 : 0)));
		if (length) {
			out.putChar(0);
			out.putChar(data[0]);
		}
		out.putBlock(codes);
	} else if (kind == SB_LZ || kind == SB_UNREAD_LZ) {
		// compressBound gives the most room the stream can need, and compress2 lowers size to what
		// it used. A failure leaves an empty result, which equals no zlib stream.
		uLongf size = compressBound(length);
		out.bytes.resize(size);
		if (compress2(out.bytes.data(), &size, data, length, 9) != Z_OK) size = 0;
		out.bytes.resize(size);
	} else {
		// The remaining kinds are bare codes with no size in front.
		out.bytes = encodeRLE(data, length);
	}
	return out.bytes;
}

// Only the length and digest of the decoded bytes are kept, next to a copy of the encoded ones. A
// block passed over at the limits is not an error: find will not know it, and the data is encoded
// afresh.
void StoredBlocks::add(StoredKind kind, const unsigned char* encoded, size_t n, const unsigned char* decoded, size_t length) {
	if (blocks.size() >= MAX_STORED_BLOCKS || length > MAX_STORED_LENGTH) return;
	StoredBlock block;
	block.kind = (unsigned char)kind;
	block.length = (uint32_t)length;
	block.digest = digestOf(decoded, length);
	block.encoded.assign(encoded, encoded + n);
	block.ours = ourEncoding(kind, decoded, length) == block.encoded;
	block.used = false;
	blocks.push_back(std::move(block));
}

// The content is unknown here, so there is no digest to search by: nextUnread gives these blocks
// back by their order instead.
void StoredBlocks::addUnread(const unsigned char* encoded, size_t n, uint32_t statedLength) {
	if (blocks.size() >= MAX_STORED_BLOCKS) return;
	StoredBlock block;
	block.kind = SB_UNREAD_LZ;
	block.length = statedLength;
	block.digest = 0;
	block.encoded.assign(encoded, encoded + n);
	// Ours: an empty stream.
	block.ours = statedLength == 0 && ourEncoding(SB_UNREAD_LZ, NULL, 0) == block.encoded;
	block.used = false;
	blocks.push_back(std::move(block));
}

// Hands out each unread block once, in the order added, then NULL. The pointer leads into blocks,
// so adding another block may invalidate it.
const StoredBlock* StoredBlocks::nextUnread() {
	for (StoredBlock& block : blocks) {
		if (block.kind == SB_UNREAD_LZ && !block.used) {
			block.used = true;
			return &block;
		}
	}
	return NULL;
}

const std::vector<unsigned char>* StoredBlocks::find(StoredKind kind, const unsigned char* data, size_t length,
	StoredDecoder decoder) {
	if (!decoder) decoder = kindDecoder(kind);
	if (!decoder || blocks.empty()) return NULL;
	uint32_t digest = digestOf(data, length);
	// An unused match is preferred, with the first used one as fallback. If the same data was
	// stored as A and then as B, the first call gives A, the second B, and a third A again.
	StoredBlock* found = NULL;
	for (StoredBlock& block : blocks) {
		// The cheap comparisons come first; the decoder then settles it, since different data can
		// share a CRC-32.
		if (block.kind != kind || block.length != length || block.digest != digest) continue;
		// With a fallback in hand, only an unused block can improve on it, so other used ones are
		// not decoded.
		if (found && block.used) continue;
		if (!decoder(block.encoded.data(), block.encoded.size(), data, length)) continue;
		found = &block;
		if (!block.used) break;
	}
	if (!found) return NULL;
	found->used = true;
	return &found->encoded;
}

bool StoredBlocks::differsFromOurs() const {
	for (const StoredBlock& block : blocks) {
		if (!block.ours) return true;
	}
	return false;
}

namespace {

// What sets run-length codes apart from this program's (runs of 3 to 127
// bytes as runs, everything else in copies of up to 127 bytes).
struct CodeHabits {
		long singles = 0;      // single bytes as code 0
		long shortRuns = 0;    // runs of one or two bytes
		long splitRuns = 0;    // a run shorter than 127 followed by a run of the same byte
		long splitCopies = 0;  // a copy shorter than 127 followed by another copy
		long runsInCopies = 0; // three or more equal bytes inside a copy
		long trailing = 0;     // blocks holding bytes after their codes

		void scan(const StoredBlock& block) {
			const unsigned char* codes = block.encoded.data();
			size_t n = block.encoded.size(), in = 0, out = 0;
			// Steps over the 16-bit size in front of the codes.
			if (block.kind == SB_RLE || block.kind == SB_PALETTE_ITEM) in = 2;
			int lastRun = -1; // the value of the run just before, or -1
			bool lastCopy = false;
			while (out < block.length && in < n) {
				unsigned char code = codes[in++];
				if (code & 0x80) {
					if (in >= n) break;
					int amount = code & 0x7F, value = codes[in++];
					if (amount < 3) shortRuns++;
					if (lastRun == value) splitRuns++;
					// A full run cannot grow, so the same byte after it is no split: 200 equal
					// bytes as 127 + 73 count nothing, as 100 + 100 they count one.
					lastRun = amount < 127 ? value : -1;
					lastCopy = false;
					out += amount;
				} else {
					size_t amount = code ? code : 1;
					if (amount > n - in) break;
					if (!code) singles++;
					else if (lastCopy) splitCopies++;
					for (size_t i = 0; i + 2 < amount; i++) {
						if (codes[in + i] == codes[in + i + 1] && codes[in + i] == codes[in + i + 2]) {
							// Counted once for each copy, however many such runs it holds.
							runsInCopies++;
							break;
						}
					}
					// A single byte as code 0 or a full copy of 127 clears this, so the copy after
					// it does not count as a split.
					lastCopy = code && code < 127;
					lastRun = -1;
					in += amount;
					out += amount;
					// The tile stream's single byte carries two bytes of padding.
					if (!code && block.kind == SB_TILES) in += 2;
				}
			}
			if ((block.kind == SB_RLE || block.kind == SB_PALETTE_ITEM) && in < n) trailing++;
		}
};

// Leaves out zero counts. The first entry opens with a colon and later ones with a comma, so a
// detail without entries adds nothing to the line.
void addCount(std::string& text, long count, const char* what) {
	if (!count) return;
	text += text.empty() ? ": " : ", ";
	text += std::to_string(count) + " " + what;
}

} // namespace

std::string StoredBlocks::describeDifferences() const {
	std::string result;
	// Indexed by kind, so the order must follow StoredKind; slot 0 is not used, as the loop starts
	// at SB_RLE.
	static const char* names[SB_KINDS] = {"", "run-length blocks", "run-length pictures", "zlib streams", "tile pixel streams",
		"palette items", "zlib streams the game skips"};
	for (int kind = SB_RLE; kind < SB_KINDS; kind++) {
		long total = 0, other = 0;
		CodeHabits habits;
		long levels[4] = {0, 0, 0, 0}, stored = 0;
		for (const StoredBlock& block : blocks) {
			if (block.kind != kind) continue;
			total++;
			if (block.ours) continue;
			other++;
			if (kind == SB_LZ || kind == SB_UNREAD_LZ) {
				// Two header bytes come before the first deflate block, whose type is in bits 1
				// and 2 of the third byte, 0 meaning stored. Otherwise the top two bits of the
				// second byte tell the level: 9C >> 6 is 2, the default, and DA >> 6 is 3, the
				// best. Later deflate blocks are not looked at.
				if (block.encoded.size() >= 3 && ((block.encoded[2] >> 1) & 3) == 0) stored++;
				else if (block.encoded.size() >= 2) levels[block.encoded[1] >> 6]++;
			} else {
				habits.scan(block);
			}
		}
		// A kind encoded wholly as here gets no line, so the result is empty when nothing differs.
		if (!other) continue;
		std::string detail;
		if (kind == SB_LZ || kind == SB_UNREAD_LZ) {
			addCount(detail, stored, "as stored (uncompressed) blocks");
			addCount(detail, levels[0], "at the fastest level");
			addCount(detail, levels[1], "at a fast level");
			addCount(detail, levels[2], "at the default level");
			addCount(detail, levels[3], "at the best level, with other choices than here");
		} else {
			addCount(detail, habits.singles, "single bytes as code 0");
			addCount(detail, habits.shortRuns, "runs of one or two bytes");
			addCount(detail, habits.splitRuns, "runs split before 127 bytes");
			addCount(detail, habits.splitCopies, "copies split before 127 bytes");
			addCount(detail, habits.runsInCopies, "copies holding runs of three or more");
			addCount(detail, habits.trailing, "blocks with bytes after their codes");
		}
		result += std::string(names[kind]) + ": " + std::to_string(other) + " of " + std::to_string(total) +
			" encoded otherwise than this tool encodes" + detail + "\n";
	}
	return result;
}

// The fields go out in the order read takes them. ours and used are not stored.
void StoredBlocks::write(ByteWriter& out) const {
	out.putBlock((const unsigned char*)MAGIC, sizeof(MAGIC));
	out.putInt((long)blocks.size());
	for (const StoredBlock& block : blocks) {
		out.putChar(block.kind);
		out.putInt((long)block.length);
		out.putInt((long)block.digest);
		out.putInt((long)block.encoded.size());
		out.putBlock(block.encoded);
	}
}

std::optional<StoredBlocks> StoredBlocks::read(ByteReader& file) {
	const unsigned char* magic = file.viewBlock(sizeof(MAGIC));
	if (!magic || memcmp(magic, MAGIC, sizeof(MAGIC)) != 0) return std::nullopt;
	// As unsigned, a negative count becomes a huge one (-1 is 4294967295), so the one upper limit
	// refuses it too.
	uint32_t count = (uint32_t)file.loadInt();
	if (count > MAX_STORED_BLOCKS) return std::nullopt;
	std::vector<StoredBlock> kept;
	for (uint32_t i = 0; i < count; i++) {
		StoredBlock block;
		block.kind = file.loadChar();
		block.length = (uint32_t)file.loadInt();
		block.digest = (uint32_t)file.loadInt();
		uint32_t n = (uint32_t)file.loadInt();
		// n is held against the bytes left before loadBlock is asked for them, so a damaged length
		// cannot demand more than the file has.
		if (file.isDamaged() || block.kind < SB_RLE || block.kind >= SB_KINDS || block.length > MAX_STORED_LENGTH ||
			n > (uint32_t)file.remaining()) {
			return std::nullopt;
		}
		block.encoded = file.loadBlock((int)n);
		// Working this out takes the decoded bytes, which the file does not hold. differsFromOurs
		// therefore tells something only about blocks gathered by add and addUnread.
		block.ours = false;
		block.used = false;
		kept.push_back(std::move(block));
	}
	// Bytes after the last block make the whole file refused as well.
	if (file.isDamaged() || file.remaining()) return std::nullopt;
	std::optional<StoredBlocks> stored(std::in_place);
	stored->blocks = std::move(kept);
	return stored;
}

// A null blocks means that nothing was kept, and the caller encodes for itself.
const std::vector<unsigned char>* reusedEncoding(StoredBlocks* blocks, StoredKind kind, const unsigned char* data,
	size_t length, StoredDecoder decoder) {
	return blocks ? blocks->find(kind, data, length, decoder) : NULL;
}

// Suits kinds stored without a size: a reused block comes back whole, with whatever stands before
// its codes, while encodeRLE gives the codes alone. The result is a copy, so it outlives changes
// to blocks.
std::vector<unsigned char> runLengthCodes(StoredBlocks* blocks, StoredKind kind, const unsigned char* data, size_t length,
	StoredDecoder decoder) {
	const std::vector<unsigned char>* stored = reusedEncoding(blocks, kind, data, length, decoder);
	return stored ? *stored : encodeRLE(data, length);
}
