#ifndef QUILLBOX_GAME_GAMEMODE_H
#define QUILLBOX_GAME_GAMEMODE_H

// The rules that differ between the kinds of game: which team a joining
// player gets, whether a hit costs energy, what a death and the end-of-level
// sign do, and the score the level shows. A game owns one mode; the avatars
// and the level runtime ask it as their LevelRules.

#include "level/levelrules.h"
#include "menu/gamemodetype.h"

class Font;
class Game;
class Player;

class GameMode : public LevelRules {
	protected:
		Game& game; // the owner; a mode keeps no state of its own

	public:
		explicit GameMode(Game& owner) : game(owner) {}
		// Games delete their mode through this base.
		virtual ~GameMode() {}

		virtual GameModeType getMode() = 0;
		// The team of a player joining now (the ones already present decide).
		virtual unsigned char chooseTeam() = 0;
		bool isSinglePlayerRules() override { return getMode() == M_SINGLE; }
		bool hit(Player* source, Player* victim) override;
		bool kill(Player* source, Player* victim) override;
		bool endOfLevel(Player* player, unsigned char gridX, unsigned char gridY) override;
		void outOfTime() override;

	private:
		GameMode(const GameMode&);
		GameMode& operator=(const GameMode&);
};

class SingleGameMode : public GameMode {
	public:
		explicit SingleGameMode(Game& owner) : GameMode(owner) {}
		GameModeType getMode() override { return M_SINGLE; }
		unsigned char chooseTeam() override { return 0; }
		void drawScore(Font*) override {}
};

// Everyone in team 0: nobody can hurt a team-mate.
class CooperativeGameMode : public GameMode {
	public:
		explicit CooperativeGameMode(Game& owner) : GameMode(owner) {}
		unsigned char chooseTeam() override { return 0; }
		void drawScore(Font*) override {}
};

class CoopGameMode : public CooperativeGameMode {
	public:
		explicit CoopGameMode(Game& owner) : CooperativeGameMode(owner) {}
		GameModeType getMode() override { return M_COOP; }
};

// Every player alone in a team.
class FreeForAllGameMode : public GameMode {
	public:
		explicit FreeForAllGameMode(Game& owner) : GameMode(owner) {}
		unsigned char chooseTeam() override;
		void drawScore(Font* font) override;
};

class BattleGameMode : public FreeForAllGameMode {
	public:
		explicit BattleGameMode(Game& owner) : FreeForAllGameMode(owner) {}
		GameModeType getMode() override { return M_BATTLE; }
};

// Laps: the finish sign scores and sends the racer back to the start; hits
// knock back but never cost energy.
class RaceGameMode : public FreeForAllGameMode {
	public:
		explicit RaceGameMode(Game& owner) : FreeForAllGameMode(owner) {}
		GameModeType getMode() override { return M_RACE; }
		bool hit(Player* source, Player* victim) override;
		bool endOfLevel(Player* player, unsigned char gridX, unsigned char gridY) override;
};

// Two teams, kept even.
class TeamGameMode : public GameMode {
	public:
		explicit TeamGameMode(Game& owner) : GameMode(owner) {}
		unsigned char chooseTeam() override;
		void drawScore(Font* font) override;
};

class TeamBattleGameMode : public TeamGameMode {
	public:
		explicit TeamBattleGameMode(Game& owner) : TeamGameMode(owner) {}
		GameModeType getMode() override { return M_TEAMBATTLE; }
};

#endif
