// The per-frame code of a primary-format level: the play loop, the logic
// step, the hand-over to the next level and the level messages.

#include "level/level.h"

#include "game/protocol.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "level/bullet.h"
#include "level/event/event.h"
#include "level/levelplayer.h"
#include "level/levelrules.h"
#include "level/levelsession.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

// Cells beyond the view on every side whose events are spawned.
#define SPAWN_MARGIN 5
// The level clock's value when play begins.
#define WATER_ACCELERATION 100
#define WATER_MAX_SPEED 40000

// The players are the game's; a level on its own (tests, tools) has none.
int Level::getPlayerCount() {
	return game ? game->getPlayerCount() : 0;
}

Player* Level::getPlayer(int index) {
	return game ? game->getPlayer(index) : NULL;
}

Player* Level::getLocalRecord() {
	return game ? game->getLocalPlayer() : NULL;
}

LevelPlayer* Level::getLocalAvatar() {
	Player* local = getLocalRecord();
	return getAvatar(local);
}

void Level::beginPlay() {
	BaseLevel::beginPlay();
	timeBonus = -1;
	perfect = 0;
	viewH = defaultViewHeight();
	// The game's rules reach the level being played through the game.
	if (game) game->setCurrentLevel(this);
	runtime.display.video.setPalette(palette);
	if (musicFile) playMusic(runtime.searchPath, musicFile);
}

bool Level::playFrame(int& result) {
	int ret = loop(menu, option, message);
	if (ret <= 0) {
		result = ret;
		return true;
	}

	if (returnTime && returnTime < ticks) {
		result = handOver();
		return true;
	}

	if (!paused && ticks >= prevStepTicks + LEVEL_STEP_MS) {
		Player* local = getLocalRecord();
		if (local) {
			Controls& controls = runtime.controls;
			for (int c = CTRL_UP; c <= CTRL_WEAPON; c++) local->setControl(c, controls.getState(c));
		}
		ret = step();
		if (ret) {
			result = ret;
			return true;
		}
	}

	draw();
	if (message && !menu && font) font->showString(runtime.display.canvas, "pause", runtime.display.canvas.width / 2 - 44, 32);
	drawStats(LEVEL_BOX_COLOUR);
	if (stage == LS_END) {
		stepTally();
		drawTally();
	}
	if (menu) drawPauseMenu();
	return false;
}

int Level::handOver() {
	if (!multiplayer) {
		// Leaving the stage for the menu or quitting leaves the game too.
		int ret = playBonus();
		if (ret <= 0) return ret;
	}
	// Without a game there is no next level to name: the level just ends.
	if (!game) return 1;

	char* name = nextLevelNum == LEVEL_EPISODE_END ? NULL : createFileName("LEVEL", nextLevelNum, nextWorldNum);
	// A next level that cannot be opened ends the level as the episode's
	// last one does, never the game with an error.
	if (name && !game->hasLevel(name)) {
		log("The next level cannot be opened; the episode ends here", name);
		delete[] name;
		name = NULL;
	}
	int ret;
	if (!name) {
		ret = playScene(sceneFile);
		if (ret == ERR_QUIT) return ret;
		ret = game->setLevel(NULL);
	} else {
		ret = game->setLevel(name);
		delete[] name;
	}
	return ret < 0 ? ret : 1;
}

int Level::step() {
	int msps = ticks - prevStepTicks;
	prevStepTicks = ticks;

	spawnEvents();

	int count = getPlayerCount();
	for (int i = 0; i < count; i++) {
		Player* player = getPlayer(i);
		LevelPlayer* avatar = getAvatar(player);
		if (avatar) avatar->control(ticks, msps);
	}

	stepPaths();

	events.step(ticks, msps);
	if (bullets) bullets = bullets->step(ticks, msps);

	for (int i = 0; i < count; i++) {
		Player* player = getPlayer(i);
		LevelPlayer* avatar = getAvatar(player);
		if (avatar) avatar->move(ticks, msps);
	}

	stepTimeLimit();
	stepWater(msps);

	for (int i = 0; i < count; i++) {
		Player* player = getPlayer(i);
		LevelPlayer* avatar = getAvatar(player);
		if (!avatar || avatar->reacted(ticks) != PR_KILLED) continue;
		if (!multiplayer || !game) return 2;
		game->resetPlayer(player);
	}
	return 0;
}

void Level::spawnEvents() {
	int firstRow = FTOI(viewY) / 32 - SPAWN_MARGIN;
	int endRow = (viewH + FTOI(viewY)) / 32 + SPAWN_MARGIN;
	int firstColumn = FTOI(viewX) / 32 - SPAWN_MARGIN;
	int endColumn = (runtime.display.canvas.width + FTOI(viewX)) / 32 + SPAWN_MARGIN;
	if (firstRow < 0) firstRow = 0;
	if (endRow > LEVEL_ROWS) endRow = LEVEL_ROWS;
	if (firstColumn < 0) firstColumn = 0;
	if (endColumn > LEVEL_COLUMNS) endColumn = LEVEL_COLUMNS;
	events.spawn(this, collisionMap, firstColumn, firstRow, endColumn, endRow);
}

void Level::stepPaths() {
	for (int i = 0; i < LEVEL_PATHS; i++) {
		int length = path[i].length ? path[i].length : 1;
		path[i].node = (unsigned char)((ticks / 32) % length);
	}
}

void Level::stepTimeLimit() {
	if (ticks <= endTime) return;
	// In a network game the game mode decides what running out of time does;
	// without a mode the single-player rule holds.
	if (multiplayer && game && game->getRules()) {
		game->getRules()->outOfTime();
		return;
	}
	if (difficulty >= 2 && stage == LS_NORMAL) {
		LevelPlayer* avatar = getLocalAvatar();
		if (avatar) avatar->kill(NULL, endTime);
	}
}

void Level::stepWater(int msps) {
	// The surface swings around its target.
	if (waterLevel < waterLevelTarget) waterLevelSpeed += WATER_ACCELERATION * msps;
	else waterLevelSpeed -= WATER_ACCELERATION * msps;
	if (waterLevelSpeed > WATER_MAX_SPEED) waterLevelSpeed = WATER_MAX_SPEED;
	else if (waterLevelSpeed < -WATER_MAX_SPEED) waterLevelSpeed = -WATER_MAX_SPEED;
	waterLevel += (fixed)((int64_t)waterLevelSpeed * msps / 1024);
}

void Level::stepTally() {
	if (!timeBonus) return;
	int count = (int)((ticks - prevTicks) / 100);
	if (count < 1) count = 1;
	Player* local = getLocalRecord();

	if (timeBonus == -1) {
		// Whole minutes left, a hundred each.
		timeBonus = ticks < endTime ? (int)((endTime - ticks) / 60000) * 100 : 0;
		LevelPlayer* avatar = getLocalAvatar();
		if (avatar && avatar->getEnemies() == enemies && avatar->getItems() == items) perfect = 100;
	} else if (timeBonus - count < 0) {
		if (local) local->addScore(timeBonus * 10);
		timeBonus = 0;
	} else {
		if (local) local->addScore(count * 10);
		timeBonus -= count;
	}

	// Also when there was no time bonus to count.
	if (!timeBonus) {
		returnTime = ticks + 1000;
		paletteEffects = new WhiteOutPaletteEffect(1000, paletteEffects);
		::playSound(6);
	}
}

void Level::receiveGrid(const LevelGrid& grid) {
	GridElement* cell = getCell(grid.gridX, grid.gridY);
	if (!cell) return;
	if (grid.field == GRID_FIELD_TILE) cell->tile = grid.value;
	else if (grid.field == GRID_FIELD_EVENT) cell->event = grid.value < EVENT_SETS ? grid.value : 0;
	else if (grid.field == GRID_FIELD_HITS) cell->hits = grid.value;
}

void Level::receiveProperty(const LevelProperty& property) {
	if (property.property == PROPERTY_NEXT) {
		nextLevelNum = property.a;
		nextWorldNum = property.b;
	} else if (property.property == PROPERTY_WATER) {
		waterLevelTarget = ITOF(property.a * 32);
	} else if (property.property == PROPERTY_TIME) {
		if (stage == LS_NORMAL) endTime += LEVEL_EXTRA_TIME;
	}
}

int Level::playBonus() {
	LevelPlayer* avatar = getLocalAvatar();
	if (!game || !avatar || !avatar->hasGem()) return 1;
	// The bonus stage brings its own palette effects; the level's chain is
	// gone for good (and no longer pointed at).
	delete paletteEffects;
	paletteEffects = NULL;
	int result = game->playLevelBonus();
	// The stage was the game's current level meanwhile.
	game->setCurrentLevel(this);
	// No stage to play (logged): on to the next level.
	return result == ERR_FILE ? 1 : result;
}

FrameView Level::getFrameView() const {
	FrameView view = BaseLevel::getFrameView();
	Player* local = game ? game->getLocalPlayer() : NULL;
	LevelPlayer* avatar = getAvatar(local);
	if (avatar) {
		view.hasWaterDepth = true;
		view.waterDepth = avatar->getY() - waterLevel;
	}
	return view;
}
