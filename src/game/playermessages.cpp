#include "game/playermessages.h"

#include "level/baselevel.h"
#include "player/player.h"

void PlayerMessages::receiveAnims(const PlayerAnims& message) {
	// The record keeps no animations: they are the avatar's.
	if (level) level->receiveAvatarAnims(record, message);
}

void PlayerMessages::receiveState(const PlayerState& state) {
	record->receiveState(state);
	if (level) level->receiveAvatarState(record, state);
}
