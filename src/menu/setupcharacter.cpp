// The setup menu's character entry: the name, and the colours of the four
// parts, each colour shown beside its name as the part would wear it.

#include "menu/setupmenu.h"

#include "clock.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "level/levelfile.h"
#include "level/levelplayer.h"
#include "level/tilesetfile.h"
#include "runtime.h"

#include <SDL.h>
#include <string.h>

#include <optional>
#include <string>

// The colour entries and the colours they choose: PC_GREY, PC_RED,
// PC_ORANGE, PC_YELLOW, PC_LGREEN, PC_BLUE, PC_SANIM, PC_LANIM.
#define COLOUR_CHOICES 8
static const char* colourNames[COLOUR_CHOICES] = {
	"white", "red", "orange", "yellow", "green", "blue", "animation 1", "animation 2"};
static const unsigned char colourChoices[COLOUR_CHOICES] = {0, 3, 8, 6, 4, 2, 11, 12};

int SetupMenu::setupCharacter() {
	static const char* parts[5] = {"name", "fur", "bandana", "gun", "wristband"};
	int part = 0;

	while (true) {
		int result = generic(parts, 5, part);
		if (result == ERR_QUIT) return ERR_QUIT;
		if (result == ERR_BACK) return 0;

		if (part == 0) {
			result = textInput("character name:", runtime.character.name);
		} else {
			int colour = 0;
			result = chooseColour(part - 1, colour);
			if (result == 0) runtime.character.colours[part - 1] = colourChoices[colour];
		}
		if (result == ERR_QUIT) return ERR_QUIT;
	}
}

// The colours of the character's sprites in the levels: the palette of the
// first level's tile set. False when there is none to read.
static bool readCharacterPalette(SDL_Color* palette) {
	std::optional<ByteReader> level = openFile("LEVEL0.000");
	if (!level) return false;
	std::optional<LevelHeader> header = readLevelHeader(*level);
	if (!header) return false;
	std::string name = tileSetFileName(header->tileSetExtension, header->worldNum);
	if (name.empty()) return false;
	std::optional<ByteReader> blocks = openFile(name.c_str());
	if (!blocks) return false;
	std::optional<TileSetFile> tiles = readTileSet(*blocks);
	if (!tiles) return false;
	memcpy(palette, tiles->palette, sizeof(tiles->palette));
	return true;
}

// The menu's colours with, from COLOUR_PREVIEW_FIRST on, the run of sprite
// colours of every colour entry in turn (the menu itself uses 0, the font's
// 240-247 and the highlight's 114-128). `firsts` gets where each run starts.
#define COLOUR_PREVIEW_FIRST 136
// The preview's cells, right of the entry's name.
#define COLOUR_PREVIEW_X 104
#define COLOUR_PREVIEW_CELL 3
static void buildPreviewPalette(const SDL_Color* menuPalette, SDL_Color* palette, int* firsts) {
	memcpy(palette, menuPalette, 256 * sizeof(SDL_Color));
	SDL_Color levelColours[256];
	if (!readCharacterPalette(levelColours)) memcpy(levelColours, menuPalette, sizeof(levelColours));
	int next = COLOUR_PREVIEW_FIRST;
	for (int k = 0; k < COLOUR_CHOICES; k++) {
		int first = characterPartIndex(0, colourChoices[k], 0);
		int width = 1;
		for (int part = 0; part < 4; part++) {
			int n = characterPartSize(part);
			int last = characterPartIndex(part, colourChoices[k], n - 1);
			if (last - first + 1 > width) width = last - first + 1;
		}
		firsts[k] = next;
		for (int j = 0; j < width && next < 256; j++) palette[next++] = levelColours[first + j];
	}
}

int SetupMenu::chooseColour(int part, int& chosen) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	// Shown while the list is up, so it must outlast this call's frames.
	static SDL_Color palette[256];
	int firsts[COLOUR_CHOICES];
	buildPreviewPalette(runtime.menuPalette, palette, firsts);
	video.setPalette(palette);
	if (chosen < 0 || chosen >= COLOUR_CHOICES) chosen = 0;
	int n = characterPartSize(part);

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return ERR_BACK;

		delayTicks(20);
		video.clearScreen(0);
		for (int k = 0; k < COLOUR_CHOICES; k++) {
			int x = canvas.width >> 2, y = (canvas.height >> 1) + (k << 4) - (COLOUR_CHOICES << 3);
			if (k == chosen) highlightMenuFont(*fontmn2);
			fontmn2->showString(canvas, colourNames[k], x, y);
			if (k == chosen) fontmn2->restorePalette();
			// The part as it would look: its run of colours, one cell each.
			int start = characterPartIndex(part, colourChoices[k], 0);
			for (int i = 0; i < n; i++) {
				int index = firsts[k] + characterPartIndex(part, colourChoices[k], i) - start;
				drawRect(canvas, x + COLOUR_PREVIEW_X + i * COLOUR_PREVIEW_CELL, y + 1, COLOUR_PREVIEW_CELL, 9, index);
			}
		}

		if (controls.release(CTRL_UP)) chosen = (chosen + COLOUR_CHOICES - 1) % COLOUR_CHOICES;
		if (controls.release(CTRL_DOWN)) chosen = (chosen + 1) % COLOUR_CHOICES;
		if (controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			return 0;
		}
	}
}
