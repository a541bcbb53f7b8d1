#ifndef QUILLBOX_MENU_GAMEMENU_H
#define QUILLBOX_MENU_GAMEMENU_H

#include "menu/gamemodetype.h"
#include "menu/menu.h"
#include "menu/menufile.h"
#include "records/savegame.h"

#include <SDL.h>

#define EPISODE_OPTIONS 12
#define BONUS_OPTION 10
#define SPECIFIC_LEVEL_OPTION 11

class GameStarter;
class Runtime;

// Chooses what to play (game type, episode, bonus stage, any level or level
// file, difficulty), then has the starter make and play the game.
class GameMenu : public Menu {
	private:
		GameStarter& starter;
		SDL_Surface* episodeScreens[MAX_EPISODES]; // NULL past `episodes`
		SDL_Surface* difficultyScreen;             // colour key 0
		SDL_Color palette[256];
		SDL_Color greyPalette[256];
		int episodes;
		unsigned char difficulty;

		int playNewGame(GameModeType mode, char* firstLevel);
		int playSavedGame(const SavedGame& save);
		int newGameLevel(GameModeType mode);
		// Joins the game at "HOST[:PORT]" and plays it; a failure is shown.
		int joinAddress(char* address);

	public:
		// Takes the menu palette (into the runtime's), the difficulty picture,
		// the episode palette and the episode pictures. The runtime and the
		// starter must outlive the menu.
		GameMenu(Runtime& runtime, const MenuData& data, GameStarter& games);
		~GameMenu();

		// The entry points from the title screen: 0 when the user backs out,
		// ERR_QUIT on quit.
		int newGame();
		// The saved games, then the level chooser.
		int loadGame();
		// Any level of any world (or a bonus map), then the difficulty.
		int chooseLevel();

		// The steps. Each returns ERR_QUIT on quit, otherwise 0 or a result code
		// that its caller ignores.
		int newGameEpisode(GameModeType mode);
		// The games found on the network, refreshed every second, then an
		// entry to type an address.
		int joinGame();
		int newGameDifficulty(GameModeType mode, char* firstLevel);
		int newGameDifficulty(GameModeType mode, int levelNum, int worldNum);

		// The world picked by an episode entry (0..9), whose first level is
		// LEVEL0.<world>.
		static int episodeWorld(int option);
		unsigned char getDifficulty() const { return difficulty; }
};

#endif
