#ifndef QUILLBOX_NVXLEVEL_NVXANIMLIBRARY_H
#define QUILLBOX_NVXLEVEL_NVXANIMLIBRARY_H

// The animation library of second-format levels (ANIMS.NXA) as the level
// draws it: every frame as a sprite and mirrored, the animation sets over
// them both ways, and the players' set.

class Anim;
class Sprite;
class Video;
struct NvxFrame;
struct SearchPath;

// The animation set of the players.
#define NVXA_PLAYER_SET 54
#define NVX_ANIMS_FILE "ANIMS.NXA"

class NVXAnimLibrary {
	private:
		Sprite* spriteSet;
		Sprite* flippedSpriteSet;
		int sprites;
		Anim** animSets; // per set, its animations (NULL: none)
		Anim** flippedAnimSets;
		int* animCounts; // animations per set
		int nAnimSets;
		Anim* playerAnims[2]; // unmirrored and mirrored player animations

		NVXAnimLibrary(const NVXAnimLibrary&);
		NVXAnimLibrary& operator=(const NVXAnimLibrary&);

		void loadSprite(Video& video, const NvxFrame& frame, Sprite* sprite, Sprite* flippedSprite);

	public:
		NVXAnimLibrary();
		~NVXAnimLibrary();

		// Reads NVX_ANIMS_FILE along the search list, its frames in the
		// video's palette; 0 or the error code (logged).
		int load(Video& video, const SearchPath& searchPath);
		void clear();

		int getSpriteCount() const { return sprites; }
		// NULL beyond the frames.
		Sprite* getSprite(int sprite);
		int getAnimSetCount() const { return nAnimSets; }
		// NULL for a set or animation the library does not have.
		Anim* getAnim(int set, int anim, bool flipped) const;
		// The two player animation tables (unmirrored, mirrored); entries are
		// NULL when the library lacks the players' set.
		Anim** getPlayerAnims() { return playerAnims; }
};

#endif
