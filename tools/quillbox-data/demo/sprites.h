#ifndef QUILLBOX_DATA_DEMO_SPRITES_H
#define QUILLBOX_DATA_DEMO_SPRITES_H

// The sprite numbers of the demo sprite set, for the demo level. The hero's
// sprites live in MAINCHAR.000, the rest in SPRITES.000.

#include "../png.h"

#include <vector>

enum HeroPose { P_STAND,
	P_WALK,
	P_JUMP,
	P_FALL,
	P_SHOOT,
	P_HURT };

#define HERO_FRAMES 9 // stand, walk 0-3, jump, fall, shoot, hurt

enum DemoSprite {
	S_HERO_RIGHT = 0,
	S_HERO_LEFT = S_HERO_RIGHT + HERO_FRAMES,
	S_SLIME = S_HERO_LEFT + HERO_FRAMES, // 2 frames
	S_BEE_RIGHT = S_SLIME + 2,           // 2 frames
	S_BEE_LEFT = S_BEE_RIGHT + 2,
	S_SPIKY = S_BEE_LEFT + 2, // 2 frames
	S_GEM = S_SPIKY + 2,      // 4 frames
	S_COIN = S_GEM + 4,       // 2 frames
	S_APPLE = S_COIN + 2,
	S_CARROT,
	S_AMMO,
	S_LIFE,
	S_SHOT_RIGHT, // 2 frames
	S_SHOT_LEFT = S_SHOT_RIGHT + 2,
	S_ENEMY_SHOT = S_SHOT_LEFT + 2,
	S_EXPLOSION,                   // 3 frames
	S_SPARKLE = S_EXPLOSION + 3,   // 2 frames
	S_AMMO_BOUNCE = S_SPARKLE + 2, // the other three weapons' rounds
	S_AMMO_FIRE,
	S_AMMO_BOMB,
	S_SHOT_BALL,   // the bouncing weapon's shot
	S_FLAME_RIGHT, // the third weapon's shot
	S_FLAME_LEFT,
	S_FISH,        // 2 frames: leaping up, falling
	S_BAT,         // 2 frames
	S_GHOST_RIGHT, // 2 frames
	S_GHOST_LEFT = S_GHOST_RIGHT + 2,
	S_CANNON_RIGHT = S_GHOST_LEFT + 2,
	S_CANNON_LEFT,
	S_PLATFORM,
	S_SPRING,
	S_PLANK,
	S_CAGE,
	S_BIRD_RIGHT, // 2 frames
	S_BIRD_LEFT = S_BIRD_RIGHT + 2,
	S_WARP = S_BIRD_LEFT + 2,      // 2 frames
	S_GUARDIAN_RIGHT = S_WARP + 2, // 2 frames
	S_GUARDIAN_LEFT = S_GUARDIAN_RIGHT + 2,
	S_GUARDIAN_HURT_RIGHT = S_GUARDIAN_LEFT + 2,
	S_GUARDIAN_HURT_LEFT,
	S_JETS, // 2 frames
	S_GUARDIAN_SHOT = S_JETS + 2,
	S_SHIELD,
	// The explosive weapon's charge has a fixed sprite number; the numbers
	// up to it are blank.
	S_BOMB = 130,
	S_COUNT
};

// The pictures (widths are multiples of 4, colour 254 see-through) and
// which of them belong in MAINCHAR.000.
void makeDemoSprites(std::vector<Image>& images, std::vector<bool>& mainchar);

#endif
