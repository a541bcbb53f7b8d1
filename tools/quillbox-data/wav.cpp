/*
 * Packs raw 8-bit samples into a mono PCM WAV file in memory and unpacks them again, byte for
 * byte. writeWav and readWav add only the file access around encodeWav and decodeWav, and the
 * overloads without a rate pass WAV_RATE. Decoding walks the chunks in file order and refuses
 * other layouts instead of converting them.
 */
#include "wav.h"

#include "error.h"
#include "output.h"

#include <string.h>

// Written byte by byte, low byte first as RIFF wants it, so the host's byte order does not matter.
static void put16(std::vector<unsigned char>& out, unsigned int value) {
	out.push_back(value & 0xFF);
	out.push_back((value >> 8) & 0xFF);
}

static void put32(std::vector<unsigned char>& out, unsigned long value) {
	put16(out, value & 0xFFFF);
	put16(out, (value >> 16) & 0xFFFF);
}

static unsigned long get32(const unsigned char* at) {
	// The top byte is widened before the shift, because as an int it could be shifted into the
	// sign bit.
	return at[0] | (at[1] << 8) | (at[2] << 16) | ((unsigned long)at[3] << 24);
}

static unsigned int get16(const unsigned char* at) {
	return at[0] | (at[1] << 8);
}

std::vector<unsigned char> encodeWav(const std::vector<unsigned char>& samples) {
	return encodeWav(samples, WAV_RATE);
}

std::vector<unsigned char> encodeWav(const std::vector<unsigned char>& samples, int rate) {
	std::vector<unsigned char> out;
	out.reserve(samples.size() + 46);
	size_t padded = samples.size() + (samples.size() & 1);
	out.insert(out.end(), {'R', 'I', 'F', 'F'});
	// The RIFF size leaves out its own 8-byte header but counts the pad byte, while the data size
	// below does not. Five samples give padded 6, a RIFF size of 42, a data size of 5 and a file
	// of 50 bytes.
	put32(out, 36 + padded);
	out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
	put32(out, 16);
	put16(out, 1); // PCM
	put16(out, 1); // mono
	put32(out, rate);
	put32(out, rate); // bytes per second
	put16(out, 1);    // block align
	put16(out, 8);    // bits per sample
	out.insert(out.end(), {'d', 'a', 't', 'a'});
	put32(out, samples.size());
	out.insert(out.end(), samples.begin(), samples.end());
	if (samples.size() & 1) out.push_back(0); // chunks are padded to even length
	return out;
}

void writeWav(const std::string& path, const std::vector<unsigned char>& samples) {
	writeWav(path, samples, WAV_RATE);
}

void writeWav(const std::string& path, const std::vector<unsigned char>& samples, int rate) {
	writeFileBytes(path, encodeWav(samples, rate));
}

std::vector<unsigned char> decodeWav(const std::vector<unsigned char>& bytes, const std::string& name) {
	return decodeWav(bytes, name, WAV_RATE);
}

std::vector<unsigned char> decodeWav(const std::vector<unsigned char>& bytes, const std::string& name, int wanted) {
	const char* file = name.c_str();
	if (bytes.size() < 12 || memcmp(&bytes[0], "RIFF", 4) != 0 || memcmp(&bytes[8], "WAVE", 4) != 0) {
		fail("%s: not a WAV file", file);
	}
	bool haveFormat = false;
	size_t position = 12;
	while (position + 8 <= bytes.size()) {
		const unsigned char* chunk = &bytes[position];
		unsigned long length = get32(chunk + 4);
		size_t body = position + 8;
		// The loop condition keeps body within bytes.size(), so this subtraction cannot wrap,
		// whereas adding a huge length to body might.
		if (length > bytes.size() - body) {
			// A clip that lost its end is not the clip: refuse it rather than
			// build a shorter sound.
			fail("%s: damaged WAV file (chunk runs past the end)", file);
		}
		if (memcmp(chunk, "fmt ", 4) == 0) {
			// The fields read below end at byte 16 of the chunk.
			if (length < 16) fail("%s: damaged WAV file (short format chunk)", file);
			const unsigned char* format = &bytes[body];
			unsigned int encoding = get16(format);
			unsigned int channels = get16(format + 2);
			unsigned long rate = get32(format + 4);
			unsigned int bits = get16(format + 14);
			if (encoding != 1) fail("%s: not plain PCM; must be 8-bit PCM", file);
			if (channels != 1) fail("%s: has %u channels; must be mono", file, channels);
			if (bits != 8) fail("%s: has %u-bit samples; must be 8-bit", file, bits);
			if (rate != (unsigned long)wanted) fail("%s: plays at %lu Hz; must be %d Hz", file, rate, wanted);
			haveFormat = true;
		} else if (memcmp(chunk, "data", 4) == 0) {
			// The samples may be returned only after the format was checked.
			if (!haveFormat) fail("%s: damaged WAV file (data before format)", file);
			return std::vector<unsigned char>(bytes.begin() + body, bytes.begin() + body + length);
		}
		// Skips the chunk and its pad byte: one of 5 bytes with its body at 20 leads to 26.
		// Unknown chunks are passed over this way.
		position = body + length + (length & 1);
	}
	fail("%s: damaged WAV file (no %s chunk)", file, haveFormat ? "data" : "format");
}

std::vector<unsigned char> readWav(const std::string& path) {
	return readWav(path, WAV_RATE);
}

std::vector<unsigned char> readWav(const std::string& path, int rate) {
	return decodeWav(readFileBytes(path), path, rate);
}
