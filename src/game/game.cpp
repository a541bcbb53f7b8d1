/*
 * Keeps the state of one game between and during levels: the player records, the mode, the level
 * name, the checkpoint and a save waiting to be loaded. The constructors delegate down to one that
 * sets the defaults, so a loaded game is first built as a new single-player game and then
 * overwritten with the saved values. The current level is only borrowed, and many methods pass
 * work on to it when there is one. Saving runs from canSave through makeSave to the save menu,
 * while a chosen load waits in pendingLoad until takeLoad collects it.
 */
#include "game/game.h"

#include "bonus/bonus.h"
#include "game/gamemode.h"
#include "io/file.h"
#include "level/level.h"
#include "menu/savemenu.h"
#include "menu/setupmenu.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelfile.h"
#include "player/player.h"
#include "records/levelname.h"
#include "runtime.h"
#include "util.h"

#include <string.h>
#include <time.h>

Game::Game(Runtime& context)
	: currentLevel(NULL), runtime(context), mode(NULL), levelFile(NULL), difficulty(0), multiplayer(false),
	  sendTime(0), checkTime(0), checkX(0), checkY(0), levelsBegun(0), planetId(-1), over(false) {
	players.reserve(MAX_PLAYERS);
}

Game::Game(Runtime& context, char* firstLevel, int gameDifficulty)
	: Game(context, firstLevel, gameDifficulty, context.character.colours) {}

Game::Game(Runtime& context, char* firstLevel, int gameDifficulty, const unsigned char* colours) : Game(context) {
	difficulty = gameDifficulty;
	if (firstLevel) levelFile = createString(firstLevel);
	mode = createMode(M_SINGLE);
	addPlayer()->init(runtime.character.name, colours, 0);
}

Game::Game(Runtime& context, const SavedGame& save) : Game(context, save, context.character.colours) {}

// The delegated constructor has already added the one player, so there is a local record to
// restore here. The cast only drops const: the name is handed to createString and not written to.
Game::Game(Runtime& context, const SavedGame& save, const unsigned char* colours)
	: Game(context, (char*)save.levelFile, save.difficulty, colours) {
	checkX = (unsigned char)save.checkX;
	checkY = (unsigned char)save.checkY;
	origin.reset(new SavedGame(save));
	planetId = save.planetId;
	getLocalPlayer()->restore(save.lives, save.score, save.ammo, save.ammoType, save.fireSpeed, save.bird);
}

Game::~Game() {
	delete[] levelFile;
	// Avatars go with their records; nothing may reach them through the game
	// any more.
	localPlayer = NULL;
	players.clear();
	// The mode was made with a reference to this game, so it goes while the game's members still
	// exist.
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
	// This also applies after the local player was removed: the next record added becomes the
	// local one unless setLocalPlayer says otherwise.
	if (!localPlayer) localPlayer = player;
	return player;
}

void Game::removePlayer(int index) {
	if (index < 0 || index >= getPlayerCount()) return;
	// The level hears of the leaving while the record still exists, and the local pointer is
	// cleared before erase destroys what it points to.
	if (currentLevel) currentLevel->playerLeaving(players[index].get());
	if (players[index].get() == localPlayer) localPlayer = NULL;
	players.erase(players.begin() + index);
}

Player* Game::getPlayer(int index) {
	if (index < 0 || index >= getPlayerCount()) return NULL;
	return players[index].get();
}

int Game::setLevel(char* fileName) {
	// The old name is freed before the new one is copied, so fileName must not be the game's own
	// levelFile.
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

// Each axis moves by a whole step or not at all, which keeps the camera from swinging around the
// target. With checkpoint column 10 the target is pixel 320; at a step of 4, a centre at 300 moves
// to 304, but one at 316 stays, since 316 + 4 is not below 320.
void Game::view(fixed change, fixed& viewX, fixed& viewY) const {
	fixed targetX = ITOF(checkX * 32);
	fixed targetY = ITOF(checkY * 32);
	const Canvas& canvas = runtime.display.canvas;
	fixed centreX = viewX + ITOF(canvas.width / 2);
	fixed centreY = viewY + ITOF(canvas.height / 2);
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
	if (currentLevel) currentLevel->respawnAvatar(player, checkX, checkY);
}

void Game::resetPlayer(Player* player, BaseLevel* level, LevelType levelType, Anim** anims) {
	// These pointers live only until this call returns, long enough for createAvatar below.
	Anim* placeholders[PLAYER_ANIMS];
	if (levelType == LT_NVXLEVEL) {
		// A second-format avatar takes its animations from the level by set:
		// the player set until the player's own message names another.
		if (dynamic_cast<NVXLevel*>(level)) level->createAvatar(player, anims, checkX, checkY);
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
	if (level) level->createAvatar(player, anims, checkX, checkY);
}

PlayerState Game::playerStateOf(Player* player) {
	PlayerState state;
	// Clears the whole structure first, so a missing player, or a player without a level, still
	// gives defined bytes to send.
	memset(&state, 0, sizeof(state));
	if (!player) return state;
	player->send(state);
	if (currentLevel) currentLevel->sendAvatarState(player, state);
	return state;
}

bool Game::canSave() {
	if (multiplayer || !levelFile || !localPlayer || getPlayerCount() != 1) return false;
	if (mode && mode->getMode() != M_SINGLE) return false;
	// A bonus stage reached through a level's gem is not the game's level.
	BaseLevel* playing = getCurrentLevel();
	// During a gem's bonus stage levelFile still names the level that led there. A bonus map in
	// the level sequence is named by levelFile itself and can be saved.
	if (playing && dynamic_cast<Bonus*>(playing) && !isBonusMapName(levelFile)) return false;
	// A level showing its end would be ended, and its tally counted, again.
	if (playing && playing->getStage() == LS_END) return false;
	return isPlainFileName(levelFile) && strlen(levelFile) <= SAVE_NAME_MAX;
}

// The title and planet the slot list shows for a level file.
static void describeLevel(const char* fileName, SavedGame& save) {
	// Both texts start empty because only the last branch fills in a planet.
	save.title[0] = save.planet[0] = 0;
	if (save.kind == SAVE_BONUS_MAP) {
		copyString(save.title, "bonus stage", sizeof(save.title));
	} else if (save.kind == SAVE_SECOND_FORMAT) {
		std::optional<ByteReader> file = openFile(fileName);
		std::optional<std::string> title = file ? readNvxLevelTitle(*file) : std::nullopt;
		// The file name stands in when the file can't be opened, its title can't be read or the
		// title is empty.
		copyString(save.title, title && !title->empty() ? title->c_str() : fileName, sizeof(save.title));
	} else {
		const char* title = levelTitle(fileName);
		while (*title == ' ') title++;
		copyString(save.title, title, sizeof(save.title));
		char planet[PLANET_NAME_MAX];
		readPlanetNameFor(fileName, planet);
		copyString(save.planet, planet, sizeof(save.planet));
	}
	// Only printable text is kept: names come from data files.
	for (char* text : {save.title, save.planet}) {
		for (char* c = text; *c; c++) {
			if ((unsigned char)*c < 32 || (unsigned char)*c > 126) *c = '?';
		}
	}
}

bool Game::makeSave(SavedGame& save) {
	// Past this check levelFile and localPlayer are known to be set. On refusal the caller's save
	// is left untouched.
	if (!canSave()) return false;
	save = SavedGame();
	copyString(save.levelFile, levelFile, sizeof(save.levelFile));
	save.kind = saveKindOf(levelFile);
	// Keeps the low two bits, so the stored value is 0 to 3; a 5 would be stored as 1.
	save.difficulty = difficulty & 3;
	save.checkX = checkX;
	save.checkY = checkY;
	Player* player = localPlayer;
	int lives = player->getLives();
	// At least one life is stored, so a save made at 0 lives resumes with 1.
	save.lives = lives < 1 ? 1 : (lives > PLAYER_MAX_LIVES ? PLAYER_MAX_LIVES : lives);
	save.score = player->getScore();
	for (int i = 0; i < PLAYER_WEAPONS; i++) {
		int count = player->getAmmoCount(i);
		// Held to the range 0 to 65535: a count of 70000 is saved as 65535.
		save.ammo[i] = count < 0 ? 0 : (count > 65535 ? 65535 : count);
	}
	save.ammoType = player->getAmmo(false);
	int fire = player->getFireSpeed();
	save.fireSpeed = fire < 0 ? 0 : (fire > 255 ? 255 : fire);
	save.bird = player->hasBird();
	save.planetId = planetId < -1 || planetId > 32767 ? -1 : planetId;
	save.savedAt = (int64_t)time(NULL);
	// Needs save.kind, set above, to choose where the title comes from.
	describeLevel(levelFile, save);
	return true;
}

void Game::requestLoad(const SavedGame& save) {
	pendingLoad.reset(new SavedGame(save));
}

bool Game::takeLoad(SavedGame& save) {
	if (!pendingLoad) return false;
	save = *pendingLoad;
	// Emptied once copied, so the same choice can't start a second game.
	pendingLoad.reset();
	return true;
}

int Game::saveFromPauseMenu() {
	SavedGame save;
	if (!makeSave(save)) return 0;
	SaveMenu saveMenu(runtime);
	// Only quitting is passed on; every other result of the menu returns 0, as does a game that
	// can't be saved.
	return saveMenu.save(save) == ERR_QUIT ? ERR_QUIT : 0;
}

int Game::setupFromPauseMenu() {
	SetupMenu setupMenu(runtime);
	if (setupMenu.setup() == ERR_QUIT) return ERR_QUIT;
	if (localPlayer) localPlayer->setCols(runtime.character.colours);
	return 0;
}

// Gives 1 once a save is chosen and stored for takeLoad, 0 when the menu was left without a
// choice, or ERR_QUIT.
int Game::loadFromPauseMenu() {
	SavedGame chosen;
	SaveMenu saveMenu(runtime);
	int result = saveMenu.load(chosen, true, NULL);
	if (result == ERR_QUIT) return ERR_QUIT;
	if (result != SAVE_MENU_CHOSEN) return 0;
	requestLoad(chosen);
	return 1;
}

LevelRules* Game::getRules() {
	return mode;
}

MessageLimits Game::messageLimits(int players) {
	MessageLimits limits;
	limits.players = players;
	if (currentLevel) currentLevel->limitMessages(limits);
	return limits;
}
