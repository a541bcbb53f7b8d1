#ifndef QUILLBOX_IO_GFX_VIDEO_H
#define QUILLBOX_IO_GFX_VIDEO_H

#include <SDL.h>

class PaletteEffect;
struct FrameView;

// The game draws on a 320 x 240 canvas; the configured size only sets the
// logical part of it that layouts use. The display shows the canvas scaled
// with sharp pixels: by a whole factor in a window, as large as the aspect
// allows in full screen (with black borders).
#define SW 320
#define SH 240
#define VIDEO_MAX_SCALE 16
// Room left on the desktop for a title bar and panels when choosing the
// largest window that fits.
#define VIDEO_DESKTOP_MARGIN 48

// The largest whole factor whose window fits a desktop of that size (at
// least 1).
int fittingScale(int desktopW, int desktopH);
// Where a full-screen display of that size shows the canvas: as large as
// fits with the canvas's aspect, centred.
SDL_Rect fullscreenArea(int displayW, int displayH);

// Owns the display: the 8-bit screen surface that everything draws on, the
// palette shown on it, and the per-frame presentation.
class Video {
	private:
		SDL_Surface* screen;     // the display
		SDL_Surface* drawing;    // the canvas, SW x SH
		// The palette last set, copied: whoever set it may be gone by now.
		SDL_Color currentPalette[256];
		SDL_Color logicalPalette[256];
		bool fakePalette;
		int screenW, screenH;

		bool fullscreen;
		int scale;               // in a window; 0: the largest that fits
		int desktopW, desktopH;  // 0 until known
		SDL_Rect area;           // where the canvas shows on the display
		int* columnMap;          // canvas column of every display column of area
		int* rowMap;

		void setPhysicalPalette(const SDL_Color* palette, int first, int amount);
		bool setMode();
		void present();

	public:
		Video();
		~Video();

		bool create(int width, int height);
		void expose();
		// The video keeps a copy: the caller's colours may go at any time.
		void setPalette(const SDL_Color* palette);
		const SDL_Color* getPalette() const;
		// Shows other colours for part of the palette (the set one stays).
		void changePalette(const SDL_Color* palette, unsigned char first, unsigned int amount);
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

		// The display mode. Setting one while the display is up applies it at
		// once (false when the display refused it; the old one is kept then).
		bool setFullscreen(bool full);
		bool isFullscreen() const { return fullscreen; }
		bool toggleFullscreen() { return setFullscreen(!fullscreen); }
		bool setScale(int factor); // 0: the largest that fits
		int getScale() const { return scale; }
		// The factor a window has now (scale, or the largest that fits).
		int windowScale();
		// The largest factor that fits the desktop.
		int maxScale();
		// The display surface and where the canvas shows on it.
		SDL_Surface* getDisplay() const { return screen; }
		SDL_Rect getArea() const { return area; }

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
