#include "game/game.h"

#include "globals.h"
#include "level/level.h"
#include "player/player.h"
#include "util.h"

Game::Game()
	: localPlayer(NULL), currentLevel(NULL), mode(NULL), levelFile(NULL), difficulty(0), multiplayer(false),
	  sendTime(0), checkTime(0), checkX(0), checkY(0) {
	players.reserve(MAX_PLAYERS);
}

Game::Game(char* firstLevel, int gameDifficulty) : Game() {
	difficulty = gameDifficulty;
	if (firstLevel) levelFile = createString(firstLevel);
	addPlayer()->init(characterName, NULL, 0);
}

Game::~Game() {
	delete[] levelFile;
	// Avatars go with their records; nothing may reach them through the game
	// any more.
	localPlayer = NULL;
	players.clear();
}

Player* Game::addPlayer() {
	if (players.size() >= MAX_PLAYERS) return NULL;
	players.emplace_back(new Player);
	Player* player = players.back().get();
	if (!localPlayer) localPlayer = player;
	return player;
}

void Game::removePlayer(int index) {
	if (index < 0 || index >= getPlayerCount()) return;
	if (players[index].get() == localPlayer) localPlayer = NULL;
	players.erase(players.begin() + index);
}

Player* Game::getPlayer(int index) {
	if (index < 0 || index >= getPlayerCount()) return NULL;
	return players[index].get();
}

int Game::setLevel(char* fileName) {
	delete[] levelFile;
	levelFile = fileName ? createString(fileName) : NULL;
	return 0;
}

void Game::send(const unsigned char*, int) {}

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

void Game::resetPlayer(Player* player, BaseLevel* level, LevelType levelType, Anim** anims) {
	Anim* placeholders[PLAYER_ANIMS];
	if (!anims) {
		// A player joining a running level: the level's first animation in
		// every slot until the player's own arrive in its animations message.
		if (levelType != LT_LEVEL || !level) return;
		for (int i = 0; i < PLAYER_ANIMS; i++) placeholders[i] = static_cast<Level*>(level)->getAnim(0);
		anims = placeholders;
	}
	player->reset(level, levelType, anims, checkX, checkY);
}
