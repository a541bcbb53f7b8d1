#include "player/player.h"

#include "level/level.h"
#include "player/levelplayer.h"

#include <string.h>

static const unsigned char defaultCols[4] = {4, 3, 2, 8};

Player::Player() : levelPlayer(NULL), name(NULL), score(0), bird(false), team(0), teamScore(0), lives(3), ammoType(-1) {
	memset(pcontrols, 0, sizeof(pcontrols));
	memset(ammo, 0, sizeof(ammo));
	memcpy(cols, defaultCols, 4);
}

Player::~Player() {
	deinit();
}

void Player::init(char* playerName, unsigned char* playerCols, unsigned char newTeam) {
	deinit();
	size_t length = playerName ? strlen(playerName) : 0;
	name = new char[length + 1];
	if (length) memcpy(name, playerName, length);
	name[length] = 0;
	team = newTeam;
	teamScore = 0;
	score = 0;
	lives = 3;
	ammoType = -1;
	memset(ammo, 0, sizeof(ammo));
	bird = false;
	memcpy(cols, playerCols ? playerCols : defaultCols, 4);
}

void Player::deinit() {
	delete levelPlayer;
	levelPlayer = NULL;
	delete[] name;
	name = NULL;
}

void Player::reset(BaseLevel* level, LevelType levelType, Anim** anims, unsigned char gridX, unsigned char gridY) {
	if (levelPlayer) {
		bird = levelPlayer->hasBird();
		delete levelPlayer;
		levelPlayer = NULL;
	}
	// The level type names the level's class.
	if (levelType == LT_LEVEL) levelPlayer = new LevelPlayer(this, static_cast<Level*>(level), anims, gridX, gridY, bird);
	memset(pcontrols, 0, sizeof(pcontrols));
}

void Player::reset(unsigned char x, unsigned char y) {
	if (levelPlayer) levelPlayer->reset(x, y);
}

void Player::setControl(int control, bool state) {
	if (control >= 0 && control < PCONTROLS) pcontrols[control] = state;
}

bool Player::getControl(int control) {
	return control >= 0 && control < PCONTROLS && pcontrols[control];
}
