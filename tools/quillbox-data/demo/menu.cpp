// MENU.000 and quillbox.000: the title picture with its six entries, the
// logo, the difficulty pictures and the episode pictures.

#include "art.h"
#include "demo.h"
#include "sprites.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "menu/menufile.h"

#include <string.h>

namespace {

// Where the main menu lights the entries (x, y, w, h).
const int ENTRY_RECTS[6][4] = {
	{92, 35, 136, 22}, {92, 57, 140, 22}, {88, 83, 144, 22},
	{86, 109, 150, 23}, {82, 137, 156, 26}, {78, 166, 166, 29}};
const char* const ENTRY_NAMES[6] = {"NEW GAME", "LOAD GAME", "INSTRUCTIONS", "SETUP", "ORDER INFO", "QUIT"};

// Title palette ranges (see titlePalette).
const int T_DIM = 160, T_LIT = 176, T_PLAQUE = 192;

// Columns of colour 0 at the left of each difficulty picture.
const int DIFFICULTY_MARGIN = 20;

// The hero and a gem beside the entries. Their dark outline is colour 1,
// which the title palette gives to the plasma; it is drawn in dusk instead.
void drawMascot(Image& picture) {
	std::vector<Image> sprites;
	std::vector<bool> mainchar;
	makeDemoSprites(sprites, mainchar);
	struct Placed {
			int sprite, x, y, scale;
	} placed[] = {
		{S_HERO_LEFT, 256, 124, 2},
		{S_GEM, 24, 60, 1},
		{S_GEM + 2, 282, 52, 1},
		{S_COIN, 40, 100, 1},
	};
	for (const Placed& p : placed) {
		const Image& sprite = sprites[p.sprite];
		for (int y = 0; y < sprite.height; y++) {
			for (int x = 0; x < sprite.width; x++) {
				int colour = sprite.at(x, y);
				if (colour == C_KEY_SPRITE) continue;
				if (colour < 16) colour = colour == C_GREY + 1 ? C_DUSK : C_DUSK + 7;
				fillRect(picture, p.x + x * p.scale, p.y + y * p.scale, p.scale, p.scale, colour);
			}
		}
	}
}

void drawTitle(Image& picture, bool lit) {
	drawMascot(picture);
	// The name across the top, in gold over a dark outline.
	TextStyle name;
	name.scale = 3;
	name.face = T_LIT + 2;
	name.faceCount = 13;
	name.reversed = true;
	name.outline = T_PLAQUE;
	name.shadow = C_BLACK + 1;
	drawTextCentred(picture, "QUILLBOX", 160, 5, name);

	for (int i = 0; i < 6; i++) {
		int x = ENTRY_RECTS[i][0], y = ENTRY_RECTS[i][1], w = ENTRY_RECTS[i][2], h = ENTRY_RECTS[i][3];
		// A plaque per entry, lit ones brighter, with bevelled edges.
		int base = lit ? T_PLAQUE + 6 : T_PLAQUE + 2;
		fillRect(picture, x + 2, y + 1, w - 4, h - 2, base);
		fillRect(picture, x + 1, y + 2, w - 2, h - 4, base);
		fillRect(picture, x + 2, y + 1, w - 4, 1, base + 5);
		fillRect(picture, x + 1, y + 2, 1, h - 4, base + 4);
		fillRect(picture, x + 2, y + h - 2, w - 4, 1, base - 2);
		fillRect(picture, x + w - 2, y + 2, 1, h - 4, base - 2);

		TextStyle entry;
		entry.scale = 2;
		entry.face = lit ? T_LIT + 3 : T_DIM + 4;
		entry.faceCount = lit ? 12 : 10;
		entry.reversed = true;
		entry.shadow = T_PLAQUE;
		int textY = y + (h - 14) / 2;
		drawTextCentred(picture, ENTRY_NAMES[i], x + w / 2, textY, entry);
	}
}

void drawLogo(LogoData& logo, Image& preview) {
	// A box with a quill standing in it; 28 is the transparent colour.
	Image image(LOGO_W, LOGO_H, 28);
	titlePalette(image.palette);
	image.transparent = 28;
	// The box: front and top faces.
	fillRect(image, 6, 20, 36, 18, C_EARTH + 5);
	fillRect(image, 6, 20, 36, 2, C_EARTH + 9);
	fillRect(image, 6, 36, 36, 2, C_EARTH + 2);
	for (int y = 24; y < 36; y += 4) fillRect(image, 8, y, 32, 1, C_EARTH + 3);
	frameRect(image, 6, 20, 36, 18, C_EARTH);
	// The quill: a feather on a slant, white vane and a dark shaft (the
	// title palette gives colours 0-15 to the plasma, so no greys).
	for (int t = 0; t < 26; t++) {
		int x = 24 + t, y = 30 - t;
		int half = t < 4 ? 0 : (t > 22 ? 25 - t : (t < 10 ? (t - 3) / 2 : 4));
		for (int k = -half; k <= half; k++) {
			int px = x + k / 2, py = y + k;
			if (px >= 0 && py >= 0 && px < LOGO_W && py < LOGO_H) image.at(px, py) = k < 0 ? C_WHITE : C_STONE + 6;
		}
		if (y >= 0) image.at(x, y) = C_EARTH;
	}
	// The nib, in gold.
	fillRect(image, 22, 30, 3, 3, C_YELLOW + 1);
	memcpy(logo.pixels, image.pixels.data(), LOGO_SIZE);
	preview = image;
}

void drawDifficulty(unsigned char* pixels, Image& preview) {
	Image image(MENU_PICTURE_W, MENU_PICTURE_H, 0);
	menuPalette(image.palette);
	const char* names[4] = {"EASY", "MEDIUM", "HARD", "TURBO"};
	const int ramps[4][2] = {{C_GREEN, 16}, {C_BLUE, C_BLUE_COUNT}, {C_ORANGE, 8}, {C_RED, 16}};
	// The menu lists the difficulties at a quarter of the width and shows
	// the picture from 40 pixels left of the middle, over the list's right
	// end: each picture keeps a margin of the cleared screen's colour 0 at
	// its left so that the longest entries stay whole.
	for (int d = 0; d < 4; d++) {
		int px = (d & 1) * 160 + DIFFICULTY_MARGIN, py = (d & 2) * 50;
		Image panel(160 - DIFFICULTY_MARGIN, 100, 0);
		int w = panel.width;
		verticalGradient(panel, 0, 0, w, 100, ramps[d][0], ramps[d][1] * 2 / 3);
		frameRect(panel, 0, 0, w, 100, C_WHITE);
		frameRect(panel, 1, 1, w - 2, 98, C_STONE + 1);
		TextStyle style;
		style.scale = 3;
		style.face = C_TEXT;
		style.faceCount = 8;
		style.reversed = true;
		style.outline = C_GREY + 1;
		drawTextCentred(panel, names[d], w / 2, 16, style);
		// One star per level of difficulty.
		for (int s = 0; s <= d; s++) {
			int cx = w / 2 - d * 14 + s * 28;
			shadedDisc(panel, cx, 68, 10, C_YELLOW, 5);
		}
		image.paste(panel, px, py);
	}
	memcpy(pixels, image.pixels.data(), MENU_PICTURE_SIZE);
	preview = image;
}

// One landscape per episode.
struct Scenery {
		const char* label;
		int sky, skyCount; // sky ramp
		int far, near;     // hill colours
		int orb, orbCount; // sun, moon or planet
		int orbX, orbY, orbR;
};

const Scenery SCENERY[] = {
	{"1", C_SKY, 20, EP_GREEN + 6, EP_GREEN + 10, EP_FIRE + 8, 8, 100, 28, 12},
	{"2", EP_FIRE + 6, 10, EP_BROWN + 8, EP_BROWN + 12, EP_FIRE + 10, 6, 34, 30, 16},
	{"3", EP_ICE + 2, 12, EP_ICE + 9, EP_ICE + 13, EP_ICE + 10, 6, 96, 24, 9},
	{"4", EP_FIRE, 8, EP_FIRE + 3, EP_FIRE + 1, EP_FIRE + 9, 7, 40, 26, 14},
	{"5", EP_VIOLET, 10, EP_VIOLET + 5, EP_VIOLET + 8, EP_ICE + 6, 10, 98, 30, 18},
	{"6", C_DUSK, 8, C_STONE + 3, C_STONE + 5, EP_GREEN + 4, 10, 70, 40, 24},
};

void drawEpisode(const Scenery& scene, unsigned char* pixels, Image& preview, unsigned int seed) {
	Image image(EPISODE_PICTURE_W, EPISODE_PICTURE_H, 0);
	episodePalette(image.palette);
	verticalGradient(image, 0, 0, image.width, image.height, scene.sky, scene.skyCount);
	// A few stars in the darker skies.
	Random random(seed);
	for (int i = 0; i < 18; i++) image.at(random.below(image.width), random.below(50)) = C_WHITE;
	shadedDisc(image, scene.orbX, scene.orbY, scene.orbR, scene.orb, scene.orbCount);
	hills(image, 72, 12, 90, (int)seed * 7, scene.far);
	hills(image, 88, 9, 60, (int)seed * 13, scene.near);
	frameRect(image, 0, 0, image.width, image.height, C_WHITE);
	TextStyle style;
	style.scale = 3;
	style.face = C_TEXT;
	style.faceCount = 8;
	style.reversed = true;
	style.outline = C_BLACK + 1;
	drawText(image, scene.label, 8, 84, style);
	memcpy(pixels, image.pixels.data(), EPISODE_PICTURE_SIZE);
	preview = image;
}

void make(DemoContext& context) {
	MenuData* data = new MenuData();
	Image preview;

	MenuTitleSet& title = data->titleSets[0];
	titlePalette(title.palette);
	Image picture(MENU_PICTURE_W, MENU_PICTURE_H, 0);
	picture.setPalette(title.palette);
	picture.transparent = 0;
	drawTitle(picture, false);
	memcpy(title.background, picture.pixels.data(), MENU_PICTURE_SIZE);
	context.preview("title-background", picture);
	picture = Image(MENU_PICTURE_W, MENU_PICTURE_H, 0);
	picture.setPalette(title.palette);
	picture.transparent = 0;
	drawTitle(picture, true);
	memcpy(title.highlight, picture.pixels.data(), MENU_PICTURE_SIZE);
	context.preview("title-highlight", picture);
	data->nTitleSets = 1;

	::menuPalette(data->menuPalette);
	drawDifficulty(data->difficulty, preview);
	context.preview("difficulty", preview);
	episodePalette(data->episodePalette);
	data->nEpisodes = (int)(sizeof(SCENERY) / sizeof(SCENERY[0]));
	for (int e = 0; e < data->nEpisodes; e++) {
		drawEpisode(SCENERY[e], data->episodes[e], preview, 11 + e);
		context.preview("episode-" + std::to_string(e), preview);
	}

	ByteWriter menu;
	std::string problem;
	bool written = writeMenuData(*data, menu, problem);
	delete data;
	if (!written) fail("demo MENU.000: %s", problem.c_str());
	context.save("MENU.000", menu);

	LogoData logo;
	drawLogo(logo, preview);
	context.preview("logo", preview);
	ByteWriter logoFile;
	writeLogoData(logo, logoFile);
	context.save("QUILLBOX.000", logoFile);
}

DemoPiece piece("menu", 20, make);

}
