#ifndef QUILLBOX_DATA_PNG_H
#define QUILLBOX_DATA_PNG_H

// Indexed (palette) pictures as the data tool exports and builds them: one
// byte per pixel holding the palette index exactly as the data file stores
// it, and the file's own 256 colours (already 8-bit, as ByteReader::loadPalette
// gives them).

#include <SDL.h>

#include <string>
#include <vector>

struct Image {
		int width;
		int height;
		std::vector<unsigned char> pixels; // width x height indices, top row first
		SDL_Color palette[256];
		// Index written as fully transparent in the PNG (a sprite's key colour) so
		// that viewers show the shape; -1 for none. The pixels keep the index.
		int transparent;

		Image();
		Image(int newWidth, int newHeight, unsigned char fill = 0);

		unsigned char at(int x, int y) const { return pixels[(size_t)y * width + x]; }
		unsigned char& at(int x, int y) { return pixels[(size_t)y * width + x]; }

		void setPalette(const SDL_Color* colours, int count = 256);
		// Copies a picture's pixels in at (x, y), clipped to this picture.
		void paste(const Image& source, int x, int y);
		// The highest index used, or -1 for an empty picture.
		int maxIndex() const;
};

// Writes an 8-bit indexed PNG with all 256 palette entries. Throws ToolError
// (naming the file) on failure.
void writePng(const std::string& path, const Image& image);

// Reads an indexed PNG (1, 2, 4 or 8 bits per pixel; smaller depths are
// widened to one index per byte). Palette entries the file does not have are
// black. A picture that is not indexed, or that uses an index beyond its own
// palette, is refused with a ToolError naming the file.
Image readPng(const std::string& path);
// The same, from bytes in memory (name is used in messages).
Image decodePng(const std::vector<unsigned char>& bytes, const std::string& name);

// Checks for build: the picture must be width x height, and use no index
// above maxIndex. The message names the item ("sprite 3", "tiles.png").
void requireSize(const Image& image, int width, int height, const std::string& item);
void requireMaxIndex(const Image& image, int maxIndex, const std::string& item);
// The same palette, compared as the 6-bit values the data files keep.
bool samePalette(const SDL_Color* a, const SDL_Color* b);

// Maps a picture back onto the file's palette when an image editor has
// re-ordered its colours: every colour the pixels use is looked up by colour
// (as the 6-bit values the data files keep; its own index first), and the
// picture's transparent pixels take the format's transparent index (-1: the
// format has none). A colour that is not in the palette is refused with a
// ToolError naming the item and the colour. Afterwards the picture carries
// `palette` and `transparent`.
void mapToPalette(Image& image, const SDL_Color* palette, int transparent, const std::string& item);
// For pictures whose palette becomes the file's own: when the editor moved
// the transparent colour, it is moved back to the format's index (its entry
// and its pixels swap places with what is there).
void keepTransparentIndex(Image& image, int transparent);

// A palette on its own as a picture: a 16 x 16 swatch whose pixel i is index i.
Image paletteSwatch(const SDL_Color* palette);

#endif
