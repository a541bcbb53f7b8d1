/*
 * Writes a running level as JSON: its file, ticks, stage and view, then an array each of players,
 * event objects and bullets. LevelDump::dump opens each array and walks the roster or linked list,
 * while a helper writes one object per element. The helpers therefore expect an open array and
 * close the object they begin. Nothing is kept between dumps.
 */
#include "level/leveldump.h"

#include "io/gfx/frameview.h"
#include "level/bullet.h"
#include "level/event/bridge.h"
#include "level/event/event.h"
#include "level/event/guardians.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "player/playerroster.h"
#include "replay/jsonline.h"

// The player record is read unconditionally and must not be NULL, while a NULL avatar only leaves
// out its fields, x to shield and items to anim, so a reader of the dump can't count on them.
void dumpPlayer(JsonLine& line, Player* player, LevelPlayer* avatar, int number) {
	line.beginObject();
	if (avatar) {
		line.field("x", avatar->getX());
		line.field("y", avatar->getY());
		line.field("dx", avatar->getXSpeed());
		line.field("dy", avatar->getYSpeed());
		line.field("energy", avatar->getEnergy());
		line.field("shield", avatar->getShield());
	}
	line.field("lives", player->getLives());
	line.field("score", player->getScore());
	line.field("ammoType", player->getAmmo(false));
	line.beginArray("ammo");
	for (int i = 0; i < 4; i++) line.field(NULL, player->getAmmoCount(i));
	line.endArray();
	line.field("fireSpeed", player->getFireSpeed());
	line.field("bird", player->hasBird());
	if (avatar) {
		line.field("items", avatar->getItems());
		line.field("enemies", avatar->getEnemies());
		line.field("facing", avatar->getFacing() ? "right" : "left");
		line.field("anim", (int)avatar->getAnimType());
	}
	line.field("number", number);
	line.endObject();
}

// Event number and hits come from the grid cell, not the object. Level::clearEvent zeroes the
// cell's number without touching the object, so one still listed then shows event 0.
void dumpEvent(JsonLine& line, Level* level, Event* event) {
	unsigned char gridX = event->getGridX(), gridY = event->getGridY();
	GridElement* cell = level->getCell(gridX, gridY);
	line.beginObject();
	line.field("event", cell ? (int)cell->event : 0);
	line.field("kind", (int)event->getProperty(E_MODIFIER));
	line.field("behaviour", (int)event->getProperty(E_BEHAVIOUR));
	line.beginArray("cell");
	line.field(NULL, (int)gridX);
	line.field(NULL, (int)gridY);
	line.endArray();
	line.field("x", event->getX());
	line.field("y", event->getY());
	line.field("anim", (int)event->getAnimType());
	line.field("hits", cell ? (int)cell->hits : 0);
	// The kinds with a state of their own show it.
	if (Bridge* bridge = dynamic_cast<Bridge*>(event)) {
		line.field("class", "bridge");
		line.beginArray("dips");
		line.field(NULL, bridge->getLeftDipX());
		line.field(NULL, bridge->getRightDipX());
		line.endArray();
	} else if (Guardian* guardian = dynamic_cast<Guardian*>(event)) {
		// Any Guardian that is not a MedGuardian is named deckGuardian, so a further subclass
		// would need its own test here.
		line.field("class", dynamic_cast<MedGuardian*>(event) ? "medGuardian" : "deckGuardian");
		line.field("stage", guardian->getStage());
	}
	line.endObject();
}

void dumpBullet(JsonLine& line, Bullet* bullet) {
	line.beginObject();
	line.field("x", bullet->getX());
	line.field("y", bullet->getY());
	line.field("type", bullet->getType());
	line.endObject();
}

void LevelDump::dump(JsonLine& line) const {
	line.field("levelFile", levelFile);
	line.field("ticks", level->getTicks());
	line.field("stage", (int)level->getStage());
	FrameView view = level->getFrameView();
	line.beginArray("view");
	line.field(NULL, view.viewX);
	line.field(NULL, view.viewY);
	line.endArray();
	line.beginArray("players");
	// Without a roster the array is still written, but empty.
	int count = players ? players->getPlayerCount() : 0;
	for (int i = 0; i < count; i++) dumpPlayer(line, players->getPlayer(i), level->getAvatar(players->getPlayer(i)), i);
	line.endArray();
	line.beginArray("events");
	for (Event* event = level->getEvents(); event; event = event->getNext()) dumpEvent(line, level, event);
	line.endArray();
	line.beginArray("bullets");
	for (Bullet* bullet = level->getBullets(); bullet; bullet = bullet->getNext()) dumpBullet(line, bullet);
	line.endArray();
}
