// castle1.nxl, its tile set and the animation library, drawn by code.

#include "castle.h"

#include "art.h"
#include "demo.h"

#include "../error.h"
#include "../output.h"

#include "io/bytewriter.h"
#include "nvxlevel/nvxanimfile.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtilesetfile.h"

#include <string.h>

#include <memory>
#include <vector>

namespace {

// The values are tile numbers: makeCastleTiles draws one picture for each, in this order, and the
// layers store them. New tiles go before CT_TILES, which is the count. CT_EMPTY has to stay a
// picture of zeros, as the main and front layers are filled with it.
enum CastleTile { CT_EMPTY,
	CT_STONE,
	CT_FLOOR,
	CT_BRICK,
	CT_BACKDROP,
	CT_WINDOW,
	CT_PILLAR,
	CT_SIGN,
	CT_TILES };

// Palette ranges of the castle.
enum {
	// First indices of the ramps that castlePalette lays down. Drawing code adds small offsets to
	// them, so a ramp that is moved or shortened changes the pictures too.
	K_GREEN = 16,
	K_RED = 24,
	K_BLUE = 32,
	K_ORANGE = 40,
	K_GEM_RED = 48,
	K_HUD = 64,
	K_WATER = 72,
	K_GEM_GREEN = 80,
	K_GEM_GOLD = 88,
	K_STONE = 96,
	K_BRICK = 104,
	K_SKIN = 112,
	K_WOOD = 120,
	K_GEM = 128,
	K_NIGHT = 160,
	K_COIN = 176,
	K_FLAME = 184,
	K_LEAF = 192
};

const int WIDTH = 40;
const int HEIGHT = 12;
const int FLOOR = 10; // the row of the floor's top
// The row just above the floor, where the sign and most events are placed.
const int ROW = FLOOR - 1;

void castlePalette(SDL_Color* p) {
	// Clears all entries first; 200 to 239 get no ramp below and stay black.
	memset(p, 0, 256 * sizeof(SDL_Color));
	ramp(p, 0, 16, {0, 0, 0}, {252, 252, 252});
	ramp(p, K_GREEN, 8, {16, 64, 16}, {140, 240, 100});
	ramp(p, K_RED, 8, {72, 8, 8}, {252, 120, 100});
	ramp(p, K_BLUE, 8, {16, 24, 110}, {130, 170, 252});
	ramp(p, K_ORANGE, 8, {120, 48, 0}, {252, 200, 80});
	ramp(p, K_GEM_RED, 8, {96, 0, 8}, {252, 80, 80});
	ramp(p, 56, 8, {40, 40, 40}, {200, 200, 200});
	ramp(p, K_HUD, 8, {120, 120, 140}, {252, 252, 252});
	ramp(p, K_WATER, 8, {150, 210, 252}, {20, 70, 180});
	ramp(p, K_GEM_GREEN, 8, {0, 72, 16}, {120, 252, 120});
	ramp(p, K_GEM_GOLD, 8, {112, 72, 0}, {252, 236, 96});
	ramp(p, K_STONE, 8, {40, 40, 56}, {176, 176, 196});
	ramp(p, K_BRICK, 8, {40, 16, 16}, {132, 64, 48});
	ramp(p, K_SKIN, 8, {120, 72, 40}, {252, 210, 170});
	ramp(p, K_WOOD, 8, {56, 32, 8}, {180, 120, 56});
	ramp(p, K_GEM, 32, {60, 60, 60}, {252, 252, 252});
	ramp(p, K_NIGHT, 16, {8, 8, 40}, {60, 60, 150});
	ramp(p, K_COIN, 8, {140, 100, 0}, {252, 240, 120});
	ramp(p, K_FLAME, 8, {200, 40, 0}, {252, 252, 140});
	ramp(p, K_LEAF, 8, {24, 80, 24}, {120, 200, 80});
	// The level font's colours (the gem tally): a dark rim round a bright
	// gold face, as in the other levels; then white.
	ramp3(p, 240, 8, {48, 24, 8}, {240, 176, 40}, {252, 252, 220});
	ramp(p, 248, 8, {220, 220, 220}, {252, 252, 252});
}

Image tileImage(int tile) {
	Image image(32, 32, 0);
	// A seed for each tile keeps its noise independent of the other tiles. Adding or reordering
	// random calls within a case changes that tile's picture.
	Random random(100 + tile);
	switch (tile) {
		case CT_STONE:
		case CT_FLOOR:
			for (int y = 0; y < 32; y++)
				for (int x = 0; x < 32; x++) image.at(x, y) = (unsigned char)(K_STONE + 2 + random.below(3));
			frameRect(image, 0, 0, 32, 32, K_STONE);
			drawLine(image, 0, 15, 31, 15, K_STONE + 1);
			// The upright joint stops at the middle row, so the upper course shows two blocks and
			// the lower one.
			drawLine(image, 15, 0, 15, 15, K_STONE + 1);
			// Drawn after the frame so that the bright top edge covers its upper line.
			if (tile == CT_FLOOR) fillRect(image, 0, 0, 32, 3, K_STONE + 7);
			break;
		case CT_BRICK:
		case CT_WINDOW:
			for (int y = 0; y < 32; y++)
				for (int x = 0; x < 32; x++) image.at(x, y) = (unsigned char)(K_BRICK + 2 + random.below(2));
			for (int y = 0; y < 32; y += 8) {
				drawLine(image, 0, y, 31, y, K_BRICK);
				// Odd courses move by half a brick: the joints are at columns 0 and 16, then at 8
				// and 24.
				int shift = (y / 8) % 2 ? 8 : 0;
				for (int x = shift; x < 32; x += 16) drawLine(image, x, y, x, y + 7, K_BRICK);
			}
			if (tile == CT_WINDOW) {
				// The window is painted over finished bricks, with 16 night colours spread over 22
				// rows.
				verticalGradient(image, 8, 4, 16, 22, K_NIGHT, 16);
				fillDisc(image, 16, 10, 8, K_NIGHT + 2);
				frameRect(image, 8, 4, 16, 22, K_BRICK);
				image.at(19, 9) = 15;
			}
			break;
		case CT_BACKDROP:
			verticalGradient(image, 0, 0, 32, 32, K_NIGHT, 16);
			// One draw decides whether this tile has a star at all. The seed is fixed, so the
			// answer is the same in each build.
			if (random.below(2)) image.at(random.below(32), random.below(32)) = 15;
			break;
		case CT_PILLAR:
			fillRect(image, 10, 0, 12, 32, K_STONE + 4);
			// Lighter on the left and darker on the right, which makes the flat bar look round.
			fillRect(image, 10, 0, 3, 32, K_STONE + 6);
			fillRect(image, 19, 0, 3, 32, K_STONE + 2);
			break;
		case CT_SIGN:
			fillRect(image, 14, 8, 4, 24, K_WOOD + 2);
			fillRect(image, 4, 4, 24, 12, K_WOOD + 5);
			frameRect(image, 4, 4, 24, 12, K_WOOD);
			drawLine(image, 8, 10, 22, 10, 15);
			drawLine(image, 19, 7, 22, 10, 15);
			drawLine(image, 19, 13, 22, 10, 15);
			break;
		// CT_EMPTY draws nothing and stays all zero.
		default:
			break;
	}
	return image;
}

// A mask row by row from the solid rows.
void solidMask(unsigned char* mask, bool solid) {
	// A mask is all ones or all zeros, so a tile blocks as a whole or not at all; there are no
	// slopes or ledges.
	memset(mask, solid ? 0xFF : 0, NVX_MASK_BYTES);
}

// The cells of a layer, all one tile.
void fillLayer(NvxLayerFile& layer, int width, int height, unsigned int flags, unsigned short tile) {
	layer.present = true;
	layer.flags = flags;
	// The pitch equals the width, so rows have no padding. setTile relies on this when it steps by
	// width.
	layer.width = layer.pitch = width;
	layer.height = height;
	layer.tiles.assign((size_t)width * height, tile);
}

void setTile(NvxLayerFile& layer, int x, int y, unsigned short tile) {
	// There is no bounds check: the layer must have been through fillLayer, and x and y must lie
	// inside it. An x equal to the width would land in the next row.
	layer.tiles[(size_t)y * layer.width + x] = tile;
}

// ---- Animations ----

// A picture for a frame, drawn at an offset from the drawing point: the
// level draws characters at (left + 16, feet + 16) and things at (cell
// left + 16, cell top + 48); an animation's frame sits 31 pixels higher.
NvxFrame frameOf(const Image& image, int xOffset, int yOffset) {
	NvxFrame frame;
	frame.width = image.width;
	frame.height = image.height;
	frame.xOffset = xOffset;
	frame.yOffset = yOffset;
	frame.pixels = image.pixels;
	return frame;
}

// Poses select a drawing and are not animation numbers; the table in heroSet joins the two.
enum Pose { P_STAND,
	P_WALK,
	P_RUN,
	P_SKID,
	P_RISE,
	P_FALL,
	P_SPRING,
	P_EDGE,
	P_LOOK_UP,
	P_LOOK_DOWN,
	P_SHOOT,
	P_HURT,
	P_DEAD,
	P_SWIM,
	P_FLOAT };

// The character, facing right, in the colour ranges the avatar remaps: fur
// 16-23, ears and tail 24-31, shoes 32-39, belt and blaster 40-47.
Image hero(Pose pose, int frame) {
	Image image(32, 32, 0);
	// Lying down shares nothing with the upright figure, so it is drawn whole and returned early.
	if (pose == P_DEAD) {
		fillEllipse(image, 16, 27, 12, 4, K_GREEN + 4);
		fillDisc(image, 27, 25, 4, K_GREEN + 5);
		drawLine(image, 26, 24, 28, 26, 0);
		drawLine(image, 28, 24, 26, 26, 0);
		fillRect(image, 2, 28, 5, 3, K_BLUE + 4);
		return image;
	}
	// Negative lifts the body, positive lowers it: bodyY becomes 10 when rising, 15 when looking
	// down and 12 otherwise. The feet do not follow, so the legs stretch or shorten.
	int lift = pose == P_RISE || pose == P_SPRING ? -2 : pose == P_LOOK_DOWN ? 3
																			 : 0;
	int bodyY = 12 + lift;
	// Tail and ears.
	drawLine(image, 8, bodyY + 6, 3, bodyY + (frame % 2 ? 0 : 3), K_RED + 4);
	// With the body lifted, the ears start at row -2 and fillRect cuts off the part above the
	// picture.
	fillRect(image, 16, bodyY - 12, 3, 6, K_RED + 5);
	fillRect(image, 21, bodyY - 12, 3, 6, K_RED + 3);
	// Body and head.
	fillEllipse(image, 15, bodyY + 7, 7, 8, K_GREEN + 3);
	fillEllipse(image, 14, bodyY + 8, 4, 5, K_GREEN + 6);
	// Looking up puts the head at row 7, looking down at 14 and standing at 9.
	int headY = pose == P_LOOK_UP ? bodyY - 5 : pose == P_LOOK_DOWN ? bodyY - 1
																	: bodyY - 3;
	fillDisc(image, 20, headY, 6, K_GREEN + 5);
	// at() is used directly here, without plot's clipping. The head positions above keep the eye
	// inside the picture.
	image.at(22, headY - (pose == P_LOOK_UP ? 2 : 1)) = 15;
	image.at(23, headY - (pose == P_LOOK_UP ? 2 : 1)) = 0;
	if (pose == P_HURT) {
		drawLine(image, 21, headY - 2, 24, headY + 1, 0);
		drawLine(image, 24, headY - 2, 21, headY + 1, 0);
	}
	// Belt and blaster.
	fillRect(image, 9, bodyY + 9, 13, 2, K_ORANGE + 3);
	if (pose == P_SHOOT || pose == P_STAND || pose == P_WALK || pose == P_RUN) fillRect(image, 20, bodyY + 6, 9, 3, K_ORANGE + 6);
	// Arms.
	if (pose == P_RISE || pose == P_SPRING || pose == P_FLOAT || pose == P_SWIM) drawLine(image, 12, bodyY + 2, 8, bodyY - 6 + frame % 2 * 2, K_GREEN + 4);
	else if (pose == P_EDGE) drawLine(image, 18, bodyY + 3, 27, bodyY - 1 + frame % 2 * 3, K_GREEN + 4);
	// Legs and shoes.
	int stride = pose == P_WALK ? (frame % 4 - 1) * 3 : pose == P_RUN ? (frame % 4 - 1) * 5
		: pose == P_SKID                                              ? -4
																	  : 0;
	// Walking steps through strides of -3, 0, 3 and 6 pixels over four frames, running through -5,
	// 0, 5 and 10. Poses in the air or in water get a fixed spread instead.
	if (pose == P_FALL || pose == P_RISE || pose == P_SPRING || pose == P_FLOAT || pose == P_SWIM) stride = 4;
	int footY = pose == P_LOOK_DOWN ? 30 : 29;
	drawLine(image, 12, bodyY + 14, 12 - stride, footY, K_GREEN + 2);
	drawLine(image, 18, bodyY + 14, 18 + stride, footY, K_GREEN + 2);
	// The height shrinks as the foot goes down, so the shoe ends on the last row: 3 rows from 29,
	// or 2 from 30.
	fillRect(image, 10 - stride, footY, 6, 3 - (footY - 29), K_BLUE + 5);
	fillRect(image, 17 + stride, footY, 6, 3 - (footY - 29), K_BLUE + 3);
	if (pose == P_SWIM) {
		// A dotted water line that moves between rows 4 and 5 as the frames alternate.
		for (int x = 0; x < 32; x += 4) image.at(x, 4 + frame % 2) = K_WATER;
	}
	return image;
}

// A shaded ball in one colour ramp: the item drawing of the library.
Image ball(int radius, int first, int count) {
	// The disc spans 2 * radius + 1 pixels. The extra one leaves an empty row and column at the
	// top and left.
	Image image(2 * radius + 2, 2 * radius + 2, 0);
	shadedDisc(image, radius + 1, radius + 1, radius, first, count);
	return image;
}

Image coin(int frame, bool big) {
	int r = big ? 8 : 6;
	Image image(2 * r + 2, 2 * r + 2, 0);
	// The coin turns by changing its half width: 6, 4, 2, 4 for the small one and 8, 5, 2, 5 for
	// the big one.
	int w = frame % 4 == 0 ? r : frame % 4 == 2 ? 2
												: r / 2 + 1;
	fillEllipse(image, r + 1, r + 1, w, r, K_COIN + 3);
	// The inner face needs a half width of at least 1, as fillEllipse draws nothing for 0.
	fillEllipse(image, r + 1, r + 1, w > 2 ? w - 2 : 1, r - 2, K_COIN + 6);
	return image;
}

// Gems are drawn in 128-239 and 240-255 so that each colour can recolour them.
Image gem(int frame) {
	Image image(16, 16, 0);
	for (int y = 0; y < 12; y++) {
		int half = y < 4 ? 4 + y : 14 - y;
		for (int x = 8 - half; x < 8 + half; x++) image.at(x, y + 2) = (unsigned char)(x < 8 ? K_GEM : y < 4 ? 144
																											 : 176);
	}
	// The glint moves through columns 6, 7 and 8 over the three frames that itemSet makes.
	image.at(6 + frame % 3, 4) = 240;
	return image;
}

Image sparkle(int frame) {
	Image image(16, 16, 0);
	// The arms grow through 2, 4, 6 and 8 pixels. At 8 their ends reach column and row 16, which
	// drawLine clips; the diagonal rays join in from 4 on.
	int r = 2 + frame % 4 * 2;
	drawLine(image, 8 - r, 8, 8 + r, 8, 15);
	drawLine(image, 8, 8 - r, 8, 8 + r, 15);
	if (r > 3) {
		drawLine(image, 8 - r / 2, 8 - r / 2, 8 + r / 2, 8 + r / 2, K_COIN + 7);
		drawLine(image, 8 - r / 2, 8 + r / 2, 8 + r / 2, 8 - r / 2, K_COIN + 7);
	}
	return image;
}

Image ammoBox(int colour) {
	Image image(16, 12, 0);
	// colour is the start of an eight-entry ramp: the rim takes its first entry, the box the third
	// and the label the seventh.
	fillRect(image, 0, 0, 16, 12, colour + 2);
	frameRect(image, 0, 0, 16, 12, colour);
	fillRect(image, 3, 4, 10, 3, colour + 6);
	return image;
}

Image spring(int frame) {
	Image image(32, 16, 0);
	// The squashed frame lowers the top plate by 4 rows while the base stays. Coils then start at
	// rows 8 and 11 instead of 4, 7, 10 and 13.
	int squash = frame % 2 ? 4 : 0;
	for (int y = 4 + squash; y < 14; y += 3) drawLine(image, 8, y, 24, y + 1, K_STONE + 6);
	fillRect(image, 4, 2 + squash, 24, 3, K_RED + 5);
	fillRect(image, 4, 13, 24, 3, K_STONE + 3);
	return image;
}

// Items are 16 x 16 or so, centred in their cell.
NvxFrame item(const Image& image) {
	// Half the size is taken off so that pictures of different sizes share one centre, at (-1, -2)
	// from the drawing point. A 16 x 16 picture gets offsets -9 and -10, a 12 x 12 one -7 and -8.
	return frameOf(image, -9 - image.width / 2 + 8, -10 - image.height / 2 + 8);
}

NvxAnimation animation(std::initializer_list<NvxFrame> frames) {
	NvxAnimation anim;
	anim.frames = frames;
	return anim;
}

void heroSet(NvxAnimSet& set) {
	struct Entry {
			int number;
			Pose pose;
			int frames;
	};
	const Entry entries[] = {
		{1, P_FLOAT, 2}, {5, P_DEAD, 1}, {6, P_LOOK_DOWN, 1}, {7, P_LOOK_DOWN, 1}, {13, P_FALL, 1}, {16, P_SHOOT, 1},
		{32, P_HURT, 1}, {40, P_SPRING, 2}, {43, P_EDGE, 2}, {47, P_LOOK_UP, 1}, {63, P_RISE, 1}, {70, P_RUN, 4},
		{72, P_SKID, 1}, {76, P_STAND, 1}, {82, P_SWIM, 2}, {101, P_WALK, 4}};
	// The highest number in the table is 101, so 102 animations are needed. An entry with a higher
	// number needs a larger count here.
	set.anims.assign(102, NvxAnimation());
	// Numbers without an entry show the standing figure, so none of the animations is left without
	// a frame.
	for (NvxAnimation& anim : set.anims) anim.frames.push_back(frameOf(hero(P_STAND, 0), -16, -18));
	for (const Entry& entry : entries) {
		NvxAnimation& anim = set.anims[entry.number];
		// Removes the standing frame put in above, which would otherwise be shown ahead of the
		// pose's own.
		anim.frames.clear();
		for (int f = 0; f < entry.frames; f++) anim.frames.push_back(frameOf(hero(entry.pose, f), -16, -18));
	}
}

void itemSet(NvxAnimSet& set) {
	// The numbers assigned below must stay under this count.
	set.anims.assign(93, NvxAnimation());
	// Every kind has a look; the ones the level uses have their own.
	for (size_t i = 0; i < set.anims.size(); i++) set.anims[i] = animation({item(ball(5, K_GEM + (int)(i % 6) * 16, 16))});
	// Four frames make one full turn: wide, narrower, edge on and widening again.
	set.anims[84] = animation({item(coin(0, false)), item(coin(1, false)), item(coin(2, false)), item(coin(3, false))});
	set.anims[37] = animation({item(coin(0, true)), item(coin(1, true)), item(coin(2, true)), item(coin(3, true))});
	set.anims[35] = animation({item(gem(0)), item(gem(1)), item(gem(2))});
	set.anims[NVXA_SPARKLE] = animation({item(sparkle(0)), item(sparkle(1)), item(sparkle(2)), item(sparkle(3))});
	set.anims[82] = animation({item(ball(6, K_RED, 8))});
	set.anims[72] = animation({item(ball(7, K_ORANGE, 8))});
	set.anims[1] = animation({item(ball(5, K_LEAF, 8))});
	set.anims[14] = animation({item(ball(6, K_BLUE, 8))});
}

void ammoSet(NvxAnimSet& set) {
	set.anims.assign(69, NvxAnimation());
	// A plain stone-coloured box for all kinds first; the four numbers below then replace theirs.
	for (NvxAnimation& anim : set.anims) anim = animation({item(ammoBox(K_STONE))});
	set.anims[25] = animation({item(ammoBox(K_ORANGE))});
	set.anims[34] = animation({item(ammoBox(K_BLUE))});
	set.anims[29] = animation({item(ammoBox(K_RED))});
	set.anims[49] = animation({item(ammoBox(K_GREEN))});
}

void springSet(NvxAnimSet& set) {
	set.anims.assign(8, NvxAnimation());
	// All eight springs look alike and alternate between the open and the squashed frame.
	for (NvxAnimation& anim : set.anims) anim = animation({frameOf(spring(0), -17, -2), frameOf(spring(1), -17, -2)});
}

// Builds the tile set, the level and the animations in turn. Each is written into a ByteWriter of
// its own and saved under its file name, and a failed write reports the writer's error text. The
// level names the tile set by CASTLE_TILESET, the same name it is saved under here.
void make(DemoContext& context) {
	std::string error;
	NvxTileSetFile tiles;
	makeCastleTiles(tiles);
	ByteWriter tilesOut;
	if (!writeNvxTileSet(tiles, tilesOut, error)) fail("demo %s: %s", CASTLE_TILESET, error.c_str());
	context.save(CASTLE_TILESET, tilesOut);

	std::unique_ptr<NvxLevelFile> level(new NvxLevelFile);
	makeCastleLevel(*level);
	ByteWriter levelOut;
	if (!writeNvxLevelFile(*level, levelOut, error)) fail("demo %s: %s", CASTLE_LEVEL, error.c_str());
	context.save(CASTLE_LEVEL, levelOut);

	std::unique_ptr<NvxAnimFile> anims(new NvxAnimFile);
	makeCastleAnims(*anims);
	ByteWriter animsOut;
	if (!writeNvxAnimFile(*anims, animsOut, error)) fail("demo ANIMS.NXA: %s", error.c_str());
	context.save("ANIMS.NXA", animsOut);

	// Its music, castle.nxb, is one of the set's tunes (music.cpp).
}

// A static object, constructed during static initialisation; make is passed to it and not called
// from this code directly.
DemoPiece piece("castle", 75, make);

}

void makeCastleTiles(NvxTileSetFile& tileSet) {
	castlePalette(tileSet.palette);
	tileSet.setLarge(false);
	// Three parallel arrays indexed by tile number. All must have room for CT_TILES entries before
	// the loop copies into them.
	tileSet.images.assign((size_t)CT_TILES * NVX_TILE_BYTES, 0);
	tileSet.masks.assign((size_t)CT_TILES * NVX_MASK_BYTES, 0);
	tileSet.flippedMasks.assign((size_t)CT_TILES * NVX_MASK_BYTES, 0);
	for (int t = 0; t < CT_TILES; t++) {
		Image image = tileImage(t);
		// Copies a fixed number of bytes, so tileImage has to return a picture with at least
		// NVX_TILE_BYTES pixels.
		memcpy(&tileSet.images[(size_t)t * NVX_TILE_BYTES], image.pixels.data(), NVX_TILE_BYTES);
		// Just these two block the player. Signs, pillars, bricks and windows have empty masks.
		bool solid = t == CT_STONE || t == CT_FLOOR;
		solidMask(&tileSet.masks[(size_t)t * NVX_MASK_BYTES], solid);
		// A mask that is all one value is its own mirror image, so the flipped one is filled the
		// same way.
		solidMask(&tileSet.flippedMasks[(size_t)t * NVX_MASK_BYTES], solid);
	}
}

void makeCastleLevel(NvxLevelFile& level) {
	level.setTitle("THE QUILL CASTLE");
	level.setTileSetName(CASTLE_TILESET);
	level.setNextLevel(CASTLE_NEXT);
	level.setMusicFile("castle");

	// The night sky behind the windows repeats and stays put; the hall
	// scrolls with the main layer; pillars stand in front.
	fillLayer(level.layers[7], 10, 7, NVX_TILE_X | NVX_TILE_Y, CT_BACKDROP);
	fillLayer(level.layers[4], WIDTH, HEIGHT, 0, CT_BRICK);
	// Windows at columns 3, 8, 13 and so on up to 38, in two rows.
	for (int x = 3; x < WIDTH; x += 5) {
		setTile(level.layers[4], x, 3, CT_WINDOW);
		setTile(level.layers[4], x, 6, CT_WINDOW);
	}
	NvxLayerFile& main = level.layers[NVX_MAIN_LAYER];
	fillLayer(main, WIDTH, HEIGHT, 0, CT_EMPTY);
	for (int x = 0; x < WIDTH; x++) {
		setTile(main, x, 0, CT_STONE);
		setTile(main, x, FLOOR, CT_FLOOR);
		setTile(main, x, FLOOR + 1, CT_STONE);
	}
	// Runs after the ceiling and floor, so the side walls replace their end cells, including the
	// floor tile at columns 0 and 39.
	for (int y = 0; y < HEIGHT; y++) {
		setTile(main, 0, y, CT_STONE);
		// The wall at the far end, mirrored (the masks are symmetric).
		setTile(main, WIDTH - 1, y, (unsigned short)(CT_STONE | 0x400));
	}
	setTile(main, 36, ROW, CT_SIGN);
	fillLayer(level.layers[1], WIDTH, HEIGHT, 0, CT_EMPTY);
	// Pillars at columns 9, 19, 29 and 39, filling the rows between ceiling and floor.
	for (int x = 9; x < WIDTH; x += 10) {
		for (int y = 1; y < FLOOR; y++) setTile(level.layers[1], x, y, CT_PILLAR);
	}

	// Four entries for each cell, 40 * 12 * 4 = 1920 in all. This replaces the whole array, so it
	// has to come before the events are set.
	level.events.assign((size_t)WIDTH * HEIGHT * 4, 0);
	level.setEvent(2, ROW, 29, 0);                              // start
	for (int x = 5; x <= 7; x++) level.setEvent(x, ROW, 44, 0); // coins
	level.setEvent(8, ROW, 45, 0);                              // a five-coin piece
	level.setEvent(10, ROW, 63, 0);                             // red gems
	level.setEvent(11, ROW, 63, 0);
	level.setEvent(12, ROW, 64, 0);           // green
	level.setEvent(13, ROW, 65, 0);           // blue
	level.setEvent(15, ROW, 72, 0);           // food (left: energy is full)
	level.setEvent(16, ROW, 141, 0);          // a snack
	level.setEvent(17, ROW, 34, 0);           // ammunition
	level.setEvent(18, ROW, 80, 0);           // an extra life
	// The parameter packs two numbers: the target in the low byte and the price above it, so 1 | 5
	// << 8 is 1281. The target below carries the same 1.
	level.setEvent(20, ROW, 230, 1 | 5 << 8); // a warp to target 1 for 5 coins
	level.setEvent(24, ROW, 240, 1);          // its target
	level.setEvent(26, ROW - 2, 200, 0);      // a kind the level does not act out
	level.setEvent(29, ROW, 60, 0);           // a spring
	// The water at once up to row 9, and the end, each in a whole column: also
	// for a player flying past.
	for (int y = 1; y <= ROW; y++) {
		// Packed like the warp: row 9 in the low byte and 1 for "at once" above it, which makes
		// 265.
		level.setEvent(33, y, 208, 9 | 1 << 8);
		// The same column as the sign, so the arrow stands where the level ends.
		level.setEvent(36, y, 17, 0);
	}
}

void makeCastleAnims(NvxAnimFile& anims) {
	// The spring set's number fixes the size, so it must be the highest of the four used here.
	// Sets that are not filled stay empty but keep the numbering.
	anims.sets.assign(NVXA_SPRING_SET + 1, NvxAnimSet());
	ammoSet(anims.sets[NVXA_AMMO_SET]);
	heroSet(anims.sets[NVXA_PLAYER_SET]);
	itemSet(anims.sets[NVXA_ITEM_SET]);
	springSet(anims.sets[NVXA_SPRING_SET]);
}
