#ifndef QUILLBOX_LEVEL_LEVELSPRITESET_H
#define QUILLBOX_LEVEL_LEVELSPRITESET_H

// The sprites of a primary-format level: its world's sprite file followed by
// the main character's, on one sheet, and an empty sprite after them that
// every number past the set shows.

#include <SDL.h>

class Sprite;
class Video;
struct SearchPath;

class LevelSpriteSet {
	private:
		Sprite* sprites;    // count + 1, the last one empty
		SDL_Surface* sheet; // the images of sprites
		int count;

		LevelSpriteSet(const LevelSpriteSet&);
		LevelSpriteSet& operator=(const LevelSpriteSet&);

	public:
		LevelSpriteSet();
		~LevelSpriteSet();

		// Reads the sprite file and MAINCHAR.000 along the search list, for
		// the video's palette; 0 or the error code.
		int load(Video& video, const SearchPath& searchPath, char* fileName);
		// `count` sprites without images and the empty one, for a set made
		// in memory; the first of them.
		Sprite* make(Video& video, int newCount);
		void clear();

		int getCount() const { return count; }
		// NULL without a set.
		Sprite* getSprite(unsigned char sprite);
};

#endif
