/*
 * Sets up and frees the state of a level and answers lookups for the code that runs in it. The
 * constructor puts every pointer and table into an empty state that release can handle, and the
 * destructor takes things down in order, avatars first. Avatars are kept per player, and calls for
 * a player without one do nothing. Lookups check or mask their numbers, so that event data with
 * odd values stays within the tables. The last functions tell whether a next level is named by the
 * level's data and whether a player is near an exit.
 */
#include "level/level.h"

#include "game/protocol.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/sprite.h"
#include "io/sound.h"
#include "level/bullet.h"
#include "level/event/event.h"
#include "level/levelplayer.h"
#include "level/levelsession.h"
#include "player/player.h"

#include <string.h>

Level::Level(Runtime& runtime, LevelSession* session) : BaseLevel(runtime, session) {
	initLevel();
}

Level::~Level() {
	// The avatars and their birds go first: they point into the level.
	avatars.clear();
	events.deleteEvents();
	delete bullets;
	bullets = NULL;
	release();
}

// Overwrites pointers without freeing what they held, so it belongs on a new level or one already
// released.
void Level::initLevel() {
	musicFile = NULL;
	sceneFile = NULL;
	memset(miscAnims, 0, sizeof(miscAnims));
	memset(bulletSet, 0, sizeof(bulletSet));
	collisionMap.clear();
	// -1 marks a sound without an effect; playSound skips it.
	for (int i = 0; i < LEVEL_SOUNDS; i++) soundMap[i] = -1;
	memset(skyPalette, 0, sizeof(skyPalette));
	sky = false;
	skyOrb = 0;
	levelNum = worldNum = nextLevelNum = nextWorldNum = fileNextLevel = fileNextWorld = 0;
	difficulty = 0;
	enemies = 0;
	waterLevel = waterLevelTarget = waterLevelSpeed = 0;
	panel.resetEnergyBar();
	font = NULL;
	bullets = NULL;
	for (int i = 0; i < LEVEL_PATHS; i++) {
		path[i].x = NULL;
		path[i].y = NULL;
		// Length 1 and node 0 keep the index valid, while the NULL arrays tell path events to stay
		// where they are.
		path[i].length = 1;
		path[i].node = 0;
	}
	tiles = 0;
	timeBonus = -1;
	perfect = 0;
	startX = startY = 0;
	memset(playerAnimNumbers, 0, sizeof(playerAnimNumbers));
	for (int i = 0; i < PLAYER_ANIMS; i++) playerAnims[i] = NULL;
}

// Each pointer is set to NULL after its delete, so a second call does no harm.
void Level::release() {
	for (int i = 0; i < LEVEL_PATHS; i++) {
		delete[] path[i].x;
		delete[] path[i].y;
		path[i].x = NULL;
		path[i].y = NULL;
	}
	delete[] sceneFile;
	sceneFile = NULL;
	delete[] musicFile;
	musicFile = NULL;
	spriteSet.clear();
	sprites = 0;
	tileLayer.clear();
	tiles = 0;
	panel.clear();
	delete font;
	font = NULL;
}

void Level::playerLeaving(Player* player) {
	LevelPlayer* avatar = getAvatar(player);
	// The bullets must forget the avatar before it is removed, or they would keep a pointer to a
	// deleted object.
	if (avatar && bullets) bullets->clearSource(avatar);
	avatars.remove(player);
}

void Level::createAvatar(Player* player, Anim** anims, unsigned char gridX, unsigned char gridY) {
	if (!player) return;
	// Nothing of the level points at an avatar it replaces.
	LevelPlayer* replaced = getAvatar(player);
	if (replaced && bullets) bullets->clearSource(replaced);
	avatars.put(player, std::unique_ptr<LevelPlayer>(new LevelPlayer(player, this, anims, gridX, gridY, player->hasBird())));
	player->releaseControls();
}

// Resets the avatar in place instead of replacing it, so pointers to it stay valid and no bullet
// has to be cleared.
void Level::respawnAvatar(Player* player, unsigned char gridX, unsigned char gridY) {
	LevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->reset(gridX, gridY);
}

void Level::coloursChanged(Player* player) {
	LevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->buildPalette();
}

void Level::receiveAvatarAnims(Player* player, const PlayerAnims& message) {
	LevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->receiveAnims(message);
}

void Level::receiveAvatarState(Player* player, const PlayerState& state) {
	LevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->receiveState(state);
}

void Level::sendAvatarState(Player* player, PlayerState& state) {
	LevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->send(state);
}

// A cell outside the grid gives NULL, as an event without a set may.
signed char* Level::getEvent(unsigned char gridX, unsigned char gridY) {
	GridElement* cell = getCell(gridX, gridY);
	return cell ? getEventSet(cell->event) : NULL;
}

signed char* Level::getBullet(unsigned char type) {
	// A bullet type outside the table fires nothing (no sprites).
	static signed char none[BULLET_BYTES];
	if (type >= BULLET_TYPES) {
		// Cleared on each call, because callers get a writable pointer to this one shared row and
		// an earlier one may have changed it.
		memset(none, 0, sizeof(none));
		return none;
	}
	return bulletSet[type];
}

Sprite* Level::getSprite(unsigned char sprite) {
	return spriteSet.getSprite(sprite);
}

// Number 200 becomes 72: a set high bit is dropped instead of reading past the table.
Anim* Level::getAnim(unsigned char anim) {
	// An animation number lives in the low seven bits.
	return animSet + (anim & (LEVEL_ANIMS - 1));
}

Anim* Level::getMiscAnim(unsigned char anim) {
	// The mask keeps the index within four entries.
	return getAnim(miscAnims[anim & 3]);
}

int Level::getSoundEffect(int sound) {
	// Sounds count from 1, so 0 means none and number 1 is entry 0 of the map.
	if (sound < 1 || sound > LEVEL_SOUNDS) return -1;
	return soundMap[sound - 1];
}

void Level::playSound(int sound) {
	int effect = getSoundEffect(sound);
	// The leading colons call the global function; without them this method would be looked up
	// instead.
	if (effect >= 0) ::playSound(effect);
}

void Level::setNext(int nextLevel, int nextWorld) {
	nextLevelNum = nextLevel;
	nextWorldNum = nextWorld;
	// The local values change in every game; the message goes out only in a network game with a
	// session, each number cut to one byte.
	if (multiplayer && game) {
		unsigned char buffer[MESSAGE_MAX];
		game->send(buffer,
			encodeLevelProperty(buffer, PROPERTY_NEXT, (unsigned char)nextLevel, (unsigned char)nextWorld));
	}
}

bool Level::namesNext(unsigned char level, unsigned char world) const {
	if (level == fileNextLevel && world == fileNextWorld) return true;
	// Searches the whole table of event sets, whether or not such an event stands on the grid.
	for (int i = 0; i < EVENT_SETS; i++) {
		const signed char* set = events.properties(i);
		if (set[E_MODIFIER] == EVENT_NEXT_LEVEL && (unsigned char)set[E_MULTIPURPOSE] == level &&
			(unsigned char)set[E_YAXIS] == world)
			return true;
	}
	return false;
}

bool Level::exitWithinReach(Player* player) {
	LevelPlayer* avatar = getAvatar(player);
	if (!avatar || avatar->getEnergy() <= 0) return false;
	// A cell is 32 px, hence the shift by 5. The search covers a square centred on the avatar's
	// cell, EXIT_REACH_CELLS to each side.
	int gridX = FTOI(avatar->getX()) >> 5, gridY = FTOI(avatar->getY()) >> 5;
	for (int y = gridY - EXIT_REACH_CELLS; y <= gridY + EXIT_REACH_CELLS; y++) {
		for (int x = gridX - EXIT_REACH_CELLS; x <= gridX + EXIT_REACH_CELLS; x++) {
			GridElement* cell = getCell(x, y);
			// Event 0 is an empty cell and is skipped before its properties are read.
			if (!cell || !cell->event) continue;
			int kind = events.properties(cell->event)[E_MODIFIER];
			if (kind == EVENT_EXIT || kind == EVENT_SIGN || kind == EVENT_NEXT_LEVEL) return true;
		}
	}
	return false;
}
