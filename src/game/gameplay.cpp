// The level sequence of a game.

#include "game/game.h"

#include "game/gamedump.h"
#include "game/gamemode.h"
#include "game/gameover.h"
#include "io/file.h"
#include "io/sound.h"
#include "level/level.h"
#include "level/leveldump.h"
#include "planet/planet.h"
#include "player/player.h"
#include "records/levelname.h"
#include "records/saveslots.h"
#include "replay/dumpsource.h"
#include "replay/framefeed.h"
#include "runtime.h"
#include "util.h"

#include <memory>

// The planet approach screen when the level's world is on a planet other than
// the last one shown. 0 or ERR_QUIT.
static int showPlanet(Game* game, Level* playing, const char* fileName, int& planetId) {
	char* name = createFileName("PLANET", playing->getWorld());
	// No planet file (a custom level's world) is no failure to report; a
	// damaged one is logged by its loader. Either way: no screen.
	Runtime& runtime = game->getRuntime();
	std::unique_ptr<Planet> planet = findDataFile(runtime.searchPath, name) ? Planet::load(name, runtime) : NULL;
	delete[] name;
	// The planet shown last gets no screen again.
	if (!planet || planet->getId() == planetId) return 0;
	int result;
	{
		GameScreenDump screen("planet", fileName, game);
		DumpScope scope(runtime.feed.dumpSources(), &screen);
		result = planet->play(game->getRuntime());
	}
	planetId = planet->getId();
	return result == ERR_QUIT ? ERR_QUIT : 0;
}

int Game::playLevel(char* fileName, bool checkpoint, int& planetId) {
	GameScreenDump loading("loading", fileName, this);
	DumpScope loadingScope(runtime.feed.dumpSources(), &loading);

	std::unique_ptr<Level> playing;
	int result = loadLevel(fileName, checkpoint, playing);
	if (result < 0) {
		if (result != ERR_QUIT) log("Could not load the level", fileName);
		return result;
	}
	setCurrentLevel(playing.get());

	// The planet screen is the single player's.
	bool single = !mode || mode->getMode() == M_SINGLE;
	result = single && !multiplayer ? showPlanet(this, playing.get(), fileName, planetId) : 0;
	if (result == 0) {
		LevelDump level(fileName, playing.get(), this);
		GameLevelDump dump(level, this);
		DumpScope scope(runtime.feed.dumpSources(), &dump);
		result = runLevel(playing.get());
	}
	setCurrentLevel(NULL);
	return result;
}

int Game::runLevel(Level* playing) {
	return playing->play();
}

// The automatic save as a level of the sequence begins: the moment the
// level starts (from its beginning or the checkpoint).
static void saveAutomatically(Game* game, SaveSlots& slots, bool checkpoint) {
	SavedGame save;
	if (!game->makeSave(save)) return;
	if (!checkpoint) save.flags |= SAVE_FLAG_FROM_START;
	slots.storeSlot(SAVE_AUTO_SLOT, save);
}

int Game::play() {
	if (!runtime.feed.gameStarts(levelFile, difficulty, origin.get())) return ERR_FILE;
	bool checkpoint = origin && !(origin->flags & SAVE_FLAG_FROM_START);
	over = false;
	int result;
	while (true) {
		if (!levelFile) {
			result = 0;
			break;
		}
		sendTime = checkTime = 0;
		levelsBegun++;
		saveAutomatically(this, runtime.slots, checkpoint);
		// The level's own name: it names the next one as it ends.
		char* fileName = createString(levelFile);
		LevelType type = levelTypeOf(fileName);
		bool bonus = type == LT_BONUS;
		if (bonus) {
			result = playBonusStage(fileName);
		} else if (type == LT_NVXLEVEL) {
			result = playNvxLevel(fileName, checkpoint);
		} else {
			result = playLevel(fileName, checkpoint, planetId);
		}
		if (result <= 0) {
			delete[] fileName;
			runtime.feed.levelEnded(result, NULL);
			if (result == 0) playMusic(runtime.searchPath, "menusng.psm");
			break;
		}
		if (bonus) {
			// Won: on to the next map, and the game ends after the last one.
			// Lost: the same map again.
			if (result == 1) {
				char* next = nextBonusMap(runtime.searchPath, fileName);
				setLevel(next);
				delete[] next;
			}
		} else if (result == 1) {
			checkpoint = false;
		} else {
			// A lost life: again from the checkpoint, or game over.
			Player* player = getLocalPlayer();
			if (!player || player->getLives() <= 0) {
				delete[] fileName;
				runtime.feed.levelEnded(result, NULL);
				over = true;
				result = showGameOver(runtime, player ? player->getScore() : 0) == ERR_QUIT ? ERR_QUIT : 0;
				break;
			}
			checkpoint = true;
		}
		delete[] fileName;
		runtime.feed.levelEnded(result, levelFile);
	}
	runtime.feed.gameEnds();
	return result;
}
