#ifndef QUILLBOX_IO_GFX_SPRITE_H
#define QUILLBOX_IO_GFX_SPRITE_H

#include "types.h"

#include <SDL.h>

struct Canvas;
class Video;

// One 8-bit image with a transparent index and a drawing offset. Colour
// changes go through the surface's logical palette, so a blit to the canvas
// maps the sprite's indices through it. The image is a surface of its own or
// an area of a sheet that a whole sprite set shares; sprites of a sheet
// share its palette too, so a drawer that changes one's colours restores
// them after drawing.
class Sprite {
	private:
		SDL_Surface* pixels;
		SDL_Rect area; // of pixels
		bool shared;   // pixels is a sheet that is not this sprite's

		Sprite(const Sprite&);
		Sprite& operator=(const Sprite&);

	public:
		// Where the image is drawn relative to the point given to draw (when
		// offsets are included). The loaders set them directly.
		short int xOffset;
		short int yOffset;

		Sprite();
		~Sprite();

		// Rows of width bytes, top first, on a surface in the palette of the
		// video it is drawn with; the caller keeps data.
		void setPixels(Video& video, const unsigned char* data, int width, int height, unsigned char key);
		// A 1 x 1 transparent image: a sprite that draws nothing.
		void clearPixels(Video& video);
		// The image is `where` on a sheet the caller owns (and frees after
		// the sprite).
		void useSheet(SDL_Surface* sheet, const SDL_Rect& where);
		// NULL until setPixels, clearPixels or useSheet; the image is getArea()
		// of it.
		SDL_Surface* getSurface() { return pixels; }
		SDL_Rect getArea() const { return area; }
		int getWidth();
		int getHeight();

		// Drawn on the canvas.
		void draw(const Canvas& canvas, int x, int y, bool includeOffsets);
		// Scaled by scale (1024 = unscaled), centred on (x, y), no offsets.
		// Copies indices unchanged: the logical palette is not applied.
		void drawScaled(const Canvas& canvas, int x, int y, fixed scale);

		// Logical palette entries start .. start + amount - 1 from palette[start].
		void setPalette(SDL_Color* palette, int start, int amount);
		// Every index drawn as index (the transparent index stays transparent).
		void flashPalette(int index);
		// The video's palette again.
		void restorePalette(Video& video);
};

// One surface holding the images of `count` sprites (rows of widths[i]
// bytes, heights[i] of them, from images[i]; a NULL image is a 1 x 1
// transparent one); each sprite then shows its area of it. A sprite that does not fit gets a surface of
// its own. Returns the sheet (the caller frees it after the sprites), NULL
// when none was made. The sheet is in the palette of the video.
SDL_Surface* makeSpriteSheet(Video& video, Sprite* const* sprites, int count, const unsigned char* const* images,
	const int* widths, const int* heights, unsigned char key);

#endif
