/*
 * Keeps one participant's record and carries it across saved games and network messages. init
 * starts a fresh record, restore overwrites its progress from a save, and send and receiveState
 * are mirror images that must change together. The name is the only heap memory held here, and it
 * is released through deinit.
 */
#include "player/player.h"

#include "game/protocol.h"
#include "io/controls.h"
#include "util.h"

#include <string.h>

static const unsigned char defaultCols[4] = {4, 3, 2, 8};

Player::Player()
	: name(NULL), ammoType(-1), score(0), lives(0), fireSpeed(0),
	  bird(false), team(0), teamScore(0) {
	memset(pcontrols, 0, sizeof(pcontrols));
	memcpy(cols, defaultCols, 4);
	memset(ammo, 0, sizeof(ammo));
}

Player::~Player() {
	deinit();
}

// Can be called again on a used record, because the old name is freed first. A NULL name becomes
// an empty string and NULL colours become the defaults. Held controls are not cleared here;
// releaseControls does that.
void Player::init(const char* playerName, const unsigned char* playerCols, unsigned char newTeam) {
	deinit();
	size_t length = playerName ? strlen(playerName) : 0;
	name = new char[length + 1];
	if (length) memcpy(name, playerName, length);
	name[length] = 0;
	ammoType = -1;
	team = newTeam;
	teamScore = 0;
	score = 0;
	lives = 3;
	memset(ammo, 0, sizeof(ammo));
	fireSpeed = 0;
	bird = false;
	memcpy(cols, playerCols ? playerCols : defaultCols, 4);
}

void Player::setCols(const unsigned char* newCols) {
	memcpy(cols, newCols, 4);
}

void Player::deinit() {
	delete[] name;
	// Clearing the pointer lets init or the destructor call this again without freeing the name
	// twice.
	name = NULL;
}

void Player::releaseControls() {
	memset(pcontrols, 0, sizeof(pcontrols));
}

void Player::restore(int newLives, int newScore, const int* newAmmo, int newAmmoType, int newFireSpeed, bool newBird) {
	// Brought into 1 .. PLAYER_MAX_LIVES: 0 becomes 1 and 150 becomes 99.
	lives = newLives < 1 ? 1 : (newLives > PLAYER_MAX_LIVES ? PLAYER_MAX_LIVES : newLives);
	score = newScore;
	// newAmmo must hold PLAYER_WEAPONS counts; negative ones become 0.
	for (int i = 0; i < PLAYER_WEAPONS; i++) ammo[i] = newAmmo[i] < 0 ? 0 : newAmmo[i];
	setAmmoType(newAmmoType);
	fireSpeed = newFireSpeed < 0 ? 0 : newFireSpeed;
	bird = newBird;
}

void Player::addScore(int addedScore) {
	score += addedScore;
}

void Player::addLife() {
	if (lives < PLAYER_MAX_LIVES) lives++;
}

void Player::addAmmo(int type, int amount) {
	if (type < 0 || type >= PLAYER_WEAPONS) return;
	// Picking up a weapon one did not have selects it.
	if (!ammo[type]) ammoType = type;
	ammo[type] += amount;
}

int Player::getAmmo(bool amount) {
	if (!amount) return ammoType;
	return getAmmoCount(ammoType);
}

void Player::setAmmoType(int type) {
	ammoType = type >= 0 && type < PLAYER_WEAPONS ? type : -1;
}

void Player::setControl(int control, bool state) {
	if (control >= 0 && control < PCONTROLS) pcontrols[control] = state;
}

bool Player::getControl(int control) {
	return control >= 0 && control < PCONTROLS && pcontrols[control];
}

// CTRL_WEAPON is left out on purpose of the message; receiveState clears it at the other end.
void Player::send(PlayerState& state) {
	state.up = pcontrols[CTRL_UP];
	state.down = pcontrols[CTRL_DOWN];
	state.left = pcontrols[CTRL_LEFT];
	state.right = pcontrols[CTRL_RIGHT];
	state.jump = pcontrols[CTRL_JUMP];
	state.fire = pcontrols[CTRL_FIRE];
	state.swim = pcontrols[CTRL_SWIM];
	state.flags = bird;
	for (int i = 0; i < PLAYER_WEAPONS; i++) state.ammo[i] = ammo[i];
	// Shifted by one so that the blaster, -1, fits an unsigned byte: -1 travels as 0 and weapon 3
	// as 4.
	state.ammoType = (unsigned char)(ammoType + 1);
	state.score = score;
	state.lives = (unsigned char)lives;
	state.fireSpeed = (unsigned char)fireSpeed;
}

void Player::receiveState(const PlayerState& state) {
	pcontrols[CTRL_UP] = state.up;
	pcontrols[CTRL_DOWN] = state.down;
	pcontrols[CTRL_LEFT] = state.left;
	pcontrols[CTRL_RIGHT] = state.right;
	pcontrols[CTRL_JUMP] = state.jump;
	pcontrols[CTRL_FIRE] = state.fire;
	pcontrols[CTRL_SWIM] = state.swim;
	// Weapon changes are local: never taken from a message.
	pcontrols[CTRL_WEAPON] = false;
	// Only the lowest bit is the bird; other flag bits are ignored here.
	bird = state.flags & 1;
	for (int i = 0; i < PLAYER_WEAPONS; i++) ammo[i] = state.ammo[i];
	// A selection outside the four weapons is the blaster.
	setAmmoType(state.ammoType - 1);
	score = state.score;
	lives = state.lives;
	fireSpeed = state.fireSpeed;
}
