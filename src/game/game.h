#ifndef QUILLBOX_GAME_GAME_H
#define QUILLBOX_GAME_GAME_H

// One game from its start in the game menu until it returns there: the
// player records, the next level's file name, the difficulty and the
// checkpoint. The base class is the single-player game; the network games
// derive from it.
//
// So far this holds what levels use while loading and in their frame loop;
// the level sequence (play), the modes and the camera at the level end are
// added with the game-session code.

#include "baselevel.h"

class Anim;
class GameMode;
class Player;

class Game {
	protected:
		GameMode* mode; // owned
		char* levelFile;
		int difficulty;
		unsigned int sendTime;
		unsigned int checkTime;
		unsigned char checkX, checkY;

		Game();

	public:
		// A single-player game: one player record, the local player.
		Game(char* firstLevel, int gameDifficulty);
		virtual ~Game();

		// The level sequence: each level in turn, again from the checkpoint
		// after a lost life while lives remain, until the last level, game over
		// (both 0), the menu (0) or an error code.
		int play();

		virtual int setLevel(char* fileName);
		virtual void send(unsigned char* buffer);
		virtual int step(unsigned int ticks);
		virtual void score(unsigned char team);
		virtual void setCheckpoint(unsigned char gridX, unsigned char gridY);

		GameMode* getMode() { return mode; }
		const char* getLevelFile() const { return levelFile; }
		int getDifficulty() const { return difficulty; }
		unsigned char getCheckX() const { return checkX; }
		unsigned char getCheckY() const { return checkY; }
		// Respawn at the checkpoint.
		void resetPlayer(Player* player);
		// A new avatar at the checkpoint.
		void resetPlayer(Player* player, LevelType levelType, Anim** anims);
};

#endif
