#ifndef QUILLBOX_DATA_DEMO_SPRITES_H
#define QUILLBOX_DATA_DEMO_SPRITES_H

// The sprite numbers of the demo sprite set, for the demo level. The hero's
// sprites live in MAINCHAR.000, the rest in SPRITES.000.

#include "../png.h"

#include <vector>

enum HeroPose { P_STAND, P_WALK, P_JUMP, P_FALL, P_SHOOT, P_HURT };

#define HERO_FRAMES 9 // stand, walk 0-3, jump, fall, shoot, hurt

enum DemoSprite {
	S_HERO_RIGHT = 0,
	S_HERO_LEFT = S_HERO_RIGHT + HERO_FRAMES,
	S_SLIME = S_HERO_LEFT + HERO_FRAMES, // 2 frames
	S_BEE_RIGHT = S_SLIME + 2,           // 2 frames
	S_BEE_LEFT = S_BEE_RIGHT + 2,
	S_SPIKY = S_BEE_LEFT + 2,            // 2 frames
	S_GEM = S_SPIKY + 2,                 // 4 frames
	S_COIN = S_GEM + 4,                  // 2 frames
	S_APPLE = S_COIN + 2,
	S_CARROT,
	S_AMMO,
	S_LIFE,
	S_SHOT_RIGHT,                        // 2 frames
	S_SHOT_LEFT = S_SHOT_RIGHT + 2,
	S_ENEMY_SHOT = S_SHOT_LEFT + 2,
	S_EXPLOSION,                         // 3 frames
	S_SPARKLE = S_EXPLOSION + 3,         // 2 frames
	S_COUNT = S_SPARKLE + 2
};

// The pictures (widths are multiples of 4, colour 254 see-through) and
// which of them belong in MAINCHAR.000.
void makeDemoSprites(std::vector<Image>& images, std::vector<bool>& mainchar);

#endif
