// Saved games in the game session: a save made in a level and the game made
// from it, in both level formats (the avatar at the checkpoint with what the
// record held, the bird along, a fresh energy bar); the automatic save as a
// level begins; saving refused where it is not the player's game; and the
// end of a game lost with its last life, with the high-score table.

#include "game/game.h"

#include "game/gameover.h"
#include "io/gfx/font.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "menu/scoremenu.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "player/player.h"
#include "records/highscores.h"
#include "records/saveslots.h"
#include "replay/dumpsource.h"
#include "replay/framefeed.h"
#include "runtime.h"
#include "util.h"

#include "harness/avatars.h"
#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/levelworld.h"
#include "harness/menufixture.h"
#include "harness/nvxworld.h"
#include "harness/scoped.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

// A game whose levels are loaded as the game loads them and then handed to
// the test instead of being played.
class ScriptedGame : public Game {
	public:
		std::function<int(ScriptedGame&, BaseLevel*)> script;
		ScriptedGame(const std::string& first, int difficulty) : Game(testRuntime, (char*)first.c_str(), difficulty) {}
		explicit ScriptedGame(const SavedGame& save) : Game(testRuntime, save) {}

	protected:
		int runLevel(Level* playing) override { return script(*this, playing); }
		int playNvxLevel(char* fileName, bool checkpoint) override {
			std::unique_ptr<NVXLevel> playing;
			int result = loadNvxLevel(fileName, checkpoint, playing);
			if (result < 0) return result;
			setCurrentLevel(playing.get());
			result = script(*this, playing.get());
			setCurrentLevel(NULL);
			return result;
		}
};

class GameSaveTest : public ScreenDirTest {
	protected:
		std::unique_ptr<ScopedEnv> data;
		void SetUp() override {
			ScreenDirTest::SetUp();
			data.reset(new ScopedEnv("XDG_DATA_HOME", (dir + "/data").c_str()));
			testRuntime.slots.refreshSlots();
		}
		void TearDown() override {
			testRuntime.feed.resetFrameFeed();
			data.reset();
			ScreenDirTest::TearDown();
		}
};

TEST_F(GameSaveTest, APrimaryLevelSavedAfterItsCheckpointGoesOnFromThere) {
	LevelWorld world(dir);
	std::string name = world.write(0);
	SavedGame save;
	{
		ScriptedGame game(name, 3);
		game.script = [&](ScriptedGame& g, BaseLevel*) {
			// Taken on the way: a checkpoint, points, rounds, rapid fire; a
			// life lost before.
			g.setCheckpoint(9, 2);
			Player* player = g.getLocalPlayer();
			player->addScore(4321);
			player->addAmmo(1, 25);
			player->addAmmo(3, 2);
			player->setAmmoType(1);
			player->addFireSpeed();
			player->loseLife();
			EXPECT_TRUE(g.makeSave(save));
			return 0;
		};
		EXPECT_EQ(0, game.play());
	}
	EXPECT_STREQ(save.levelFile, name.c_str());
	EXPECT_EQ(save.kind, SAVE_PRIMARY);
	EXPECT_EQ(save.difficulty, 3);
	EXPECT_EQ(save.checkX, 9);
	EXPECT_EQ(save.checkY, 2);
	EXPECT_EQ(save.lives, 2);
	EXPECT_EQ(save.score, 4321);
	EXPECT_EQ(save.ammo[1], 25);
	EXPECT_EQ(save.ammo[3], 2);
	EXPECT_EQ(save.ammoType, 1);
	EXPECT_EQ(save.fireSpeed, 1);
	EXPECT_STREQ(save.title, "LEVEL ONE");
	EXPECT_STREQ(save.planet, "ALPHA");
	// The level's beginning was saved automatically as it began.
	ASSERT_EQ(testRuntime.slots.slotState(SAVE_AUTO_SLOT), SLOT_SAVED);
	EXPECT_EQ(testRuntime.slots.slotSave(SAVE_AUTO_SLOT).flags, SAVE_FLAG_FROM_START);
	EXPECT_EQ(testRuntime.slots.slotSave(SAVE_AUTO_SLOT).lives, 3);

	save.bird = true;
	ScriptedGame loaded(save);
	int runs = 0;
	loaded.script = [&](ScriptedGame& g, BaseLevel*) {
		runs++;
		Player* player = g.getLocalPlayer();
		LevelPlayer* avatar = levelAvatarOf(g, player);
		EXPECT_EQ(FTOI(avatar->getX()) / 32, 9);
		EXPECT_EQ(FTOI(avatar->getY()) / 32, 2);
		EXPECT_TRUE(avatar->hasBird());
		EXPECT_EQ(avatar->getEnergy(), 4);
		EXPECT_EQ(player->getLives(), 2);
		EXPECT_EQ(player->getScore(), 4321);
		EXPECT_EQ(player->getAmmoCount(1), 25);
		EXPECT_EQ(player->getAmmo(false), 1);
		EXPECT_EQ(player->getFireSpeed(), 1);
		EXPECT_EQ(g.getDifficulty(), 3);
		return 0;
	};
	EXPECT_EQ(0, loaded.play());
	EXPECT_EQ(runs, 1);
	// The automatic save of a loaded game's first level is its checkpoint.
	EXPECT_EQ(testRuntime.slots.slotSave(SAVE_AUTO_SLOT).flags, 0);
	EXPECT_EQ(testRuntime.slots.slotSave(SAVE_AUTO_SLOT).checkX, 9);
}

TEST_F(GameSaveTest, ASecondFormatLevelIsSavedAndLoaded) {
	NvxWorld world(dir);
	std::string name = world.write();
	SavedGame save;
	{
		ScriptedGame game(name, 1);
		game.script = [&](ScriptedGame& g, BaseLevel*) {
			g.setCheckpoint(7, 5);
			g.getLocalPlayer()->addScore(900);
			g.getLocalPlayer()->addAmmo(2, 10);
			EXPECT_TRUE(g.makeSave(save));
			return 0;
		};
		EXPECT_EQ(0, game.play());
	}
	EXPECT_EQ(save.kind, SAVE_SECOND_FORMAT);
	EXPECT_EQ(save.checkX, 7);
	std::vector<unsigned char> bytes;
	ASSERT_TRUE(encodeSave(save, bytes));
	SavedGame read;
	ASSERT_EQ(decodeSave(bytes.data(), bytes.size(), read), SAVE_OK);

	read.bird = true;
	ScriptedGame loaded(read);
	int runs = 0;
	loaded.script = [&](ScriptedGame& g, BaseLevel*) {
		runs++;
		NVXLevelPlayer* avatar = nvxAvatarOf(g, g.getLocalPlayer());
		EXPECT_TRUE(avatar);
		if (!avatar) return 0;
		EXPECT_EQ(FTOI(avatar->getX()) / 32, 7);
		EXPECT_TRUE(avatar->hasBird());
		EXPECT_EQ(g.getLocalPlayer()->getScore(), 900);
		EXPECT_EQ(g.getLocalPlayer()->getAmmoCount(2), 10);
		return 0;
	};
	EXPECT_EQ(0, loaded.play());
	EXPECT_EQ(runs, 1);
}

TEST_F(GameSaveTest, OnlyThePlayersOwnGameIsSaved) {
	// The demo's game names no level.
	Game demo(testRuntime, NULL, 0);
	SavedGame save;
	EXPECT_FALSE(demo.canSave());
	EXPECT_FALSE(demo.makeSave(save));
	// A level name the file cannot hold.
	std::string longName(80, 'L');
	Game odd(testRuntime, (char*)longName.c_str(), 0);
	EXPECT_FALSE(odd.canSave());
}

TEST_F(GameSaveTest, TheLastLifeEndsTheGameWithGameOver) {
	LevelWorld world(dir);
	std::string name = world.write(0);
	ScriptedGame game(name, 2);
	std::vector<std::string> screens;
	class Screens : public FrameWatcher {
		public:
			std::vector<std::string>* seen;
			void frameShown(int) override {
				DumpSource* source = testRuntime.feed.dumpSources().get();
				std::string screen = source ? source->getScreen() : "none";
				if (seen->empty() || seen->back() != screen) seen->push_back(screen);
			}
			void levelEnded(int, int, const char*) override {}
	} watcher;
	watcher.seen = &screens;
	testRuntime.feed.setFrameWatcher(&watcher);
	game.script = [&](ScriptedGame& g, BaseLevel*) {
		g.getLocalPlayer()->addScore(10);
		g.getLocalPlayer()->loseLife();
		return 2;
	};
	EXPECT_EQ(0, game.play());
	EXPECT_TRUE(game.isOver());
	EXPECT_EQ(game.getLocalPlayer()->getScore(), 30);
	ASSERT_FALSE(screens.empty());
	EXPECT_EQ(screens.back(), "gameover");
	testRuntime.feed.setFrameWatcher(NULL);
}

class ScoreTableTest : public MenuScreenTest {
	protected:
		std::unique_ptr<ScopedEnv> data;
		void SetUp() override {
			MenuScreenTest::SetUp();
			data.reset(new ScopedEnv("XDG_DATA_HOME", (dir + "/data").c_str()));
		}
		void TearDown() override {
			data.reset();
			MenuScreenTest::TearDown();
		}
};

TEST_F(ScoreTableTest, TenAPlaceBestFirstAndTiesBelow) {
	HighScoreTable table;
	EXPECT_EQ(table.rank(1, 0), -1);
	EXPECT_EQ(table.rank(4, 100), -1);
	for (int i = 0; i < 10; i++) EXPECT_EQ(table.insert(1, "a", 100 * (i + 1)), 0);
	EXPECT_EQ(table.count[1], 10);
	EXPECT_EQ(table.entries[1][0].score, 1000);
	EXPECT_EQ(table.rank(1, 100), -1);
	EXPECT_EQ(table.insert(1, "tie", 500), 6);
	EXPECT_EQ(table.entries[1][5].score, 500);
	EXPECT_STREQ(table.entries[1][6].name, "tie");
	EXPECT_EQ(table.entries[1][9].score, 200);
	EXPECT_EQ(table.count[0], 0);
}

TEST_F(ScoreTableTest, AScoreThatRanksIsEnteredWithTheCharactersNameAndKept) {
	ScopedGlobal<char*> name(testRuntime.character.name, createEditableString("brio"));
	{
		InputScript script;
		// The name offered, one letter more.
		script.type("x").key(SDLK_RETURN).frames(3).key(SDLK_RETURN);
		EXPECT_EQ(offerHighScore(testRuntime, 2, 4200), 0);
	}
	delete[] testRuntime.character.name;
	HighScoreTable table = loadHighScores();
	ASSERT_EQ(table.count[2], 1);
	EXPECT_STREQ(table.entries[2][0].name, "briox");
	EXPECT_EQ(table.entries[2][0].score, 4200);
	// A score of nothing asks nothing.
	{
		InputScript script;
		EXPECT_EQ(offerHighScore(testRuntime, 2, 0), 0);
		EXPECT_EQ(script.frameCount(), 0);
	}
}

TEST_F(ScoreTableTest, ADamagedTableIsReplacedByAnEmptyOne) {
	char path[SAVE_MAX_PATH];
	ASSERT_TRUE(highScorePath(path, sizeof(path)));
	HighScoreTable table;
	table.insert(0, "ada", 77);
	ASSERT_TRUE(saveHighScores(table));
	std::vector<unsigned char> good = readBytes(path);
	for (size_t length = 0; length < good.size(); length += 3) {
		writeBytes(path, std::vector<unsigned char>(good.begin(), good.begin() + length));
		testing::internal::CaptureStderr();
		HighScoreTable read = loadHighScores();
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(read.count[0], 0) << length;
		if (length) {
			EXPECT_NE(err.find(std::string("Damaged high-score table, starting an empty one: ") + path), std::string::npos)
				<< err;
		}
	}
	writeBytes(path, good);
	EXPECT_EQ(loadHighScores().count[0], 1);
	// A new score writes the table whole again over a damaged one.
	writeBytes(path, {'Q', 'B'});
	ScopedGlobal<char*> name(testRuntime.character.name, createEditableString("ada"));
	{
		InputScript script;
		script.key(SDLK_RETURN).frames(3).key(SDLK_RETURN);
		testing::internal::CaptureStderr();
		EXPECT_EQ(offerHighScore(testRuntime, 0, 5), 0);
		testing::internal::GetCapturedStderr();
	}
	delete[] testRuntime.character.name;
	EXPECT_EQ(loadHighScores().count[0], 1);
}

} // namespace
