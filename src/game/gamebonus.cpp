// Bonus stages in a game: after a level whose gem was taken, and bonus maps
// in the level sequence.

#include "game/game.h"

#include "bonus/bonus.h"
#include "player/player.h"
#include "replay/bonusdump.h"
#include "replay/dumpsource.h"
#include "util.h"

#include <memory>

int Game::playBonus(char* fileName) {
	std::unique_ptr<Bonus> bonus(new Bonus(this));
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
		DumpScope scope(&dump);
		result = bonus->play();
	}
	bonus.reset();
	setCurrentLevel(previous);
	return result;
}

int Game::playBonusMap(char* fileName) {
	int result = playBonus(fileName);
	if (result != 1) return result;
	// Won: the next map, or after the last one the end of the game.
	char* next = nextBonusMapName(fileName);
	int set = setLevel(next && fileExists(next) ? next : NULL);
	delete[] next;
	return set < 0 ? set : 1;
}
