#include "menu/plasma.h"

#include "io/gfx/video.h"
#include "util.h"

#include <string.h>

#ifdef __x86_64__
#include <immintrin.h>
#define PLASMA_WIDE 1
#endif

// A pixel is ((8 (cos c + cos d) + rowBase) >> 10) & 15, which depends only
// on the sum modulo 2^14. Both terms are kept multiplied by four in 16 bits,
// so the sum wraps exactly there and its top four bits are the pixel.

Plasma::Plasma() : loopKind(FASTEST), p0(0), p1(0), p2(0), p3(0) {}

// fCos, inlined: this runs a thousand times a frame.
static inline fixed cosine(int angle) {
	return sinLut[(angle + 256) & 1023];
}

static inline int advance(int phase, int step) {
	return phase > 255 ? step : phase + step;
}

// The rest of a row, one pixel at a time.
static inline void drawTail(unsigned char* row, const unsigned short* columns, int x, int w, unsigned short rowBase) {
	for (; x < w; x++) row[x] = (unsigned short)(columns[x] + rowBase) >> 12;
}

#ifdef PLASMA_WIDE
// 32 pixels a step. A 256-bit pack works within each 128-bit half, so the
// interleaved table holds columns 0-7 and 16-23 in the first vector and 8-15
// and 24-31 in the second: the packed bytes then come out in order.
__attribute__((target("avx2"))) static void drawRowsAVX2(unsigned char* pixels, int pitch, int w, int h,
	const unsigned short* columns, const unsigned short* interleaved, const unsigned short* rowBases) {
	int y = 0;
	// Two rows at a time share the column loads.
	for (; y + 2 <= h; y += 2) {
		unsigned char* row = pixels + y * pitch;
		unsigned char* next = row + pitch;
		__m256i base = _mm256_set1_epi16((short)rowBases[y]);
		__m256i nextBase = _mm256_set1_epi16((short)rowBases[y + 1]);
		int x = 0;
		for (; x + 32 <= w; x += 32) {
			__m256i a = _mm256_loadu_si256((const __m256i*)(interleaved + x));
			__m256i b = _mm256_loadu_si256((const __m256i*)(interleaved + x + 16));
			_mm256_storeu_si256((__m256i*)(row + x), _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(a, base), 12), _mm256_srli_epi16(_mm256_add_epi16(b, base), 12)));
			_mm256_storeu_si256((__m256i*)(next + x), _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(a, nextBase), 12), _mm256_srli_epi16(_mm256_add_epi16(b, nextBase), 12)));
		}
		drawTail(row, columns, x, w, rowBases[y]);
		drawTail(next, columns, x, w, rowBases[y + 1]);
	}
	for (; y < h; y++) {
		unsigned char* row = pixels + y * pitch;
		__m256i base = _mm256_set1_epi16((short)rowBases[y]);
		int x = 0;
		for (; x + 32 <= w; x += 32) {
			__m256i a = _mm256_add_epi16(_mm256_loadu_si256((const __m256i*)(interleaved + x)), base);
			__m256i b = _mm256_add_epi16(_mm256_loadu_si256((const __m256i*)(interleaved + x + 16)), base);
			_mm256_storeu_si256((__m256i*)(row + x), _mm256_packus_epi16(_mm256_srli_epi16(a, 12), _mm256_srli_epi16(b, 12)));
		}
		drawTail(row, columns, x, w, rowBases[y]);
	}
}

static void drawRowsSSE2(unsigned char* pixels, int pitch, int w, int h, const unsigned short* columns,
	const unsigned short* rowBases) {
	for (int y = 0; y < h; y++) {
		unsigned char* row = pixels + y * pitch;
		__m128i base = _mm_set1_epi16((short)rowBases[y]);
		int x = 0;
		for (; x + 16 <= w; x += 16) {
			__m128i low = _mm_add_epi16(_mm_loadu_si128((const __m128i*)(columns + x)), base);
			__m128i high = _mm_add_epi16(_mm_loadu_si128((const __m128i*)(columns + x + 8)), base);
			_mm_storeu_si128((__m128i*)(row + x), _mm_packus_epi16(_mm_srli_epi16(low, 12), _mm_srli_epi16(high, 12)));
		}
		drawTail(row, columns, x, w, rowBases[y]);
	}
}

static bool haveAVX2() {
	static const bool avx2 = __builtin_cpu_supports("avx2");
	return avx2;
}
#endif

static void drawRowsPlain(unsigned char* pixels, int pitch, int w, int h, const unsigned short* columns,
	const unsigned short* rowBases) {
	for (int y = 0; y < h; y++) drawTail(pixels + y * pitch, columns, 0, w, rowBases[y]);
}

bool Plasma::useLoop(Loop loop) {
	bool available = loop == FASTEST || loop == PLAIN;
#ifdef PLASMA_WIDE
	available = available || loop == SSE2 || (loop == AVX2 && haveAVX2());
#endif
	if (available) loopKind = loop;
	return available;
}

int Plasma::draw(const Canvas& target) {
	SDL_Surface* canvas = target.surface;
	if (!canvas) return 0;
	if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);

	int w = canvas->w < MAX_SIDE ? canvas->w : MAX_SIDE;
	int h = canvas->h < MAX_SIDE ? canvas->h : MAX_SIDE;
	unsigned char* pixels = (unsigned char*)canvas->pixels;

	int c = 4 * p2, d = 4 * p3;
	for (int x = 0; x < w; x++, c += 12, d += 8) columns[x] = (unsigned short)(32 * (cosine(c) + cosine(d)));
	// The middle two groups of 8 of each block of 32 swapped (see drawRowsAVX2).
	for (int x = 0; x + 32 <= w; x += 32) {
		memcpy(interleaved + x, columns + x, 8 * sizeof(unsigned short));
		memcpy(interleaved + x + 8, columns + x + 16, 8 * sizeof(unsigned short));
		memcpy(interleaved + x + 16, columns + x + 8, 8 * sizeof(unsigned short));
		memcpy(interleaved + x + 24, columns + x + 24, 8 * sizeof(unsigned short));
	}
	unsigned short rowBases[MAX_SIDE];
	int a = 4 * p0, b = 4 * p1;
	for (int y = 0; y < h; y++, a += 8, b += 4) {
		rowBases[y] = (unsigned short)(4 * (8 * (cosine(a) + cosine(b)) + 32768));
	}

	int kind = loopKind;
#ifdef PLASMA_WIDE
	if (kind == FASTEST) kind = haveAVX2() ? AVX2 : SSE2;
	if (kind == AVX2) drawRowsAVX2(pixels, canvas->pitch, w, h, columns, interleaved, rowBases);
	else if (kind == SSE2) drawRowsSSE2(pixels, canvas->pitch, w, h, columns, rowBases);
	else drawRowsPlain(pixels, canvas->pitch, w, h, columns, rowBases);
#else
	(void)kind;
	drawRowsPlain(pixels, canvas->pitch, w, h, columns, rowBases);
#endif

	p0 = advance(p0, 1);
	p1 = advance(p1, 2);
	p2 = advance(p2, 3);
	p3 = advance(p3, 4);

	if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
	return 0;
}
