/*
 * Writes the stage's current state as fields of one JSON line, reading it through the getters of
 * the stage, its avatars and the player roster without changing anything.
 */
#include "bonus/bonusdump.h"

#include "bonus/bonus.h"
#include "bonus/bonusplayer.h"
#include "player/player.h"
#include "player/playerroster.h"
#include "replay/jsonline.h"

void BonusDump::dump(JsonLine& line) const {
	line.field("levelFile", mapFile);
	unsigned int ticks = bonus->getTicks();
	unsigned int endTime = bonus->getEndTime();
	line.field("ticks", ticks);
	line.field("stage", (int)bonus->getStage());
	// Unsigned subtraction would wrap once the time is over, so 0 is written instead.
	line.field("timeLeft", endTime > ticks ? endTime - ticks : 0u);
	line.field("items", bonus->getItems());
	line.field("direction", bonus->getDirection());
	line.beginArray("players");
	int count = players ? players->getPlayerCount() : 0;
	for (int i = 0; i < count; i++) {
		Player* player = players->getPlayer(i);
		BonusPlayer* avatar = bonus->getAvatar(player);
		line.beginObject();
		// A player without an avatar in this stage still gets an object, holding just lives, score
		// and number.
		if (avatar) {
			line.field("x", avatar->getX());
			line.field("y", avatar->getY());
			line.field("direction", avatar->getDirection());
			line.field("speed", avatar->getSpeed());
			line.field("gems", avatar->getGems());
			line.field("anim", (int)avatar->getAnimType());
		}
		line.field("lives", player->getLives());
		line.field("score", player->getScore());
		line.field("number", i);
		line.endObject();
	}
	line.endArray();
}
