/*
 * Draws the floor one screen row at a time, from the bottom up. Each row lies at a single distance
 * from the eye, which gives the floor point of its leftmost column and a vector spanning the
 * canvas width; the columns then step along that vector using a table of fractions. A row goes
 * through eight-column vector code where the processor and the size of the vector allow it, and
 * otherwise through scalar code that yields the same pixels.
 */
#include "bonus/bonusfloor.h"

#include "bonus/bonusmapfile.h"
#include "util.h"

#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BONUS_FLOOR_AVX2 1
#endif

// The eye stands this far behind the player.
#define EYE_BEHIND 0x4000
// Below this size the row's products fit 32 bits: the vector path.
#define VECTOR_LIMIT (1 << 21)

// A height of 200 gives 85 rows, the topmost at y = 115. At 32 or 33 the divisor would be 0, so
// there is no floor.
int bonusFloorRows(int height) {
	// The distance formula divides by height / 2 - 16.
	int rows = height / 2 - 15;
	return height / 2 - 16 > 0 ? rows : 0;
}

// The distance grows as r climbs towards the horizon. At height 200, row 1 gives 838860800 / 93184
// = 9002, about 9 pixels, and row 85 gives 838860800 / 7168 = 117028, about 114 pixels.
int64_t bonusFloorDistance(int r, int height) {
	int64_t denominator = 0x17000 - (84LL * r * 1024) / (height / 2 - 16);
	return denominator ? 0x32000000LL / denominator : 0;
}

namespace {

struct FloorRow {
		int64_t x0, y0, sx, sy;
};

// Column fractions (i * 1024 / width) of the last width asked for.
const int* columnFractions(int width) {
	// One table serves all callers: asking for another width overwrites what an earlier returned
	// pointer refers to.
	static int fractions[BONUS_FLOOR_MAX_COLUMNS];
	static int madeFor = 0;
	if (madeFor != width) {
		int columns = width < BONUS_FLOOR_MAX_COLUMNS ? width : BONUS_FLOOR_MAX_COLUMNS;
		for (int i = 0; i < columns; i++) fractions[i] = (int)(((int64_t)i * 1024) / width);
		madeFor = width;
	}
	return fractions;
}

// A cell is 32 pixels, 15 bits of a fixed position, and the masks wrap the maze at 256 cells. A px
// of 40960 (pixel 40) is cell column 1, tile column 8; a px of -1 is cell column 255, tile column
// 31.
inline unsigned char floorPixel(const unsigned char* cellTiles, const unsigned char* tilePixels, int64_t px, int64_t py) {
	int cell = (int)(((py >> 15) & 255) << 8 | ((px >> 15) & 255));
	int texel = (int)(((py >> 10) & 31) << 5 | ((px >> 10) & 31));
	return tilePixels[cellTiles[cell] * BONUS_TILE_BYTES + texel];
}

void drawRowScalar(unsigned char* out, int columns, const int* n, const FloorRow& row, const unsigned char* cellTiles,
	const unsigned char* tilePixels) {
	for (int i = 0; i < columns; i++) {
		int64_t px = row.x0 + ((row.sx * n[i]) >> 10);
		int64_t py = row.y0 + ((row.sy * n[i]) >> 10);
		out[i] = floorPixel(cellTiles, tilePixels, px, py);
	}
}

#ifdef BONUS_FLOOR_AVX2
// Eight columns at a time: with |sx|, |sy| below 2^21 and n below 1024 the
// products are exact in 32 bits, and the point's low 32 bits (all the
// floor needs) are the same as in 64.
__attribute__((target("avx2"))) void drawRowVector(unsigned char* out, int columns, const int* n, const FloorRow& row,
	const unsigned char* cellTiles, const unsigned char* tilePixels) {
	const __m256i x0 = _mm256_set1_epi32((int)(uint32_t)row.x0);
	const __m256i y0 = _mm256_set1_epi32((int)(uint32_t)row.y0);
	const __m256i sx = _mm256_set1_epi32((int)row.sx);
	const __m256i sy = _mm256_set1_epi32((int)row.sy);
	const __m256i cellMask = _mm256_set1_epi32(255);
	const __m256i texelMask = _mm256_set1_epi32(31);
	const __m256i byteMask = _mm256_set1_epi32(255);
	// Gathers the low byte of each 32-bit pixel into the first four bytes of its 128-bit half. The
	// shuffle cannot cross halves, hence the two 4-byte stores.
	const __m256i pack = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
		0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
	int i = 0;
	for (; i + 8 <= columns; i += 8) {
		__m256i f = _mm256_loadu_si256((const __m256i*)(n + i));
		__m256i px = _mm256_add_epi32(x0, _mm256_srai_epi32(_mm256_mullo_epi32(sx, f), 10));
		__m256i py = _mm256_add_epi32(y0, _mm256_srai_epi32(_mm256_mullo_epi32(sy, f), 10));
		__m256i cell = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(_mm256_srai_epi32(py, 15), cellMask), 8),
			_mm256_and_si256(_mm256_srai_epi32(px, 15), cellMask));
		// The gather loads four bytes per cell and keeps the lowest. For the last cell it reads
		// three bytes past the grid, which is what the padding is for.
		__m256i tile = _mm256_and_si256(_mm256_i32gather_epi32((const int*)cellTiles, cell, 1), byteMask);
		__m256i texel = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(_mm256_srai_epi32(py, 10), texelMask), 5),
			_mm256_and_si256(_mm256_srai_epi32(px, 10), texelMask));
		__m256i at = _mm256_add_epi32(_mm256_slli_epi32(tile, 10), texel);
		__m256i pixels = _mm256_shuffle_epi8(_mm256_i32gather_epi32((const int*)tilePixels, at, 1), pack);
		uint32_t low = (uint32_t)_mm256_cvtsi256_si32(pixels);
		uint32_t high = (uint32_t)_mm256_extract_epi32(pixels, 4);
		memcpy(out + i, &low, 4);
		memcpy(out + i + 4, &high, 4);
	}
	if (i < columns) drawRowScalar(out + i, columns - i, n + i, row, cellTiles, tilePixels);
}

// Only drawRowVector is built for AVX2, so it may run only after this check.
bool hasAvx2() {
	static const bool has = __builtin_cpu_supports("avx2");
	return has;
}
#endif

} // namespace

void drawBonusFloor(SDL_Surface* surface, int width, int height, const unsigned char* cellTiles,
	const unsigned char* tilePixels, const BonusFloorView& view) {
	int rows = bonusFloorRows(height);
	if (!surface || !rows || width <= 0) return;
	int columns = width < surface->w ? width : surface->w;
	if (columns > BONUS_FLOOR_MAX_COLUMNS) columns = BONUS_FLOOR_MAX_COLUMNS;
	const int* n = columnFractions(width);
	int64_t s = fSin(view.direction);
	int64_t c = fCos(view.direction);

	if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
	for (int r = 1; r <= rows; r++) {
		int y = height - r;
		if (y < 0 || y >= surface->h) continue;
		int64_t distance = bonusFloorDistance(r, height);
		FloorRow row;
		// The start is half a distance to the left (>> 11 rather than >> 10), so the middle
		// column, n = 512, lies straight ahead of the player.
		row.x0 = view.x + (((distance - EYE_BEHIND) * s) >> 10) - ((distance * c) >> 11);
		row.y0 = view.y - (((distance - EYE_BEHIND) * c) >> 10) - ((distance * s) >> 11);
		row.sx = (distance * c) >> 10;
		row.sy = (distance * s) >> 10;
		unsigned char* out = (unsigned char*)surface->pixels + y * surface->pitch;
#ifdef BONUS_FLOOR_AVX2
		// Multiplied by a fraction below 1024, a value under 2^21 stays under 2^31. Rows that
		// reach farther take the scalar path.
		if (hasAvx2() && row.sx > -VECTOR_LIMIT && row.sx < VECTOR_LIMIT && row.sy > -VECTOR_LIMIT && row.sy < VECTOR_LIMIT) {
			drawRowVector(out, columns, n, row, cellTiles, tilePixels);
			continue;
		}
#endif
		drawRowScalar(out, columns, n, row, cellTiles, tilePixels);
	}
	if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}
