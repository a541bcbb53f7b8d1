/*
 * Turns values into the byte encodings of a data file, appending each to one growing buffer that
 * save writes out at the end. Integers go low byte first, and the pixel and palette writers reduce
 * their input to plain bytes before using the block and char primitives. The run-length and zlib
 * writers first ask for a stored encoding of the same data and compress only when there is none.
 * The order of calls is the layout of the file, because nothing here goes back to earlier bytes.
 */
#include "io/bytewriter.h"

#include "io/atomicfile.h"
#include "io/storedblocks.h"

#include <stdio.h>
#include <string.h>
#include <zlib.h>

void ByteWriter::putChar(unsigned char value) {
	bytes.push_back(value);
}

void ByteWriter::putShort(unsigned short value) {
	bytes.push_back(value & 0xFF);
	bytes.push_back(value >> 8);
}

void ByteWriter::putInt(long value) {
	unsigned long v = (unsigned long)value;
	for (int i = 0; i < 4; i++) bytes.push_back((v >> (8 * i)) & 0xFF);
}

void ByteWriter::putBlock(const unsigned char* block, size_t length) {
	bytes.insert(bytes.end(), block, block + length);
}

void ByteWriter::putBlock(const std::vector<unsigned char>& block) {
	bytes.insert(bytes.end(), block.begin(), block.end());
}

// A code of 1 to 127 is followed by that many literal bytes; a code with the top bit set repeats
// the next byte as often as its low seven bits say. For example 5 5 5 7 8 becomes 0x83 5, then 2 7
// 8.
std::vector<unsigned char> encodeRLE(const unsigned char* data, size_t length) {
	std::vector<unsigned char> codes;
	size_t i = 0;
	size_t literalStart = 0;
	auto flushLiterals = [&](size_t end) {
		while (literalStart < end) {
			size_t amount = end - literalStart;
			if (amount > 127) amount = 127;
			codes.push_back((unsigned char)amount);
			codes.insert(codes.end(), data + literalStart, data + literalStart + amount);
			literalStart += amount;
		}
	};
	while (i < length) {
		size_t run = 1;
		while (i + run < length && run < 127 && data[i + run] == data[i]) run++;
		// A pair costs two bytes as a run too, and would split the literals around it, so it stays
		// among them.
		if (run >= 3) {
			flushLiterals(i);
			codes.push_back(0x80 | (unsigned char)run);
			codes.push_back(data[i]);
			i += run;
			literalStart = i;
		} else {
			i += run;
		}
	}
	flushLiterals(length);
	return codes;
}

bool ByteWriter::putRLE(const unsigned char* data, size_t length) {
	// The block as the file being rebuilt stored it, size field and all.
	if (const std::vector<unsigned char>* stored = reusedEncoding(reused, SB_RLE, data, length)) {
		putBlock(*stored);
		return true;
	}
	std::vector<unsigned char> codes = encodeRLE(data, length);
	// Checked before anything is appended, so a refused block leaves the buffer as it was.
	if (codes.size() > 0xFFFF) return false;
	putShort((unsigned short)codes.size());
	putBlock(codes);
	return true;
}

bool ByteWriter::putRLE(const std::vector<unsigned char>& data) {
	return putRLE(data.data(), data.size());
}

size_t ByteWriter::putLZ(const unsigned char* data, size_t length) {
	if (const std::vector<unsigned char>* stored = reusedEncoding(reused, SB_LZ, data, length)) {
		putBlock(*stored);
		return stored->size();
	}
	uLongf compressedLength = compressBound(length);
	std::vector<unsigned char> compressed(compressedLength);
	// compress2 lowers compressedLength from the upper bound to the real size, which is what gets
	// appended and returned.
	if (compress2(compressed.data(), &compressedLength, data, length, 9) != Z_OK) return 0;
	putBlock(compressed.data(), compressedLength);
	return compressedLength;
}

bool ByteWriter::putString(const char* text) {
	size_t length = strlen(text);
	if (length == 0 || length > 255) return false;
	putChar((unsigned char)length);
	putBlock((const unsigned char*)text, length);
	return true;
}

bool ByteWriter::putDosName(const char* name) {
	const char* dot = strchr(name, '.');
	size_t length = strlen(name);
	putChar(0);
	if (dot) {
		// Up to eight characters, the ".", then exactly three more.
		size_t stem = dot - name;
		if (stem > 8 || length - stem - 1 != 3) return false;
		putBlock((const unsigned char*)name, length);
		return true;
	}
	// Without a "." the reader takes exactly nine bytes.
	if (length > 9) return false;
	putBlock((const unsigned char*)name, length);
	for (size_t i = length; i < 9; i++) putChar(0);
	return true;
}

// With length 8, pixel 5 goes to 2 * 1 + 1 = 3. The length has to be a multiple of four for every
// pixel to have its own place.
static size_t planeIndex(size_t i, size_t length) {
	return (length / 4) * (i % 4) + i / 4;
}

void ByteWriter::putPixels(const unsigned char* pixels, size_t length) {
	std::vector<unsigned char> planes(length, 0);
	for (size_t i = 0; i < length; i++) planes[planeIndex(i, length)] = pixels[i];
	putBlock(planes);
}

void ByteWriter::putPixels(const unsigned char* pixels, size_t length, unsigned char key) {
	for (size_t i = 0; i < length; i += 4) {
		unsigned char mask = 0;
		for (size_t bit = 0; bit < 4 && i + bit < length; bit++) {
			if (pixels[i + bit] != key) mask |= 1 << bit;
		}
		putChar(mask);
	}
	// Wider than a byte so that -1 can mark transparent beside all 256 pixel values. With key 0,
	// the pixels 0 7 0 9 give the mask 0x0A, then 7 and 9.
	std::vector<int> planes(length, -1);
	for (size_t i = 0; i < length; i++) planes[planeIndex(i, length)] = pixels[i] == key ? -1 : pixels[i];
	for (size_t j = 0; j < length; j++) {
		if (planes[j] >= 0) putChar((unsigned char)planes[j]);
	}
}

void ByteWriter::putPalette(const SDL_Color* palette, bool rle) {
	unsigned char components[768];
	for (int i = 0; i < 256; i++) {
		components[i * 3] = palette[i].r >> 2;
		components[i * 3 + 1] = palette[i].g >> 2;
		components[i * 3 + 2] = palette[i].b >> 2;
	}
	if (rle) putRLE(components, 768);
	else putBlock(components, 768);
}

bool ByteWriter::save(const std::string& path) const {
	return writeFileAtomically(path.c_str(), bytes.data(), bytes.size());
}
