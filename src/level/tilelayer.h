#ifndef QUILLBOX_LEVEL_TILELAYER_H
#define QUILLBOX_LEVEL_TILELAYER_H

// Draws 32 x 32 tiles of a colour-keyed tile set onto an 8-bit surface with
// the same pixels as SDL's colour-keyed blits, but faster: empty and opaque
// tiles are known from the start, and every other tile row is one masked
// 32-byte store (the row of the target read, the tile's opaque pixels put
// in, written back), also for tiles cut by a side of the clip rectangle
// when a 32-pixel window of the row holds what shows. Drawing clips to a
// rectangle that is itself kept inside the surface.
//
// Drawing writes straight into the surface's pixels: call begin() before and
// end() after a batch of drawTile/fillSquare calls (it locks the surface
// where SDL needs that).

#include <SDL.h>

class TileLayer {
	private:
		int count;
		int reserved; // tiles the pixels have room for
		unsigned char key;
		unsigned char* storage; // pixels with a row of padding either side
		unsigned char* pixels;  // count tiles, 1024 bytes each
		bool* empty;            // per tile
		bool* opaque;           // per tile
		SDL_Surface* target;
		SDL_Rect clip; // inside the target
		bool locked;

		TileLayer(const TileLayer&);
		TileLayer& operator=(const TileLayer&);

	public:
		TileLayer();
		~TileLayer();

		// Takes a copy of the tiles of a surface 32 pixels wide holding `tiles`
		// tiles one below the other, with `key` transparent. False (and no
		// tiles) when the surface is missing or too small.
		bool build(SDL_Surface* tileSet, int tiles, unsigned char key);
		// The same from `tiles` tiles of 1024 bytes one after the other.
		bool build(const unsigned char* tilePixels, int tiles, unsigned char key);
		// Room for `tiles` tiles of 1024 bytes, to be filled by the caller
		// (a decoder writing straight into it); then classify says how many
		// are filled (at most the tiles reserved; false and no tiles
		// otherwise).
		unsigned char* reserve(int tiles, unsigned char key);
		bool classify(int tiles);
		void clear();
		// The 1024 pixels of a tile, NULL beyond the set.
		const unsigned char* tilePixels(int tile) const {
			return tile >= 0 && tile < count ? pixels + (size_t)tile * 1024 : NULL;
		}
		int getCount() const { return count; }
		// Whether a tile draws nothing / covers its whole square; tiles beyond
		// the set are empty.
		bool isEmpty(int tile) const { return tile < 0 || tile >= count || empty[tile]; }
		bool isOpaque(int tile) const { return tile >= 0 && tile < count && opaque[tile]; }

		// Starts drawing onto a surface, clipped to `area` (NULL: the whole
		// surface). False when there is nothing to draw on.
		bool begin(SDL_Surface* surface, const SDL_Rect* area);
		void end();
		// The tile's top-left corner at (x, y); tiles beyond the set draw nothing.
		void drawTile(int tile, int x, int y);
		// A 32 x 32 square of one colour with its top-left corner at (x, y).
		void fillSquare(int x, int y, unsigned char colour);
		// The same as fillSquare, then drawTile at the same place.
		void drawTileOnColour(int tile, int x, int y, unsigned char colour);
};

#endif
