/*
 * Takes the player from the title screen to a running game through nested screens that choose the
 * mode, episode or level, difficulty, network game or saved game. A screen runs its own loop:
 * runtime.loop brings input, released controls move the choice, and Enter calls the next screen
 * directly. The choices travel down as arguments until the starter plays the game, and the result
 * comes back up the same calls. ERR_QUIT unwinds the whole stack, while other results end at a
 * screen that carries on. The screens share the video palette and the font's colour mapping, so
 * neither can be assumed unchanged after a nested call.
 */
#include "menu/gamemenu.h"

#include "clock.h"
#include "io/controls.h"
#include "io/discovery.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/network.h"
#include "io/sound.h"
#include "menu/gamestarter.h"
#include "menu/savemenu.h"
#include "menu/scoremenu.h"
#include "runtime.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

#include <string>

GameMenu::GameMenu(Runtime& menuRuntime, const MenuData& data, GameStarter& games)
	: Menu(menuRuntime), starter(games), difficultyScreen(NULL), episodes(data.nEpisodes), difficulty(1) {
	Video& video = runtime.display.video;
	// Menu::message, textInput and generic show in this palette, so it has to be filled before one
	// of them runs.
	memcpy(runtime.menuPalette, data.menuPalette, sizeof(runtime.menuPalette));
	memcpy(palette, data.episodePalette, sizeof(palette));

	difficultyScreen = createSurface(video, data.difficulty, MENU_PICTURE_W, MENU_PICTURE_H);
	if (difficultyScreen) SDL_SetColorKey(difficultyScreen, SDL_SRCCOLORKEY, 0);

	// The count comes from the file data and bounds the indexes into episodeScreens, so it is
	// forced into 0..MAX_EPISODES before the first use.
	if (episodes < 0) episodes = 0;
	if (episodes > MAX_EPISODES) episodes = MAX_EPISODES;
	for (int i = 0; i < MAX_EPISODES; i++) {
		episodeScreens[i] = i < episodes ? createSurface(video, data.episodes[i], EPISODE_PICTURE_W, EPISODE_PICTURE_H) : NULL;
	}

	// Drawn through this logical palette a picture shows in greys 0..79.
	for (int i = 0; i < 256; i++) {
		// Green weighs four times as much as red or blue. A grey of 128 gives (256 + 64 + 64) >> 3
		// = 48; full white gives (510 + 127 + 127) >> 3 = 95 and is cut to 79.
		int v = (2 * palette[i].g + (palette[i].r >> 1) + (palette[i].b >> 1)) >> 3;
		if (v > 79) v = 79;
		greyPalette[i].r = greyPalette[i].g = greyPalette[i].b = (Uint8)v;
		greyPalette[i].unused = 0;
	}
}

GameMenu::~GameMenu() {
	for (int i = 0; i < MAX_EPISODES; i++) {
		if (episodeScreens[i]) SDL_FreeSurface(episodeScreens[i]);
	}
	if (difficultyScreen) SDL_FreeSurface(difficultyScreen);
}

// Entries 0..5 give worlds 0, 3, 6, 9, 12 and 15, entries 6..8 give 30, 33 and 36, and entry 9
// gives 50. The bonus and specific level entries must be handled by the caller, because they would
// come out as 50 too.
int GameMenu::episodeWorld(int option) {
	if (option < 6) return option * 3;
	if (option < 9) return option * 3 + 12;
	return 50;
}

int GameMenu::newGame() {
	static const char* options[7] = {
		"new single player game", "new co-op game", "new battle", "new team battle", "new race", "join game",
		"high scores"};
	// Kept outside the loop so that the list reopens on the entry last used.
	int chosen = 0;

	while (true) {
		int result = generic(options, 7, chosen);
		if (result == ERR_QUIT) return ERR_QUIT;
		if (result == ERR_BACK) return 0;

		// The first five entries stand in the order of GameModeType, so the index is the mode.
		// Reordering either one breaks the cast.
		if (chosen < 5) result = newGameEpisode((GameModeType)chosen);
		else if (chosen == 5) result = joinGame();
		else result = showHighScores(runtime);
		// Other results, such as ERR_BACK from joinGame, reopen the list; generic then sets the
		// menu palette again.
		if (result == ERR_QUIT) return ERR_QUIT;
	}
}

// Stays open after a game or a step back from the difficulty screen; only Escape or a closed
// window leaves it. The files are looked up once on entry, so the entries do not change while the
// screen is open.
int GameMenu::newGameEpisode(GameModeType mode) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	static const char* options[EPISODE_OPTIONS] = {
		"episode 1", "episode 2", "episode 3", "episode 4", "episode 5", "episode 6",
		"episode a", "episode b", "episode c", "episode x", "bonus stage", "specific level"};

	video.setPalette(palette);

	bool available[EPISODE_OPTIONS];
	for (int i = 0; i < BONUS_OPTION; i++) {
		// An episode is offered when its first level exists: entry 6 asks for level 0 of world 30.
		// The name is allocated by createFileName and has to be freed here.
		char* fileName = createFileName("LEVEL", 0, episodeWorld(i));
		available[i] = fileExists(fileName);
		delete[] fileName;
	}
	char* bonusFile = createFileName("BONUSMAP", 0);
	available[BONUS_OPTION] = mode == M_SINGLE && fileExists(bonusFile);
	delete[] bonusFile;
	available[SPECIFIC_LEVEL_OPTION] = true;

	// With more than six pictures the last one is the bonus stage's.
	for (int i = 0; i < episodes; i++) {
		if (!episodeScreens[i]) continue;
		int option = (episodes > 6 && i == episodes - 1) ? BONUS_OPTION : i;
		// The logical palette stays with the surface between visits. A bonus picture greyed for a
		// battle must therefore get its colours back when the screen next opens for a
		// single-player game.
		if (available[option]) video.restoreSurfacePalette(episodeScreens[i]);
		else SDL_SetPalette(episodeScreens[i], SDL_LOGPAL, greyPalette, 0, 256);
	}

	int option = 0;
	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return 0;

		delayTicks(20);
		video.clearScreen(0);

		SDL_Surface* picture = NULL;
		// With eight pictures, entries 0..6 show their own, entry 7 shows none and the bonus entry
		// shows picture 7. A slot without a picture is NULL and draws nothing.
		if (option < 6 || option < episodes - 1) picture = episodeScreens[option];
		else if (option == BONUS_OPTION && episodes > 6) picture = episodeScreens[episodes - 1];
		if (picture) {
			SDL_Rect dst;
			dst.x = canvas.width - 144;
			dst.y = (canvas.height - EPISODE_PICTURE_H) >> 1;
			SDL_BlitSurface(picture, NULL, canvas.surface, &dst);
		}

		for (int i = 0; i < EPISODE_OPTIONS; i++) {
			// The selected entry is tested first, so it looks the same whether it is available or
			// not. The mapping stays in the font from one string to the next, so each branch sets
			// its own and restorePalette follows the loop.
			if (i == option) {
				drawRect(canvas, (canvas.width >> 3) - 4, (canvas.height >> 1) - 94 + (i << 4), 136, 15, 79);
				fontmn2->mapPalette(240, 8, 79, -80);
			} else if (!available[i]) {
				fontmn2->mapPalette(240, 8, 94, -16);
			} else {
				fontmn2->mapPalette(240, 8, 9, 80);
			}
			fontmn2->showString(canvas, options[i], canvas.width >> 3, (canvas.height >> 1) - 92 + (i << 4));
		}
		fontmn2->restorePalette();

		if (controls.release(CTRL_UP)) option = (option + EPISODE_OPTIONS - 1) % EPISODE_OPTIONS;
		if (controls.release(CTRL_DOWN)) option = (option + 1) % EPISODE_OPTIONS;

		if (controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			// An entry without its file still gives the sound but opens nothing.
			if (!available[option]) continue;

			int result;
			if (option < BONUS_OPTION) {
				result = newGameDifficulty(mode, 0, episodeWorld(option));
			} else if (option == BONUS_OPTION) {
				// Level -1 asks newGameDifficulty for the bonus map, here the one of world 0 that
				// was looked up above.
				result = newGameDifficulty(mode, -1, 0);
			} else {
				result = newGameLevel(mode);
			}
			if (result == ERR_QUIT) return ERR_QUIT;
			// The difficulty screen and the text input switch to the menu palette, which would
			// show the episode pictures in wrong colours.
			video.setPalette(palette);
		}
	}
}

int GameMenu::newGameLevel(GameModeType mode) {
	// textInput frees this buffer and puts a new one in its place when the user confirms, so the
	// pointer must come from new[], and whatever it holds at the end is freed once below.
	char* fileName = createEditableString("castle1.nxl");
	int result;
	while (true) {
		result = textInput("level file name:", fileName);
		if (result < 0) break;
		// A result of 0, from Escape or a finished game, asks for a name again with the last one
		// still filled in. A negative code leaves the screen.
		result = newGameDifficulty(mode, fileName);
		if (result < 0) break;
	}
	delete[] fileName;
	return result == ERR_QUIT ? ERR_QUIT : 0;
}

// Builds the file name for a numbered level, with -1 standing for the bonus map. The name stays
// allocated until the game has been played, because the call below returns only after that.
int GameMenu::newGameDifficulty(GameModeType mode, int levelNum, int worldNum) {
	char* fileName = levelNum == -1 ? createFileName("BONUSMAP", worldNum) : createFileName("LEVEL", levelNum, worldNum);
	int result = newGameDifficulty(mode, fileName);
	delete[] fileName;
	return result;
}

// The choice is held in the `difficulty` member, so the screen opens on the last one used. It
// returns after one game, and the caller decides what is shown next.
int GameMenu::newGameDifficulty(GameModeType mode, char* firstLevel) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	static const char* options[4] = {"easy", "medium", "hard", "turbo"};

	video.setPalette(runtime.menuPalette);

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return 0;

		delayTicks(20);
		video.clearScreen(0);
		for (int i = 0; i < 4; i++) {
			if (i == difficulty) highlightMenuFont(*fontmn2);
			fontmn2->showString(canvas, options[i], canvas.width >> 2, (canvas.height >> 1) - 32 + (i << 4));
			if (i == difficulty) fontmn2->restorePalette();
		}

		SDL_Rect src, dst;
		// The picture holds four 160x100 quarters, picked by the two low bits: easy top left,
		// medium top right, hard (2) at 0,100 and turbo (3) at 160,100.
		src.x = (difficulty & 1) ? 160 : 0;
		src.y = (difficulty & 2) ? 100 : 0;
		src.w = 160;
		src.h = 100;
		dst.x = (canvas.width >> 1) - 40;
		dst.y = (canvas.height >> 1) - 50;
		SDL_BlitSurface(difficultyScreen, &src, canvas.surface, &dst);

		// Adding 3 and masking steps back by one: 0 becomes 3, and 2 becomes 5 & 3 = 1.
		if (controls.release(CTRL_UP)) difficulty = (difficulty + 3) & 3;
		if (controls.release(CTRL_DOWN)) difficulty = (difficulty + 1) & 3;

		if (controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			return playNewGame(mode, firstLevel);
		}
	}
}

// After a game that was made and played (and has ended): reports a missing
// file.
static int finishGame(Menu* menu, const GameOutcome& outcome) {
	// Closing the window while the message is up counts as quitting, whatever the game returned.
	if (outcome.failure && menu->message(outcome.failure) == ERR_QUIT) return ERR_QUIT;
	// Other codes become 0, so callers treat a game that was played as an ordinary return.
	return outcome.result == ERR_QUIT ? ERR_QUIT : 0;
}

int GameMenu::playNewGame(GameModeType mode, char* firstLevel) {
	GameOutcome outcome = starter.playNewGame(mode, firstLevel, difficulty);
	if (!outcome.made) {
		int result = outcome.result;
		// A closed window is passed on without a message nobody would see.
		if (result == ERR_QUIT) return ERR_QUIT;
		// A single-player failure has a fixed text, while a hosted game brings its own. The code
		// is still returned afterwards, which lets newGameLevel stop asking for names.
		if (message(mode == M_SINGLE ? "COULD NOT START GAME" : outcome.failure) == ERR_QUIT) return ERR_QUIT;
		return result;
	}
	return finishGame(this, outcome);
}

int GameMenu::joinAddress(char* address) {
	GameOutcome outcome = starter.playJoinedGame(address);
	if (!outcome.made) {
		// A failure without a text goes back to the caller without a message.
		if (outcome.failure && message(outcome.failure) == ERR_QUIT) return ERR_QUIT;
		return outcome.result;
	}
	return finishGame(this, outcome);
}

// The menu font has capitals only as lower case.
static void lowerCase(char* text) {
	for (char* c = text; *c; c++)
		if (*c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
}

// One line of the list at y: host and level from the left, mode, players and
// round-trip time against the right edge; the left part is cut to fit.
static void showGame(const Canvas& canvas, Font* fontmn2, const FoundGame& found, int y) {
	static const char* modes[] = {"single", "coop", "battle", "teams", "race"};
	const GameAnnouncement& game = found.game;
	char left[64], right[48];
	snprintf(left, sizeof(left), "%.12s %.14s", game.hostName, game.level);
	// A mode past the table shows as "?", and the round-trip time is capped at four digits so the
	// right column stays narrow.
	snprintf(right, sizeof(right), "%s %d/%d %dms", game.mode < 5 ? modes[game.mode] : "?", game.players,
		game.maxPlayers, found.rtt > 9999 ? 9999 : found.rtt);
	lowerCase(left);
	// The right part is placed first and the left part loses characters until it ends 8 pixels
	// before it. With rightX at 212, the left text may reach 204.
	int rightX = canvas.width - 8 - fontmn2->getStringWidth(right);
	size_t length = strlen(left);
	while (length && 8 + fontmn2->getStringWidth(left) > rightX - 8) left[--length] = 0;
	fontmn2->showString(canvas, left, 8, y);
	fontmn2->showString(canvas, right, rightX, y);
}

// Sets no palette itself: generic and textInput both leave the menu palette in place.
int GameMenu::joinGame() {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	DiscoveryBrowser browser;
	const Network* net = runtime.network.net;
	// Without a network object the browser opens on NET_PORT with the second argument false.
	browser.open(net ? net->getPort() : NET_PORT, net && net->lanDiscovery());
	int chosen = 0, first = 0;
	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return ERR_BACK;
		browser.step(runtime.clock.ticks);
		int games = browser.getCount();
		// The last entry types an address.
		int entries = games + 1;
		// The list can shrink between frames, so the choice is pulled back before it is used as an
		// index.
		if (chosen >= entries) chosen = entries - 1;

		delayTicks(20);
		video.clearScreen(0);
		fontmn2->showString(canvas, games ? "games found:" : "looking for games...", 8, 16);
		// The list starts at y 40 with 16 pixels a row: a height of 200 gives (200 - 72) / 16 = 8
		// rows. At least one row is kept.
		int rows = (canvas.height - 72) / 16;
		if (rows < 1) rows = 1;
		if (chosen < first) first = chosen;
		// Scrolls just far enough to show the choice: entry 9 with 8 rows makes `first` 2.
		if (chosen >= first + rows) first = chosen - rows + 1;
		for (int i = first; i < entries && i < first + rows; i++) {
			int y = 40 + ((i - first) << 4);
			if (i == chosen) highlightMenuFont(*fontmn2);
			if (i < games) showGame(canvas, fontmn2, *browser.getGame(i), y);
			else fontmn2->showString(canvas, "enter address", 8, y);
			if (i == chosen) fontmn2->restorePalette();
		}

		if (controls.release(CTRL_UP)) chosen = (chosen + entries - 1) % entries;
		if (controls.release(CTRL_DOWN)) chosen = (chosen + 1) % entries;
		if (!controls.release(CTRL_ENTER)) continue;
		playSound(MENU_CONFIRM_SOUND);
		if (chosen < games) {
			// The entry belongs to the browser, so joinAddress gets a writable copy of its own.
			// sizeof uses only the type here and makes no call.
			char address[sizeof(browser.getGame(chosen)->address)];
			copyString(address, browser.getGame(chosen)->address, sizeof(address));
			return joinAddress(address);
		}
		// On Enter this replaces the runtime's address, so the typed text is offered again next
		// time.
		int result = textInput("address:", runtime.network.address);
		if (result == ERR_QUIT) return ERR_QUIT;
		// Escape goes back to the list.
		if (result < 0) continue;
		return joinAddress(runtime.network.address);
	}
}

int GameMenu::loadGame() {
	while (true) {
		SavedGame chosen;
		SaveMenu saves(runtime);
		int result = saves.load(chosen, false, "choose a level");
		if (result == ERR_QUIT) return ERR_QUIT;
		if (result == SAVE_MENU_BACK) return 0;
		// The extra entry, "choose a level", leads to the level chooser; any other remaining
		// result plays the chosen save.
		if (result == SAVE_MENU_EXTRA) result = chooseLevel();
		else result = playSavedGame(chosen);
		if (result == ERR_QUIT) return ERR_QUIT;
	}
}

int GameMenu::playSavedGame(const SavedGame& save) {
	return finishGame(this, starter.playSavedGame(save));
}

// Does not check that the level exists: a failure to start it is reported further down, and the
// chooser then goes on with the same numbers.
int GameMenu::chooseLevel() {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	video.setPalette(runtime.menuPalette);
	int world = 0;
	int levelNum = 0;
	bool worldRow = true;

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return 0;

		delayTicks(20);
		video.clearScreen(15);

		int y = canvas.height / 3;
		if (worldRow) highlightMenuFont(*fontmn2);
		fontmn2->showString(canvas, "choose world:", 32, y);
		fontmn2->showNumber(canvas, world, 208, y);
		if (worldRow) fontmn2->restorePalette();

		y = 2 * canvas.height / 3;
		if (!worldRow) highlightMenuFont(*fontmn2);
		fontmn2->showString(canvas, "choose level:", 32, y);
		if (levelNum == -1) fontmn2->showString(canvas, "bonus", 172, y);
		else fontmn2->showNumber(canvas, levelNum, 208, y);
		if (!worldRow) fontmn2->restorePalette();

		// With two rows, up and down both just switch to the other one.
		if (controls.release(CTRL_UP)) worldRow = !worldRow;
		if (controls.release(CTRL_DOWN)) worldRow = !worldRow;

		if (controls.release(CTRL_LEFT)) {
			// Worlds wrap within 0..999, so left from 0 gives 999. Levels run from -1 (the bonus
			// map) to 9: left from -1 gives 9, and right from 9 gives -1.
			if (worldRow) world = (world + 999) % 1000;
			else levelNum = levelNum == -1 ? 9 : levelNum - 1;
		}
		if (controls.release(CTRL_RIGHT)) {
			if (worldRow) world = (world + 1) % 1000;
			else levelNum = levelNum == 9 ? -1 : levelNum + 1;
		}

		if (controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			if (newGameDifficulty(M_SINGLE, levelNum, world) == ERR_QUIT) return ERR_QUIT;
			video.setPalette(runtime.menuPalette);
		}
	}
}
