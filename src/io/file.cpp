#include "io/file.h"

#include "io/gfx/video.h"
#include "types.h"
#include "util.h"

#include <dirent.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <zlib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif


// Data files of the game are at most a few megabytes; anything far larger is
// not one of them and is refused rather than read into memory.
static const long MAX_FILE_SIZE = 128L * 1024 * 1024;

// zlib cannot expand data by more than about 1032 to 1.
static const long MAX_INFLATE_RATIO = 1032;

Path::Path(Path* newNext, char* newPath) : next(newNext), path(newPath) {}

Path::~Path() {
	delete next;
	delete[] path;
}

static bool regularFile(const char* path) {
	struct stat info;
	return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool findCaseless(const char* directory, const char* name, char* found, size_t size) {
	if (!*name || strchr(name, '/')) return false;
	DIR* dir = opendir(*directory ? directory : ".");
	if (!dir) return false;
	bool match = false;
	while (dirent* entry = readdir(dir)) {
		if (strcasecmp(entry->d_name, name)) continue;
		int length = snprintf(found, size, "%s%s", directory, entry->d_name);
		if (length > 0 && (size_t)length < size && regularFile(found)) {
			match = true;
			break;
		}
	}
	closedir(dir);
	return match;
}

bool findFile(const char* directory, const char* name, char* found, size_t size) {
	int length = snprintf(found, size, "%s%s", directory, name);
	if (length <= 0 || (size_t)length >= size) return false;
	size_t start = strlen(directory);
	for (size_t i = start; found[i]; i++) {
		if (found[i] >= 'A' && found[i] <= 'Z') found[i] = found[i] - 'A' + 'a';
	}
	return regularFile(found) || findCaseless(directory, name, found, size);
}

File::File(const char* name, bool write)
	: file(NULL), filePath(NULL), data(NULL), size(0), position(0), broken(false) {
	for (Path* node = firstPath; node; node = node->next) {
		if (open(node->path, name, write)) return;
	}
	log("Could not open file", name);
	throw (int)ERR_FILE;
}

File::~File() {
	if (file) fclose(file);
	delete[] data;
	delete[] filePath;
}

bool File::open(const char* path, const char* name, bool write) {
	size_t pathLength = strlen(path);
	size_t nameLength = strlen(name);
	filePath = new char[pathLength + nameLength + 1];
	memcpy(filePath, path, pathLength);
	for (size_t i = 0; i <= nameLength; i++) {
		char c = name[i];
		filePath[pathLength + i] = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
	}

	FILE* stream = fopen(filePath, write ? "wb" : "rb");
	if (!stream && !write) {
		// Old discs hold upper-case names: any case in the same directory.
		char found[4096];
		if (findCaseless(path, name, found, sizeof(found))) {
			delete[] filePath;
			filePath = createString(found);
			stream = fopen(filePath, "rb");
		}
	}
	if (stream && !write) {
		// Read the whole file once; every primitive then works on memory.
		struct stat info;
		bool regular = fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MAX_FILE_SIZE;
		if (regular) {
			size = (int)info.st_size;
			data = new unsigned char[size ? size : 1];
			size = (int)fread(data, 1, size, stream);
		}
		fclose(stream);
		stream = NULL;
		if (!regular) {
			delete[] filePath;
			filePath = NULL;
			return false;
		}
		return true;
	}
	if (!stream) {
		delete[] filePath;
		filePath = NULL;
		return false;
	}
	file = stream;
	return true;
}

int File::readByte() {
	if (position < size) return data[position++];
	broken = true;
	return -1;
}

int File::getSize() {
	if (!file) return size;
	long here = ftell(file);
	fseek(file, 0, SEEK_END);
	long end = ftell(file);
	fseek(file, here, SEEK_SET);
	return (int)end;
}

void File::seek(int offset, bool reset) {
	if (file) {
		fseek(file, offset, reset ? SEEK_SET : SEEK_CUR);
		return;
	}
	long target = reset ? (long)offset : (long)position + offset;
	if (target < 0 || target > size) {
		broken = true;
		target = target < 0 ? 0 : size;
	}
	position = (int)target;
}

int File::tell() {
	return file ? (int)ftell(file) : position;
}

int File::remaining() const {
	return file ? 0 : size - position;
}

int File::damaged() {
	log("Damaged file", filePath);
	return ERR_FILE;
}

unsigned char File::loadChar() {
	int byte = readByte();
	return byte < 0 ? 255 : (unsigned char)byte;
}

void File::storeChar(unsigned char val) {
	if (!file || fputc(val, file) == EOF) broken = true;
}

unsigned short File::loadShort() {
	unsigned short low = loadChar();
	return low | (loadChar() << 8);
}

void File::storeShort(unsigned short val) {
	storeChar(val & 0xFF);
	storeChar(val >> 8);
}

long File::loadInt() {
	uint32_t value = loadChar();
	value |= (uint32_t)loadChar() << 8;
	value |= (uint32_t)loadChar() << 16;
	value |= (uint32_t)loadChar() << 24;
	return (long)(int32_t)value;
}

void File::storeInt(long val) {
	uint32_t value = (uint32_t)val;
	storeChar(value & 0xFF);
	storeChar((value >> 8) & 0xFF);
	storeChar((value >> 16) & 0xFF);
	storeChar(value >> 24);
}

unsigned char* File::loadBlock(int length) {
	if (length < 0 || length > remaining()) {
		broken = true;
		return NULL;
	}
	unsigned char* block = new unsigned char[length ? length : 1];
	memcpy(block, data + position, length);
	position += length;
	return block;
}

const unsigned char* File::viewBlock(int length) {
	if (file || length < 0 || length > remaining()) {
		broken = true;
		return NULL;
	}
	const unsigned char* block = data + position;
	position += length;
	return block;
}

void File::storeBlock(const unsigned char* block, int length) {
	if (!file || length < 0 || fwrite(block, 1, length, file) != (size_t)length) broken = true;
}

bool File::finishWrite() {
	if (!file) return false;
	bool ok = !broken && fflush(file) == 0 && !ferror(file);
	ok = fclose(file) == 0 && ok;
	file = NULL;
	if (!ok) broken = true;
	return ok;
}

// Runs and copies are short (at most 127 bytes); eight bytes at a time beats
// the string instructions a compiler picks for memset and memcpy here.
static inline void fillShort(unsigned char* destination, unsigned char value, int amount) {
	uint64_t pattern = value * 0x0101010101010101ULL;
	for (; amount >= 8; amount -= 8, destination += 8) memcpy(destination, &pattern, 8);
	while (amount--) *destination++ = value;
}

static inline void copyShort(unsigned char* destination, const unsigned char* source, int amount) {
	for (; amount >= 8; amount -= 8, destination += 8, source += 8) memcpy(destination, source, 8);
	while (amount--) *destination++ = *source++;
}

unsigned char* File::loadRLE(int length) {
	int blockSize = loadShort();
	int next = position + blockSize;
	// Each two bytes of a block expand to at most 127 bytes.
	if (length < 0 || (long)length > ((long)remaining() + 2) * 64) {
		broken = true;
		seek(next, true);
		return NULL;
	}

	unsigned char* buffer = new unsigned char[length ? length : 1];
	int out = 0;
	while (out < length) {
		int code = readByte();
		if (code < 0) {
			// Past the end every byte reads as 255: runs of 255 to the end.
			memset(buffer + out, 255, length - out);
			break;
		}
		if (code & 0x80) {
			int value = loadChar();
			int amount = code & 0x7F;
			if (amount > length - out) amount = length - out;
			fillShort(buffer + out, value, amount);
			out += amount;
		} else {
			int amount = code ? code : 1;
			if (amount > length - out) amount = length - out;
			int available = size - position;
			int copied = amount < available ? amount : available;
			copyShort(buffer + out, data + position, copied);
			position += copied;
			if (copied < amount) {
				broken = true;
				memset(buffer + out + copied, 255, amount - copied);
			}
			out += amount;
		}
	}

	seek(next, true);
	return buffer;
}

void File::skipRLE() {
	int blockSize = loadShort();
	seek(blockSize, false);
}

unsigned char* File::loadLZ(int compressedLength, int length) {
	if (compressedLength < 0 || compressedLength > remaining() || length < 0 ||
		(long)length > (long)compressedLength * MAX_INFLATE_RATIO + 1024) {
		broken = true;
		return NULL;
	}
	unsigned char* buffer = new unsigned char[length ? length : 1];
	memset(buffer, 0, length ? length : 1);
	uLongf destinationLength = length;
	int result = uncompress(buffer, &destinationLength, data + position, compressedLength);
	if (result != Z_OK || destinationLength != (uLongf)length) broken = true;
	position += compressedLength;
	return buffer;
}

char* File::loadString() {
	int length = loadChar();
	if (length) {
		char* string = new char[length + 1];
		for (int i = 0; i < length; i++) string[i] = loadChar();
		string[length] = 0;
		return string;
	}

	// A DOS file name: up to nine bytes, or up to the "." and three more.
	char* string = new char[13];
	for (int i = 0; i < 9; i++) {
		string[i] = loadChar();
		if (string[i] == '.') {
			string[i + 1] = loadChar();
			string[i + 2] = loadChar();
			string[i + 3] = loadChar();
			string[i + 4] = 0;
			return string;
		}
	}
	string[9] = 0;
	return string;
}

SDL_Surface* File::loadSurface(int width, int height) {
	if (width <= 0 || height <= 0 || width > 65536 || height > 65536 || (long)width * height > 0x7FFFFFFFL) {
		broken = true;
		return NULL;
	}
	unsigned char* pixels = loadRLE(width * height);
	if (!pixels) return NULL;
	SDL_Surface* surface = createSurface(pixels, width, height);
	delete[] pixels;
	return surface;
}

// Four planes of length/4 bytes each: pixel i lives in plane i % 4 at i / 4.
static void deinterleave(const unsigned char* planar, unsigned char* linear, int length) {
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
		__m128i abLow = _mm_unpacklo_epi8(a, b), abHigh = _mm_unpackhi_epi8(a, b);
		__m128i cdLow = _mm_unpacklo_epi8(c, d), cdHigh = _mm_unpackhi_epi8(c, d);
		unsigned char* out = linear + i * 4;
		_mm_storeu_si128((__m128i*)out, _mm_unpacklo_epi16(abLow, cdLow));
		_mm_storeu_si128((__m128i*)(out + 16), _mm_unpackhi_epi16(abLow, cdLow));
		_mm_storeu_si128((__m128i*)(out + 32), _mm_unpacklo_epi16(abHigh, cdHigh));
		_mm_storeu_si128((__m128i*)(out + 48), _mm_unpackhi_epi16(abHigh, cdHigh));
	}
#endif
	for (; i < quarter; i++) {
		linear[i * 4] = p0[i];
		linear[i * 4 + 1] = p1[i];
		linear[i * 4 + 2] = p2[i];
		linear[i * 4 + 3] = p3[i];
	}
	for (i = quarter * 4; i < length; i++) linear[i] = planar[quarter * (i & 3) + (i >> 2)];
}

unsigned char* File::loadPixels(int length) {
	if (length < 0 || length > remaining()) {
		broken = true;
		return NULL;
	}
	unsigned char* pixels = new unsigned char[length ? length : 1];
	deinterleave(data + position, pixels, length);
	position += length;
	return pixels;
}

unsigned char* File::loadPixels(int length, int key) {
	// The mask alone takes a quarter of the pixel count.
	if (length < 0 || (long)length > ((long)remaining() + 1) * 4) {
		broken = true;
		return NULL;
	}
	int quarter = length / 4;
	unsigned char* planeMask = new unsigned char[length ? length : 1];
	unsigned char* planeColours = new unsigned char[length ? length : 1];
	memset(planeMask, 0, length ? length : 1);

	int maskByte = 0;
	for (int i = 0; i < length; i++) {
		if (!(i & 3)) maskByte = loadChar();
		planeMask[quarter * (i & 3) + (i >> 2)] = (maskByte >> (i & 3)) & 1;
	}

	for (int j = 0; j < length; j++) {
		int value = key;
		if (planeMask[j]) {
			// Bytes equal to the key are padding; the end of the file stops the search.
			do {
				value = readByte();
			} while (value == key);
			if (value < 0) value = 255;
		}
		planeColours[j] = (unsigned char)value;
	}

	unsigned char* pixels = new unsigned char[length ? length : 1];
	deinterleave(planeColours, pixels, length);
	delete[] planeMask;
	delete[] planeColours;
	return pixels;
}

void File::loadPalette(SDL_Color* palette, bool rle) {
	unsigned char* components = rle ? loadRLE(768) : loadBlock(768);
	for (int i = 0; i < 256; i++) {
		for (int c = 0; c < 3; c++) {
			int v = components ? components[i * 3 + c] : 0;
			unsigned char converted = (unsigned char)(v * 4 + v / 16);
			if (c == 0) palette[i].r = converted;
			else if (c == 1) palette[i].g = converted;
			else palette[i].b = converted;
		}
	}
	delete[] components;
}
