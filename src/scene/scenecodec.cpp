// The two animation frame encodings of ".0SC" files: compacted pictures
// (1 L backgrounds and ] [ frames) and F F frames, decoded onto a 320 x 200
// picture, and encoders that produce them.

#include "scene/scenefile.h"

#include <stdint.h>
#include <string.h>

namespace {

inline int readShort(const unsigned char* data, int at) {
	return data[at] | (data[at + 1] << 8);
}

// Positions written directly by the current compacted picture: 0xFF, else
// 0 (the decoder is not re-entrant; the game is single-threaded).
unsigned char directWrites[SCENE_PIXELS];

// Writes a span at p (clipped to the picture) and marks it.
void writeSpan(unsigned char* pixels, long p, long width, unsigned char colour) {
	if (p >= SCENE_PIXELS || width <= 0) return;
	if (width > SCENE_PIXELS - p) width = SCENE_PIXELS - p;
	memset(pixels + p, colour, width);
	memset(directWrites + p, 0xFF, width);
}

} // namespace

// Every command paints from its position down to the bottom row, and the
// position only moves forward, so each pixel ends up with the colour of the
// lowest direct write at or above it in its column (or keeps its colour when
// there is none). The picture is therefore decoded in two passes: the direct
// writes, then one pass down the rows carrying colours into the rows below.
// That gives the same picture as painting every span down to the bottom,
// in time proportional to the picture instead of to spans times rows.
void decodeCompacted(const unsigned char* data, int size, unsigned char* pixels) {
	memset(directWrites, 0, sizeof(directWrites));
	long p = 0;
	int i = 0;
	while (i < size) {
		int h = data[i++];
		if (h == 0x7F) {
			if (i + 3 > size) break;
			int width = readShort(data, i);
			unsigned char colour = data[i + 2];
			i += 3;
			writeSpan(pixels, p, width, colour);
			p += width;
		} else if (h == 0xFF) {
			if (i + 2 > size) break;
			p += readShort(data, i);
			i += 2;
		} else if (h >= 0x80) {
			p += h - 127;
		} else if (h >= 0x40) {
			if (i >= size) break;
			writeSpan(pixels, p, h - 63, data[i++]);
			p += h - 63;
		} else {
			int count = (h & 0x3F) + 1;
			for (int k = 0; k < count; k++) {
				if (i >= size) break;
				unsigned char colour = data[i++];
				// 0xFF leaves the column as it is.
				long q = p + k;
				if (colour != 0xFF && q < SCENE_PIXELS) {
					pixels[q] = colour;
					directWrites[q] = 0xFF;
				}
			}
			p += count;
		}
		if (p >= SCENE_PIXELS) break;
	}

	// Carry each column's colour down from its first direct write: eight
	// pixels at a time with byte masks (0xFF = take the pixel above).
	uint64_t started[SCENE_WIDTH / 8];
	memcpy(started, directWrites, SCENE_WIDTH);
	for (int row = 1; row < SCENE_HEIGHT; row++) {
		unsigned char* line = pixels + row * SCENE_WIDTH;
		const unsigned char* direct = directWrites + row * SCENE_WIDTH;
		for (int w = 0; w < SCENE_WIDTH / 8; w++) {
			uint64_t here, above, written;
			memcpy(&here, line + 8 * w, 8);
			memcpy(&above, line + 8 * w - SCENE_WIDTH, 8);
			memcpy(&written, direct + 8 * w, 8);
			uint64_t carry = started[w] & ~written;
			here = (here & ~carry) | (above & carry);
			memcpy(line + 8 * w, &here, 8);
			started[w] |= written;
		}
	}
}

void decodeFF(const unsigned char* data, int size, unsigned char* pixels) {
	long p = 0;
	bool trans = true;
	int i = 0;
	while (i < size && p < SCENE_PIXELS) {
		int h = data[i++];
		if ((h & 0x7F) == 0x7F) {
			if (i + 2 > size) return;
			long count = readShort(data, i);
			i += 2;
			p += trans ? count + 255 : count;
		} else if (h == 0) {
			return;
		} else {
			long width = h & 0x1F;
			long room = SCENE_PIXELS - p;
			long fit = width < room ? width : room;
			switch (h & 0x60) {
				case 0x00:
					if (!trans) {
						long available = size - i;
						long copied = fit < available ? fit : available;
						memcpy(pixels + p, data + i, copied);
						if (available < width) return;
						i += width;
					}
					p += width;
					break;
				case 0x20:
					// Spans are shorter than a row, so source and target never overlap.
					if (p >= SCENE_WIDTH) memcpy(pixels + p, pixels + p - SCENE_WIDTH, fit);
					p += width;
					break;
				case 0x40:
					if (i >= size) return;
					memset(pixels + p, data[i++], fit);
					p += width;
					break;
				case 0x60:
					if (p == 0) p += h;
					else p = p - p % SCENE_WIDTH + (h & 0x7F);
					break;
			}
		}
		trans = (h & 0x80) ? false : !trans;
	}
}

std::vector<unsigned char> encodeFF(const unsigned char* previous, const unsigned char* next) {
	std::vector<unsigned char> out;
	// Every command below has bit 0x80 set, so the keep/copy flag stays
	// cleared; this first one (keep 0 pixels) clears it.
	out.push_back(0x80);
	long p = 0;
	while (true) {
		long start = p;
		while (start < SCENE_PIXELS && previous[start] == next[start]) start++;
		if (start >= SCENE_PIXELS) break;
		while (start - p > 0) {
			long skip = start - p < 0xFFFF ? start - p : 0xFFFF;
			out.push_back(0xFF);
			out.push_back(skip & 0xFF);
			out.push_back(skip >> 8);
			p += skip;
		}

		long run = 1;
		while (run < 31 && p + run < SCENE_PIXELS && next[p + run] == next[p]) run++;
		long above = 0;
		if (p >= SCENE_WIDTH)
			while (above < 31 && p + above < SCENE_PIXELS && next[p + above] == next[p + above - SCENE_WIDTH]) above++;

		if (run >= 3 && run >= above) {
			out.push_back(0xC0 | run);
			out.push_back(next[p]);
			p += run;
		} else if (above >= 2) {
			out.push_back(0xA0 | above);
			p += above;
		} else {
			long count = 0;
			while (count < 31 && p + count < SCENE_PIXELS && previous[p + count] != next[p + count]) {
				long same = 1;
				while (same < 3 && p + count + same < SCENE_PIXELS && next[p + count + same] == next[p + count]) same++;
				if (count > 0 && same >= 3) break;
				count++;
			}
			out.push_back(0x80 | count);
			out.insert(out.end(), next + p, next + p + count);
			p += count;
		}
	}
	out.push_back(0x00);
	return out;
}

std::vector<unsigned char> encodeCompacted(const unsigned char* previous, const unsigned char* next) {
	std::vector<unsigned char> out;
	// What the decoder shows at a position before anything more is written:
	// the last colour written in its column above, else the old picture.
	bool written[SCENE_WIDTH] = {};
	unsigned char last[SCENE_WIDTH];
	auto current = [&](long q) { return written[q % SCENE_WIDTH] ? last[q % SCENE_WIDTH] : previous[q]; };
	auto paint = [&](long q) {
		written[q % SCENE_WIDTH] = true;
		last[q % SCENE_WIDTH] = next[q];
	};
	auto sameRun = [&](long q, long limit) {
		long run = 1;
		while (run < limit && q + run < SCENE_PIXELS && next[q + run] == next[q]) run++;
		return run;
	};

	long p = 0;
	for (long q = 0; q < SCENE_PIXELS;) {
		if (current(q) == next[q]) {
			q++;
			continue;
		}
		while (q - p > 0) {
			long skip = q - p;
			if (skip <= 127) {
				out.push_back((unsigned char)(skip + 127));
			} else {
				if (skip > 0xFFFF) skip = 0xFFFF;
				out.push_back(0xFF);
				out.push_back(skip & 0xFF);
				out.push_back(skip >> 8);
			}
			p += skip;
		}

		long run = sameRun(q, 0xFFFF);
		if (run >= 3 || next[q] == 0xFF) {
			if (run <= 63) {
				out.push_back((unsigned char)(run + 63));
			} else {
				out.push_back(0x7F);
				out.push_back(run & 0xFF);
				out.push_back(run >> 8);
			}
			out.push_back(next[q]);
			for (long k = 0; k < run; k++) paint(q + k);
			q += run;
		} else {
			// A list of colours (0xFF cannot be one of them: it means "leave").
			size_t countAt = out.size();
			out.push_back(0);
			long count = 0;
			while (count < 64 && q < SCENE_PIXELS && current(q) != next[q] && next[q] != 0xFF) {
				if (count > 0 && sameRun(q, 3) >= 3) break;
				out.push_back(next[q]);
				paint(q);
				q++;
				count++;
			}
			out[countAt] = (unsigned char)(count - 1);
		}
		p = q;
	}
	return out;
}
