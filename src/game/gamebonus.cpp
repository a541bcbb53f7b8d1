// Bonus stages of a game: the ones in the level sequence and the one a level
// leads to when its gem was taken.

#include "game/game.h"

#include "bonus/bonus.h"
#include "bonus/bonusdump.h"
#include "io/sound.h"
#include "player/player.h"
#include "replay/dumpsource.h"
#include "util.h"

#include <memory>

// The bonus map a level's gem leads to.
#define LEVEL_BONUS_MAP "BONUSMAP.000"

int Game::playBonusStage(char* fileName) {
	std::unique_ptr<Bonus> bonus(new Bonus(runtime, this));
	int result = bonus->load(fileName);
	if (result < 0) {
		log("Could not load the level", fileName);
		return result;
	}
	setCheckpoint(bonus->getStartX(), bonus->getStartY());
	for (int i = 0; i < getPlayerCount(); i++) resetPlayer(getPlayer(i), bonus.get(), LT_BONUS, bonus->getPlayerAnims());

	// A stage played from a level comes back to that level.
	BaseLevel* previous = getCurrentLevel();
	setCurrentLevel(bonus.get());
	{
		BonusDump dump(fileName, bonus.get(), this);
		DumpScope scope(runtime.feed.dumpSources(), &dump);
		result = bonus->play();
	}
	bonus.reset();
	setCurrentLevel(previous);
	return result;
}

int Game::playLevelBonus() {
	levelsBegun++;
	char* fileName = createString(LEVEL_BONUS_MAP);
	int result = playBonusStage(fileName);
	delete[] fileName;
	if (result == 0) playMusic(runtime.searchPath, "menusng.psm");
	return result;
}
