#ifndef QUILLBOX_PLAYER_PLAYERROSTER_H
#define QUILLBOX_PLAYER_PLAYERROSTER_H

// The player records of a game in their order, as read by those below the
// game that go through them all (the per-frame dump of a level kind). Players
// join and leave during a game, so it is asked again every time.

class Player;

class PlayerRoster {
	public:
		virtual ~PlayerRoster() {}
		virtual int getPlayerCount() const = 0;
		// NULL outside 0 .. getPlayerCount() - 1.
		virtual Player* getPlayer(int index) = 0;
};

#endif
