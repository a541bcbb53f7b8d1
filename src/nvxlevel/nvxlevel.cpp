// A second-format level's queries and the changes other players must see.

#include "nvxlevel/nvxlevel.h"

#include "game/protocol.h"
#include "io/gfx/anim.h"
#include "io/gfx/sprite.h"
#include "level/levelsession.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "player/player.h"
#include "util.h"

// A level without a game counts no players, and getPlayer then gives NULL for every index.
int NVXLevel::getPlayerCount() {
	return game ? game->getPlayerCount() : 0;
}

Player* NVXLevel::getPlayer(int index) {
	return game ? game->getPlayer(index) : NULL;
}

NVXLevelPlayer* NVXLevel::getAvatar(int index) {
	return getAvatar(getPlayer(index));
}

NVXLevelPlayer* NVXLevel::getLocalAvatar() {
	Player* local = game ? game->getLocalPlayer() : NULL;
	return getAvatar(local);
}

void NVXLevel::createAvatar(Player* player, Anim**, unsigned char gridX, unsigned char gridY) {
	if (!player) return;
	// made owns the avatar until put takes it over, so it is freed if anything in between throws.
	std::unique_ptr<NVXLevelPlayer> made(new NVXLevelPlayer(player, this, gridX, gridY, player->hasBird()));
	player->releaseControls();
	avatars.put(player, std::move(made));
}

// A player without an avatar here is skipped, as in the other avatar calls below; sendAvatarState
// then leaves state as it was.
void NVXLevel::respawnAvatar(Player* player, unsigned char gridX, unsigned char gridY) {
	NVXLevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->reset(gridX, gridY);
}

void NVXLevel::coloursChanged(Player* player) {
	NVXLevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->buildPalette();
}

void NVXLevel::receiveAvatarAnims(Player* player, const PlayerAnims& message) {
	NVXLevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->receiveAnims(message);
}

void NVXLevel::receiveAvatarState(Player* player, const PlayerState& state) {
	NVXLevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->receiveState(state);
}

void NVXLevel::sendAvatarState(Player* player, PlayerState& state) {
	NVXLevelPlayer* avatar = getAvatar(player);
	if (avatar) avatar->send(state);
}

void NVXLevel::playerLeaving(Player* player) {
	avatars.remove(player);
}

bool NVXLevel::exitWithinReach(Player* player) {
	NVXLevelPlayer* avatar = getAvatar(player);
	if (!avatar || avatar->getEnergy() <= 0) return false;
	// Pixels to cells of 32: pixel 100 is in cell 3.
	int gridX = FTOI(avatar->getX()) >> 5, gridY = FTOI(avatar->getY()) >> 5;
	for (int y = gridY - EXIT_REACH_CELLS; y <= gridY + EXIT_REACH_CELLS; y++) {
		for (int x = gridX - EXIT_REACH_CELLS; x <= gridX + EXIT_REACH_CELLS; x++) {
			// The scanned square may reach past the layer's edges; getModifier gives NULL there,
			// so the loops need no clamping.
			NVXModifier* mod = getModifier(x, y);
			if (mod && (mod->type == NVXM_END || mod->type == NVXM_END_SECRET)) return true;
		}
	}
	return false;
}

void NVXLevel::limitMessages(MessageLimits& limits) {
	// Cells beyond 255 cannot be named in a message; a frame is any byte; no
	// event field exists.
	NVXLayer* main = getLayer(NVX_MAIN_LAYER);
	// These are counts, not highest indices: a layer 300 cells wide gives 256, one of 100 gives
	// 100, and a missing main layer gives 0.
	limits.gridWidth = main ? (main->getWidth() < 256 ? main->getWidth() : 256) : 0;
	limits.gridHeight = main ? (main->getHeight() < 256 ? main->getHeight() : 256) : 0;
	limits.tiles = 256;
	limits.animSets = getAnimSetCount();
	limits.energy = NVX_ENERGY;
}

void NVXLevel::sendGridChange(int gridX, int gridY, unsigned char field, unsigned char value) {
	// Larger positions are dropped because the casts below would wrap them: column 256 would
	// arrive as 0 and change the wrong cell for the others.
	if (!multiplayer || !game || gridX > 255 || gridY > 255) return;
	unsigned char buffer[MESSAGE_MAX];
	game->send(buffer, encodeLevelGrid(buffer, (unsigned char)gridX, (unsigned char)gridY, field, value));
}

void NVXLevel::setFrame(int gridX, int gridY, unsigned char frame) {
	if (layer) layer->setFrame(gridX, gridY, frame);
	sendGridChange(gridX, gridY, GRID_FIELD_TILE, frame);
}

void NVXLevel::setWaterLevel(unsigned char gridY, bool instant) {
	waterLevelTarget = ITOF(gridY * 32);
	// The instant form puts the surface 8 pixels above the target: row 10 sets the target to 320
	// and the level to 312.
	if (instant) waterLevel = waterLevelTarget - ITOF(8);
	if (multiplayer && game) {
		unsigned char buffer[MESSAGE_MAX];
		// Only the row is sent. The instant flag stays local, and a receiver changes just its
		// target.
		game->send(buffer, encodeLevelProperty(buffer, PROPERTY_WATER, gridY, 0));
	}
}

void NVXLevel::setNext(const char* fileName) {
	// The old name is freed before fileName is read, so fileName must not point to nextLevel
	// itself. NULL clears the name.
	delete[] nextLevel;
	nextLevel = fileName ? createString(fileName) : NULL;
	if (multiplayer && game) {
		unsigned char buffer[MESSAGE_MAX];
		// Both values are zero, the one form that namesNext accepts.
		game->send(buffer, encodeLevelProperty(buffer, PROPERTY_NEXT, 0, 0));
	}
}

void NVXLevel::warp(NVXLevelPlayer* player, int id) {
	int x, y;
	// x and y are set only when the search succeeds, and an unknown identifier leaves the player
	// in place. Cell 3 puts the player at pixel 96.
	if (player && collisionMap.findWarpTarget(id, x, y)) player->setPosition(ITOF(x * 32), ITOF(y * 32));
}

void NVXLevel::receiveGrid(const LevelGrid& grid) {
	// Writes to the layer directly, because this class's setFrame would send the received change
	// out again.
	if (grid.field == GRID_FIELD_TILE && layer) layer->setFrame(grid.gridX, grid.gridY, grid.value);
}

// Sets the water target directly for the same reason. Extra time is added only while the stage is
// LS_NORMAL, and other properties are ignored.
void NVXLevel::receiveProperty(const LevelProperty& property) {
	if (property.property == PROPERTY_WATER) waterLevelTarget = ITOF(property.a * 32);
	else if (property.property == PROPERTY_TIME && stage == LS_NORMAL) endTime += LEVEL_EXTRA_TIME;
}

FrameView NVXLevel::getFrameView() const {
	FrameView view = BaseLevel::getFrameView();
	Player* local = game ? game->getLocalPlayer() : NULL;
	NVXLevelPlayer* avatar = getAvatar(local);
	if (avatar) {
		view.hasWaterDepth = true;
		// y grows downwards, so the depth is positive below the surface: an avatar at pixel 330
		// with water at 312 is 18 deep.
		view.waterDepth = avatar->getY() - waterLevel;
	}
	return view;
}
