// Second-format levels in a game: loading one for play and playing it.

#include "game/game.h"

#include "game/gamedump.h"
#include "game/protocol.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxleveldump.h"
#include "nvxlevel/nvxlevelfile.h"
#include "player/player.h"
#include "replay/dumpsource.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

// Player numbers index both tables, so the two limits have to stay equal; changing one without the
// other stops the build here.
static_assert(NVX_MAX_AVATARS == MAX_PLAYERS, "an avatar for every player");

// "LOADING " and the level's title on the cleared screen in the menu palette.
static void showLoadingScreen(Runtime& runtime, const char* title) {
	// Shows nothing by itself: the caller's next pass through the runtime loop follows the
	// drawing. Without the font the screen is just cleared.
	const Canvas& canvas = runtime.display.canvas;
	runtime.display.video.setPalette(runtime.menuPalette);
	if (canvas.surface) SDL_FillRect(canvas.surface, NULL, 0);
	Font* font = runtime.fonts.fontmn2;
	if (!font) return;
	int x = canvas.width / 2 - 4 * (int)(strlen(title) + 6) - 60;
	int y = canvas.height / 2 - 16;
	x = font->showString(canvas, "LOADING ", x, y);
	font->showString(canvas, title, x, y);
}

// Fills `out` only on full success; every early return leaves it empty. The title is read from the
// file first, on its own, so that the loading screen can name the level before the real load
// begins. Returns 0, ERR_FILE, ERR_QUIT or the negative code of the level's load.
int Game::loadNvxLevel(char* fileName, bool checkpoint, std::unique_ptr<NVXLevel>& out) {
	out.reset();
	std::string title;
	{
		// The block ends the reader's life before the level opens the same file for itself.
		std::optional<ByteReader> file = openFile(runtime.searchPath, fileName);
		if (!file) return ERR_FILE;
		// A title that cannot be read is no failure: the screen then shows "LOADING " alone.
		std::optional<std::string> stored = readNvxLevelTitle(*file);
		if (stored) title = *stored;
	}
	showLoadingScreen(runtime, title.c_str());
	if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;

	std::unique_ptr<NVXLevel> level(new NVXLevel(runtime, this));
	int result = level->load(fileName, (unsigned char)difficulty, checkpoint);
	if (result < 0) return result;

	// When resuming from a checkpoint the game already holds the position to start from, and the
	// level's own start must not replace it.
	if (!checkpoint) takeLevelStart((unsigned char)level->getStartX(), (unsigned char)level->getStartY());
	if (multiplayer) {
		// The others draw the local player with the level's player set.
		unsigned char message[MESSAGE_MAX];
		PlayerAnims anims;
		anims.player = 0;
		anims.set = true;
		// The set form sends this one entry, so the others stay unfilled.
		anims.anims[0] = NVXA_PLAYER_SET;
		send(message, encodePlayerAnims(message, anims));
	}
	// Players are bound to the level by plain pointer. The move below hands over ownership without
	// moving the level itself, so those pointers stay good.
	for (int i = 0; i < getPlayerCount(); i++) resetPlayer(getPlayer(i), level.get(), LT_NVXLEVEL, level->getPlayerAnims());
	out = std::move(level);
	return 0;
}

// The loading dump stays registered for the whole call, and the level's own is added just while it
// plays. A positive result comes from the level's play; a negative one may also come from loading.
int Game::playNvxLevel(char* fileName, bool checkpoint) {
	GameScreenDump loading("loading", fileName, this);
	DumpScope loadingScope(runtime.feed.dumpSources(), &loading);

	std::unique_ptr<NVXLevel> playing;
	int result = loadNvxLevel(fileName, checkpoint, playing);
	if (result < 0) {
		if (result != ERR_QUIT) log("Could not load the level", fileName);
		return result;
	}
	setCurrentLevel(playing.get());
	{
		NvxLevelDump level(fileName, playing.get(), this);
		GameLevelDump dump(level, this);
		DumpScope scope(runtime.feed.dumpSources(), &dump);
		result = playing->play();
	}
	// Must come before `playing` goes out of scope and destroys the level, or the game would keep
	// a dangling pointer.
	setCurrentLevel(NULL);
	return result;
}
