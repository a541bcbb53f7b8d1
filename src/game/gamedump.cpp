/*
 * Writes the game's part of a dump as a "game" object in a JSON line, after the level's own fields
 * or, on a screen without a level, after the level file name.
 */
#include "game/gamedump.h"

#include "game/game.h"
#include "player/player.h"
#include "replay/jsonline.h"

void dumpGame(JsonLine& line, Game* game) {
	if (!game) return;
	line.beginObject("game");
	line.field("levels", game->getLevelsBegun());
	line.field("levelFile", game->getLevelFile());
	line.beginArray("checkpoint");
	line.field(NULL, (int)game->getCheckX());
	line.field(NULL, (int)game->getCheckY());
	line.endArray();
	Player* local = game->getLocalPlayer();
	if (local) line.field("lives", local->getLives());
	// Turns the local player's pointer into its index; without a local player, neither lives nor
	// index is written.
	for (int i = 0; local && i < game->getPlayerCount(); i++)
		if (game->getPlayer(i) == local) line.field("localPlayer", i);
	line.endObject();
}

void GameLevelDump::dump(JsonLine& line) const {
	level.dump(line);
	dumpGame(line, game);
}

void GameScreenDump::dump(JsonLine& line) const {
	line.field("levelFile", levelFile);
	dumpGame(line, game);
}
