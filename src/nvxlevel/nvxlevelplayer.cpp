// A second-format avatar's state, touches, damage and messages.

#include "nvxlevel/nvxlevelplayer.h"

#include "game/protocol.h"
#include "io/playerlimits.h"
#include "io/sound.h"
#include "level/levelrules.h"
#include "level/levelsession.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevel.h"
#include "player/player.h"
#include "util.h"

#include <string.h>

#define HURT_SOUND 3

// First palette index and width of each of the 14 character colours.
static const unsigned char colourStart[PLAYER_COLOURS] = {72, 16, 35, 24, 16, 96, 59, 112, 43, 128, 144, 160, 176, 208};
static const unsigned char colourWidth[PLAYER_COLOURS] = {8, 8, 5, 8, 8, 16, 5, 16, 5, 16, 16, 16, 32, 16};
// Used for an avatar without an owner, and slot by slot in place of a colour number outside the
// table, so these must stay below PLAYER_COLOURS themselves.
static const unsigned char defaultCols[4] = {4, 3, 2, 8};

static int clampInt(int value, int low, int high) {
	return value < low ? low : (value > high ? high : value);
}

// reset leaves bird, animSet, shield, lookTime and fireTime alone, so they get their first values
// here. buildPalette reads player, which is set by the time the body runs.
NVXLevelPlayer::NVXLevelPlayer(Player* parent, NVXLevel* newLevel, int startX, int startY, bool hasBird)
	: level(newLevel), player(parent), bird(hasBird), animSet(NVXA_PLAYER_SET), shield(NVXS_NONE), lookTime(0), fireTime(0) {
	buildPalette();
	reset(startX, startY);
}

// The map starts as the identity, then entries 16 to 47 are redirected: four slots of eight
// shades. r, g and b all carry the palette index, not a real colour.
void NVXLevelPlayer::buildPalette() {
	for (int k = 0; k < 256; k++) {
		palette[k].r = palette[k].g = palette[k].b = (Uint8)k;
		palette[k].unused = 0;
	}
	const unsigned char* cols = player ? player->getCols() : defaultCols;
	for (int i = 0; i < 4; i++) {
		// Colours outside the table are the slot's default.
		int c = cols[i] < PLAYER_COLOURS ? cols[i] : defaultCols[i];
		for (int j = 0; j < 8; j++) {
			// The eight shades are spread over the colour's width, rounding down: colour 2 starts
			// at 35 and is 5 wide, so j from 0 to 7 gives 35, 35, 36, 36, 37, 38, 38, 39.
			Uint8 index = (Uint8)(colourStart[c] + colourWidth[c] * j / 8);
			SDL_Color& entry = palette[16 + 8 * i + j];
			entry.r = entry.g = entry.b = index;
		}
	}
}

// Takes tiles, not pixels: startX 3 puts the left edge at pixel 96. Clearing mod makes a launcher
// under the start count as newly entered, and clearing stopTime ends a freeze in progress.
void NVXLevelPlayer::reset(int startX, int startY) {
	x = ITOF(startX * 32);
	y = ITOF(startY * 32);
	dx = dy = 0;
	energy = NVX_ENERGY;
	facing = true;
	animType = NVXA_STAND;
	coins = 0;
	memset(gems, 0, sizeof(gems));
	jumpHeight = ITOF(92);
	throwY = NVX_NO_RISE;
	mod = NULL;
	floating = 0;
	event = LPE_NONE;
	reaction = NVXPR_NONE;
	reactionTime = 0;
	stopTime = 0;
}

// Without a game the avatar counts as local.
bool NVXLevelPlayer::isLocal() const {
	LevelSession* game = level ? level->getSession() : NULL;
	return !game || player == game->getLocalPlayer();
}

// The game's mode decides; a level without a game, or a game without a
// mode, plays by the single-player rules.
LevelRules* NVXLevelPlayer::getRules() const {
	LevelSession* game = level ? level->getSession() : NULL;
	return game ? game->getRules() : NULL;
}

bool NVXLevelPlayer::modeHit(Player* source) {
	LevelRules* rules = getRules();
	return !rules || rules->hit(source, player);
}

bool NVXLevelPlayer::modeKill(Player* source) {
	LevelRules* rules = getRules();
	return !rules || rules->kill(source, player);
}

bool NVXLevelPlayer::modeEndOfLevel(unsigned char gridX, unsigned char gridY) {
	LevelRules* rules = getRules();
	if (rules) return rules->endOfLevel(player, gridX, gridY);
	// The end sign becomes the checkpoint, and the level ends.
	LevelSession* game = level ? level->getSession() : NULL;
	if (game) game->setCheckpoint(gridX, gridY);
	if (level) level->setStage(LS_END);
	return true;
}

// The body spans x + 6 to x + 26 pixels and reaches 20 pixels up from the feet at y. A thing at
// left 100 and 32 wide is touched for x from 74 to just under 126. The sums use 64 bits because
// positions near the limit of fixed would overflow.
bool NVXLevelPlayer::overlap(fixed left, fixed top, fixed width, fixed height) const {
	if ((int64_t)x + ITOF(26) < left || (int64_t)x + ITOF(6) >= (int64_t)left + width) return false;
	return y >= top && (int64_t)y - ITOF(20) < (int64_t)top + height;
}

// Applies the effect of the touched thing by its type. The result is true for what is picked up,
// and false for springs, the checkpoint, types 91 to 93, unhandled types and energy that a full
// avatar cannot use. Score, ammunition and lives go to the owner, if there is one; the rest is
// kept in the avatar.
bool NVXLevelPlayer::touchEvent(NVXEvent* touched, unsigned int ticks, int) {
	switch (touched->getType()) {
		case 34:
		case 36:
		case 37:
		case 38: {
			// Indexed by type minus 34, so type 36 gives weapon 1. The entry for 35 only keeps the
			// spacing, as no case leads to it.
			static const int weapons[5] = {2, 0, 1, 0, 3};
			if (player) {
				player->addAmmo(weapons[touched->getType() - 34], 3);
				player->addScore(100);
			}
			return true;
		}
		case 44:
			coins++;
			if (player) player->addScore(500);
			return true;
		case 45:
			coins += 5;
			if (player) player->addScore(1000);
			return true;
		case 59:
		case 96:
			floating = 1;
			return true;
		case 60:
		case 86:
			// Sets the height at which the rise ends, 448 pixels up. LPE_SPRING keeps control from
			// cutting the rise when jump is not held, and from limiting it to the speed of a jump.
			throwY = y - ITOF(448);
			event = LPE_SPRING;
			dx = 0;
			return false;
		case 62:
		case 87:
			throwY = y - ITOF(576);
			event = LPE_SPRING;
			dx = 0;
			return false;
		case 85:
			throwY = y - ITOF(256);
			event = LPE_SPRING;
			dx = 0;
			return false;
		case 61:
			if (player) player->addFireSpeed();
			return true;
		case 63:
		case 64:
		case 65:
		case 66:
			gems[touched->getType() - 63]++;
			if (player) player->addScore(100);
			return true;
		case 72:
			// Full energy is NVX_ENERGY, 5. Refusing here keeps energy within its range and
			// returns false, so the thing is not used up for nothing.
			if (energy > 4) return false;
			energy++;
			if (player) player->addScore(200);
			return true;
		case 73:
			if (energy > 4) return false;
			energy = NVX_ENERGY;
			return true;
		case 80:
			if (player) player->addLife();
			return true;
		case 83: {
			LevelSession* game = level ? level->getSession() : NULL;
			// The same point of the body that control uses to find the cell's modifier: its
			// middle, 10 pixels above the feet.
			if (game) game->setCheckpoint(checkpointCell(x + ITOF(16)), checkpointCell(y - ITOF(10)));
			return false;
		}
		case 88:
			reaction = NVXPR_INVINCIBLE;
			// hit and kill both refuse while a reaction is set, which is what makes the avatar
			// invincible until reacted clears it 10000 ms later.
			reactionTime = ticks + 10000;
			return true;
		case 91:
		case 92:
		case 93:
			dy = 0;
			return false;
		case 192:
			gems[0] += 8;
			return true;
		default: {
			unsigned char type = touched->getType();
			if ((type >= 141 && type <= 147) || (type >= 154 && type <= 182)) {
				if (player) player->addScore(50);
				return true;
			}
			return false;
		}
	}
}

// Returns false when the hit is ignored: during a reaction, or when source and owner share a team.
// A NULL source, as from a harmful cell, skips the team check. When the mode refuses the damage,
// energy stays, but an avatar with energy left is still knocked back.
bool NVXLevelPlayer::hit(Player* source, unsigned int ticks) {
	if (reaction != NVXPR_NONE) return false;
	if (source && player && source->getTeam() == player->getTeam()) return false;
	if (modeHit(source)) {
		energy--;
		playSound(HURT_SOUND);
	}
	if (energy > 0) {
		reaction = NVXPR_HURT;
		reactionTime = ticks + 1000;
		// Thrown against its direction of travel; standing still counts as moving right, so it
		// goes left.
		dx = dx < 0 ? ITOF(325) : -ITOF(325);
		dy = -ITOF(350);
	} else {
		energy = 0;
		if (modeKill(source)) {
			if (player) player->loseLife();
			reaction = NVXPR_KILLED;
			reactionTime = ticks + 2000;
		}
	}
	return true;
}

// Ignores energy and team, but not a running reaction, so one death cannot cost two lives. The
// mode is asked only once that check has passed.
void NVXLevelPlayer::kill(Player* source, unsigned int ticks) {
	if (reaction != NVXPR_NONE || !modeKill(source)) return;
	energy = 0;
	if (player) player->loseLife();
	reaction = NVXPR_KILLED;
	reactionTime = ticks + 2000;
}

// Reports a reaction once, on the first call after its time has passed, and clears it: a kill at
// tick 5000 ends at 7000 and is returned from 7001 on. Until then the result is NVXPR_NONE, so
// getReaction is the one to ask for a reaction still running.
NVXPlayerReaction NVXLevelPlayer::reacted(unsigned int ticks) {
	if (reaction == NVXPR_NONE || reactionTime >= ticks) return NVXPR_NONE;
	NVXPlayerReaction ended = reaction;
	reaction = NVXPR_NONE;
	return ended;
}

void NVXLevelPlayer::addGem(int colour) {
	if (colour >= 0 && colour < 4) gems[colour]++;
}

Anim* NVXLevelPlayer::getAnim() const {
	return level ? level->getAnim(animSet, animType, !facing) : NULL;
}

void NVXLevelPlayer::setPosition(fixed newX, fixed newY) {
	x = newX;
	y = newY;
}

void NVXLevelPlayer::setSpeed(fixed newDx, fixed newDy) {
	dx = newDx;
	if (newDy) dy = newDy;
}

// Speeds, gems, coins and the current event are not filled in here.
void NVXLevelPlayer::send(PlayerState& state) {
	state.flags = bird;
	state.energy = (unsigned char)energy;
	state.shield = (unsigned char)shield;
	state.floating = (unsigned char)floating;
	state.facing = facing;
	state.jumpHeight = jumpHeight;
	state.jumpY = throwY;
	state.x = x;
	state.y = y;
}

// The dispatcher gets this avatar as its handler, and so reaches receiveAnims and receiveState.
void NVXLevelPlayer::receive(const unsigned char* data, int length) {
	dispatchPlayerMessage(data, length, *this);
}

void NVXLevelPlayer::receiveAnims(const PlayerAnims& message) {
	// The second format's form names the animation set; a set the library
	// lacks draws nothing.
	if (message.set) animSet = message.anims[0];
}

void NVXLevelPlayer::receiveState(const PlayerState& state) {
	// Only the lowest bit of the flags says whether there is a bird; the owner's record is kept in
	// step.
	bird = state.flags & 1;
	if (player) player->setBird(bird);
	// Every value stays in its range whatever the peer sends.
	energy = clampInt(state.energy, 0, NVX_ENERGY);
	shield = (NVXShield)clampInt(state.shield, NVXS_NONE, NVXS_LASER);
	floating = state.floating;
	facing = state.facing != 0;
	// A negative height would put the top of a jump below the feet.
	jumpHeight = clampInt(state.jumpHeight, 0, ITOF(2048));
	throwY = state.jumpY;
	x = state.x;
	y = state.y;
}
