// The avatar's state, items, damage and messages.

#include "level/levelplayer.h"

#include "game/protocol.h"
#include "io/sound.h"
#include "level/bird.h"
#include "level/level.h"
#include "level/levelrules.h"
#include "level/levelsession.h"
#include "player/player.h"

#include "util.h"

#include <string.h>

// Player colours pick ranges of the sprite palette: colour c covers the
// indices from colourStarts[c] up to colourStarts[c + 1] - 1.
static const int colourStarts[PLAYER_COLOURS + 1] = {0, 16, 23, 32, 48, 64, 75, 80, 88, 96, 104, 112, 116, 124, 256};
static const unsigned char defaultCols[4] = {4, 3, 2, 8};
// The replaced ranges of the character's sprites and the colour slot filling each.
static const struct {
		int first, count, slot;
} colourRanges[4] = {{48, 16, 0}, {32, 16, 1}, {23, 9, 2}, {88, 8, 3}};

#define HURT_SOUND 3

static int clampInt(int value, int low, int high) {
	return value < low ? low : (value > high ? high : value);
}

LevelPlayer::LevelPlayer(Player* parent, Level* owner, Anim** newAnims, unsigned char startX, unsigned char startY, bool hasBird)
	: bird(NULL), shield(0), eventX(0), eventY(0), lookTime(0), fireTime(0), warpX(0), warpY(0), enemies(0),
	  items(0), gem(false), player(parent), level(owner) {
	if (newAnims) memcpy(anims, newAnims, sizeof(anims));
	else memset(anims, 0, sizeof(anims));
	reset(startX, startY);
	buildPalette();
	// The bird comes along from the last level, two cells above the start.
	if (hasBird) bird = new Bird(this, startX, startY >= 2 ? startY - 2 : 0);
}

LevelPlayer::~LevelPlayer() {
	delete bird;
}

void LevelPlayer::reset(unsigned char startX, unsigned char startY) {
	x = ITOF(startX * 32);
	y = ITOF(startY * 32);
	dx = 0;
	dy = 0;
	energy = ENERGY_MAX;
	facing = true;
	animType = LPA_STAND_R;
	jumpHeight = ITOF(92);
	jumpY = NO_RISE;
	event = LPE_NONE;
	floating = false;
	reaction = PR_NONE;
	reactionTime = 0;
	fastFeetTime = 0;
	warpTime = 0;
}

void LevelPlayer::buildPalette() {
	for (int i = 0; i < 256; i++) {
		palette[i].r = palette[i].g = palette[i].b = (Uint8)i;
		palette[i].unused = 0;
	}
	const unsigned char* cols = player ? player->getCols() : defaultCols;
	for (int r = 0; r < 4; r++) {
		int slot = colourRanges[r].slot;
		int n = colourRanges[r].count;
		for (int i = 0; i < n; i++) {
			SDL_Color& entry = palette[colourRanges[r].first + i];
			entry.r = entry.g = entry.b = (Uint8)characterPartIndex(slot, cols[slot], i);
		}
	}
}

int characterPartSize(int part) {
	for (int r = 0; r < 4; r++)
		if (colourRanges[r].slot == part) return colourRanges[r].count;
	return 0;
}

int characterPartIndex(int part, int colour, int i) {
	if (part < 0 || part > 3) return 0;
	// A colour past the table (from the configuration or a join message) is
	// the part's default.
	if (colour < 0 || colour >= PLAYER_COLOURS) colour = defaultCols[part];
	int start = colourStarts[colour];
	int width = colourStarts[colour + 1] - start;
	int n = characterPartSize(part);
	return start + (width * i) / n;
}

LevelSession* LevelPlayer::getSession() {
	return level ? level->getSession() : NULL;
}

bool LevelPlayer::isLocal() {
	// A level without a game is played by its one player.
	LevelSession* session = getSession();
	return !session || player == session->getLocalPlayer();
}

// The game's mode decides; a level without a game, or a game without a
// mode, plays by the single-player rules.
LevelRules* LevelPlayer::getRules() {
	LevelSession* session = getSession();
	return session ? session->getRules() : NULL;
}

bool LevelPlayer::isSinglePlayer() {
	LevelRules* rules = getRules();
	return !rules || rules->isSinglePlayerRules();
}

bool LevelPlayer::modeHit(Player* source) {
	LevelRules* rules = getRules();
	return !rules || rules->hit(source, player);
}

bool LevelPlayer::modeKill(Player* source) {
	LevelRules* rules = getRules();
	return !rules || rules->kill(source, player);
}

bool LevelPlayer::modeEndOfLevel(unsigned char gridX, unsigned char gridY) {
	LevelRules* rules = getRules();
	// The rules end the game's current level: the one being played.
	if (rules) return rules->endOfLevel(player, gridX, gridY);
	// The end-of-level sign becomes the checkpoint, and the level ends.
	LevelSession* session = getSession();
	if (session) session->setCheckpoint(gridX, gridY);
	level->setStage(LS_END);
	return true;
}

int LevelPlayer::getProperty(unsigned char gridX, unsigned char gridY, int p) {
	// The ridden event's cell may have been emptied meanwhile.
	signed char* set = level ? level->getEvent(gridX, gridY) : NULL;
	return set ? set[p] : 0;
}

bool LevelPlayer::takeEvent(unsigned char gridX, unsigned char gridY, unsigned int ticks) {
	signed char* set = level ? level->getEvent(gridX, gridY) : NULL;
	if (!set) return false;

	int kind = set[E_MODIFIER];
	switch (kind) {
		case 0:
		case 7:
		case 11:
			break;
		case 1:
			if (!energy) return false;
			reaction = PR_INVINCIBLE;
			reactionTime = ticks + PR_INVINCIBLE_TIME;
			break;
		case 2:
		case 3:
			if (energy < ENERGY_MAX) energy++;
			break;
		case 4:
			player->addLife();
			break;
		case 5:
			jumpHeight += ITOF(16);
			break;
		case 41:
			if (!energy) return false;
			level->setNext((unsigned char)set[E_MULTIPURPOSE], (unsigned char)set[E_YAXIS]);
			if (!modeEndOfLevel(gridX, gridY)) return false;
			break;
		case 8:
		case 27:
			if (!energy) return false;
			if (!modeEndOfLevel(gridX, gridY)) return false;
			break;
		case 9:
			level->addTimer();
			break;
		case 10:
			if (getSession()) getSession()->setCheckpoint(gridX, gridY);
			break;
		case 12:
			player->addFireSpeed();
			break;
		case 15:
		case 16:
		case 17:
			player->addAmmo(kind - 15, 15);
			break;
		case 18:
		case 19:
		case 20:
			player->addAmmo(kind - 18, 2);
			break;
		case 30:
			player->addAmmo(3, 1);
			break;
		case 26:
			fastFeetTime = ticks + 25000;
			break;
		case 31:
			level->setWaterLevel(gridY);
			break;
		case 33:
			if (shield < 2) shield = 2;
			break;
		case 34:
			if (!bird) bird = new Bird(this, gridX, gridY);
			player->setBird(true);
			break;
		case 35:
			floating = true;
			break;
		case 36:
			shield = SHIELD_MAX;
			break;
		case 37:
			gem = true;
			level->flash(255, 255, 0, 320);
			break;
		default:
			return false;
	}

	player->addScore(set[E_ADDEDSCORE] * 10);
	if (!kind && set[E_HITSTOKILL]) enemies++;
	else if (set[E_ADDEDSCORE]) items++;
	return true;
}

bool LevelPlayer::touchEvent(unsigned char gridX, unsigned char gridY, unsigned int ticks, int msps) {
	signed char* set = level ? level->getEvent(gridX, gridY) : NULL;
	if (!set) return false;

	switch (set[E_MODIFIER]) {
		case 0:
		case 8:
			// Behaviours 37 to 44 do not hurt on contact.
			if (set[E_BEHAVIOUR] < 37 || set[E_BEHAVIOUR] > 44) hit(NULL, ticks);
			return false;
		case 7:
			return false;
		case 13:
			if (!warpTime) {
				warpX = (unsigned char)set[E_MULTIPURPOSE];
				warpY = (unsigned char)set[E_YAXIS];
				warpTime = ticks + 1000;
				level->flash(255, 255, 255, 1000);
			}
			return false;
		case 28:
			// A belt.
			x += set[E_MAGNITUDE] * msps * 4;
			return false;
		case 29:
			// A spring.
			setEvent(gridX, gridY);
			level->playSound(set[E_SOUND]);
			return false;
		case 31:
			level->setWaterLevel(gridY);
			return false;
		case 32:
			if (set[E_YAXIS]) {
				// An updraft.
				event = LPE_FLOAT;
				eventX = gridX;
				eventY = gridY;
				if (dy > -ITOF(set[E_MULTIPURPOSE] * 20)) dy -= set[E_MULTIPURPOSE] * msps * 320;
				jumpY = y - ITOF(128);
			} else {
				// A sideways push, unless a wall is in the way.
				int push = set[E_MAGNITUDE];
				fixed step = 20 * msps * push;
				fixed edge = push < 0 ? x + ITOF(6) : x + ITOF(26);
				if (!level->checkMaskDown(edge + step, y - ITOF(10))) x += step;
			}
			return false;
		case 38:
			floating = false;
			return false;
		default:
			if (!set[E_HITSTOKILL]) return takeEvent(gridX, gridY, ticks);
			return false;
	}
}

void LevelPlayer::setEvent(unsigned char gridX, unsigned char gridY) {
	signed char* set = level ? level->getEvent(gridX, gridY) : NULL;
	if (!set) return;
	if (set[E_MODIFIER] == 29) {
		// 21 px per unit; upward springs have a negative magnitude.
		jumpY = y + set[E_MAGNITUDE] * 0x5400;
		event = LPE_SPRING;
	} else if (set[E_MODIFIER] == 6 || set[E_BEHAVIOUR] == 28) {
		event = LPE_PLATFORM;
	} else {
		return;
	}
	eventX = gridX;
	eventY = gridY;
}

void LevelPlayer::clearEvent(unsigned char gridX, unsigned char gridY) {
	if (gridX == eventX && gridY == eventY) event = LPE_NONE;
}

bool LevelPlayer::hit(Player* source, unsigned int ticks) {
	if (reaction != PR_NONE) return false;
	// Team-mates (and one's own bullets) do no harm.
	if (source && source->getTeam() == player->getTeam()) return false;

	if (shield) {
		// The large shield loses its last three orbs at once.
		if (shield == 3) shield = 0;
		else shield--;
	} else if (modeHit(source) && energy > 0) {
		energy--;
		if (bird) bird->hit();
		playSound(HURT_SOUND);
	}

	if (energy > 0) {
		reaction = PR_HURT;
		reactionTime = ticks + PR_HURT_TIME;
		// Knocked back against the direction of movement.
		dx = dx < 0 ? ITOF(325) : -ITOF(325);
		dy = -ITOF(350);
	} else {
		kill(source, ticks);
	}
	return true;
}

void LevelPlayer::kill(Player* source, unsigned int ticks) {
	if (reaction != PR_NONE) return;
	if (!modeKill(source)) return;
	energy = 0;
	player->loseLife();
	reaction = PR_KILLED;
	reactionTime = ticks + PR_KILLED_TIME;
	if (isSinglePlayer() && level) level->flash(0, 0, 0, PR_KILLED_TIME);
}

PlayerReaction LevelPlayer::reacted(unsigned int ticks) {
	if (reaction == PR_NONE || reactionTime >= ticks) return PR_NONE;
	PlayerReaction ended = reaction;
	reaction = PR_NONE;
	return ended;
}

bool LevelPlayer::overlap(fixed left, fixed top, fixed width, fixed height) {
	return x + ITOF(26) >= left && x + ITOF(6) < left + width && y >= top && y - ITOF(20) < top + height;
}

void LevelPlayer::setPosition(fixed newX, fixed newY) {
	x = newX;
	y = newY;
}

void LevelPlayer::setSpeed(fixed newDx, fixed newDy) {
	dx = newDx;
	if (newDy) dy = newDy;
}

void LevelPlayer::send(PlayerState& state) {
	state.flags = bird != NULL;
	state.energy = (unsigned char)energy;
	state.shield = (unsigned char)shield;
	state.floating = floating;
	state.facing = facing;
	state.jumpHeight = jumpHeight;
	state.jumpY = jumpY;
	state.x = x;
	state.y = y;
}

void LevelPlayer::receive(const unsigned char* data, int length) {
	dispatchPlayerMessage(data, length, *this);
}

void LevelPlayer::receiveAnims(const PlayerAnims& message) {
	// The second format's form names an animation set instead.
	if (message.set || !level) return;
	for (int i = 0; i < LEVEL_PLAYER_ANIMS; i++) anims[i] = level->getAnim(message.anims[i]);
}

void LevelPlayer::receiveState(const PlayerState& state) {
	if ((state.flags & 1) && !bird) {
		// Two cells above the avatar, where it was before this message.
		int gridX = FTOI(x) / 32, gridY = FTOI(y) / 32 - 2;
		bird = new Bird(this, (unsigned char)clampInt(gridX, 0, 255), (unsigned char)clampInt(gridY, 0, 255));
	} else if (!(state.flags & 1) && bird) {
		delete bird;
		bird = NULL;
	}
	if (player) player->setBird(bird != NULL);
	// Every value stays in its range, and positions within reach of the
	// level, whatever the peer sends.
	energy = clampInt(state.energy, 0, ENERGY_MAX);
	shield = clampInt(state.shield, 0, SHIELD_MAX);
	floating = state.floating;
	facing = state.facing;
	jumpHeight = clampInt(state.jumpHeight, 0, ITOF(2048));
	jumpY = clampInt(state.jumpY, -ITOF(4096), ITOF(4096));
	x = clampInt(state.x, -ITOF(8192), ITOF(16384));
	y = clampInt(state.y, -ITOF(2048), ITOF(4096));
}
