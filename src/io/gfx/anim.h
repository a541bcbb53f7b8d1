#ifndef QUILLBOX_IO_GFX_ANIM_H
#define QUILLBOX_IO_GFX_ANIM_H

#include "types.h"

#include <SDL.h>

struct Canvas;
class Sprite;
class Video;
class Anim;

// Frames allocated by the constructor; setData grows the arrays past this.
#define ANIM_DEFAULT_FRAMES 19

// A sequence of frames (a sprite and an offset each) with a shoot point, an
// accessory animation and a vertical offset. The current frame is shared
// state: every drawer calls setFrame right before drawing or asking for sizes.
class Anim {
	private:
		Sprite** sprites;      // not owning the sprites
		signed char* xOffsets; // units of 4 pixels
		signed char* yOffsets; // pixels
		int capacity;
		// The usual 19 frames live in the object itself; only longer
		// animations take arrays from the heap.
		Sprite* ownSprites[ANIM_DEFAULT_FRAMES];
		signed char ownXOffsets[ANIM_DEFAULT_FRAMES];
		signed char ownYOffsets[ANIM_DEFAULT_FRAMES];
		bool ignoreDefaultYOffset;
		signed char shootX, shootY;
		signed char accessoryX; // units of 4 pixels
		signed char accessoryY;
		signed char yOffset;
		unsigned char frames;
		unsigned char frame;
		unsigned char accessory;
		Anim* accessoryAnim; // not owned; set by the level loader

		void freeArrays();
		Anim(const Anim&);
		Anim& operator=(const Anim&);

	public:
		Anim();
		~Anim();

		void setData(int amount, signed char sX, signed char sY, signed char aX, signed char aY, unsigned char a, signed char y);
		void setFrame(int nextFrame, bool looping);
		void setFrameData(Sprite* sprite, signed char x, signed char y);

		int getFrames() const { return frames; }
		int getFrame() const { return frame; }
		// The current frame's sprite (NULL when none was stored).
		Sprite* getSprite() { return sprites[frame]; }
		int getWidth();
		int getHeight();
		fixed getShootX();
		fixed getShootY();
		fixed getAccessoryX();
		fixed getAccessoryY();
		fixed getAccessoryShootX();
		fixed getAccessoryShootY();
		fixed getOffset();
		// The animation drawn with this one (NULL until a level loader sets it).
		Anim* getAccessory() { return accessoryAnim; }
		void setAccessory(Anim* anim) { accessoryAnim = anim; }
		unsigned char getAccessoryNumber() const { return accessory; }
		void disableDefaultOffset();

		void draw(const Canvas& canvas, fixed x, fixed y);
		void drawScaled(const Canvas& canvas, fixed x, fixed y, fixed scale);

		void setPalette(SDL_Color* palette, int start, int amount);
		void flashPalette(int index);
		void restorePalette(Video& video);
};

#endif
