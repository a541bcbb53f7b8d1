// The bonus stage's play loop, logic step and messages.

#include "bonus/bonus.h"

#include "game/protocol.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/video.h"
#include "level/level.h"
#include "level/levelsession.h"
#include "player/player.h"
#include "runtime.h"

// The white-out at the end, and how long after it play returns.
#define BONUS_END_MS 2000
// The centre of a cell: in-cell positions strictly between these.
#define CENTRE_LOW 0x3000
#define CENTRE_HIGH 0x5000

BonusPlayer* Bonus::getLocalAvatar() {
	Player* local = game ? game->getLocalPlayer() : NULL;
	return getAvatar(local);
}

void Bonus::createAvatar(Player* player, Anim** anims, unsigned char gridX, unsigned char gridY) {
	if (!player) return;
	std::unique_ptr<BonusPlayer> made(new BonusPlayer(player, anims, gridX, gridY));
	player->releaseControls();
	avatars.put(player, std::move(made));
}

void Bonus::playerLeaving(Player* player) {
	avatars.remove(player);
}

int Bonus::getLocalGems() {
	BonusPlayer* avatar = getLocalAvatar();
	return avatar ? avatar->getGems() : 0;
}

bool Bonus::isEvent(fixed x, fixed y) {
	int inX = x & 0x7FFF;
	int inY = y & 0x7FFF;
	return inX > CENTRE_LOW && inX < CENTRE_HIGH && inY > CENTRE_LOW && inY < CENTRE_HIGH;
}

bool Bonus::checkMask(fixed x, fixed y) const {
	int cell = cellIndex(x, y);
	if (events[cell] == BONUS_EVENT_OBSTACLE && isEvent(x, y)) return true;
	int block = (int)((((uint32_t)y >> 12) & 7) << 3 | (((uint32_t)x >> 12) & 7));
	return (mask[tiles[cell]] >> block) & 1;
}

void Bonus::beginPlay() {
	BaseLevel::beginPlay();
	runtime.display.video.setPalette(palette);
}

void Bonus::endStage() {
	stage = LS_END;
	paletteEffects = new WhiteOutPaletteEffect(BONUS_END_MS, paletteEffects);
	returnTime = ticks + BONUS_END_MS;
}

bool Bonus::playFrame(int& result) {
	int ret = loop(menu, option, message);
	if (ret <= 0) {
		result = ret;
		return true;
	}

	if (returnTime && ticks > returnTime) {
		result = getLocalGems() >= items ? BONUS_WON : BONUS_ENDED;
		return true;
	}

	if (!paused && ticks >= prevStepTicks + LEVEL_STEP_MS && stage == LS_NORMAL) {
		if (step() != BONUS_GO_ON) endStage();
	}
	// The end can also arrive as a message: it ends the stage the same way.
	if (stage == LS_END && !returnTime) endStage();

	if (returnTime > ticks && !paused) {
		// The view spins ever faster while the screen whitens.
		direction += (fixed)(2000u * (ticks - prevTicks) / (returnTime - ticks));
	}

	draw();
	if (message && !menu && font) font->showString(runtime.display.canvas, "pause", runtime.display.canvas.width / 2 - 44, 32);
	drawStats(0);
	if (menu) drawPauseMenu();
	return false;
}

int Bonus::step() {
	int msps = ticks - prevStepTicks;
	prevStepTicks = ticks;
	if (ticks > endTime) return BONUS_ENDED;

	Player* local = game ? game->getLocalPlayer() : NULL;
	if (local) {
		Controls& controls = runtime.controls;
		for (int c = CTRL_UP; c <= CTRL_WEAPON; c++) local->setControl(c, controls.getState(c));
	}

	int count = game ? game->getPlayerCount() : 0;
	for (int i = 0; i < count; i++) {
		Player* player = game->getPlayer(i);
		BonusPlayer* avatar = getAvatar(player);
		if (!avatar) continue;
		fixed x = avatar->getX();
		fixed y = avatar->getY();
		avatar->step(ticks, msps, this);
		if (!isEvent(x, y)) continue;
		unsigned char& event = events[cellIndex(x, y)];
		if (event == BONUS_EVENT_GEM) {
			avatar->addGem();
			event = BONUS_EVENT_NONE;
			if (avatar->getGems() >= items) {
				player->addLife();
				return BONUS_WON;
			}
		} else if (event == BONUS_EVENT_END) {
			return BONUS_ENDED;
		} else if (event == BONUS_EVENT_TIME) {
			addTimer();
			event = BONUS_EVENT_NONE;
		}
	}

	BonusPlayer* avatar = getLocalAvatar();
	if (avatar) direction = avatar->getDirection();
	return BONUS_GO_ON;
}

void Bonus::limitMessages(MessageLimits& limits) {
	// Every event byte is a bonus event (the unknown ones are drawn as
	// nothing).
	limits.gridWidth = BONUS_GRID_SIZE;
	limits.gridHeight = BONUS_GRID_SIZE;
	limits.tiles = BONUS_TILES;
	limits.events = 256;
}

void Bonus::receiveGrid(const LevelGrid& grid) {
	int at = grid.gridY * BONUS_GRID_SIZE + grid.gridX;
	// Tiles past the set are its last one, as the loader keeps them.
	if (grid.field == GRID_FIELD_TILE) tiles[at] = grid.value > BONUS_LAST_TILE ? BONUS_LAST_TILE : grid.value;
	else if (grid.field == GRID_FIELD_EVENT) events[at] = grid.value;
}

void Bonus::receiveProperty(const LevelProperty& property) {
	if (property.property == PROPERTY_TIME && stage == LS_NORMAL) endTime += LEVEL_EXTRA_TIME;
}
