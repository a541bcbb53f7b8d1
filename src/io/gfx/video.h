#ifndef QUILLBOX_IO_GFX_VIDEO_H
#define QUILLBOX_IO_GFX_VIDEO_H

#include "settings.h"

#include <SDL.h>

class PaletteEffect;
struct FrameView;

// The game draws on a 320 x 240 canvas; the configured size sets the part of
// it that layouts use and that the display shows (the picture). The display
// shows the picture scaled with sharp pixels: by a whole factor in a window,
// as large as its shape allows in full screen (with black borders). With
// aspect correction a 200-line picture is shown 4:3, as the monitors it was
// drawn for showed it: its pixels 6/5 as tall as wide, by repeating rows.
#define SW 320
#define SH 240
// Room left on the desktop for a title bar and panels when choosing the
// largest window that fits.
#define VIDEO_DESKTOP_MARGIN 48

// The lines of a picture that aspect correction shows 4:3.
#define VIDEO_ASPECT_LINES 200

// The largest whole factor whose window of pictureW x pictureH at scale 1
// fits a desktop of that size (at least 1).
int fittingScale(int desktopW, int desktopH, int pictureW, int pictureH);
// Where a full-screen display of that size shows a picture of that shape:
// as large as fits, centred.
SDL_Rect fullscreenArea(int displayW, int displayH, int pictureW, int pictureH);
// A stored screen size the display cannot hold (a file edited by hand)
// becomes 320 x 200, with a log line; returns false then.
bool fitScreenSize(int* screenW, int* screenH);

// What the game draws on, as the video publishes it: the surface (owned by
// the video; NULL while it has none) and the configured size of the part
// that layouts use.
struct Canvas {
		SDL_Surface* surface = NULL;
		int width = 320;
		int height = 200;
};

// Owns the display: the 8-bit screen surface that everything draws on, the
// palette shown on it, and the per-frame presentation.
class Video {
	private:
		SDL_Surface* screen;  // the display
		SDL_Surface* drawing; // the canvas, SW x SH
		Canvas& published;    // where the canvas and its size are told
		// The palette last set, copied: whoever set it may be gone by now.
		SDL_Color currentPalette[256];
		SDL_Color logicalPalette[256];
		bool fakePalette;
		int screenW, screenH;

		bool fullscreen;
		int scale;              // in a window; 0: the largest that fits
		bool aspect;            // aspect correction of 200-line pictures
		bool accelerated;       // drawn through the graphics hardware
		bool presenting;        // false: frames are drawn but never shown
		int desktopW, desktopH; // 0 until known
		SDL_Rect area;          // where the canvas shows on the display
		int* columnMap;         // canvas column of every display column of area
		int* rowMap;

		void setPhysicalPalette(const SDL_Color* palette, int first, int amount);
		bool setMode();
		void present();

	public:
		explicit Video(Canvas& canvas);
		~Video();
		Video(const Video&) = delete;
		Video& operator=(const Video&) = delete;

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
		bool setAspect(bool corrected);
		bool getAspect() const { return aspect; }
		// How the display is drawn: through the graphics hardware (where it
		// has a GPU, cheaper at large sizes) or by the processor into the
		// window (cheapest without one, the default). Set before the video
		// subsystem starts; while it runs, the display is made again.
		bool setAccelerated(bool hardware);
		// The mode as the settings file keeps it, and back.
		DisplayChoices getChoices() const { return DisplayChoices{fullscreen, scale, aspect, accelerated}; }
		void applyChoices(const DisplayChoices& choices);
		bool isAccelerated() const { return accelerated; }
		// Sets SDL's hints for the chosen way; a hint the user set wins.
		void applyDrawingHints() const;
		// Without a display to show them (a headless host), frames are drawn
		// but not presented: no scaling, palette uploads or flips.
		void setPresenting(bool present) { presenting = present; }
		bool isPresenting() const { return presenting; }
		// The display's refresh rate in Hz, 0 when it cannot be told.
		int refreshRate() const;
		// The part of the canvas the display shows.
		int pictureWidth() const;
		int pictureHeight() const;
		// The size of the window at scale 1: the picture, 4:3 when corrected.
		int windowWidth() const;
		int windowHeight() const;
		// The factor a window has now (scale, or the largest that fits).
		int windowScale();
		// The largest factor that fits the desktop.
		int maxScale();
		// The display surface and where the canvas shows on it.
		SDL_Surface* getDisplay() const { return screen; }
		SDL_Rect getArea() const { return area; }
		// The canvas this video publishes (its surface and configured size).
		const Canvas& getCanvas() const { return published; }

	private:
		SDL_Color shownColours[256];
};

// An 8-bit surface in the video's palette, with these pixels (width x
// height, row by row) or blank for NULL.
SDL_Surface* createSurface(Video& video, const unsigned char* pixels, int width, int height);
// A filled rectangle on the canvas, clipped to it.
void drawRect(const Canvas& canvas, int x, int y, int width, int height, int index);

#endif
