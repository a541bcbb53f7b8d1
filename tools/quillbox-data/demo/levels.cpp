// LEVEL0.000 and LEVEL1.000: the demo world's two levels, built on the demo
// tile set (tiles.h) and sprite set (sprites.h). Both share one table of
// animations, event property sets, bullets and sound names; the grids
// differ.

#include "levels.h"

#include "demo.h"
#include "music.h"
#include "planets.h"
#include "sprites.h"
#include "tiles.h"

#include "../error.h"
#include "../output.h"

#include "io/bytewriter.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "util.h"

#include <math.h>
#include <string.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// Animation numbers of the demo levels. Some numbers are fixed by the game:
// 29-31 the deck guardian's parts (not used here), 50 and 59 the small and
// large shield, 51 and 52 the bird facing left and right.
enum DemoAnim {
	A_STAND_R,
	A_STAND_L,
	A_WALK_R,
	A_WALK_L,
	A_JUMP_R,
	A_JUMP_L,
	A_FALL_R,
	A_FALL_L,
	A_SHOOT_R,
	A_SHOOT_L,
	A_HURT_R,
	A_HURT_L,
	A_SLIME,
	A_BEE_R,
	A_BEE_L,
	A_SPIKY,
	A_GEM,
	A_COIN,
	A_APPLE,
	A_CARROT,
	A_AMMO,
	A_LIFE,
	A_EXPLOSION,
	A_SPARKLE,
	A_AMMO_BOUNCE,
	A_AMMO_FIRE,
	A_AMMO_BOMB,
	A_FISH,
	A_BAT,
	A_GHOST_R = 32,
	A_GHOST_L,
	A_CANNON_L,
	A_CANNON_R,
	A_PLATFORM,
	A_SPRING,
	A_PLANK,
	A_CAGE,
	A_WARP,
	A_GUARDIAN_L,
	A_GUARDIAN_R,
	A_GUARDIAN_HURT_L,
	A_GUARDIAN_HURT_R,
	A_JETS,
	A_SHIELD_ITEM,
	A_SHIELD_SMALL = 50,
	A_BIRD_L = 51,
	A_BIRD_R = 52,
	A_SHIELD_LARGE = 59
};

// Event numbers (property sets) of the demo levels.
enum DemoEvent {
	EV_SLIME = 1,
	EV_BEE,
	EV_SPIKY,
	EV_GEM,
	EV_COIN,
	EV_APPLE,
	EV_CARROT,
	EV_AMMO,
	EV_LIFE,
	EV_EXIT,
	EV_CHECKPOINT,
	EV_AMMO_BOUNCE,
	EV_AMMO_FIRE,
	EV_AMMO_BOMB,
	EV_FISH,
	EV_BAT,
	EV_GHOST,
	EV_CANNON,
	EV_PLATFORM,
	EV_SPRING,
	EV_BRIDGE,
	EV_CAGE,
	EV_WARP,
	EV_GUARDIAN,
	EV_SHIELD,
	EV_BONUS_GEM
};

// Behaviours and kinds the demo levels use (property 4 and property 10).
enum {
	B_STILL = 0,
	B_WALKER = 2,
	B_PATH = 6,
	B_PATROLLER = 7,
	B_SLOW_WALKER = 12,
	B_BRIDGE = 28,
	B_CIRCLER = 29,
	B_FLYER = 33,
	B_LEAPER = 34,
	B_INVISIBLE = 40,
	B_GUARDIAN = 41
};
enum {
	K_ENEMY = 0,
	K_ENERGY = 2,
	K_LIFE = 4,
	K_PLATFORM = 6,
	K_STILL = 7,
	K_GUARDIAN = 8,
	K_CHECKPOINT = 10,
	K_POINTS = 11,
	K_WARP = 13,
	K_ROUNDS_0 = 15,
	K_ROUNDS_1 = 16,
	K_ROUNDS_2 = 17,
	K_LEVEL_END = 27,
	K_SPRING = 29,
	K_BOMB = 30,
	K_SHIELD = 33,
	K_BIRD_CAGE = 34,
	K_BONUS_GEM = 37
};

// Bullet types: 0 the blaster, 1-3 the collectable weapons, 4 the
// explosive (which needs only a sprite in its row to be usable), 5 the
// enemies' shot, 6 the guardian's, 30 the bird's.
enum { BT_BLASTER,
	BT_PAIR,
	BT_BOUNCE,
	BT_FIRE,
	BT_BOMB,
	BT_ENEMY,
	BT_GUARDIAN,
	BT_BIRD = 30 };
const int BOUNCING = 4;

// The meadow's moving platform follows path 0.
const int PLATFORM_PATH = 0;
const int PLATFORM_NODES = 128;
const int PLATFORM_REACH = 96; // pixels across

// Grid events with a meaning of their own.
const unsigned char EV_PASS_FROM_BELOW = 122;
const unsigned char EV_DEADLY = 126;

// Level sound numbers (1-based slots of the sound map) and their names in SOUNDS.000.
enum DemoLevelSound { SND_ENEMYDIE = 1,
	SND_PICKUP,
	SND_GEM,
	SND_EXPLODE,
	SND_SHOOT,
	SND_HIT,
	SND_SPRING,
	SND_BUMP,
	SND_SPLASH,
	SND_LEVELEND,
	SND_HURT };
const char* const SOUND_NAMES[] = {"ENEMYDIE", "PICKUP", "GEM", "EXPLODE", "SHOOT", "HIT", "SPRING", "BUMP", "SPLASH", "LEVELEND", "HURT"};

const int GROUND = 56;       // top row of the ground on flat land
const int LAST_COLUMN = 127; // the world ends with a wall here

// 8 rows of 8 bits (bit 0 the leftmost column): rows first..last solid.
void maskRows(unsigned char* mask, int first, int last) {
	for (int row = first; row <= last; row++) mask[row] = 0xFF;
}

// A slope is solid in the 4-pixel mask cells whose centre lies below its
// surface line, so the mask follows the drawing. The way down is the mirror
// image of the way up, cell for cell (centres do not mirror exactly).
void maskSlope(unsigned char* mask, int tile) {
	int up = tile == T_SLOPE_DOWN ? T_SLOPE_UP : tile == T_GENTLE_DOWN_HIGH ? T_GENTLE_UP_HIGH
		: tile == T_GENTLE_DOWN_LOW                                         ? T_GENTLE_UP_LOW
																			: tile;
	for (int row = 0; row < 8; row++) {
		for (int column = 0; column < 8; column++) {
			int sample = up == tile ? column : 7 - column;
			if (demoSlopeSurface(up, sample * 4 + 2) <= row * 4 + 2) mask[row] |= (unsigned char)(1 << column);
		}
	}
}

std::vector<unsigned char> tileMasks() {
	std::vector<unsigned char> masks(demoTileCount() * 8, 0);
	for (int t = 0; t < demoTileCount(); t++) {
		unsigned char* mask = &masks[t * 8];
		int shown = demoTileShown(t);
		switch (shown) {
			case T_GRASS:
			case T_GRASS_LEFT:
			case T_GRASS_RIGHT:
			case T_EARTH:
			case T_EARTH_DEEP:
			case T_BRICK:
			case T_BRICK_TOP:
			case T_STONE_BRICK:
			case T_STONE:
			case T_CRATE:
			case T_DARK_BRICK:
			case T_LAVA:
				maskRows(mask, 0, 7);
				break;
			// Planks are solid in their top 12 pixels; spikes in their lower half.
			case T_PLANK_LEFT:
			case T_PLANK:
			case T_PLANK_RIGHT: maskRows(mask, 0, 2); break;
			case T_SPIKES: maskRows(mask, 4, 7); break;
			default:
				if (demoSlopeSurface(shown, 0) >= 0) maskSlope(mask, shown);
				break;
		}
	}
	return masks;
}

class Builder {
	public:
		LevelFile& level;
		const std::vector<Image>& sprites;

		Builder(LevelFile& newLevel, const std::vector<Image>& newSprites) : level(newLevel), sprites(newSprites) {}

		bool inside(int column, int row) const {
			return column >= 0 && column < LEVEL_COLUMNS && row >= 0 && row < LEVEL_ROWS;
		}
		void cell(int column, int row, int tile, int event = 0, bool bg = false) {
			if (inside(column, row)) level.setCell(column, row, tile, event, bg);
		}
		// A see-through tile drawn over whatever backdrop the cell shows;
		// over anything else it goes over a square of colour 31.
		void over(int column, int row, int tile, int event = 0) {
			if (!inside(column, row)) return;
			int combined = demoTileOver(tile, level.tile(column, row));
			if (combined >= 0) cell(column, row, combined, event);
			else cell(column, row, tile, event, true);
		}
		void fill(int column0, int row0, int column1, int row1, int tile, bool bg = false) {
			for (int row = row0; row <= row1; row++)
				for (int column = column0; column <= column1; column++) cell(column, row, tile, 0, bg);
		}
		void event(int column, int row, int event) {
			if (inside(column, row)) level.setEvent(column, row, event);
		}
		// Something standing on the cell below (a decoration or a sign).
		void decoration(int column, int row, int tile, int event = 0) { over(column, row, tile, event); }

		// Sky everywhere, brighter near the ground.
		void sky() {
			fill(0, 0, LEVEL_COLUMNS - 1, 47, T_SKY_HIGH);
			fill(0, 48, LEVEL_COLUMNS - 1, LEVEL_ROWS - 1, T_SKY_LOW);
		}
		// Earth under a surface cell, down to the bottom of the map.
		void earthBelow(int column, int top) {
			// The deep earth starts at one depth under hills and flat land alike.
			for (int row = top + 1; row < LEVEL_ROWS; row++)
				cell(column, row, row < top + 3 || row < GROUND + 3 ? T_EARTH : T_EARTH_DEEP);
		}
		// Flat ground from row top down; a grassy cliff edge at an end that
		// drops (edge set), plain grass where a slope or more ground follows.
		void ground(int column0, int column1, int top, bool leftEdge = true, bool rightEdge = true) {
			for (int column = column0; column <= column1; column++) {
				if ((column == column0 && leftEdge) || (column == column1 && rightEdge))
					over(column, top, column == column0 && leftEdge ? T_GRASS_LEFT : T_GRASS_RIGHT);
				else cell(column, top, T_GRASS);
				earthBelow(column, top);
			}
		}
		// Slopes in the cells of row `row`: 45 degrees over one column, or
		// half as steep over two.
		void slope(int column, int row, int tile) {
			over(column, row, tile);
			earthBelow(column, row);
		}
		void steepUp(int column, int row) { slope(column, row, T_SLOPE_UP); }
		void steepDown(int column, int row) { slope(column, row, T_SLOPE_DOWN); }
		void gentleUp(int column, int row) {
			slope(column, row, T_GENTLE_UP_LOW);
			slope(column + 1, row, T_GENTLE_UP_HIGH);
		}
		void gentleDown(int column, int row) {
			slope(column, row, T_GENTLE_DOWN_HIGH);
			slope(column + 1, row, T_GENTLE_DOWN_LOW);
		}
		// A gap in the ground that goes down to the bottom of the map:
		// whoever falls in falls out of the level.
		void chasm(int column0, int column1, int top) { fill(column0, top, column1, LEVEL_ROWS - 1, T_PIT); }
		// Planks that can be jumped onto from below.
		void platform(int column0, int column1, int row) {
			for (int column = column0; column <= column1; column++) {
				int tile = column == column0 ? T_PLANK_LEFT : column == column1 ? T_PLANK_RIGHT
																				: T_PLANK;
				over(column, row, tile, EV_PASS_FROM_BELOW);
			}
		}
		// Solid blocks: a head bumps on them from below.
		void blocks(int column0, int column1, int row, int tile = T_STONE) { fill(column0, row, column1, row, tile); }
		void spikes(int column0, int column1, int row) {
			for (int column = column0; column <= column1; column++) over(column, row, T_SPIKES, EV_DEADLY);
		}
		// The walls that keep the player inside the used part of the map; the
		// right one fills the rest of the map, which the view can show.
		void walls() {
			fill(0, 0, 0, LEVEL_ROWS - 1, T_STONE);
			fill(LAST_COLUMN, 0, LEVEL_COLUMNS - 1, LEVEL_ROWS - 1, T_STONE);
		}
		void items(int column0, int column1, int row, int event) {
			for (int column = column0; column <= column1; column++) this->event(column, row, event);
		}

		// An animation whose frames stand on the bottom of a 32-pixel cell,
		// centred: drawn from 30 - height pixels below the default offset.
		LevelFileAnim& anim(int number, std::initializer_list<int> frames, signed char shootX = 0, signed char shootY = 0) {
			LevelFileAnim& anim = level.anims[number];
			anim.frames = (unsigned char)frames.size();
			anim.shootX = shootX;
			anim.shootY = shootY;
			int j = 0;
			for (int sprite : frames) {
				const Image& image = sprites[sprite];
				anim.sprite[j] = (unsigned char)sprite;
				anim.frameX[j] = (signed char)((32 - image.width) / 8);
				anim.frameY[j] = (signed char)(30 - image.height);
				j++;
			}
			return anim;
		}

		void tables() {
			anim(A_STAND_R, {S_HERO_RIGHT + 0}, 14, -10);
			anim(A_STAND_L, {S_HERO_LEFT + 0}, -18, -10);
			anim(A_WALK_R, {S_HERO_RIGHT + 1, S_HERO_RIGHT + 2, S_HERO_RIGHT + 3, S_HERO_RIGHT + 4}, 14, -10);
			anim(A_WALK_L, {S_HERO_LEFT + 1, S_HERO_LEFT + 2, S_HERO_LEFT + 3, S_HERO_LEFT + 4}, -18, -10);
			anim(A_JUMP_R, {S_HERO_RIGHT + 5}, 14, -10);
			anim(A_JUMP_L, {S_HERO_LEFT + 5}, -18, -10);
			anim(A_FALL_R, {S_HERO_RIGHT + 6}, 14, -10);
			anim(A_FALL_L, {S_HERO_LEFT + 6}, -18, -10);
			anim(A_SHOOT_R, {S_HERO_RIGHT + 7}, 14, -10);
			anim(A_SHOOT_L, {S_HERO_LEFT + 7}, -18, -10);
			anim(A_HURT_R, {S_HERO_RIGHT + 8}, 14, -10);
			anim(A_HURT_L, {S_HERO_LEFT + 8}, -18, -10);
			anim(A_SLIME, {S_SLIME, S_SLIME + 1});
			anim(A_BEE_R, {S_BEE_RIGHT, S_BEE_RIGHT + 1});
			anim(A_BEE_L, {S_BEE_LEFT, S_BEE_LEFT + 1});
			anim(A_SPIKY, {S_SPIKY, S_SPIKY + 1}, 12, -14);
			anim(A_GEM, {S_GEM, S_GEM + 1, S_GEM + 2, S_GEM + 3});
			anim(A_COIN, {S_COIN, S_COIN + 1});
			anim(A_APPLE, {S_APPLE});
			anim(A_CARROT, {S_CARROT});
			anim(A_AMMO, {S_AMMO});
			anim(A_LIFE, {S_LIFE});
			anim(A_EXPLOSION, {S_EXPLOSION, S_EXPLOSION + 1, S_EXPLOSION + 2});
			anim(A_SPARKLE, {S_SPARKLE, S_SPARKLE + 1});
			anim(A_AMMO_BOUNCE, {S_AMMO_BOUNCE});
			anim(A_AMMO_FIRE, {S_AMMO_FIRE});
			anim(A_AMMO_BOMB, {S_AMMO_BOMB});
			anim(A_FISH, {S_FISH, S_FISH, S_FISH + 1, S_FISH + 1});
			anim(A_BAT, {S_BAT, S_BAT + 1});
			anim(A_GHOST_R, {S_GHOST_RIGHT, S_GHOST_RIGHT + 1});
			anim(A_GHOST_L, {S_GHOST_LEFT, S_GHOST_LEFT + 1});
			anim(A_CANNON_L, {S_CANNON_LEFT}, 12, -16);
			anim(A_CANNON_R, {S_CANNON_RIGHT}, 12, -16);
			anim(A_PLATFORM, {S_PLATFORM});
			anim(A_SPRING, {S_SPRING});
			// Planks hang from the bridge's line: the top of the plank on it.
			anim(A_PLANK, {S_PLANK}).frameY[0] = -2;
			anim(A_CAGE, {S_CAGE});
			anim(A_WARP, {S_WARP, S_WARP + 1});
			// The guardian shoots from its head, its jets burning under it.
			for (int wounded = 0; wounded < 2; wounded++) {
				LevelFileAnim& left = wounded ? anim(A_GUARDIAN_HURT_L, {S_GUARDIAN_HURT_LEFT}, -8, -8)
											  : anim(A_GUARDIAN_L, {S_GUARDIAN_LEFT, S_GUARDIAN_LEFT + 1}, -8, -8);
				LevelFileAnim& right = wounded ? anim(A_GUARDIAN_HURT_R, {S_GUARDIAN_HURT_RIGHT}, 40, -8)
											   : anim(A_GUARDIAN_R, {S_GUARDIAN_RIGHT, S_GUARDIAN_RIGHT + 1}, 40, -8);
				for (LevelFileAnim* body : {&left, &right}) {
					body->accessory = A_JETS;
					body->accessoryX = 0;
					body->accessoryY = -21;
				}
			}
			anim(A_JETS, {S_JETS, S_JETS + 1});
			anim(A_SHIELD_ITEM, {S_SHIELD});
			anim(A_SHIELD_SMALL, {S_SHIELD});
			anim(A_SHIELD_LARGE, {S_SHIELD});
			anim(A_BIRD_L, {S_BIRD_LEFT, S_BIRD_LEFT + 1});
			anim(A_BIRD_R, {S_BIRD_RIGHT, S_BIRD_RIGHT + 1});

			// The character's 38 animation slots.
			unsigned char slots[PLAYER_ANIMS];
			for (int i = 0; i < PLAYER_ANIMS; i++) slots[i] = i & 1 ? A_STAND_R : A_STAND_L;
			const struct {
					int slot;
					DemoAnim anim;
			} player[] = {
				{0, A_WALK_L},
				{1, A_WALK_R},
				{2, A_JUMP_L},
				{3, A_JUMP_R},
				{6, A_SHOOT_L},
				{7, A_SHOOT_R},
				{8, A_STAND_L},
				{9, A_STAND_R},
				{10, A_FALL_L},
				{11, A_FALL_R},
				{12, A_HURT_L},
				{13, A_HURT_R},
				{16, A_FALL_L},
				{17, A_FALL_R},
				{18, A_STAND_L},
				{19, A_STAND_R},
				{22, A_STAND_L},
				{23, A_STAND_R},
				{24, A_STAND_R},
				{25, A_STAND_R},
				{26, A_WALK_L},
				{27, A_WALK_R},
				{28, A_WALK_L},
				{29, A_WALK_R},
				{30, A_HURT_L},
				{31, A_HURT_R},
				{32, A_STAND_R},
				{33, A_STAND_L},
				{36, A_JUMP_R},
				{37, A_JUMP_L},
			};
			for (const auto& entry : player) slots[entry.slot] = entry.anim;
			for (int i = 0; i < PLAYER_ANIMS; i++) level.playerAnims[i][0] = slots[i];
			level.miscAnims[0] = A_SPARKLE;
			level.miscAnims[1] = A_GEM;
			level.miscAnims[2] = A_EXPLOSION;

			enemy(EV_SLIME, B_WALKER, A_SLIME, A_SLIME, 1, 10);
			enemy(EV_BEE, B_PATROLLER, A_BEE_L, A_BEE_R, 1, 20);
			enemy(EV_SPIKY, B_SLOW_WALKER, A_SPIKY, A_SPIKY, 2, 30);
			// The spiky one fires every three seconds, and only from medium up.
			shooter(EV_SPIKY, BT_ENEMY, 120, A_SPIKY, A_SPIKY);
			level.eventSet[EV_SPIKY][E_DIFFICULTY] = 1;
			level.eventSet[EV_SLIME][E_MOVEMENTSP] = 1; // half speed (stored one less)

			// A fish that leaps 96 pixels out of the water and waits a second.
			enemy(EV_FISH, B_LEAPER, A_FISH, A_FISH, 1, 20);
			level.eventSet[EV_FISH][E_MULTIPURPOSE] = 8;
			level.eventSet[EV_FISH][E_YAXIS] = 20;
			// A bat circling 48 pixels around a point, once in about three seconds.
			enemy(EV_BAT, B_CIRCLER, A_BAT, A_BAT, 1, 20);
			level.eventSet[EV_BAT][E_MAGNITUDE] = 4;
			level.eventSet[EV_BAT][E_BRIDGELENGTH] = 2;
			level.eventSet[EV_BAT][E_CHAINLENGTH] = 24;
			// A ghost that comes after a player who turns his back on it.
			enemy(EV_GHOST, B_FLYER, A_GHOST_L, A_GHOST_R, 2, 40);
			level.eventSet[EV_GHOST][E_MOVEMENTSP] = 2; // a third of the speed
			// A cannon that turns to the player and fires every two seconds.
			enemy(EV_CANNON, B_STILL, A_CANNON_L, A_CANNON_R, 3, 50);
			shooter(EV_CANNON, BT_ENEMY, 80, A_CANNON_L, A_CANNON_R);

			// The guardian: 20 hits (it takes to the floor after ten), firing
			// every second and a half; smashing the floor leaves cracked stone.
			// Its last hit ends the level.
			enemy(EV_GUARDIAN, B_GUARDIAN, A_GUARDIAN_L, A_GUARDIAN_R, 20, 100);
			shooter(EV_GUARDIAN, BT_GUARDIAN, 60, A_GUARDIAN_L, A_GUARDIAN_R);
			signed char* guardian = level.eventSet[EV_GUARDIAN];
			guardian[E_MODIFIER] = K_GUARDIAN;
			guardian[E_MAGNITUDE] = T_STONE;
			guardian[E_LEFTFINISHANIM] = A_GUARDIAN_HURT_L;
			guardian[E_RIGHTFINISHANIM] = A_GUARDIAN_HURT_R;
			guardian[E_SOUND] = SND_EXPLODE;

			item(EV_GEM, A_GEM, K_POINTS, 50, SND_GEM);
			item(EV_COIN, A_COIN, K_POINTS, 10, SND_PICKUP);
			item(EV_APPLE, A_APPLE, K_POINTS, 20, SND_PICKUP);
			item(EV_CARROT, A_CARROT, K_ENERGY, 5, SND_PICKUP);
			item(EV_AMMO, A_AMMO, K_ROUNDS_0, 5, SND_PICKUP);
			item(EV_AMMO_BOUNCE, A_AMMO_BOUNCE, K_ROUNDS_1, 5, SND_PICKUP);
			item(EV_AMMO_FIRE, A_AMMO_FIRE, K_ROUNDS_2, 5, SND_PICKUP);
			item(EV_AMMO_BOMB, A_AMMO_BOMB, K_BOMB, 5, SND_PICKUP);
			item(EV_LIFE, A_LIFE, K_LIFE, 50, SND_GEM);
			item(EV_SHIELD, A_SHIELD_ITEM, K_SHIELD, 20, SND_GEM);
			item(EV_CAGE, A_CAGE, K_BIRD_CAGE, 50, SND_GEM);
			// The gem that opens the bonus stage after the level.
			item(EV_BONUS_GEM, A_GEM, K_BONUS_GEM, 100, SND_GEM);

			// The exit and the checkpoint are drawn by their tiles: invisible,
			// one cell large events (behaviour 40) taken by touch.
			signed char* exit = level.eventSet[EV_EXIT];
			exit[E_BEHAVIOUR] = B_INVISIBLE;
			exit[E_MODIFIER] = K_LEVEL_END;
			exit[E_SOUND] = SND_LEVELEND;
			// Taken, it sparkles for its last 200 ms (an animation number of 0
			// would show the hero's first animation there instead).
			exit[E_LEFTFINISHANIM] = A_SPARKLE;
			exit[E_RIGHTFINISHANIM] = A_SPARKLE;
			signed char* checkpoint = level.eventSet[EV_CHECKPOINT];
			checkpoint[E_BEHAVIOUR] = B_INVISIBLE;
			checkpoint[E_MODIFIER] = K_CHECKPOINT;
			checkpoint[E_LEFTFINISHANIM] = A_SPARKLE;
			checkpoint[E_RIGHTFINISHANIM] = A_SPARKLE;

			// Things to stand on or be moved by, none of which can be shot:
			// a platform on the path that each level draws for it; a spring
			// that throws 252 pixels up at 400 px/s; a rope bridge of 12
			// planks 8 pixels apart whose line is flush with the top of the
			// ground beside its cell; a warp whose destination each level sets.
			fixture(EV_PLATFORM, B_PATH, A_PLATFORM, K_PLATFORM);
			level.eventSet[EV_PLATFORM][E_MULTIPURPOSE] = PLATFORM_PATH;
			fixture(EV_SPRING, B_STILL, A_SPRING, K_SPRING);
			level.eventSet[EV_SPRING][E_MAGNITUDE] = -12;
			level.eventSet[EV_SPRING][E_MULTIPURPOSE] = 20;
			level.eventSet[EV_SPRING][E_SOUND] = SND_SPRING;
			fixture(EV_BRIDGE, B_BRIDGE, A_PLANK, K_STILL);
			level.eventSet[EV_BRIDGE][E_MULTIPURPOSE] = 12;
			level.eventSet[EV_BRIDGE][E_BRIDGELENGTH] = 2;
			level.eventSet[EV_BRIDGE][E_YAXIS] = 9;
			fixture(EV_WARP, B_STILL, A_WARP, K_WARP);

			// Bullets: 0 the blaster, 1 the first collectable weapon (a pair),
			// 2 a ball that bounces along the ground, 3 a fast flame, 4 the
			// explosive's charge; 5 the enemies' shot, 6 the guardian's,
			// falling as it flies; 30 the bird's.
			bullet(BT_BLASTER, S_SHOT_LEFT, S_SHOT_RIGHT, 1);
			bullet(BT_PAIR, S_SHOT_LEFT + 1, S_SHOT_RIGHT + 1, 2);
			level.bulletSet[BT_PAIR][2] = S_SHOT_LEFT + 1;
			level.bulletSet[BT_PAIR][3] = S_SHOT_RIGHT + 1;
			level.bulletSet[BT_PAIR][6] = -2;
			level.bulletSet[BT_PAIR][7] = 2;
			level.bulletSet[BT_PAIR][10] = 1;
			level.bulletSet[BT_PAIR][11] = 1;
			bullet(BT_BOUNCE, S_SHOT_BALL, S_SHOT_BALL, 1);
			level.bulletSet[BT_BOUNCE][12] = 1;
			level.bulletSet[BT_BOUNCE][18] = BOUNCING;
			bullet(BT_FIRE, S_FLAME_LEFT, S_FLAME_RIGHT, 3);
			bullet(BT_BOMB, S_BOMB, S_BOMB, 0);
			bullet(BT_ENEMY, S_ENEMY_SHOT, S_ENEMY_SHOT, 1);
			level.bulletSet[BT_ENEMY][19] = 0;
			bullet(BT_GUARDIAN, S_GUARDIAN_SHOT, S_GUARDIAN_SHOT, 1);
			level.bulletSet[BT_GUARDIAN][8] = 1;
			level.bulletSet[BT_GUARDIAN][9] = 1;
			level.bulletSet[BT_GUARDIAN][19] = 0;
			bullet(BT_BIRD, S_SHOT_LEFT, S_SHOT_RIGHT, 1);
			level.bulletSet[BT_BIRD][2] = S_SHOT_LEFT;
			level.bulletSet[BT_BIRD][3] = S_SHOT_RIGHT;
			// The bird flies above its player: its pair goes down ahead.
			level.bulletSet[BT_BIRD][6] = -1;
			level.bulletSet[BT_BIRD][7] = 1;
			level.bulletSet[BT_BIRD][8] = 1;
			level.bulletSet[BT_BIRD][9] = 1;
			level.bulletSet[BT_BIRD][10] = 2;
			level.bulletSet[BT_BIRD][11] = 2;

			for (size_t i = 0; i < sizeof(SOUND_NAMES) / sizeof(SOUND_NAMES[0]); i++) level.soundNames[i] = SOUND_NAMES[i];
			level.masks = tileMasks();
			level.tileSetExtension = "999";
			level.musicFile = DEMO_LEVEL_MUSIC;
			level.effectType = 0;
		}

	private:
		void enemy(int number, int behaviour, int left, int right, int strength, int points) {
			signed char* set = level.eventSet[number];
			set[E_BEHAVIOUR] = behaviour;
			set[E_LEFTANIM] = left;
			set[E_RIGHTANIM] = right;
			set[E_HITSTOKILL] = strength;
			set[E_MODIFIER] = 0;
			set[E_ADDEDSCORE] = points;
			set[E_ANIMSP] = 5;
			set[E_SOUND] = SND_ENEMYDIE;
			set[E_LEFTFINISHANIM] = A_EXPLOSION;
			set[E_RIGHTFINISHANIM] = A_EXPLOSION;
		}
		void shooter(int number, int type, int period, int left, int right) {
			signed char* set = level.eventSet[number];
			set[E_BULLET] = (signed char)type;
			set[E_BULLETSP] = (signed char)period;
			set[E_LSHOOTANIM] = (signed char)left;
			set[E_RSHOOTANIM] = (signed char)right;
		}
		void fixture(int number, int behaviour, int anim, int kind) {
			signed char* set = level.eventSet[number];
			set[E_BEHAVIOUR] = (signed char)behaviour;
			set[E_LEFTANIM] = (signed char)anim;
			set[E_RIGHTANIM] = (signed char)anim;
			set[E_MODIFIER] = (signed char)kind;
			set[E_ANIMSP] = 4;
		}
		void item(int number, int anim, int kind, int points, int sound) {
			signed char* set = level.eventSet[number];
			set[E_LEFTANIM] = anim;
			set[E_RIGHTANIM] = anim;
			set[E_MODIFIER] = kind;
			set[E_ADDEDSCORE] = points;
			set[E_ANIMSP] = 4;
			set[E_SOUND] = sound;
			set[E_LEFTFINISHANIM] = A_SPARKLE;
			set[E_RIGHTFINISHANIM] = A_SPARKLE;
		}
		void bullet(int type, int left, int right, int speed) {
			signed char* row = level.bulletSet[type];
			row[0] = left;
			row[1] = right;
			row[4] = -speed;
			row[5] = speed;
			row[17] = SND_BUMP;
			row[19] = SND_SHOOT;
		}
};

// Level 0: a meadow. A bird in a cage at the start, gentle hills to walk up
// and steep slopes down, planks to jump onto from below, a stone ledge to
// bump the head on, a low wall, a pit of spikes, a chasm with a platform
// going to and fro over it, a hut with low doorways and a warp on its roof
// up to an island in the sky; the rounds of every weapon on the way; the
// exit at the far end leads to level 1.
void meadow(Builder& b) {
	LevelFile& level = b.level;
	const int G = GROUND;
	b.sky();
	b.ground(1, 12, G, false, false);
	// The first hill: up two gentle pairs, a crest, down two steep steps.
	b.gentleUp(13, G - 1);
	b.gentleUp(15, G - 2);
	b.ground(17, 21, G - 2, false, false);
	b.steepDown(22, G - 2);
	b.steepDown(23, G - 1);
	b.ground(24, 52, G, false, true);
	// Planks: a jump of three rows from the ground, three more from the first.
	b.platform(26, 29, G - 3);
	b.platform(30, 32, G - 6);
	// A stone ledge two rows above the ground, and a wall of brick.
	b.blocks(35, 39, G - 3);
	b.fill(42, G - 2, 43, G - 2, T_BRICK_TOP);
	b.fill(42, G - 1, 43, G - 1, T_BRICK);
	// The pit of spikes, a row deep, with a plank above it.
	b.spikes(53, 56, G + 1);
	b.fill(53, G + 2, 56, LEVEL_ROWS - 1, T_EARTH_DEEP);
	b.platform(53, 56, G - 3);
	b.ground(57, 66, G);
	b.chasm(67, 69, G);
	b.ground(70, 80, G, true, false);
	// The second hill: three gentle pairs up, a crest, three steep steps down.
	b.gentleUp(81, G - 1);
	b.gentleUp(83, G - 2);
	b.gentleUp(85, G - 3);
	b.ground(87, 90, G - 3, false, false);
	b.steepDown(91, G - 3);
	b.steepDown(92, G - 2);
	b.steepDown(93, G - 1);
	b.ground(94, LAST_COLUMN - 1, G, false, false);
	// A brick hut with doorways two rows high and a crate on its roof.
	b.fill(96, G - 4, 101, G - 1, T_CAVE);
	b.fill(96, G - 4, 96, G - 3, T_BRICK);
	b.fill(101, G - 4, 101, G - 3, T_BRICK);
	b.fill(95, G - 5, 102, G - 5, T_BRICK_TOP);
	b.cell(98, G - 6, T_CRATE);
	b.walls();

	for (int column : {5, 48, 63, 77, 108, 118}) b.decoration(column, G - 1, T_FLOWER);
	for (int column : {9, 45, 73, 112}) b.decoration(column, G - 1, T_BUSH);
	for (int column : {28, 104}) b.decoration(column, G - 1, T_ROCK);
	b.decoration(18, G - 3, T_FLOWER);
	b.decoration(88, G - 4, T_BUSH);
	b.decoration(6, G - 1, T_SIGN);
	b.decoration(64, G - 1, T_SIGN);
	b.decoration(60, G - 1, T_SIGN, EV_CHECKPOINT);
	b.decoration(122, G - 1, T_EXIT, EV_EXIT);

	// The island in the sky, reached by the warp on the hut's roof.
	b.platform(104, 110, G - 10);
	b.event(100, G - 6, EV_WARP);
	level.eventSet[EV_WARP][E_MULTIPURPOSE] = 106;
	level.eventSet[EV_WARP][E_YAXIS] = G - 12;
	b.items(104, 106, G - 11, EV_GEM);
	b.items(108, 109, G - 11, EV_GEM);
	b.event(107, G - 11, EV_AMMO_BOMB);
	// Whoever finds the island takes the bonus stage's gem.
	b.event(110, G - 11, EV_BONUS_GEM);

	// The platform's path: from its cell at the chasm's left edge, 96 pixels
	// to the right and back, easing at both ends, its top flush with the
	// ground.
	b.event(66, G, EV_PLATFORM);
	level.paths[PLATFORM_PATH][0] = PLATFORM_NODES;
	for (int node = 0; node < PLATFORM_NODES; node++) {
		double across = PLATFORM_REACH / 2.0 * (1 - cos(2 * M_PI * node / PLATFORM_NODES));
		level.setPathNode(PLATFORM_PATH, node, (signed char)lround(across / 4), 12);
	}

	b.event(8, G - 1, EV_CAGE);
	b.event(41, G - 1, EV_AMMO_BOUNCE);
	b.event(58, G - 1, EV_AMMO_FIRE);
	b.event(72, G - 1, EV_AMMO_BOMB);
	b.items(9, 12, G - 2, EV_COIN);
	b.items(17, 21, G - 4, EV_COIN);
	b.items(27, 28, G - 4, EV_GEM);
	b.event(31, G - 7, EV_LIFE);
	b.items(35, 39, G - 4, EV_COIN);
	b.event(54, G - 4, EV_CARROT);
	b.event(55, G - 4, EV_AMMO);
	b.items(67, 69, G - 3, EV_APPLE);
	b.items(87, 90, G - 4, EV_GEM);
	b.items(97, 100, G - 1, EV_COIN);
	b.items(104, 107, G - 2, EV_COIN);

	b.event(19, G - 3, EV_SLIME);
	b.event(25, G - 1, EV_SLIME);
	b.event(47, G - 1, EV_SLIME);
	b.event(50, G - 3, EV_BEE);
	b.event(76, G - 3, EV_BEE);
	// Beyond the chasm: none on the ground of the checkpoint (60), where a
	// player comes back after a death.
	b.event(79, G - 1, EV_SLIME);
	b.event(94, G - 1, EV_SPIKY);
	b.event(110, G - 1, EV_SLIME);
	b.event(116, G - 1, EV_SPIKY);

	// The player starts with the feet on the ground (the stored row is one less).
	level.startColumn = 3;
	level.startRowMinusOne = G - 1;
	level.nextLevel = 1;
	level.nextWorld = 0;
	// No water in the meadow: the surface lies below the bottom of the map.
	level.waterLevel = LEVEL_ROWS * 32 + 256;
}

// Level 1: a lake to swim through (its bed sloping down and up under the
// water) with fish leaping out of it, a spring up to a ledge, a stone bridge
// over lava under a circling bat, steps of stone up to the roof of a brick
// castle with a cannon on it and a ghost in its hall, and a rope bridge over
// a chasm; the last level of the first planet.
void lake(Builder& b) {
	LevelFile& level = b.level;
	const int G = GROUND;
	const int waterRow = G + 1;
	const int bed = LEVEL_ROWS - 2;
	b.sky();
	b.ground(1, 18, G, false, false);
	b.gentleDown(19, G);
	b.ground(21, 22, G + 1, false, true);
	// The lake, under water from row 57 down, with a stone block to swim over.
	for (int column = 23; column <= 46; column++) b.over(column, waterRow, T_WATER_TOP);
	b.fill(23, waterRow + 1, 46, bed - 1, T_WATER);
	b.fill(27, bed, 42, LEVEL_ROWS - 1, T_STONE);
	for (int k = 0; k < 4; k++) {
		b.steepDown(23 + k, waterRow + 1 + k);
		b.steepUp(46 - k, waterRow + 1 + k);
	}
	b.fill(33, bed - 3, 35, bed - 1, T_STONE);
	// Out of the water up gentle slopes, which a walker climbs without a hop.
	b.gentleUp(47, waterRow);
	b.gentleUp(49, G);
	b.ground(51, 60, G, false, true);
	// Planks across the lake, for those who would rather jump than swim.
	b.platform(26, 29, G - 1);
	b.platform(33, 36, G - 2);
	b.platform(40, 43, G - 1);

	// A stone bridge two rows up over a pit of lava.
	b.fill(61, G + 2, 68, LEVEL_ROWS - 1, T_LAVA);
	for (int column = 61; column <= 68; column++) b.event(column, G + 2, EV_DEADLY);
	b.fill(61, G - 2, 68, G - 2, T_STONE_BRICK);
	b.ground(69, 104, G, true, true);
	b.chasm(105, 107, G);
	b.ground(108, LAST_COLUMN - 1, G, true, false);

	// Steps of stone up to the castle roof; the lowest leaves a passage one
	// row high under it.
	b.blocks(71, 72, G - 2);
	b.blocks(74, 75, G - 4);
	b.blocks(77, 79, G - 6);
	// The castle: a hall behind dark brick walls with doorways three rows
	// high, under a roof with battlements; a plank inside, under the roof.
	b.fill(80, G - 7, 100, G - 7, T_BRICK_TOP);
	for (int column = 80; column <= 100; column += 4) b.cell(column, G - 8, T_BRICK);
	b.fill(80, G - 6, 100, G - 1, T_CAVE);
	b.fill(80, G - 6, 80, G - 4, T_DARK_BRICK);
	b.fill(100, G - 6, 100, G - 4, T_DARK_BRICK);
	b.platform(86, 94, G - 3);
	b.walls();

	for (int column : {4, 12, 53, 70, 110, 119}) b.decoration(column, G - 1, T_FLOWER);
	for (int column : {8, 56, 114}) b.decoration(column, G - 1, T_BUSH);
	b.decoration(15, G - 1, T_FENCE);
	b.decoration(16, G - 1, T_FENCE);
	b.decoration(58, G - 1, T_CRYSTAL);
	b.decoration(102, G - 1, T_SIGN);
	b.decoration(76, G - 1, T_SIGN, EV_CHECKPOINT);
	b.decoration(122, G - 1, T_EXIT, EV_EXIT);

	b.items(27, 28, G - 2, EV_COIN);
	b.items(33, 36, G - 3, EV_GEM);
	b.items(28, 32, bed - 1, EV_COIN);
	b.items(33, 35, bed - 4, EV_COIN);
	b.items(37, 41, bed - 1, EV_COIN);
	b.event(64, G - 3, EV_CARROT);
	b.items(84, 96, G - 2, EV_COIN);
	b.items(88, 92, G - 4, EV_GEM);
	b.event(90, G - 8, EV_LIFE);
	b.event(100, G - 2, EV_AMMO);

	// The ledge the spring throws the player up to.
	b.platform(54, 59, G - 7);
	b.event(57, G - 1, EV_SPRING);
	b.event(56, G - 8, EV_SHIELD);
	b.items(54, 55, G - 8, EV_GEM);
	b.items(58, 59, G - 8, EV_GEM);
	// The rope bridge over the chasm, hung from the edge of the ground.
	b.event(105, G, EV_BRIDGE);

	b.event(13, G - 1, EV_SLIME);
	b.event(31, G + 2, EV_FISH);
	b.event(38, G + 2, EV_FISH);
	b.event(38, G - 4, EV_BEE);
	b.event(52, G - 1, EV_SPIKY);
	b.event(64, G - 6, EV_BAT);
	b.event(86, G - 8, EV_CANNON);
	b.event(91, G - 5, EV_GHOST);
	b.event(97, G - 1, EV_SPIKY);
	// Out of the hall's far door, well away from the checkpoint (76).
	b.event(103, G - 1, EV_SLIME);
	b.event(112, G - 1, EV_SLIME);
	b.event(116, G - 3, EV_BEE);

	level.startColumn = 3;
	level.startRowMinusOne = G - 1;
	// On to the second planet's first level.
	level.nextLevel = 0;
	level.nextWorld = 1;
	level.waterLevel = waterRow * 32 + 6;
	// Darker with depth under water.
	level.effectType = 11;
}

// The second planet's last level: a short walk past a cannon, with the
// rounds of every weapon and a checkpoint, into a hall where the guardian
// waits. Its last hit ends the level and the episode.
void arena(Builder& b) {
	LevelFile& level = b.level;
	const int G = GROUND;
	b.sky();
	b.ground(1, LAST_COLUMN - 1, G, false, false);
	// The hall: a stone floor, dark brick walls and ceiling, a doorway three
	// rows high on the left.
	b.fill(23, G, 51, G, T_STONE_BRICK);
	b.fill(24, G - 10, 50, G - 1, T_CAVE);
	b.fill(23, G - 11, 51, G - 11, T_DARK_BRICK);
	b.fill(23, G - 10, 23, G - 4, T_DARK_BRICK);
	b.fill(51, G - 10, 51, G - 1, T_DARK_BRICK);
	// The cannon's stone block.
	b.blocks(14, 15, G - 1);
	b.walls();

	for (int column : {4, 10, 19}) b.decoration(column, G - 1, T_FLOWER);
	b.decoration(7, G - 1, T_BUSH);
	b.decoration(21, G - 1, T_SIGN, EV_CHECKPOINT);

	b.items(5, 9, G - 2, EV_COIN);
	b.event(11, G - 1, EV_CARROT);
	b.event(16, G - 1, EV_AMMO);
	b.event(17, G - 1, EV_AMMO_BOUNCE);
	b.event(18, G - 1, EV_AMMO_FIRE);
	b.event(20, G - 1, EV_AMMO_BOMB);
	b.event(27, G - 1, EV_CARROT);
	b.event(47, G - 1, EV_CARROT);
	b.event(14, G - 2, EV_CANNON);
	// Its figure of eight spans six columns to each side and three rows up
	// and down; on the floor it rests just above the stone.
	b.event(37, G - 2, EV_GUARDIAN);

	level.startColumn = 3;
	level.startRowMinusOne = G - 1;
	level.nextLevel = LEVEL_EPISODE_END;
	level.nextWorld = 0;
	level.sceneFile = DEMO_EPISODE_SCENE;
	level.waterLevel = LEVEL_ROWS * 32 + 256;
}

// The levels this piece writes: the first planet's two and the second
// planet's last (its first is the meadow again, written by "planets").
const struct {
		int level, world;
		void (*build)(Builder&);
} LEVELS[] = {{0, 0, meadow}, {1, 0, lake}, {1, DEMO_SECOND_WORLD, arena}};

bool buildLevel(int index, const std::vector<Image>& sprites, ByteWriter& out, std::string& error) {
	std::unique_ptr<LevelFile> level(new LevelFile);
	Builder builder(*level, sprites);
	builder.tables();
	level->levelNum = (unsigned char)LEVELS[index].level;
	level->worldNum = (unsigned char)LEVELS[index].world;
	LEVELS[index].build(builder);
	return writeLevelFile(*level, out, error);
}

std::string lowerCase(std::string name) {
	for (char& c : name)
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	return name;
}

void make(DemoContext& context) {
	std::string error;
	if (!writeDemoLevels(context.outDir, error)) fail("demo levels: %s", error.c_str());
}

DemoPiece piece("levels", 45, make);

}

bool writeDemoLevels(const std::string& outDir, std::string& error) {
	std::vector<Image> sprites;
	std::vector<bool> mainchar;
	makeDemoSprites(sprites, mainchar);
	for (int index = 0; index < (int)(sizeof(LEVELS) / sizeof(LEVELS[0])); index++) {
		ByteWriter out;
		if (!buildLevel(index, sprites, out, error)) return false;
		char* file = createFileName("LEVEL", LEVELS[index].level, LEVELS[index].world);
		std::string name = lowerCase(file);
		delete[] file;
		if (!out.save(joinPath(outDir, name))) {
			error = "cannot write " + joinPath(outDir, name);
			return false;
		}
	}
	return true;
}
