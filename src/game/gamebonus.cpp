// Bonus stages of a game: the ones in the level sequence and the one a level
// leads to when its gem was taken.

#include "game/game.h"

#include "io/sound.h"
#include "util.h"

// The bonus map a level's gem leads to.
#define LEVEL_BONUS_MAP "BONUSMAP.000"

int Game::playBonusStage(char* fileName) {
	// BONUS STAGE HOOK: the bonus stage class (src/bonus/) is built, played
	// and destroyed here, as the game's current level, once it is part of
	// the program. Until then a bonus map cannot be played.
	log("Bonus stages cannot be played yet", fileName);
	return ERR_FILE;
}

int Game::playLevelBonus() {
	levelsBegun++;
	char* fileName = createString(LEVEL_BONUS_MAP);
	int result = playBonusStage(fileName);
	delete[] fileName;
	if (result == 0) playMusic("menusng.psm");
	return result;
}
