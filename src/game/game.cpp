#include "game/game.h"

#include "bonus/bonus.h"
#include "game/gamemode.h"
#include "game/levelname.h"
#include "globals.h"
#include "level/level.h"
#include "nvxlevel/nvxlevel.h"
#include "player/player.h"
#include "util.h"

Game::Game()
	: localPlayer(NULL), currentLevel(NULL), mode(NULL), levelFile(NULL), difficulty(0), multiplayer(false),
	  sendTime(0), checkTime(0), checkX(0), checkY(0), levelsBegun(0) {
	players.reserve(MAX_PLAYERS);
}

Game::Game(char* firstLevel, int gameDifficulty, const unsigned char* colours) : Game() {
	difficulty = gameDifficulty;
	if (firstLevel) levelFile = createString(firstLevel);
	mode = createMode(M_SINGLE);
	addPlayer()->init(characterName, colours, 0);
}

Game::~Game() {
	delete[] levelFile;
	// Avatars go with their records; nothing may reach them through the game
	// any more.
	localPlayer = NULL;
	players.clear();
	delete mode;
}

GameMode* Game::createMode(GameModeType modeType) {
	switch (modeType) {
		case M_SINGLE: return new SingleGameMode(*this);
		case M_COOP: return new CoopGameMode(*this);
		case M_BATTLE: return new BattleGameMode(*this);
		case M_TEAMBATTLE: return new TeamBattleGameMode(*this);
		case M_RACE: return new RaceGameMode(*this);
		default: return NULL;
	}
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
	if (currentLevel) currentLevel->playerLeaving(players[index].get());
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

bool Game::hasLevel(const char* fileName) {
	return fileExists(fileName);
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

void Game::view(fixed change, fixed& viewX, fixed& viewY) const {
	fixed targetX = ITOF(checkX * 32);
	fixed targetY = ITOF(checkY * 32);
	fixed centreX = viewX + ITOF(canvasW / 2);
	fixed centreY = viewY + ITOF(canvasH / 2);
	if (centreX + change < targetX) viewX += change;
	else if (targetX < centreX - change) viewX -= change;
	if (centreY + change < targetY) viewY += change;
	else if (targetY < centreY - change) viewY -= change;
}

LevelType Game::levelTypeOf(const char* fileName) {
	if (isBonusMapName(fileName)) return LT_BONUS;
	return isNvxLevelName(fileName) ? LT_NVXLEVEL : LT_LEVEL;
}

LevelType Game::currentLevelType() {
	if (dynamic_cast<NVXLevel*>(currentLevel)) return LT_NVXLEVEL;
	if (dynamic_cast<Bonus*>(currentLevel)) return LT_BONUS;
	return LT_LEVEL;
}

void Game::resetPlayer(Player* player) {
	player->reset(checkX, checkY);
}

void Game::resetPlayer(Player* player, BaseLevel* level, LevelType levelType, Anim** anims) {
	Anim* placeholders[PLAYER_ANIMS];
	if (levelType == LT_NVXLEVEL) {
		// A second-format avatar takes its animations from the level by set:
		// the player set until the player's own message names another.
		if (dynamic_cast<NVXLevel*>(level)) player->reset(level, levelType, anims, checkX, checkY);
		return;
	}
	if (!anims) {
		// A player joining a running level: the level's first animation in
		// every slot until the player's own arrive in its animations message.
		Level* primary = levelType == LT_LEVEL ? dynamic_cast<Level*>(level) : NULL;
		if (!primary) return;
		for (int i = 0; i < PLAYER_ANIMS; i++) placeholders[i] = primary->getAnim(0);
		anims = placeholders;
	}
	player->reset(level, levelType, anims, checkX, checkY);
}
