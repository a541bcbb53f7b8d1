#include "level/tilelayer.h"

#include <stdint.h>
#include <string.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif


#define TILE 32
#define TILE_PIXELS (TILE * TILE)

// The pixels of the last tile set given up, kept for the next one: a level
// follows a level, and fresh memory costs more to write than the decoding.
static unsigned char* spareStorage = NULL;
static int spareTiles = 0;

// Bit x set where pixel x of a 32-pixel row is not the key.
static uint32_t opaqueBits(const unsigned char* row, unsigned char key) {
#ifdef __SSE2__
	// Compares 16 pixels at a time, giving one bit per key pixel; the two halves are joined and
	// inverted to mark the opaque ones. The loads are the unaligned kind, so row needs no
	// alignment.
	__m128i keys = _mm_set1_epi8((char)key);
	uint32_t low = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)row), keys));
	uint32_t high = (uint32_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)(row + 16)), keys));
	return ~(low | high << 16);
#else
	uint32_t bits = 0;
	for (int x = 0; x < TILE; x++) bits |= (uint32_t)(row[x] != key) << x;
	return bits;
#endif
}

TileLayer::TileLayer()
	: count(0), reserved(0), key(0), storage(NULL), pixels(NULL), empty(NULL), opaque(NULL), target(NULL), locked(false) {
	clip.x = clip.y = 0;
	clip.w = clip.h = 0;
}

TileLayer::~TileLayer() {
	// Unlocks the surface of a batch left open, so a locked target must still exist here.
	end();
	clear();
}

void TileLayer::clear() {
	if (storage && !spareStorage) {
		spareStorage = storage;
		spareTiles = reserved;
	} else {
		delete[] storage;
	}
	delete[] empty;
	delete[] opaque;
	storage = pixels = NULL;
	reserved = 0;
	empty = NULL;
	opaque = NULL;
	count = 0;
}

unsigned char* TileLayer::reserve(int tiles, unsigned char key) {
	clear();
	if (tiles <= 0) return NULL;
	this->key = key;
	// A row's worth of padding before and after: a clipped tile reads its
	// rows through a window that may reach into the row next to it.
	if (spareStorage && spareTiles >= tiles) {
		storage = spareStorage;
		tiles = spareTiles;
		spareStorage = NULL;
	} else {
		storage = new unsigned char[(size_t)tiles * TILE_PIXELS + 2 * TILE];
	}
	memset(storage, key, TILE);
	memset(storage + TILE + (size_t)tiles * TILE_PIXELS, key, TILE);
	pixels = storage + TILE;
	reserved = tiles;
	return pixels;
}

bool TileLayer::build(SDL_Surface* tileSet, int tiles, unsigned char key) {
	clear();
	if (!tileSet || tiles <= 0 || tileSet->format->BitsPerPixel != 8 || tileSet->w < TILE) return false;
	if (tiles > tileSet->h / TILE) tiles = tileSet->h / TILE;
	if (tiles <= 0) return false;
	reserve(tiles, key);
	if (SDL_MUSTLOCK(tileSet)) SDL_LockSurface(tileSet);
	for (int y = 0; y < tiles * TILE; y++)
		memcpy(pixels + y * TILE, (unsigned char*)tileSet->pixels + y * tileSet->pitch, TILE);
	if (SDL_MUSTLOCK(tileSet)) SDL_UnlockSurface(tileSet);
	return classify(tiles);
}

bool TileLayer::build(const unsigned char* tilePixels, int tiles, unsigned char key) {
	clear();
	if (!tilePixels || tiles <= 0) return false;
	reserve(tiles, key);
	memcpy(pixels, tilePixels, (size_t)tiles * TILE_PIXELS);
	return classify(tiles);
}

bool TileLayer::classify(int tiles) {
	if (!pixels || tiles <= 0 || tiles > reserved) {
		clear();
		return false;
	}
	unsigned char key = this->key;
	// Padding after the last tile that is used.
	memset(pixels + (size_t)tiles * TILE_PIXELS, key, TILE);
	count = tiles;
	empty = new bool[tiles];
	opaque = new bool[tiles];
	for (int t = 0; t < tiles; t++) {
		uint32_t any = 0, all = ~0u;
		for (int r = 0; r < TILE; r++) {
			uint32_t bits = opaqueBits(pixels + (size_t)t * TILE_PIXELS + r * TILE, key);
			any |= bits;
			all &= bits;
		}
		empty[t] = !any;
		opaque[t] = all == ~0u;
	}
	return true;
}

bool TileLayer::begin(SDL_Surface* surface, const SDL_Rect* area) {
	end();
	if (!surface || surface->format->BitsPerPixel != 8) return false;
	int x0 = 0, y0 = 0, x1 = surface->w, y1 = surface->h;
	if (area) {
		if (area->x > x0) x0 = area->x;
		if (area->y > y0) y0 = area->y;
		if (area->x + area->w < x1) x1 = area->x + area->w;
		if (area->y + area->h < y1) y1 = area->y + area->h;
	}
	if (x1 <= x0 || y1 <= y0) return false;
	clip.x = (Sint16)x0;
	clip.y = (Sint16)y0;
	clip.w = (Uint16)(x1 - x0);
	clip.h = (Uint16)(y1 - y0);
	// end() has already cleared target, so after a failed lock the draw calls do nothing.
	if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface)) return false;
	target = surface;
	locked = SDL_MUSTLOCK(surface);
	return true;
}

void TileLayer::end() {
	if (target && locked) SDL_UnlockSurface(target);
	target = NULL;
	locked = false;
}

#ifdef __SSE2__
#include <immintrin.h>

// Rows of 32 pixels: the tile's pixels where they are not the key (and not
// kept), the target's own elsewhere. Each row is read and written back
// whole, which costs less than copying each opaque span by itself. `keep`
// marks columns left alone (NULL: none). With a `colour` from 0 to 255 the
// see-through pixels are that colour instead of the target's own.
static void blendRowsSse2(unsigned char* to, int pitch, const unsigned char* from, int count, unsigned char key,
	const unsigned char* keep, int colour) {
	__m128i keys = _mm_set1_epi8((char)key);
	__m128i keepA = keep ? _mm_loadu_si128((const __m128i*)keep) : _mm_setzero_si128();
	__m128i keepB = keep ? _mm_loadu_si128((const __m128i*)(keep + 16)) : _mm_setzero_si128();
	__m128i fill = _mm_set1_epi8((char)colour);
	for (int r = 0; r < count; r++, to += pitch, from += 32) {
		__m128i a = _mm_loadu_si128((const __m128i*)from);
		__m128i b = _mm_loadu_si128((const __m128i*)(from + 16));
		__m128i holeA = _mm_or_si128(_mm_cmpeq_epi8(a, keys), keepA);
		__m128i holeB = _mm_or_si128(_mm_cmpeq_epi8(b, keys), keepB);
		__m128i oldA = colour >= 0 ? fill : _mm_loadu_si128((const __m128i*)to);
		__m128i oldB = colour >= 0 ? fill : _mm_loadu_si128((const __m128i*)(to + 16));
		_mm_storeu_si128((__m128i*)to, _mm_or_si128(_mm_and_si128(holeA, oldA), _mm_andnot_si128(holeA, a)));
		_mm_storeu_si128((__m128i*)(to + 16), _mm_or_si128(_mm_and_si128(holeB, oldB), _mm_andnot_si128(holeB, b)));
	}
}

// The same with one 32-byte register a row, where the processor has them.
__attribute__((target("avx2"))) static void blendRowsAvx2(unsigned char* to, int pitch, const unsigned char* from,
	int count, unsigned char key, const unsigned char* keep, int colour) {
	__m256i keys = _mm256_set1_epi8((char)key);
	__m256i kept = keep ? _mm256_loadu_si256((const __m256i*)keep) : _mm256_setzero_si256();
	if (colour >= 0) {
		__m256i fill = _mm256_set1_epi8((char)colour);
		for (int r = 0; r < count; r++, to += pitch, from += 32) {
			__m256i pixels = _mm256_loadu_si256((const __m256i*)from);
			__m256i hole = _mm256_or_si256(_mm256_cmpeq_epi8(pixels, keys), kept);
			_mm256_storeu_si256((__m256i*)to, _mm256_blendv_epi8(pixels, fill, hole));
		}
		return;
	}
	for (int r = 0; r < count; r++, to += pitch, from += 32) {
		__m256i pixels = _mm256_loadu_si256((const __m256i*)from);
		__m256i hole = _mm256_or_si256(_mm256_cmpeq_epi8(pixels, keys), kept);
		__m256i old = _mm256_loadu_si256((const __m256i*)to);
		_mm256_storeu_si256((__m256i*)to, _mm256_blendv_epi8(pixels, old, hole));
	}
}

static void copyRowsPlain(unsigned char* to, int pitch, const unsigned char* from, int count) {
	for (int r = 0; r < count; r++, to += pitch, from += 32) memcpy(to, from, 32);
}

__attribute__((target("avx2"))) static void copyRowsAvx2(unsigned char* to, int pitch, const unsigned char* from,
	int count) {
	for (int r = 0; r < count; r++, to += pitch, from += 32) {
		_mm256_storeu_si256((__m256i*)to, _mm256_loadu_si256((const __m256i*)from));
	}
}

typedef void (*BlendRows)(unsigned char*, int, const unsigned char*, int, unsigned char, const unsigned char*, int);

static BlendRows chooseBlendRows() {
	return __builtin_cpu_supports("avx2") ? blendRowsAvx2 : blendRowsSse2;
}

static const BlendRows blendRows = chooseBlendRows();
static void (*const copyRows)(unsigned char*, int, const unsigned char*, int) =
	__builtin_cpu_supports("avx2") ? copyRowsAvx2 : copyRowsPlain;
#endif

void TileLayer::drawTile(int tile, int x, int y) {
	if (!target || tile < 0 || tile >= count || empty[tile]) return;
	int left = clip.x, top = clip.y, right = clip.x + clip.w, bottom = clip.y + clip.h;
	if (x >= right || y >= bottom || x + TILE <= left || y + TILE <= top) return;

	int r0 = y < top ? top - y : 0;
	int r1 = y + TILE > bottom ? bottom - y : TILE;
	int c0 = x < left ? left - x : 0;
	int c1 = x + TILE > right ? right - x : TILE;
	const unsigned char* source = pixels + tile * TILE_PIXELS;
	// dst points at column c0 of the tile (never before the surface's start).
	unsigned char* dst = (unsigned char*)target->pixels + (y + r0) * target->pitch + x + c0;
	int pitch = target->pitch;

	bool whole = c0 == 0 && c1 == TILE;
	if (opaque[tile] && whole) {
		copyRows(dst, pitch, source + r0 * TILE, r1 - r0);
		return;
	}

#ifdef __SSE2__
	if (whole) {
		blendRows(dst, pitch, source + r0 * TILE, r1 - r0, key, NULL, -1);
		return;
	}
	// Clipped at a side: a 32-pixel window of the target that holds the
	// visible columns (and stays inside the surface's row), the columns
	// outside the clip kept as they are.
	int visibleLeft = x + c0, visibleRight = x + c1;
	int window = visibleLeft + TILE <= target->w ? visibleLeft : visibleRight - TILE;
	if (window >= 0 && window + TILE <= target->w) {
		unsigned char keep[TILE];
		for (int j = 0; j < TILE; j++) keep[j] = window + j < visibleLeft || window + j >= visibleRight ? 0xFF : 0;
		unsigned char* to = (unsigned char*)target->pixels + (y + r0) * pitch + window;
		blendRows(to, pitch, source + r0 * TILE + (window - x), r1 - r0, key, keep, -1);
		return;
	}
#endif
	// A surface too narrow for the window: pixel by pixel.
	for (int r = r0; r < r1; r++, dst += pitch) {
		const unsigned char* line = source + r * TILE;
		for (int c = c0; c < c1; c++)
			if (line[c] != key) dst[c - c0] = line[c];
	}
}

void TileLayer::drawTileOnColour(int tile, int x, int y, unsigned char colour) {
#ifdef __SSE2__
	// Unclipped, the square and the tile are written in one go.
	if (target && tile >= 0 && tile < count && x >= clip.x && y >= clip.y && x + TILE <= clip.x + clip.w &&
		y + TILE <= clip.y + clip.h) {
		unsigned char* dst = (unsigned char*)target->pixels + y * target->pitch + x;
		blendRows(dst, target->pitch, pixels + tile * TILE_PIXELS, TILE, key, NULL, colour);
		return;
	}
#endif
	fillSquare(x, y, colour);
	drawTile(tile, x, y);
}

void TileLayer::fillSquare(int x, int y, unsigned char colour) {
	if (!target) return;
	int x0 = x < clip.x ? clip.x : x;
	int y0 = y < clip.y ? clip.y : y;
	int x1 = x + TILE > clip.x + clip.w ? clip.x + clip.w : x + TILE;
	int y1 = y + TILE > clip.y + clip.h ? clip.y + clip.h : y + TILE;
	if (x1 <= x0 || y1 <= y0) return;
	unsigned char* dst = (unsigned char*)target->pixels + y0 * target->pitch + x0;
	if (x1 - x0 == TILE) {
		for (int r = y0; r < y1; r++, dst += target->pitch) memset(dst, colour, TILE);
		return;
	}
	for (int r = y0; r < y1; r++, dst += target->pitch) memset(dst, colour, x1 - x0);
}
