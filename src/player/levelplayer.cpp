/*
 * Places the avatar on its start tile and centres the camera on it.
 */
#include "player/levelplayer.h"

#include "globals.h"

#include <string.h>

LevelPlayer::LevelPlayer(Player* parent, Level* newLevel, Anim** newAnims, unsigned char startX, unsigned char startY, bool hasBird)
	: player(parent), level(newLevel), bird(hasBird), shield(0), enemies(0), items(0) {
	if (newAnims) memcpy(anims, newAnims, sizeof(anims));
	else memset(anims, 0, sizeof(anims));
	reset(startX, startY);
}

// Start positions count 32-pixel tiles: 3 becomes 96. Shield, enemies, items and bird keep their
// values.
void LevelPlayer::reset(unsigned char startX, unsigned char startY) {
	x = ITOF(startX * 32);
	y = ITOF(startY * 32);
	dx = 0;
	dy = 0;
	energy = 4;
	facing = true;
	animType = 19; // standing, facing right
}

void LevelPlayer::view(unsigned int, int, fixed& viewX, fixed& viewY, int& viewH) {
	// Canvases up to 320 wide give up 33 rows: 200 high leaves 167.
	viewH = canvasW > 320 ? canvasH : canvasH - 33;
	viewX = x + ITOF(8) - ITOF(canvasW / 2);
	viewY = y - ITOF(24) - ITOF(viewH / 2);
}
