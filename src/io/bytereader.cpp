/*
 * Decodes numbers, strings, packed blocks and planar pixels from bytes held in memory, with one
 * position that the loaders share and advance. The bytes are borrowed from the caller or owned as
 * a vector or array; data points at them either way. Bad lengths and blocks that end early set
 * broken and yield filler or an empty result instead of stopping the caller, so damage can be
 * asked about after a series of reads. With a recorder set, packed blocks that decode whole are
 * also handed to it, stored and decoded.
 */
#include "io/bytereader.h"

#include "io/storedblocks.h"
#include "types.h"
#include "util.h"

#include <string.h>
#include <zlib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// zlib cannot expand data by more than about 1032 to 1.
static const long MAX_INFLATE_RATIO = 1032;

// The bytes are borrowed, not copied, and must outlive the reader. Lengths are capped at
// 0x7FFFFFFF because size and position are ints.
ByteReader::ByteReader(const unsigned char* bytes, size_t length, const std::string& readerName)
	: data(bytes), size(length > 0x7FFFFFFF ? 0x7FFFFFFF : (int)length), position(0), broken(false), name(readerName),
	  recorder(NULL) {}

ByteReader::ByteReader(std::vector<unsigned char>&& bytes, const std::string& readerName)
	: owned(std::move(bytes)), data(NULL), size(0), position(0), broken(false), name(readerName), recorder(NULL) {
	data = owned.data();
	size = owned.size() > 0x7FFFFFFF ? 0x7FFFFFFF : (int)owned.size();
}

// data is taken from ownedArray, so the class must declare ownedArray first: members are
// initialised in declaration order, not in the order of this list.
ByteReader::ByteReader(std::unique_ptr<unsigned char[]> bytes, size_t length, const std::string& readerName)
	: ownedArray(std::move(bytes)), data(ownedArray.get()), size(length > 0x7FFFFFFF ? 0x7FFFFFFF : (int)length),
	  position(0), broken(false), name(readerName), recorder(NULL) {}

// Moving a vector keeps its elements where they are, so data stays valid.
ByteReader::ByteReader(ByteReader&& other) noexcept
	: owned(std::move(other.owned)), ownedArray(std::move(other.ownedArray)), data(other.data), size(other.size), position(other.position),
	  broken(other.broken), name(std::move(other.name)), recorder(other.recorder) {
	// The bytes now belong to the new reader; the old one is left empty rather than pointing at
	// them.
	other.data = NULL;
	other.size = other.position = 0;
}

ByteReader& ByteReader::operator=(ByteReader&& other) noexcept {
	if (this != &other) {
		owned = std::move(other.owned);
		ownedArray = std::move(other.ownedArray);
		data = other.data;
		size = other.size;
		position = other.position;
		broken = other.broken;
		name = std::move(other.name);
		recorder = other.recorder;
		other.data = NULL;
		other.size = other.position = 0;
	}
	return *this;
}

// With reset the offset counts from the start, otherwise from the current position. Landing
// exactly on the end is allowed; in 100 bytes, seek(120, true) sets broken and stops at 100.
void ByteReader::seek(int offset, bool reset) {
	long target = reset ? (long)offset : (long)position + offset;
	if (target < 0 || target > size) {
		broken = true;
		target = target < 0 ? 0 : size;
	}
	position = (int)target;
}

// Does not test broken itself: it logs the name and returns the error code whenever it is called.
int ByteReader::damaged() const {
	log("Damaged file", name.c_str());
	return ERR_FILE;
}

// Past the end this gives 255, which by its value alone looks like a stored 255.
unsigned char ByteReader::loadChar() {
	int byte = readByte();
	return byte < 0 ? 255 : (unsigned char)byte;
}

unsigned short ByteReader::loadShort() {
	// Low byte first, in a statement of its own: within one expression the two calls could run in
	// either order. Bytes 34 12 (hex) give 0x1234.
	unsigned short low = loadChar();
	return low | (loadChar() << 8);
}

long ByteReader::loadInt() {
	uint32_t value = loadChar();
	value |= (uint32_t)loadChar() << 8;
	value |= (uint32_t)loadChar() << 16;
	value |= (uint32_t)loadChar() << 24;
	// Going through int32_t keeps the sign where long has 64 bits: four bytes of FF give -1.
	return (long)(int32_t)value;
}

std::vector<unsigned char> ByteReader::loadBlock(int length) {
	// A refused length leaves the position where it was.
	if (length < 0 || length > remaining()) {
		broken = true;
		return std::vector<unsigned char>();
	}
	std::vector<unsigned char> block(data + position, data + position + length);
	position += length;
	return block;
}

// Unlike loadBlock this copies nothing: the pointer leads into the reader's bytes and is good only
// as long as they are.
const unsigned char* ByteReader::viewBlock(int length) {
	if (length < 0 || length > remaining()) {
		broken = true;
		return NULL;
	}
	const unsigned char* block = data + position;
	position += length;
	return block;
}

// Runs and copies are short (at most 127 bytes); eight bytes at a time beats
// the string instructions a compiler picks for memset and memcpy here, except
// for the longest runs.
static inline void fillShort(unsigned char* destination, unsigned char value, int amount) {
	if (amount >= 64) {
		memset(destination, value, amount);
		return;
	}
	// The multiplication repeats the byte eight times: 0x05 becomes 0x0505050505050505.
	uint64_t pattern = value * 0x0101010101010101ULL;
	for (; amount >= 8; amount -= 8, destination += 8) memcpy(destination, &pattern, 8);
	while (amount--) *destination++ = value;
}

static inline void copyShort(unsigned char* destination, const unsigned char* source, int amount) {
	if (amount >= 64) {
		memcpy(destination, source, amount);
		return;
	}
	for (; amount >= 8; amount -= 8, destination += 8, source += 8) memcpy(destination, source, 8);
	while (amount--) *destination++ = *source++;
}

bool ByteReader::startRLE(int length, int& next) {
	// The stored size does not count its own two bytes, so next is measured from behind them.
	int blockSize = loadShort();
	next = position + blockSize;
	// Each two bytes of a block expand to at most 127 bytes.
	if (length < 0 || (long)length > ((long)remaining() + 2) * 64) {
		// Refused before the callers allocate or write anything: with 10 bytes left, at most 768
		// may be asked for. The position still moves on to the next block.
		broken = true;
		seek(next, true);
		return false;
	}
	return true;
}

void ByteReader::decodeRLE(unsigned char* buffer, int length, int next) {
	// Locals, not members: the writes through buffer could otherwise alias
	// them and force a reload on every code.
	const unsigned char* in = data;
	int at = position;
	int end = size;
	bool shortOfBytes = false;
	int out = 0;
	while (out < length) {
		if (at >= end) {
			// Past the end every byte reads as 255: runs of 255 to the end.
			shortOfBytes = true;
			memset(buffer + out, 255, length - out);
			break;
		}
		// With the top bit set, the low seven bits repeat the next byte: 83 07 (hex) gives three
		// 7s. Otherwise the code counts bytes to copy as they stand, and 00 counts as one.
		int code = in[at++];
		if (code & 0x80) {
			int value = 255;
			if (at < end) value = in[at++];
			else shortOfBytes = true;
			int amount = code & 0x7F;
			// A run may be longer than the space left in the buffer; the rest of it is dropped.
			if (amount > length - out) amount = length - out;
			fillShort(buffer + out, value, amount);
			out += amount;
		} else {
			int amount = code ? code : 1;
			if (amount > length - out) amount = length - out;
			int available = end - at;
			int copied = amount < available ? amount : available;
			copyShort(buffer + out, in + at, copied);
			at += copied;
			if (copied < amount) {
				shortOfBytes = true;
				memset(buffer + out + copied, 255, amount - copied);
			}
			out += amount;
		}
	}

	position = at;
	if (shortOfBytes) broken = true;
	// The stored block size decides where reading goes on, however many codes were used. The loop
	// above is bounded by length and the end of the data, not by next.
	seek(next, true);
}

// True only means that the block was started and out filled; one that ran short shows in broken.
// On false, out is untouched.
bool ByteReader::loadRLE(unsigned char* out, int length) {
	int start = position;
	int next;
	if (!startRLE(length, next)) return false;
	decodeRLE(out, length, next);
	// start lies before the size field, so the noted bytes include it. Damage found earlier in the
	// reader also keeps a block from being noted.
	if (recorder && !broken) noteBlock(SB_RLE, start, position, out, length);
	return true;
}

std::vector<unsigned char> ByteReader::loadRLE(int length) {
	int start = position;
	int next;
	if (!startRLE(length, next)) return std::vector<unsigned char>();
	std::vector<unsigned char> buffer(length);
	decodeRLE(buffer.data(), length, next);
	if (recorder && !broken) noteBlock(SB_RLE, start, position, buffer.data(), length);
	return buffer;
}

void ByteReader::noteBlock(int kind, int start, int end, const unsigned char* decoded, size_t length) {
	if (!recorder || start < 0 || end < start || end > size) return;
	recorder->add((StoredKind)kind, data + start, end - start, decoded, length);
}

void ByteReader::skipRLE() {
	int blockSize = loadShort();
	seek(blockSize, false);
}

std::vector<unsigned char> ByteReader::loadLZ(int compressedLength, int length) {
	// Checked before allocating: 10 compressed bytes may claim at most 10 * 1032 + 1024 = 11344.
	if (compressedLength < 0 || compressedLength > remaining() || length < 0 ||
		(long)length > (long)compressedLength * MAX_INFLATE_RATIO + 1024) {
		broken = true;
		return std::vector<unsigned char>();
	}
	// At least one byte, so that zlib gets a real pointer for a length of 0; the resize below
	// trims it.
	std::vector<unsigned char> buffer(length ? length : 1, 0);
	uLongf destinationLength = length;
	int result = uncompress(buffer.data(), &destinationLength, data + position, compressedLength);
	if (result != Z_OK || destinationLength != (uLongf)length) broken = true;
	else if (recorder) noteBlock(SB_LZ, position, position + compressedLength, buffer.data(), length);
	// Moves past the compressed bytes even when they are damaged, so the next read starts behind
	// them.
	position += compressedLength;
	buffer.resize(length);
	return buffer;
}

std::string ByteReader::loadString() {
	char text[256];
	// At most 255, so the text and its terminator fit in 256 bytes. Zero marks the other form, a
	// name without a length.
	int length = loadChar();
	if (length) {
		for (int i = 0; i < length; i++) text[i] = loadChar();
		text[length] = 0;
		return text;
	}

	// A DOS file name: up to nine bytes, or up to the "." and three more.
	for (int i = 0; i < 9; i++) {
		text[i] = loadChar();
		// For README.TXT the dot is at 6, the extension fills 7 to 9 and the terminator goes to
		// 10. A dot at the last index, 8, puts it at 12.
		if (text[i] == '.') {
			text[i + 1] = loadChar();
			text[i + 2] = loadChar();
			text[i + 3] = loadChar();
			text[i + 4] = 0;
			return text;
		}
	}
	text[9] = 0;
	return text;
}

// Four planes of length/4 bytes each: pixel i lives in plane i % 4 at i / 4.
void deinterleave(const unsigned char* planar, unsigned char* linear, int length) {
	// With length 8 each plane has 2 bytes, and planar 0 1 2 3 4 5 6 7 becomes 0 2 4 6 1 3 5 7.
	int quarter = length / 4;
	const unsigned char* p0 = planar;
	const unsigned char* p1 = planar + quarter;
	const unsigned char* p2 = planar + quarter * 2;
	const unsigned char* p3 = planar + quarter * 3;
	int i = 0;
#ifdef __SSE2__
	// Sixteen pixels of each plane at a time: interleave bytes of planes 0/1
	// and 2/3, then the resulting pairs.
	for (; i + 16 <= quarter; i += 16) {
		__m128i a = _mm_loadu_si128((const __m128i*)(p0 + i));
		__m128i b = _mm_loadu_si128((const __m128i*)(p1 + i));
		__m128i c = _mm_loadu_si128((const __m128i*)(p2 + i));
		__m128i d = _mm_loadu_si128((const __m128i*)(p3 + i));
		// The byte step gives a0 b0 a1 b1 and c0 d0 c1 d1; the 16-bit step below joins them to a0
		// b0 c0 d0, four finished pixels.
		__m128i abLow = _mm_unpacklo_epi8(a, b), abHigh = _mm_unpackhi_epi8(a, b);
		__m128i cdLow = _mm_unpacklo_epi8(c, d), cdHigh = _mm_unpackhi_epi8(c, d);
		unsigned char* out = linear + i * 4;
		_mm_storeu_si128((__m128i*)out, _mm_unpacklo_epi16(abLow, cdLow));
		_mm_storeu_si128((__m128i*)(out + 16), _mm_unpackhi_epi16(abLow, cdLow));
		_mm_storeu_si128((__m128i*)(out + 32), _mm_unpacklo_epi16(abHigh, cdHigh));
		_mm_storeu_si128((__m128i*)(out + 48), _mm_unpackhi_epi16(abHigh, cdHigh));
	}
#endif
	// Finishes what is left of the planes after the blocks of sixteen, or does all of it without
	// SSE2.
	for (; i < quarter; i++) {
		linear[i * 4] = p0[i];
		linear[i * 4 + 1] = p1[i];
		linear[i * 4 + 2] = p2[i];
		linear[i * 4 + 3] = p3[i];
	}
	for (i = quarter * 4; i < length; i++) linear[i] = planar[quarter * (i & 3) + (i >> 2)];
}

std::vector<unsigned char> ByteReader::loadPixels(int length) {
	if (length < 0 || length > remaining()) {
		broken = true;
		return std::vector<unsigned char>();
	}
	std::vector<unsigned char> pixels(length);
	deinterleave(data + position, pixels.data(), length);
	position += length;
	return pixels;
}

std::vector<unsigned char> ByteReader::loadPixels(int length, int key) {
	// The mask alone takes a quarter of the pixel count.
	if (length < 0 || (long)length > ((long)remaining() + 1) * 4) {
		broken = true;
		return std::vector<unsigned char>();
	}
	int quarter = length / 4;
	std::vector<unsigned char> planeMask(length, 0);
	std::vector<unsigned char> planeColours(length);

	int maskByte = 0;
	for (int i = 0; i < length; i++) {
		if (!(i & 3)) maskByte = loadChar();
		// Mask bits come in pixel order, lowest first, but the colours follow plane by plane, so
		// the mask is rearranged to match. With length 8, pixel 5 (bit 1 of the second byte) goes
		// to 2 * 1 + 1 = 3.
		planeMask[quarter * (i & 3) + (i >> 2)] = (maskByte >> (i & 3)) & 1;
	}

	for (int j = 0; j < length; j++) {
		// Pixels whose mask bit is clear take the key and use up no byte. With key 0, a set pixel
		// facing bytes 0 0 9 becomes 9.
		int value = key;
		if (planeMask[j]) {
			// Bytes equal to the key are padding; the end of the bytes stops the search.
			do {
				value = readByte();
			} while (value == key);
			if (value < 0) value = 255;
		}
		planeColours[j] = (unsigned char)value;
	}

	std::vector<unsigned char> pixels(length);
	deinterleave(planeColours.data(), pixels.data(), length);
	return pixels;
}

void ByteReader::loadPalette(SDL_Color* palette, bool rle) {
	unsigned char decoded[768];
	const unsigned char* components = NULL;
	if (rle) components = loadRLE(decoded, 768) ? decoded : NULL;
	else components = viewBlock(768);
	for (int i = 0; i < 256; i++) {
		for (int c = 0; c < 3; c++) {
			// A palette that could not be loaded comes out black.
			int v = components ? components[i * 3 + c] : 0;
			// Stretches 0 to 63 over 0 to 255: 63 gives 252 + 3 = 255 and 32 gives 128 + 2 = 130.
			// Larger values wrap in the cast.
			unsigned char converted = (unsigned char)(v * 4 + v / 16);
			if (c == 0) palette[i].r = converted;
			else if (c == 1) palette[i].g = converted;
			else palette[i].b = converted;
		}
	}
}
