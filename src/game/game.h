#ifndef QUILLBOX_GAME_GAME_H
#define QUILLBOX_GAME_GAME_H

// One game from its start in the game menu until it returns there: the
// player records, the game mode, the next level's file name, the difficulty,
// the checkpoint and the level being played, and the level sequence that
// plays them. The base class is the single-player game; the network games
// derive from it.

#include "level/baselevel.h"
#include "level/levelsession.h"
#include "menu/gamemodetype.h"
#include "player/playerroster.h"
#include "records/savegame.h"
#include "runtime.h"

#include <memory>
#include <vector>

class Anim;
class GameMode;
class Level;
class NVXLevel;
class Player;

// Player records a game holds at most (the host and 31 joined).
#define MAX_PLAYERS 32

class Game : public LevelSession {
	private:
		// Each record stays where it is while it exists: joins and leaves
		// move the pointers, never the players.
		std::vector<std::unique_ptr<Player>> players;
		BaseLevel* currentLevel; // not owned

		Game(const Game&);
		Game& operator=(const Game&);

	protected:
		// What the game shows, reads and sends through: its maker's, which
		// outlives it.
		Runtime& runtime;
		GameMode* mode; // owned
		char* levelFile;
		int difficulty;
		bool multiplayer; // set by the network games
		unsigned int sendTime;
		unsigned int checkTime;
		unsigned char checkX, checkY;
		int levelsBegun;                        // levels (and bonus stages) started in this game
		int planetId;                           // the planet shown last (-1: none yet)
		std::unique_ptr<SavedGame> origin;      // what a loaded game started from
		bool over;                              // the last life was lost
		std::unique_ptr<SavedGame> pendingLoad; // chosen in the pause menu

		explicit Game(Runtime& runtime);

		// A new player record at the end of the list (NULL when the game is
		// full). The first one added is the local player unless set otherwise.
		Player* addPlayer();
		// Deletes the record at index; the ones after it move down by one.
		void removePlayer(int index);
		void setLocalPlayer(Player* player) { localPlayer = player; }
		// One level of play(), from its loading screen to its result (see
		// Level::play); planetId is the planet shown last (-1: none yet).
		virtual int playLevel(char* fileName, bool checkpoint, int& planetId);
		// Plays a loaded level (its play()); tests replace it.
		virtual int runLevel(Level* playing);
		// One bonus stage: 1 won, another positive result lost (played
		// again), 0 back to the menu, or an error code.
		virtual int playBonusStage(char* fileName);
		// The same for a second-format level.
		virtual int playNvxLevel(char* fileName, bool checkpoint);


	public:
		// A single-player game: one player record, the local player, in the
		// character's colours (the runtime's; NULL: the default colours).
		Game(Runtime& runtime, char* firstLevel, int gameDifficulty);
		Game(Runtime& runtime, char* firstLevel, int gameDifficulty, const unsigned char* colours);
		// A single-player game going on from a saved game: its level from the
		// checkpoint (or its start), with the record as saved.
		Game(Runtime& runtime, const SavedGame& save);
		Game(Runtime& runtime, const SavedGame& save, const unsigned char* colours);
		virtual ~Game();

		// The level sequence: each level in turn, again from the checkpoint
		// after a lost life while lives remain, until the last level, game over
		// (both 0), the menu (0) or an error code.
		int play();

		int setLevel(char* fileName) override;
		// What kind of level a level file holds, by its name (a client knows
		// a downloaded level by its content).
		virtual LevelType levelTypeOf(const char* fileName);
		// The kind of the level being played (LT_LEVEL between levels).
		LevelType currentLevelType();
		// Whether a level that a level names next can be played here (a
		// client plays whatever its host sends).
		bool hasLevel(const char* fileName) override;
		// Sends a message of `length` bytes to the other machines (nothing in
		// single player).
		void send(const unsigned char* message, int length) override;
		int step(unsigned int ticks) override;
		virtual void score(unsigned char team);
		void setCheckpoint(unsigned char gridX, unsigned char gridY) override;
		// A level just loaded (not from a checkpoint) starts its players
		// here: the checkpoint, except on a network client.
		virtual void takeLevelStart(unsigned char gridX, unsigned char gridY) { setCheckpoint(gridX, gridY); }

		// Loads a primary-format level for play: the loading screen, the load,
		// the checkpoint, the load-time messages of a network game and every
		// player's avatar. 0 with the level in `out`, or the error code (`out`
		// then empty).
		int loadLevel(char* fileName, bool checkpoint, std::unique_ptr<Level>& out);
		// The same for a second-format level: its own loading screen (the
		// title from the file), the load and every player's avatar.
		int loadNvxLevel(char* fileName, bool checkpoint, std::unique_ptr<NVXLevel>& out);

		Runtime& getRuntime() override { return runtime; }
		int getPlayerCount() const final { return (int)players.size(); }
		// NULL outside 0 .. getPlayerCount() - 1.
		Player* getPlayer(int index) final;
		// NULL only while a network game is being set up: the single-player
		// rules.
		GameMode* getMode() { return mode; }
		LevelRules* getRules() override;
		// A new mode of this game for the type (the caller owns it); NULL for
		// a value outside the five types.
		GameMode* createMode(GameModeType modeType);
		// The bonus stage a level leads to when its gem was taken: its
		// result (see playBonusStage; 0 also starts the menu music).
		int playLevelBonus() override;
		bool isMultiplayer() const override { return multiplayer; }
		const char* getLevelFile() const { return levelFile; }
		int getDifficulty() const { return difficulty; }
		unsigned char getCheckX() const { return checkX; }
		unsigned char getCheckY() const { return checkY; }
		int getLevelsBegun() const { return levelsBegun; }

		// Saving: only a single-player game, in a level of its own sequence
		// (not a bonus stage a level's gem leads to), not while a level shows
		// its end, and never in the demo.
		bool canSave() override;
		// The save of this moment (false when canSave() is false).
		bool makeSave(SavedGame& save);
		// The player chose a saved game to go on with: the level returns to
		// the menu, and whoever plays the game starts that one next.
		void requestLoad(const SavedGame& save);
		int saveFromPauseMenu() override;
		int setupFromPauseMenu() override;
		int loadFromPauseMenu() override;
		// The save chosen, once (false when there is none).
		bool takeLoad(SavedGame& save);
		// The game ended because the last life was lost.
		bool isOver() const { return over; }
		// The save a loaded game started from (NULL: a new game).
		// The camera while a level shows its end: moves by `change` (fixed
		// pixels) toward the checkpoint on each axis, and stays once the
		// checkpoint is within `change` of the screen centre.
		void view(fixed change, fixed& viewX, fixed& viewY) const override;
		// The level being played (NULL between levels). A level clears it when
		// it is destroyed.
		BaseLevel* getCurrentLevel() override { return currentLevel; }
		// What a received message may hold while the current level is played
		// (none but the player numbers between levels).
		MessageLimits messageLimits(int players);
		void setCurrentLevel(BaseLevel* level) override { currentLevel = level; }
		// The player's avatar in the level being played back to the
		// checkpoint.
		void resetPlayer(Player* player) override;
		// A new avatar in `level` at the checkpoint.
		void resetPlayer(Player* player, BaseLevel* level, LevelType levelType, Anim** anims);
		// The body of a player-state message: the record's fields, then its
		// avatar's in the level being played; what neither says is zero.
		PlayerState playerStateOf(Player* player);
};

#endif
