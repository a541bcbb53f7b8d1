// The level sequence of a game.

#include "game/game.h"

#include "io/sound.h"
#include "level/level.h"
#include "nvxlevel/nvxlevel.h"
#include "planet/planet.h"
#include "player/player.h"
#include "replay/dumpsource.h"
#include "replay/framefeed.h"
#include "replay/leveldump.h"
#include "util.h"

#include <memory>

// The planet approach screen when the level's world is on a planet other than
// the last one shown. 0 or ERR_QUIT.
static int showPlanet(Level* playing, const char* fileName, int& planetId) {
	char* name = createFileName("PLANET", playing->getWorld());
	Planet* planet = NULL;
	try {
		planet = new Planet(name, planetId);
	} catch (int) {
		// No planet file, or the same planet again: no screen.
	}
	delete[] name;
	if (!planet) return 0;
	int result;
	{
		GameScreenDump screen("planet", fileName);
		DumpScope scope(&screen);
		result = planet->play();
	}
	planetId = planet->getId();
	delete planet;
	return result == ERR_QUIT ? ERR_QUIT : 0;
}

int Game::playLevel(char* fileName, bool checkpoint, int& planetId) {
	GameScreenDump loading("loading", fileName);
	DumpScope loadingScope(&loading);

	std::unique_ptr<Level> playing;
	int result = loadLevel(fileName, checkpoint, playing);
	if (result < 0) {
		if (result != ERR_QUIT) log("Could not load the level", fileName);
		return result;
	}
	setCurrentLevel(playing.get());

	// The planet screen is the single player's.
	result = multiplayer ? 0 : showPlanet(playing.get(), fileName, planetId);
	if (result == 0) {
		LevelDump dump(fileName, playing.get(), this);
		DumpScope scope(&dump);
		result = playing->play();
	}
	setCurrentLevel(NULL);
	return result;
}

int Game::play() {
	if (!gameStarts(levelFile, difficulty)) return ERR_FILE;
	bool checkpoint = false;
	int planetId = -1;
	int result;
	while (true) {
		if (!levelFile) {
			result = 0;
			break;
		}
		sendTime = checkTime = 0;
		// The level's own name: it names the next one as it ends.
		char* fileName = createString(levelFile);
		// The level kind follows from the file name.
		result = isNvxLevelFile(fileName) ? playNvxLevel(fileName, checkpoint) : playLevel(fileName, checkpoint, planetId);
		delete[] fileName;
		if (result <= 0) {
			levelEnded(result, NULL);
			if (result == 0) playMusic("menusng.psm");
			break;
		}
		if (result == 1) {
			checkpoint = false;
		} else {
			// A lost life: again from the checkpoint, or game over.
			Player* player = getLocalPlayer();
			if (!player || player->getLives() <= 0) {
				levelEnded(result, NULL);
				result = 0;
				break;
			}
			checkpoint = true;
		}
		levelEnded(result, levelFile);
	}
	gameEnds();
	return result;
}
