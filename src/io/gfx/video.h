#ifndef QUILLBOX_IO_GFX_VIDEO_H
#define QUILLBOX_IO_GFX_VIDEO_H

#include <SDL.h>

class PaletteEffect;
struct FrameView;

// The display is always 320 x 240; the configured size only sets the logical
// canvas that layouts use.
#define SW 320
#define SH 240

// Owns the display: the 8-bit screen surface that everything draws on, the
// palette shown on it, and the per-frame presentation.
class Video {
	private:
		SDL_Surface* screen;
		SDL_Color* currentPalette;
		SDL_Color logicalPalette[256];
		bool fakePalette;
		int screenW, screenH;

		void setPhysicalPalette(SDL_Color* palette, int first, int amount);

	public:
		Video();

		bool create(int width, int height);
		void expose();
		void setPalette(SDL_Color* palette);
		SDL_Color* getPalette();
		void changePalette(SDL_Color* palette, unsigned char first, unsigned int amount);
		void restoreSurfacePalette(SDL_Surface* surface);
		int getWidth();
		int getHeight();
		void clearScreen(int index);
		// Shows the frame; the effects see `view` (NULL: an all-zero view).
		void flip(int mspf, PaletteEffect* paletteEffects, const FrameView* view);

		// The colours last sent to the display (what is on screen now).
		const SDL_Color* getShownPalette() const { return shownColours; }
		// Forgets the screen surface and the installed palette (at shut-down).
		void release();

	private:
		SDL_Color shownColours[256];
};

extern Video video;
extern SDL_Surface* canvas;
extern int canvasW;
extern int canvasH;

SDL_Surface* createSurface(const unsigned char* pixels, int width, int height);
void drawRect(int x, int y, int width, int height, int index);

#endif
