#ifndef QUILLBOX_GAME_PLAYERMESSAGES_H
#define QUILLBOX_GAME_PLAYERMESSAGES_H

// Where a player message from the network goes: the record takes its share,
// then the record's avatar in the level being played (the level kind owns
// it and hands it on).

#include "game/protocol.h"

class BaseLevel;
class Player;

class PlayerMessages : public PlayerMessageHandler {
	private:
		Player* record;   // the one the message speaks for (not NULL)
		BaseLevel* level; // NULL between levels

	public:
		PlayerMessages(Player* player, BaseLevel* playing) : record(player), level(playing) {}
		void receiveAnims(const PlayerAnims& message) override;
		void receiveState(const PlayerState& state) override;
};

#endif
