// Loading a level for play: what the game does around the level loader.

#include "game/game.h"

#include "game/protocol.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "level/level.h"
#include "player/player.h"
#include "runtime.h"

#include <string.h>

// "LOADING", the planet and the level title, centred on the cleared screen
// in the menu palette.
static void showLoadingScreen(Runtime& runtime, const char* planetName, const char* title) {
	const Canvas& canvas = runtime.display.canvas;
	runtime.display.video.setPalette(runtime.menuPalette);
	if (canvas.surface) SDL_FillRect(canvas.surface, NULL, 0);
	Font* font = runtime.fonts.fontmn2;
	if (!font) return;
	int x = canvas.width / 2 - 4 * (int)(strlen(title) + strlen(planetName)) - 60;
	int y = canvas.height / 2 - 16;
	x = font->showString(canvas, "LOADING ", x, y);
	x = font->showString(canvas, planetName, x, y);
	font->showString(canvas, title, x, y);
}

int Game::loadLevel(char* fileName, bool checkpoint, std::unique_ptr<Level>& out) {
	out.reset();

	char planetName[PLANET_NAME_MAX];
	readPlanetNameFor(fileName, planetName);
	const char* title = levelTitle(fileName);
	if (!strcmp(title, "SECRET LEVEL")) planetName[0] = 0;
	showLoadingScreen(runtime, planetName, title);
	if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;

	std::unique_ptr<Level> level(new Level(runtime, this));
	int result = level->load(fileName, (unsigned char)difficulty, checkpoint);
	if (result < 0) return result;

	if (!checkpoint) takeLevelStart(level->getStartX(), level->getStartY());

	if (multiplayer) {
		// The others learn the next level and the local player's animations.
		unsigned char message[MESSAGE_MAX];
		int length = encodeLevelProperty(message, 0, (unsigned char)level->getNextLevel(),
			(unsigned char)level->getNextWorld());
		send(message, length);
		PlayerAnims anims;
		anims.player = 0;
		anims.set = false;
		for (int i = 0; i < PLAYER_ANIMS; i++) anims.anims[i] = level->getPlayerAnimNumber(i);
		length = encodePlayerAnims(message, anims);
		send(message, length);
	}

	for (int i = 0; i < getPlayerCount(); i++) resetPlayer(getPlayer(i), level.get(), LT_LEVEL, level->getPlayerAnims());
	out = std::move(level);
	return 0;
}
