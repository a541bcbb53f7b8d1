// The per-frame code of a primary-format level.

#include "level/level.h"

#include "game/game.h"
#include "player/levelplayer.h"
#include "player/player.h"

int Level::play() {
	// The frame loop, the step and the drawing come with the level runtime;
	// until then a loaded level goes straight back to the menu.
	return 0;
}

void Level::receive(const unsigned char*, int) {
	// Level messages are applied by the level runtime.
}

FrameView Level::getFrameView() const {
	FrameView view = BaseLevel::getFrameView();
	Player* local = game ? game->getLocalPlayer() : NULL;
	LevelPlayer* avatar = local ? local->getLevelPlayer() : NULL;
	if (avatar) {
		view.hasWaterDepth = true;
		view.waterDepth = avatar->getY() - waterLevel;
	}
	return view;
}
