#ifndef QUILLBOX_IO_GFX_FONT_H
#define QUILLBOX_IO_GFX_FONT_H

#include <SDL.h>

#include <memory>

struct Canvas;
struct SearchPath;
class Video;
struct FontImages;

#define FONT_MAX_CHARACTERS 128

// Up to 128 character images and a map from character codes to images.
// Drawing goes straight to canvas; highlighting recolours the characters
// through their surfaces' logical palettes.
class Font {
	private:
		SDL_Surface* characters[FONT_MAX_CHARACTERS];
		int nCharacters;
		unsigned char lineHeight;
		signed char map[FONT_MAX_CHARACTERS];
		int unmapped; // image of codes outside the map
		int key;      // the images' own see-through colour, -1 for none

		void build(Video& video, const FontImages& images);
		SDL_Surface* imageOf(unsigned char code);
		Font(const Font&);
		Font& operator=(const Font&);

	public:
		// The images are surfaces in the palette of the video they are made
		// for (the one the font is drawn with).
		// A ".0FN" font file found along the search list; nothing when it is
		// missing or damaged (logged with the file's name).
		static std::unique_ptr<Font> load(Video& video, const SearchPath& searchPath, const char* fileName);
		// A panel font cut from the decoded panel image; the caller keeps pixels.
		Font(Video& video, unsigned char* pixels, bool big);
		// The font of "BONUS.000" (bonus true) or "FONTS.000"; nothing when
		// it is missing or damaged (logged).
		static std::unique_ptr<Font> loadSprites(Video& video, const SearchPath& searchPath, bool bonus);
		// A font made from images already decoded (as the readers produce
		// them), with the map of the given kind.
		Font(Video& video, const FontImages& images);
		~Font();

		// Drawn on the canvas. Returns the x after the last character drawn.
		int showString(const Canvas& canvas, const char* string, int x, int y);
		// Bytes are image indices, not character codes. Returns the x after it.
		int showSceneString(const Canvas& canvas, const unsigned char* string, int x, int y);
		// Right-aligned so that the number ends at x.
		void showNumber(const Canvas& canvas, int n, int x, int y);
		int getStringWidth(const char* string);
		int getSceneStringWidth(const unsigned char* string);
		int getHeight();
		int getCharacterCount() const { return nCharacters; }
		// The image index a character code maps to (the blank image for codes
		// outside the map).
		int getImageIndex(unsigned char code) const;
		SDL_Surface* getImage(int index) { return index >= 0 && index < nCharacters ? characters[index] : NULL; }

		void mapPalette(int start, int length, int newStart, int newLength);
		// Draws colour `index` as see-through (-1: every colour drawn) until
		// restorePalette.
		void setSeeThrough(int index);
		// The video's colours and the font's see-through colour again.
		void restorePalette(Video& video);
};

#endif
