// The game modes: the team a joining player gets, who may hurt whom, what a
// kill and the end-of-level sign do, and the score a level shows.

#include "game/gamemode.h"

#include "game/game.h"
#include "io/gfx/font.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

// A network game on one machine: the players join as the server adds them,
// and the points it would send are kept.
class ModeGame : public Game {
	public:
		std::vector<int> scored; // teams, in order
		int joined = 0;

		explicit ModeGame(GameModeType type) : Game(testRuntime, (char*)"LEVEL0.000", 0) {
			delete mode;
			mode = createMode(type);
			multiplayer = type != M_SINGLE;
		}
		// The host first (its record is the game's own, team 0), then
		// joining players, whose team the mode chooses before they are added.
		Player* join() {
			Player* player = getLocalPlayer();
			unsigned char team = 0;
			if (joined++) {
				team = mode->chooseTeam();
				player = addPlayer();
			}
			player->init("P", NULL, team);
			return player;
		}
		void score(unsigned char team) override { scored.push_back(team); }
};

// A level to be current: its stage is what the end of level changes.
class StageLevel : public BaseLevel {
	public:
		explicit StageLevel(Game* session) : BaseLevel(session->getRuntime(), session) {}
		void receiveGrid(const LevelGrid&) override {}
		void receiveProperty(const LevelProperty&) override {}
		LevelType levelType() const override { return LT_LEVEL; }
		bool playFrame(int& result) override {
			result = 0;
			return true;
		}
};

TEST(GameMode, EachTypeMakesItsModeAndNoOtherValueMakesOne) {
	Game game(testRuntime, (char*)"LEVEL0.000", 0);
	for (GameModeType type : {M_SINGLE, M_COOP, M_BATTLE, M_TEAMBATTLE, M_RACE}) {
		std::unique_ptr<GameMode> mode(game.createMode(type));
		ASSERT_TRUE(mode);
		EXPECT_EQ(type, mode->getMode());
	}
	EXPECT_EQ(NULL, game.createMode((GameModeType)5));
	EXPECT_EQ(NULL, game.createMode((GameModeType)-1));
}

TEST(GameMode, TeamsOfAHostAndThreeClients) {
	struct Case {
			GameModeType type;
			std::vector<int> teams;
	} cases[] = {
		{M_SINGLE, {0, 0, 0, 0}},
		{M_COOP, {0, 0, 0, 0}},
		{M_BATTLE, {0, 1, 2, 3}},
		{M_RACE, {0, 1, 2, 3}},
		{M_TEAMBATTLE, {0, 1, 0, 1}},
	};
	for (const Case& c : cases) {
		ModeGame game(c.type);
		std::vector<int> teams;
		for (int i = 0; i < 4; i++) teams.push_back(game.join()->getTeam());
		EXPECT_EQ(c.teams, teams) << c.type;
	}
	// A free-for-all goes on past the highest team, even after a gap.
	ModeGame battle(M_BATTLE);
	battle.join();
	battle.join()->init("P", NULL, 7);
	EXPECT_EQ(8, battle.join()->getTeam());
}

TEST(GameMode, HitsCostEnergyExceptInARace) {
	for (GameModeType type : {M_SINGLE, M_COOP, M_BATTLE, M_TEAMBATTLE, M_RACE}) {
		ModeGame game(type);
		Player* host = game.join();
		Player* client = game.join();
		EXPECT_EQ(type != M_RACE, game.getMode()->hit(client, host)) << type;
		EXPECT_EQ(type != M_RACE, game.getMode()->hit(NULL, host)) << type;
	}
}

TEST(GameMode, AKillOfTheLocalPlayerScoresForTheKillersTeamOnce) {
	for (GameModeType type : {M_BATTLE, M_TEAMBATTLE, M_RACE, M_COOP}) {
		ModeGame game(type);
		Player* local = game.join();
		Player* second = game.join();
		Player* third = game.join();
		GameMode* mode = game.getMode();
		EXPECT_TRUE(mode->kill(second, local));
		// Killed by the level: nobody scores.
		EXPECT_TRUE(mode->kill(NULL, local));
		// Another machine's victim is that machine's to report.
		EXPECT_TRUE(mode->kill(local, third));
		EXPECT_EQ(std::vector<int>({second->getTeam()}), game.scored) << type;
	}
}

class GameModeLevel : public ScreenTest {};

TEST_F(GameModeLevel, TheEndSignEndsTheLevelAtTheSignAndARaceCountsALap) {
	for (GameModeType type : {M_SINGLE, M_COOP, M_BATTLE, M_TEAMBATTLE}) {
		ModeGame game(type);
		Player* local = game.join();
		Player* other = game.join();
		StageLevel level(&game);
		game.setCurrentLevel(&level);
		// Whoever reaches it first ends the level for everyone.
		EXPECT_TRUE(game.getMode()->endOfLevel(other, 40, 12));
		EXPECT_EQ(LS_END, level.getStage()) << type;
		EXPECT_EQ(40, game.getCheckX());
		EXPECT_EQ(12, game.getCheckY());
		EXPECT_TRUE(game.scored.empty());
		(void)local;
	}

	ModeGame race(M_RACE);
	Player* local = race.join();
	Player* other = race.join();
	StageLevel level(&race);
	race.setCurrentLevel(&level);
	race.setCheckpoint(3, 50);
	// The sign stays, the checkpoint (the start) too; the local racer's lap
	// is its machine's point.
	EXPECT_FALSE(race.getMode()->endOfLevel(local, 40, 12));
	EXPECT_FALSE(race.getMode()->endOfLevel(other, 40, 12));
	EXPECT_EQ(LS_NORMAL, level.getStage());
	EXPECT_EQ(3, race.getCheckX());
	EXPECT_EQ(50, race.getCheckY());
	EXPECT_EQ(std::vector<int>({local->getTeam()}), race.scored);
}

class GameModeScore : public ScreenDirTest {};

TEST_F(GameModeScore, FreeForAllAndTeamModesShowTheLocalTeamScore) {
	std::unique_ptr<Font> font(makeColourFont(dir, "SCORE.0FN"));
	for (GameModeType type : {M_SINGLE, M_COOP, M_BATTLE, M_TEAMBATTLE, M_RACE}) {
		ModeGame game(type);
		Player* local = game.join();
		for (int i = 0; i < 42; i++) local->addTeamScore();
		fillCanvas(0);
		game.getMode()->drawScore(font.get());
		bool shows = type == M_BATTLE || type == M_TEAMBATTLE || type == M_RACE;
		// Numbers end at x 64, in the top rows.
		EXPECT_EQ(shows, countPixels(0, 0, 64, 16, 0) < 64 * 16) << type;
		const Canvas& canvas = testRuntime.display.canvas;
		EXPECT_EQ(canvas.width * canvas.height - 64 * 16, countPixels(0, 0, canvas.width, canvas.height, 0) - countPixels(0, 0, 64, 16, 0))
			<< type;
	}
}

} // namespace
