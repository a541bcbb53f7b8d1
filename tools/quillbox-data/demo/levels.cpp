// LEVEL0.000 and LEVEL1.000: the demo world's two levels, built on the demo
// tile set (tiles.h) and sprite set (sprites.h). Both share one table of
// animations, event property sets, bullets and sound names; the grids
// differ.

#include "levels.h"

#include "demo.h"
#include "sprites.h"
#include "tiles.h"

#include "../error.h"
#include "../output.h"

#include "io/bytewriter.h"
#include "level/level.h"
#include "level/levelfile.h"

#include <string.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// Animation numbers of the demo levels.
enum DemoAnim {
	A_STAND_R, A_STAND_L, A_WALK_R, A_WALK_L, A_JUMP_R, A_JUMP_L, A_FALL_R, A_FALL_L,
	A_SHOOT_R, A_SHOOT_L, A_HURT_R, A_HURT_L,
	A_SLIME, A_BEE_R, A_BEE_L, A_SPIKY, A_GEM, A_COIN, A_APPLE, A_CARROT, A_AMMO, A_LIFE,
	A_EXPLOSION, A_SPARKLE
};

// Event numbers (property sets) of the demo levels.
enum DemoEvent {
	EV_SLIME = 1, EV_BEE, EV_SPIKY, EV_GEM, EV_COIN, EV_APPLE, EV_CARROT, EV_AMMO, EV_LIFE, EV_EXIT, EV_CHECKPOINT
};

// Grid events with a meaning of their own.
const unsigned char EV_PASS_FROM_BELOW = 122;
const unsigned char EV_DEADLY = 126;

// Level sound numbers (1-based slots of the sound map) and their names in SOUNDS.000.
enum DemoLevelSound { SND_ENEMYDIE = 1, SND_PICKUP, SND_GEM, SND_EXPLODE, SND_SHOOT, SND_HIT, SND_SPRING, SND_BUMP, SND_SPLASH, SND_LEVELEND, SND_HURT };
const char* const SOUND_NAMES[] = {"ENEMYDIE", "PICKUP", "GEM", "EXPLODE", "SHOOT", "HIT", "SPRING", "BUMP", "SPLASH", "LEVELEND", "HURT"};

const int GROUND = 56;    // top row of the ground on flat land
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
		: tile == T_GENTLE_DOWN_LOW ? T_GENTLE_UP_LOW : tile;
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
			case T_GRASS: case T_GRASS_LEFT: case T_GRASS_RIGHT: case T_EARTH: case T_EARTH_DEEP: case T_BRICK:
			case T_BRICK_TOP: case T_STONE_BRICK: case T_STONE: case T_CRATE: case T_DARK_BRICK: case T_LAVA:
				maskRows(mask, 0, 7);
				break;
			// Planks are solid in their top 12 pixels; spikes in their lower half.
			case T_PLANK_LEFT: case T_PLANK: case T_PLANK_RIGHT: maskRows(mask, 0, 2); break;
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
				int tile = column == column0 ? T_PLANK_LEFT : column == column1 ? T_PLANK_RIGHT : T_PLANK;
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
		void anim(int number, std::initializer_list<int> frames, signed char shootX = 0, signed char shootY = 0) {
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

			// The character's 38 animation slots.
			unsigned char slots[PLAYER_ANIMS];
			for (int i = 0; i < PLAYER_ANIMS; i++) slots[i] = i & 1 ? A_STAND_R : A_STAND_L;
			const struct {
				int slot;
				DemoAnim anim;
			} player[] = {
				{0, A_WALK_L}, {1, A_WALK_R}, {2, A_JUMP_L}, {3, A_JUMP_R}, {6, A_SHOOT_L}, {7, A_SHOOT_R},
				{8, A_STAND_L}, {9, A_STAND_R}, {10, A_FALL_L}, {11, A_FALL_R}, {12, A_HURT_L}, {13, A_HURT_R},
				{16, A_FALL_L}, {17, A_FALL_R}, {18, A_STAND_L}, {19, A_STAND_R}, {22, A_STAND_L}, {23, A_STAND_R},
				{24, A_STAND_R}, {25, A_STAND_R}, {26, A_WALK_L}, {27, A_WALK_R}, {28, A_WALK_L}, {29, A_WALK_R},
				{30, A_HURT_L}, {31, A_HURT_R}, {32, A_STAND_R}, {33, A_STAND_L}, {36, A_JUMP_R}, {37, A_JUMP_L},
			};
			for (const auto& entry : player) slots[entry.slot] = entry.anim;
			for (int i = 0; i < PLAYER_ANIMS; i++) level.playerAnims[i][0] = slots[i];
			level.miscAnims[0] = A_SPARKLE;
			level.miscAnims[1] = A_GEM;
			level.miscAnims[2] = A_EXPLOSION;

			enemy(EV_SLIME, 2, A_SLIME, A_SLIME, 1, 10);
			enemy(EV_BEE, 7, A_BEE_L, A_BEE_R, 1, 20);
			enemy(EV_SPIKY, 12, A_SPIKY, A_SPIKY, 2, 30);
			// The spiky one fires every three seconds, and only from medium up.
			level.eventSet[EV_SPIKY][E_BULLET] = 5;
			level.eventSet[EV_SPIKY][E_BULLETSP] = 120;
			level.eventSet[EV_SPIKY][E_LSHOOTANIM] = A_SPIKY;
			level.eventSet[EV_SPIKY][E_RSHOOTANIM] = A_SPIKY;
			level.eventSet[EV_SPIKY][E_DIFFICULTY] = 1;
			level.eventSet[EV_SLIME][E_MOVEMENTSP] = 1; // half speed (stored one less)

			item(EV_GEM, A_GEM, 11, 50, SND_GEM);
			item(EV_COIN, A_COIN, 11, 10, SND_PICKUP);
			item(EV_APPLE, A_APPLE, 11, 20, SND_PICKUP);
			item(EV_CARROT, A_CARROT, 2, 5, SND_PICKUP);
			item(EV_AMMO, A_AMMO, 15, 5, SND_PICKUP);
			item(EV_LIFE, A_LIFE, 4, 50, SND_GEM);

			// The exit and the checkpoint are drawn by their tiles: invisible,
			// one cell large events (behaviour 40) taken by touch.
			signed char* exit = level.eventSet[EV_EXIT];
			exit[E_BEHAVIOUR] = 40;
			exit[E_MODIFIER] = 27;
			exit[E_SOUND] = SND_LEVELEND;
			signed char* checkpoint = level.eventSet[EV_CHECKPOINT];
			checkpoint[E_BEHAVIOUR] = 40;
			checkpoint[E_MODIFIER] = 10;
			checkpoint[E_LEFTFINISHANIM] = A_SPARKLE;
			checkpoint[E_RIGHTFINISHANIM] = A_SPARKLE;

			// Bullets: 0 the blaster, 1 the first collectable weapon (a pair),
			// 5 the spiky one's shot, 30 the bird's.
			bullet(0, S_SHOT_LEFT, S_SHOT_RIGHT, 1);
			bullet(1, S_SHOT_LEFT + 1, S_SHOT_RIGHT + 1, 2);
			level.bulletSet[1][2] = S_SHOT_LEFT + 1;
			level.bulletSet[1][3] = S_SHOT_RIGHT + 1;
			level.bulletSet[1][6] = -2;
			level.bulletSet[1][7] = 2;
			level.bulletSet[1][10] = 1;
			level.bulletSet[1][11] = 1;
			bullet(5, S_ENEMY_SHOT, S_ENEMY_SHOT, 1);
			level.bulletSet[5][19] = 0;
			bullet(30, S_SHOT_LEFT, S_SHOT_RIGHT, 1);

			for (size_t i = 0; i < sizeof(SOUND_NAMES) / sizeof(SOUND_NAMES[0]); i++) level.soundNames[i] = SOUND_NAMES[i];
			level.masks = tileMasks();
			level.tileSetExtension = "999";
			level.musicFile = "menusng.psm";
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

// Level 0: a meadow. Gentle hills to walk up and steep slopes down, planks
// to jump onto from below, a stone ledge to bump the head on, a low wall, a
// pit of spikes, a chasm to fall out of the level through and a hut with
// low doorways; the exit at the far end leads to level 1.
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
	b.event(62, G - 1, EV_SLIME);
	b.event(76, G - 3, EV_BEE);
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
// water), a stone bridge over lava, steps of stone up to the roof of a brick
// castle and a chasm; the last level of the demo episode.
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

	b.event(13, G - 1, EV_SLIME);
	b.event(38, G - 4, EV_BEE);
	b.event(52, G - 1, EV_SPIKY);
	b.event(66, G - 4, EV_BEE);
	b.event(83, G - 1, EV_SLIME);
	b.event(97, G - 1, EV_SPIKY);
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

bool buildLevel(int number, const std::vector<Image>& sprites, ByteWriter& out, std::string& error) {
	std::unique_ptr<LevelFile> level(new LevelFile);
	Builder builder(*level, sprites);
	builder.tables();
	level->levelNum = number;
	level->worldNum = 0;
	if (number == 0) meadow(builder);
	else lake(builder);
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
	for (int number = 0; number < 2; number++) {
		ByteWriter out;
		if (!buildLevel(number, sprites, out, error)) return false;
		std::string name = lowerCase(number ? "LEVEL1.000" : "LEVEL0.000");
		if (!out.save(joinPath(outDir, name))) {
			error = "cannot write " + joinPath(outDir, name);
			return false;
		}
	}
	return true;
}
