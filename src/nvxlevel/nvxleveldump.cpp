/*
 * Writes the state of a running level into one JSON line: the level's own values first, then one
 * record per roster player. dump() looks up the avatar the level holds for each player and hands
 * the pair to dumpNvxPlayer(), which copes with a missing avatar. A field written with a NULL name
 * is an element of the array opened before it.
 */
#include "nvxlevel/nvxleveldump.h"

#include "io/gfx/frameview.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "player/player.h"
#include "player/playerroster.h"
#include "replay/jsonline.h"

void dumpNvxPlayer(JsonLine& line, Player* player, NVXLevelPlayer* avatar, int number) {
	line.beginObject();
	// Without an avatar these keys are left out, not written as zeros, so a reader of the dump
	// must treat them as optional. The player itself is required.
	if (avatar) {
		line.field("x", avatar->getX());
		line.field("y", avatar->getY());
		line.field("dx", avatar->getXSpeed());
		line.field("dy", avatar->getYSpeed());
		line.field("energy", avatar->getEnergy());
		line.field("coins", avatar->getCoins());
		line.beginArray("gems");
		for (int i = 0; i < 4; i++) line.field(NULL, avatar->getGems(i));
		line.endArray();
		line.field("facing", avatar->getFacing() ? "right" : "left");
		line.field("anim", (int)avatar->getAnimType());
		line.field("reaction", (int)avatar->getReaction());
	}
	line.field("lives", player->getLives());
	line.field("score", player->getScore());
	line.field("ammoType", player->getAmmo(false));
	line.beginArray("ammo");
	for (int i = 0; i < 4; i++) line.field(NULL, player->getAmmoCount(i));
	line.endArray();
	line.field("fireSpeed", player->getFireSpeed());
	line.field("bird", player->hasBird());
	line.field("number", number);
	line.endObject();
}

void NvxLevelDump::dump(JsonLine& line) const {
	line.field("levelFile", levelFile);
	line.field("ticks", level->getTicks());
	line.field("stage", (int)level->getStage());
	FrameView view = level->getFrameView();
	line.beginArray("view");
	line.field(NULL, view.viewX);
	line.field(NULL, view.viewY);
	line.endArray();
	line.field("waterLevel", level->getWaterLevel());
	int things = 0;
	// The count comes from walking the whole list, so it costs time in proportion to the events
	// left.
	for (NVXEvent* event = level->getEvents(); event; event = event->next) things++;
	line.field("events", things);
	const char* next = level->getNextLevel();
	line.field("nextLevel", next ? next : "");
	line.beginArray("players");
	// A missing roster still gives an empty "players" array, so the key is present either way.
	int count = players ? players->getPlayerCount() : 0;
	for (int i = 0; i < count; i++) dumpNvxPlayer(line, players->getPlayer(i), level->getAvatar(players->getPlayer(i)), i);
	line.endArray();
}
