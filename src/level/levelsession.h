#ifndef QUILLBOX_LEVEL_LEVELSESSION_H
#define QUILLBOX_LEVEL_LEVELSESSION_H

// What a level, its events and its avatars ask of the game they are played
// in: the player records, the messages to the other machines, the
// checkpoint, the next level, saving and loading from the pause menu, and
// the rules of the game's mode. The game session implements it; a level
// loaded on its own (tests, tools) has none.

#include "player/playerroster.h"
#include "types.h"

class BaseLevel;
class LevelRules;
class Player;
class Runtime;

class LevelSession : public PlayerRoster {
	protected:
		// The player this machine plays (one of the players, or NULL); the
		// session sets it. Kept here, not behind a virtual call: events ask
		// for the local avatar every step.
		Player* localPlayer = NULL;

	public:
		virtual ~LevelSession() {}

		// The program's running state the game was made with (it outlives
		// the game and its levels).
		virtual Runtime& getRuntime() = 0;
		// NULL when this machine plays nobody.
		Player* getLocalPlayer() { return localPlayer; }
		// A network game (the level shares its changes).
		virtual bool isMultiplayer() const = 0;
		// Sends a message of `length` bytes to the other machines (nothing in
		// single player).
		virtual void send(const unsigned char* message, int length) = 0;
		// The network game's part of a frame at level time `ticks`: 0 to go
		// on, ERR_BACK to leave for the menu, or an error code.
		virtual int step(unsigned int ticks) = 0;
		// The rules of the game's mode; NULL: the single-player rules.
		virtual LevelRules* getRules() = 0;

		// The level being played (NULL between levels). A level clears it when
		// it is destroyed.
		virtual BaseLevel* getCurrentLevel() = 0;
		virtual void setCurrentLevel(BaseLevel* level) = 0;
		// Whether a level that a level names next can be played here.
		virtual bool hasLevel(const char* fileName) = 0;
		// The level to play next (NULL: the level's own default); 0 or an
		// error code.
		virtual int setLevel(char* fileName) = 0;
		// The bonus stage a level leads to when its gem was taken: its
		// result (1 won, another positive result lost, 0 back to the menu,
		// or an error code).
		virtual int playLevelBonus() = 0;

		virtual void setCheckpoint(unsigned char gridX, unsigned char gridY) = 0;
		// Respawn at the checkpoint.
		virtual void resetPlayer(Player* player) = 0;
		// The camera while a level shows its end: moves by `change` (fixed
		// pixels) toward the checkpoint on each axis.
		virtual void view(fixed change, fixed& viewX, fixed& viewY) const = 0;

		// Whether the game can be saved at this moment.
		virtual bool canSave() = 0;
		// The pause menu's "save game": the save menu with the save of this
		// moment. 0 when left, ERR_QUIT when the window is closed.
		virtual int saveFromPauseMenu() = 0;
		// The pause menu's "load game": the save menu's list. 1 when a save was
		// chosen (the game goes on with it once the level is gone), 0 when
		// left, ERR_QUIT when the window is closed.
		virtual int loadFromPauseMenu() = 0;
		// The pause menu's "setup options": the setup menu, after which the
		// local player wears the colours chosen there. 0 when left, ERR_QUIT
		// when the window is closed.
		virtual int setupFromPauseMenu() = 0;
};

#endif
