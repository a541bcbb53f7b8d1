#include "game/game.h"

#include "globals.h"
#include "player/player.h"
#include "util.h"

Game::Game()
	: mode(NULL), levelFile(NULL), difficulty(0), sendTime(0), checkTime(0), checkX(0), checkY(0) {}

Game::Game(char* firstLevel, int gameDifficulty)
	: mode(NULL), levelFile(NULL), difficulty(gameDifficulty), sendTime(0), checkTime(0), checkX(0), checkY(0) {
	if (firstLevel) levelFile = createString(firstLevel);
	nPlayers = 1;
	players = new Player[1];
	localPlayer = players;
	localPlayer->init(characterName, NULL, 0);
}

Game::~Game() {
	delete[] levelFile;
	delete[] players;
	players = NULL;
	localPlayer = NULL;
	nPlayers = 0;
}

int Game::setLevel(char* fileName) {
	delete[] levelFile;
	levelFile = fileName ? createString(fileName) : NULL;
	return 0;
}

void Game::send(unsigned char*) {}

int Game::step(unsigned int) {
	return 0;
}

void Game::score(unsigned char) {}

void Game::setCheckpoint(unsigned char gridX, unsigned char gridY) {
	checkX = gridX;
	checkY = gridY;
}

void Game::resetPlayer(Player* player) {
	player->reset(checkX, checkY);
}

void Game::resetPlayer(Player* player, LevelType levelType, Anim** anims) {
	// A player joining a running level gets placeholder animations from the
	// multiplayer code; until then there is nothing to give.
	if (!anims) return;
	player->reset(levelType, anims, checkX, checkY);
}
