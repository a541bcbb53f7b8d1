#ifndef QUILLBOX_IO_GFX_PALETTEEFFECTS_H
#define QUILLBOX_IO_GFX_PALETTEEFFECTS_H

#include "io/gfx/frameview.h"
#include "types.h"

#include <SDL.h>

class Video;

// One link of the chain of palette effects that Video::flip applies every
// frame to a copy of the palette installed on that video, with the level's
// view of that frame (effects that do not follow the view ignore it). Each effect first
// lets the rest of the chain act, then acts itself, so the head wins.
// Deleting the head frees the chain.
class PaletteEffect {
	protected:
		PaletteEffect* next;

	public:
		PaletteEffect(PaletteEffect* nextPE);
		virtual ~PaletteEffect();
		virtual void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view);
};

// Darkens everything with the local player's depth below the water surface
// (the view's water depth; nothing without one).
class WaterPaletteEffect : public PaletteEffect {
	private:
		fixed depth;

	public:
		WaterPaletteEffect(fixed newDepth, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
};

// Cycles amount entries from first at speed entries per 1024 s (fixed).
class RotatePaletteEffect : public PaletteEffect {
	private:
		unsigned char first;
		int amount;
		fixed speed;
		fixed position;

	public:
		RotatePaletteEffect(unsigned char newFirst, int newAmount, fixed newSpeed, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
		fixed getPosition() const { return position; }
};

// One-dimensional parallax: entries scroll with the view position.
class P1DPaletteEffect : public PaletteEffect {
	private:
		unsigned char first;
		int amount;
		fixed speed;

	public:
		P1DPaletteEffect(unsigned char newFirst, int newAmount, fixed newSpeed, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
};

// Two-dimensional parallax over 8 x 8 blocks of colours.
class P2DPaletteEffect : public PaletteEffect {
	private:
		unsigned char first;
		int amount;
		fixed speed;

	public:
		P2DPaletteEffect(unsigned char newFirst, int newAmount, fixed newSpeed, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
};

// Vertical sky gradient following the view height; skyPalette is a ring of
// 255 colours (not owned).
class SkyPaletteEffect : public PaletteEffect {
	private:
		SDL_Color* skyPalette;
		unsigned char first;
		int amount;
		fixed speed;

	public:
		SkyPaletteEffect(unsigned char newFirst, int newAmount, fixed newSpeed, SDL_Color* newSkyPalette, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
};

// Towards a colour over duration ms and back over as long again.
class FlashPaletteEffect : public PaletteEffect {
	private:
		fixed duration;
		fixed progress;
		unsigned char red, green, blue;

	public:
		FlashPaletteEffect(unsigned char newRed, unsigned char newGreen, unsigned char newBlue, int newDuration, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
		fixed getProgress() const { return progress; }
};

// Unchanged for 3 x duration ms, then to black over duration ms.
class FadeOutPaletteEffect : public PaletteEffect {
	private:
		fixed duration;
		fixed blackness;

	public:
		FadeOutPaletteEffect(int newDuration, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
		fixed getBlackness() const { return blackness; }
};

// Black for duration / 2 ms, then brightens over duration ms.
class FadeInPaletteEffect : public PaletteEffect {
	private:
		fixed duration;
		fixed blackness;

	public:
		FadeInPaletteEffect(int newDuration, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
		fixed getBlackness() const { return blackness; }
};

// To white over duration ms, then stays white.
class WhiteOutPaletteEffect : public PaletteEffect {
	private:
		fixed duration;
		fixed whiteness;

	public:
		WhiteOutPaletteEffect(int newDuration, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
		fixed getWhiteness() const { return whiteness; }
};

// White for duration / 2 ms, then clears over duration ms.
class WhiteInPaletteEffect : public PaletteEffect {
	private:
		fixed duration;
		fixed whiteness;

	public:
		WhiteInPaletteEffect(int newDuration, PaletteEffect* nextPE);
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override;
		fixed getWhiteness() const { return whiteness; }
};

#endif
