/*
 * Turns the decoded animation library into sprites and animations the level can draw, each in a
 * plain and a mirrored form. load reads the file into plain data, makes one pair of sprites per
 * frame in file order and points the animations at them. The object owns the sprites and animation
 * arrays; what getSprite, getAnim and getPlayerAnims hand out points into them and ends with
 * clear. load does not free older arrays, so clear has to come between two loads.
 */
#include "nvxlevel/nvxanimlibrary.h"

#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/sprite.h"
#include "nvxlevel/nvxanimfile.h"
#include "util.h"

#include <memory>
#include <string>
#include <vector>

NVXAnimLibrary::NVXAnimLibrary()
	: spriteSet(NULL), flippedSpriteSet(NULL), sprites(0), animSets(NULL), flippedAnimSets(NULL), animCounts(NULL),
	  nAnimSets(0) {
	playerAnims[0] = playerAnims[1] = NULL;
}

NVXAnimLibrary::~NVXAnimLibrary() {
	clear();
}

// Frees everything and returns to the empty state, so it may be called repeatedly or before load.
// playerAnims are only reset, since they point into arrays freed with their sets.
void NVXAnimLibrary::clear() {
	for (int i = 0; i < nAnimSets; i++) {
		if (animSets) delete[] animSets[i];
		if (flippedAnimSets) delete[] flippedAnimSets[i];
	}
	delete[] animSets;
	delete[] flippedAnimSets;
	delete[] animCounts;
	animSets = flippedAnimSets = NULL;
	animCounts = NULL;
	nAnimSets = 0;
	playerAnims[0] = playerAnims[1] = NULL;
	delete[] spriteSet;
	delete[] flippedSpriteSet;
	spriteSet = flippedSpriteSet = NULL;
	sprites = 0;
}

Sprite* NVXAnimLibrary::getSprite(int sprite) {
	return sprite >= 0 && sprite < sprites ? spriteSet + sprite : NULL;
}

Anim* NVXAnimLibrary::getAnim(int set, int anim, bool flipped) const {
	if (set < 0 || set >= nAnimSets || anim < 0 || anim >= animCounts[set]) return NULL;
	return (flipped ? flippedAnimSets : animSets)[set] + anim;
}

int NVXAnimLibrary::load(Video& video, const SearchPath& searchPath) {
	std::optional<NvxAnimFile> data;
	{
		// The reader lives only in this block; from here on, work goes on with the decoded data
		// alone.
		std::optional<ByteReader> file = openFile(searchPath, NVX_ANIMS_FILE);
		std::string reason;
		if (!file) return ERR_FILE;
		data = readNvxAnimFile(*file, reason);
		if (!data) {
			log("Damaged animation library", (std::string(file->getPath()) + ": " + reason).c_str());
			return ERR_FILE;
		}
	}
	sprites = data->frames();
	// An empty library still gets one spare element per array, which the counts keep out of reach.
	spriteSet = new Sprite[sprites ? sprites : 1];
	flippedSpriteSet = new Sprite[sprites ? sprites : 1];
	nAnimSets = (int)data->sets.size();
	animSets = new Anim*[nAnimSets ? nAnimSets : 1];
	flippedAnimSets = new Anim*[nAnimSets ? nAnimSets : 1];
	animCounts = new int[nAnimSets ? nAnimSets : 1];
	// s numbers the frames across all sets. It ends at data->frames(), the size of both sprite
	// arrays, so the two must count alike.
	int s = 0;
	for (int i = 0; i < nAnimSets; i++) {
		const NvxAnimSet& set = data->sets[i];
		int count = (int)set.anims.size();
		animCounts[i] = count;
		animSets[i] = count ? new Anim[count] : NULL;
		flippedAnimSets[i] = count ? new Anim[count] : NULL;
		for (int j = 0; j < count; j++) {
			const NvxAnimation& stored = set.anims[j];
			int frames = (int)stored.frames.size();
			Anim& anim = animSets[i][j];
			Anim& flipped = flippedAnimSets[i][j];
			anim.setData(frames, 0, 0, 0, 0, 0, 0);
			flipped.setData(frames, 0, 0, 0, 0, 0, 0);
			for (int k = 0; k < frames; k++, s++) {
				loadSprite(video, stored.frames[k], spriteSet + s, flippedSpriteSet + s);
				// setFrameData takes no frame number, so the frame is chosen first, in both
				// animations.
				anim.setFrame(k, false);
				anim.setFrameData(spriteSet + s, 0, 0);
				flipped.setFrame(k, false);
				flipped.setFrameData(flippedSpriteSet + s, 0, 0);
			}
			anim.setFrame(0, false);
			flipped.setFrame(0, false);
		}
	}
	// The library needs at least 55 sets for this; otherwise both entries keep the NULL they had.
	if (NVXA_PLAYER_SET < nAnimSets) {
		playerAnims[0] = animSets[NVXA_PLAYER_SET];
		playerAnims[1] = flippedAnimSets[NVXA_PLAYER_SET];
	}
	return 0;
}

void NVXAnimLibrary::loadSprite(Video& video, const NvxFrame& frame, Sprite* sprite, Sprite* flippedSprite) {
	if (!frame.width || !frame.height) {
		// Both stay drawable: an empty frame draws nothing.
		sprite->clearPixels(video);
		flippedSprite->clearPixels(video);
		return;
	}
	sprite->xOffset = (short)frame.xOffset;
	sprite->yOffset = (short)frame.yOffset;
	sprite->setPixels(video, frame.pixels.data(), frame.width, frame.height, 0);
	std::vector<unsigned char> mirrored(frame.pixels.size());
	for (int y = 0; y < frame.height; y++) {
		const unsigned char* row = &frame.pixels[(size_t)y * frame.width];
		unsigned char* out = &mirrored[(size_t)y * frame.width];
		// Each row is reversed by itself, so the rows keep their order.
		for (int x = 0; x < frame.width; x++) out[x] = row[frame.width - 1 - x];
	}
	// Mirrors the span around the origin: offset -10 with width 32 covers -10 to 22, so the
	// mirrored sprite starts at 10 - 32 = -22 and ends at 10.
	flippedSprite->xOffset = (short)(-frame.xOffset - frame.width);
	flippedSprite->yOffset = (short)frame.yOffset;
	flippedSprite->setPixels(video, mirrored.data(), frame.width, frame.height, 0);
}
