#include "game/gamemode.h"

#include "game/game.h"
#include "io/gfx/font.h"
#include "player/player.h"

bool GameMode::hit(Player*, Player*) {
	return true;
}

bool GameMode::kill(Player* source, Player* victim) {
	// Only the victim's own machine reports, so each kill counts once.
	if (source && victim && victim == game.getLocalPlayer()) game.score(source->getTeam());
	return true;
}

bool GameMode::endOfLevel(Player*, unsigned char gridX, unsigned char gridY) {
	// The sign becomes the checkpoint, so the camera pans to it.
	game.setCheckpoint(gridX, gridY);
	BaseLevel* level = game.getCurrentLevel();
	if (level) level->setStage(LS_END);
	return true;
}

void GameMode::outOfTime() {}

unsigned char FreeForAllGameMode::chooseTeam() {
	int highest = 0;
	for (int i = 0; i < game.getPlayerCount(); i++) {
		Player* player = game.getPlayer(i);
		if (player->getTeam() > highest) highest = player->getTeam();
	}
	// Team numbers are bytes: a full game of 32 never gets near the end.
	return (unsigned char)(highest + 1 > 255 ? 255 : highest + 1);
}

void FreeForAllGameMode::drawScore(Font* font) {
	Player* local = game.getLocalPlayer();
	if (font && local) font->showNumber(game.getRuntime().display.canvas, local->getTeamScore(), 64, 4);
}

bool RaceGameMode::hit(Player*, Player*) {
	return false;
}

bool RaceGameMode::endOfLevel(Player* player, unsigned char, unsigned char) {
	// A lap; the sign stays for the next one.
	if (!player) return false;
	if (player == game.getLocalPlayer()) game.score(player->getTeam());
	game.resetPlayer(player);
	return false;
}

unsigned char TeamGameMode::chooseTeam() {
	int balance = 0;
	for (int i = 0; i < game.getPlayerCount(); i++) balance += game.getPlayer(i)->getTeam() ? 1 : -1;
	return balance < 0 ? 1 : 0;
}

void TeamGameMode::drawScore(Font* font) {
	Player* local = game.getLocalPlayer();
	if (font && local) font->showNumber(game.getRuntime().display.canvas, local->getTeamScore(), 64, 4);
}
