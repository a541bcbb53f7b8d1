// The demo bonus stage: a walled garden of stone floor with a row of gems
// straight ahead of the start, more gems, extra time and obstacles about
// it, and an end marker at the far wall.

#include "bonus.h"

#include "art.h"
#include "demo.h"
#include "music.h"

#include "../error.h"

#include "bonus/bonusmapfile.h"
#include "io/bytewriter.h"

#include <string.h>

namespace {

// Sprite numbers the stage draws.
enum {
	BS_STAND = 0,
	BS_LEFT = 1,
	BS_RIGHT = 2,
	BS_STEP = 3,
	BS_OTHER = 14,
	BS_TIME = 46,
	BS_GEM = 47,
	BS_OBSTACLE = 48,
	BS_END = 49,
	BS_COUNT = 50
};

// Floor tiles.
enum { T_STONE,
	T_WALL,
	T_GRASS,
	T_PATH,
	T_COUNT_DRAWN };

// Colours of the bonus palette beyond the level palette's: the sky gradient
// 128-171 and the walls 192-207 (solid colours, rotating).
#define B_SKY_TOP 128
#define B_SKY_LAST 171
#define B_WALL 192

void bonusPalette(SDL_Color* p) {
	levelPalette(p);
	ramp(p, B_SKY_TOP, B_SKY_LAST - B_SKY_TOP + 1, {8, 16, 72}, {150, 200, 252});
	ramp3(p, B_WALL, 16, {60, 20, 90}, {150, 80, 200}, {60, 20, 90});
}

void drawTile(unsigned char* tile, int kind) {
	for (int y = 0; y < BONUS_TILE_SIZE; y++) {
		for (int x = 0; x < BONUS_TILE_SIZE; x++) {
			unsigned char& pixel = tile[y * BONUS_TILE_SIZE + x];
			bool edge = x == 0 || y == 0;
			switch (kind) {
				case T_WALL:
					// Bands of the rotating wall colours: every pixel solid.
					pixel = (unsigned char)(B_WALL + ((x + y) / 4) % 16);
					break;
				case T_GRASS:
					pixel = edge ? (unsigned char)(C_DGREEN + 1) : (unsigned char)(C_GREEN + 4 + ((x / 8 + y / 8) & 1) * 2);
					break;
				case T_PATH:
					pixel = edge ? (unsigned char)(C_EARTH + 2) : (unsigned char)(C_SAND + 3 + ((y / 8) & 1));
					break;
				default:
					pixel = edge ? (unsigned char)C_STONE : (unsigned char)(C_STONE + 3 + ((x / 16 + y / 16) & 1) * 2);
					break;
			}
		}
	}
}

void saveTileSet(DemoContext& context) {
	BonusTileSetFile* tiles = new BonusTileSetFile;
	bonusPalette(tiles->palette);
	for (int t = 0; t < BONUS_TILES; t++) drawTile(tiles->pixels + t * BONUS_TILE_BYTES, t < T_COUNT_DRAWN ? t : T_STONE);
	// The sky strip: far hills over a pale horizon, repeating every 512
	// pixels so that the strip joins up as it scrolls.
	for (int y = 0; y < BONUS_SKY_H; y++) {
		for (int x = 0; x < BONUS_SKY_STORED_W; x++) {
			int column = x % BONUS_SKY_W;
			int hill = 10 + (column % 128 < 64 ? column % 64 : 63 - column % 64) / 8;
			unsigned char colour = y >= BONUS_SKY_H - hill ? (unsigned char)(C_DGREEN + (y * 6) / BONUS_SKY_H)
														   : (unsigned char)B_SKY_LAST;
			tiles->sky[y * BONUS_SKY_STORED_W + x] = colour;
		}
	}
	ByteWriter out;
	std::string error;
	bool written = writeBonusTileSet(*tiles, out, error);
	delete tiles;
	if (!written) fail("demo BONUSBLK.000: %s", error.c_str());
	context.save("BONUSBLK.000", out);
}

void setAnim(LevelFileAnim& anim, std::initializer_list<int> sprites) {
	memset(&anim, 0, sizeof(anim));
	int f = 0;
	for (int sprite : sprites) anim.sprite[f++] = (unsigned char)sprite;
	anim.frames = (unsigned char)f;
}

void saveMap(DemoContext& context) {
	BonusMapFile* map = new BonusMapFile;
	map->tileSet = "BONUSBLK";
	map->music = DEMO_BONUS_MUSIC;
	map->timeLimit = DEMO_BONUS_TIME;
	map->items = DEMO_BONUS_GEMS_NEEDED;
	map->startColumn = DEMO_BONUS_START_X;
	map->startRow = DEMO_BONUS_START_Y;
	setAnim(map->anims[0], {BS_STAND, BS_STEP});
	setAnim(map->anims[1], {BS_LEFT});
	setAnim(map->anims[2], {BS_RIGHT});
	for (int i = 3; i < BONUS_ANIMS; i++) setAnim(map->anims[i], {BS_STAND});

	// A garden of 32 x 32 cells walled all round; outside it grass.
	const int x0 = DEMO_BONUS_START_X - 8, y0 = DEMO_BONUS_START_Y - 12, size = 32;
	memset(map->tiles, T_GRASS, sizeof(map->tiles));
	for (int y = y0; y < y0 + size; y++) {
		for (int x = x0; x < x0 + size; x++) {
			bool wall = x == x0 || y == y0 || x == x0 + size - 1 || y == y0 + size - 1;
			map->tile(x, y) = wall ? T_WALL : T_STONE;
		}
	}
	// The path straight ahead of the start, with the gems on it.
	for (int x = DEMO_BONUS_START_X; x < x0 + size - 1; x++) map->tile(x, DEMO_BONUS_START_Y) = T_PATH;
	for (int i = 0; i < DEMO_BONUS_GEMS_NEEDED; i++) map->event(DEMO_BONUS_START_X + 2 + 2 * i, DEMO_BONUS_START_Y) = 2;
	// More to find about the garden.
	for (int i = 0; i < 8; i++) {
		map->event(x0 + 3 + 3 * i, y0 + 4) = 2;
		map->event(x0 + 4 + 3 * i, y0 + size - 5) = i % 3 ? 3 : 1;
	}
	for (int y = y0 + 6; y < y0 + size - 6; y += 4) map->event(x0 + 4, y) = 3;
	map->event(x0 + size - 2, DEMO_BONUS_START_Y + 6) = 4;

	ByteWriter out;
	std::string error;
	bool written = writeBonusMap(*map, out, error);
	delete map;
	if (!written) fail("demo BONUSMAP.000: %s", error.c_str());
	context.save("BONUSMAP.000", out);
}

void make(DemoContext& context) {
	saveTileSet(context);
	saveMap(context);
}

DemoPiece piece("bonus", 46, make);

// The hero from behind, running away from the view: ears up, the bandana's
// knot and ends at the back of the head, arms swinging, the tail, and legs
// that take turns (`step`). `lean` tilts head and shoulders into a turn.
// Colours as the level's hero: fur 48-63, bandana 32-47, gun 23-30.
BonusSpriteRecord hero(int lean, bool step) {
	BonusSpriteRecord sprite;
	sprite.masked = true;
	sprite.width = 28;
	sprite.height = 36;
	Image image(sprite.width, sprite.height, 0);
	int cx = 14, shoulder = lean / 2;
	// Legs and feet: one stretched back (long), one lifted (short).
	int leftFoot = step ? 29 : 33, rightFoot = step ? 33 : 29;
	fillRect(image, cx - 5, 25, 4, leftFoot - 25, C_GREEN + 5);
	fillRect(image, cx + 1, 25, 4, rightFoot - 25, C_GREEN + 6);
	fillEllipse(image, cx - 3, leftFoot, 3, 2, C_GREEN + 2);
	fillEllipse(image, cx + 3, rightFoot, 3, 2, C_GREEN + 3);
	// Arms swing against the legs; the right hand holds the gun.
	int leftArm = step ? 15 : 21, rightArm = step ? 21 : 15;
	fillEllipse(image, cx - 8 + shoulder, leftArm, 2, 4, C_GREEN + 6);
	fillEllipse(image, cx + 8 + shoulder, rightArm, 2, 4, C_GREEN + 7);
	fillRect(image, cx + 9 + shoulder, rightArm + 2, 3, 5, C_BLUE + 5);
	fillRect(image, cx + 9 + shoulder, rightArm + 2, 1, 5, C_BLUE + 7);
	fillRect(image, cx + 7 + shoulder, rightArm + 1, 3, 2, C_ORANGE + 6);
	// Body, with the tail low on the back.
	shadedDisc(image, cx + shoulder, 20, 7, C_GREEN + 3, 11);
	fillEllipse(image, cx, 26, 3, 3, C_GREEN + 12);
	fillRect(image, cx - 1, 25, 2, 1, C_GREEN + 14);
	// Ears, then the head.
	int head = cx + lean;
	fillEllipse(image, head - 4, 4, 2, 5, C_GREEN + 8);
	fillEllipse(image, head + 4, 4, 2, 5, C_GREEN + 10);
	fillEllipse(image, head - 4, 4, 1, 3, C_RED + 13);
	fillEllipse(image, head + 4, 4, 1, 3, C_RED + 14);
	shadedDisc(image, head, 11, 6, C_GREEN + 4, 11);
	// The bandana round the head, its knot at the back, the ends flying.
	fillRect(image, head - 6, 7, 13, 3, C_RED + 9);
	fillRect(image, head - 6, 7, 13, 1, C_RED + 12);
	fillRect(image, head - 1, 8, 3, 3, C_RED + 7);
	drawLine(image, head - 1, 9, head - 7, 11 + (step ? 1 : 0), C_RED + 8);
	drawLine(image, head - 1, 10, head - 6, 14 - (step ? 1 : 0), C_RED + 6);
	// A dark rim round the figure.
	Image copy = image;
	for (int y = 0; y < image.height; y++) {
		for (int x = 0; x < image.width; x++) {
			if (copy.at(x, y)) continue;
			for (int d = 0; d < 4; d++) {
				int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
				if (nx >= 0 && ny >= 0 && nx < image.width && ny < image.height && copy.at(nx, ny)) {
					image.at(x, y) = C_GREY + 1;
					break;
				}
			}
		}
	}
	sprite.pixels = image.pixels;
	return sprite;
}

BonusSpriteRecord object(int kind) {
	BonusSpriteRecord sprite;
	sprite.masked = true;
	sprite.width = 16;
	sprite.height = 16;
	Image image(sprite.width, sprite.height, 0);
	switch (kind) {
		case BS_GEM:
			for (int y = 0; y < 16; y++) {
				int half = y < 6 ? y + 2 : 15 - y;
				for (int x = 8 - half; x < 8 + half; x++) image.at(x, y) = (unsigned char)(C_RED + 6 + (x + y) % 6);
			}
			break;
		case BS_TIME:
			fillDisc(image, 8, 8, 7, C_YELLOW + 1);
			fillDisc(image, 8, 8, 5, C_GREY + 15);
			drawLine(image, 8, 8, 8, 4, C_GREY + 2);
			drawLine(image, 8, 8, 11, 8, C_GREY + 2);
			break;
		case BS_OBSTACLE:
			fillRect(image, 3, 0, 10, 16, C_STONE + 2);
			fillRect(image, 5, 0, 3, 16, C_STONE + 5);
			break;
		case BS_END:
			fillRect(image, 2, 0, 2, 16, C_GREY + 12);
			fillRect(image, 4, 1, 10, 7, C_GREEN + 8);
			break;
		default:
			fillDisc(image, 8, 8, 4, C_BLUE + 5);
			break;
	}
	sprite.pixels = image.pixels;
	return sprite;
}

} // namespace

std::vector<std::vector<unsigned char>> demoBonusSpriteRecords() {
	std::vector<std::vector<unsigned char>> records;
	for (int i = 0; i < BS_COUNT; i++) {
		BonusSpriteRecord sprite;
		if (i == BS_STAND) sprite = hero(0, false);
		else if (i == BS_LEFT) sprite = hero(-2, false);
		else if (i == BS_RIGHT) sprite = hero(2, false);
		else if (i == BS_STEP) sprite = hero(0, true);
		else if (i == BS_OTHER || i >= BS_TIME) sprite = object(i);
		ByteWriter out;
		std::string error;
		if (!writeBonusSpriteRecord(sprite, out, error)) fail("demo BONUS.000 sprite %d: %s", i, error.c_str());
		records.push_back(out.bytes);
	}
	return records;
}
