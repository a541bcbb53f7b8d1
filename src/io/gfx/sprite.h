#ifndef QUILLBOX_IO_GFX_SPRITE_H
#define QUILLBOX_IO_GFX_SPRITE_H

#include "types.h"

#include <SDL.h>

// One 8-bit image with a transparent index and a drawing offset. Colour
// changes go through the surface's logical palette, so a blit to the canvas
// maps the sprite's indices through it.
class Sprite {
	private:
		SDL_Surface* pixels;

		Sprite(const Sprite&);
		Sprite& operator=(const Sprite&);

	public:
		// Where the image is drawn relative to the point given to draw (when
		// offsets are included). The loaders set them directly.
		short int xOffset;
		short int yOffset;

		Sprite();
		~Sprite();

		// Rows of width bytes, top first; the caller keeps data.
		void setPixels(const unsigned char* data, int width, int height, unsigned char key);
		// A 1 x 1 transparent image: a sprite that draws nothing.
		void clearPixels();
		// NULL until setPixels or clearPixels.
		SDL_Surface* getSurface() { return pixels; }
		int getWidth();
		int getHeight();

		void draw(int x, int y, bool includeOffsets);
		// Scaled by scale (1024 = unscaled), centred on (x, y), no offsets.
		// Copies indices unchanged: the logical palette is not applied.
		void drawScaled(int x, int y, fixed scale);

		// Logical palette entries start .. start + amount - 1 from palette[start].
		void setPalette(SDL_Color* palette, int start, int amount);
		// Every index drawn as index (the transparent index stays transparent).
		void flashPalette(int index);
		void restorePalette();
};

#endif
