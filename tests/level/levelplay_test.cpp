// The level's play loop: the clock and the step cadence, the end-of-level
// tally and the hand-over, the time limit, the pause menu and the level
// messages.

#include "level/levelplayfixture.h"

#include "game/protocol.h"
#include "io/controls.h"
#include "io/gfx/paletteeffects.h"
#include "runtime.h"

#include "harness/scoped.h"
#include "harness/screenruntime.h"

#include <SDL.h>
#include <unistd.h>

#include <vector>

namespace {

TEST_F(LevelPlayTest, ClockStartsAt16AndNeverRunsBackwards) {
	ASSERT_TRUE(load());
	play->beginPlay();
	EXPECT_EQ(16u, play->ticks);
	// A first frame only 5 ms later stays at 16 and makes the first step
	// there; the clock goes on from it.
	ASSERT_FALSE(frame(5));
	EXPECT_EQ(16u, play->ticks);
	EXPECT_EQ(16u, play->prevStepTicks);
	ASSERT_FALSE(frame(5));
	EXPECT_EQ(21u, play->ticks);
	EXPECT_LE(play->prevTicks, play->ticks);
	// Even a clock set behind the level's start does not take it back.
	setTicks(getTicks() - 50);
	ASSERT_FALSE(frame(0));
	EXPECT_EQ(21u, play->ticks);
	ASSERT_FALSE(frame(10));
	EXPECT_EQ(31u, play->ticks);
}

TEST_F(LevelPlayTest, FirstStepComesWithTheFirstFrameAndLastsAsLong) {
	// Frames of F ms: the first at level time F steps F ms (the avatar
	// falls from rest for that long), the next F ms later.
	world->level->waterLevel = 1500; // far below, out of the way
	for (int f : {16, 20}) {
		ASSERT_TRUE(load());
		play->respawnAvatar(local(), 20, 30);
		fixed startY = play->getAvatar(local())->getY();
		play->beginPlay();
		ASSERT_FALSE(frame(f));
		EXPECT_EQ((unsigned int)f, play->ticks) << f;
		EXPECT_EQ((unsigned int)f, play->prevStepTicks) << f;
		fixed dy = 2750 * f;
		EXPECT_EQ(dy, play->getAvatar(local())->getYSpeed()) << f;
		EXPECT_EQ(startY + ((dy * f) >> 10), play->getAvatar(local())->getY()) << f;
		ASSERT_FALSE(frame(f));
		EXPECT_EQ((unsigned int)(2 * f), play->prevStepTicks) << f;
		EXPECT_EQ(2 * dy, play->getAvatar(local())->getYSpeed()) << f;
	}
}

TEST_F(LevelPlayTest, StepsAtMostOncePer16MsWithFiveMsFrames) {
	ASSERT_TRUE(load());
	play->beginPlay();
	std::vector<unsigned int> stepTicks;
	std::vector<unsigned int> changes;
	unsigned int lastStep = play->prevStepTicks;
	for (int i = 0; i < 40; i++) {
		ASSERT_FALSE(frame(5));
		if (play->prevStepTicks != lastStep) {
			lastStep = play->prevStepTicks;
			stepTicks.push_back(lastStep);
		}
		changes.push_back(play->ticks - play->prevStepTicks);
	}
	// 16 (the first frame, early: the clock waits there), then every fourth
	// frame.
	ASSERT_GE(stepTicks.size(), 9u);
	EXPECT_EQ(16u, stepTicks[0]);
	for (size_t i = 1; i < stepTicks.size(); i++) EXPECT_EQ(20u, stepTicks[i] - stepTicks[i - 1]) << i;
	// The drawing's look-ahead grows from 0 to 15 between steps.
	for (size_t i = 0; i < 8; i++) EXPECT_EQ(std::vector<unsigned int>({0, 5, 10, 15})[i % 4], changes[i]) << i;
	// Paths follow the clock: node = ticks / 32 mod length.
	for (int p = 0; p < 16; p++) EXPECT_EQ(0, play->path[p].node);
}

TEST_F(LevelPlayTest, NoStepWhilePaused) {
	ASSERT_TRUE(load());
	play->beginPlay();
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_p, true);
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_p, false);
	EXPECT_TRUE(play->paused);
	unsigned int stepped = play->prevStepTicks, clock = play->ticks;
	for (int i = 0; i < 10; i++) ASSERT_FALSE(frame(16));
	EXPECT_EQ(stepped, play->prevStepTicks);
	EXPECT_EQ(clock, play->ticks);
}

TEST_F(LevelPlayTest, WaterSwingsAroundItsTarget) {
	ASSERT_TRUE(load());
	play->waterLevelTarget = ITOF(100);
	play->waterLevel = ITOF(92);
	play->waterLevelSpeed = 0;
	play->beginPlay();
	ASSERT_FALSE(frame(16)); // the first step, 16 ms long
	EXPECT_EQ(1600, play->waterLevelSpeed);
	EXPECT_EQ(ITOF(92) + 1600 * 16 / 1024, play->waterLevel);
	// The speed never passes 40000 either way.
	play->waterLevelTarget = ITOF(2000);
	for (int i = 0; i < 100; i++) ASSERT_FALSE(frame(16));
	EXPECT_EQ(40000, play->waterLevelSpeed);
}

// A next level that is not there: the level ends as the episode's last one
// does (its scene, then no next level), with a line naming the file.
TEST_F(LevelPlayTest, AMissingNextLevelEndsTheEpisodeNotTheGame) {
	world->level->nextLevel = 4;
	world->level->nextWorld = 111;
	ASSERT_TRUE(load());
	play->beginPlay();
	play->setStage(LS_END);
	testing::internal::CaptureStdout();
	int frames = 0;
	int result = runToEnd(1000, &frames);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(1, result);
	EXPECT_EQ(session->getLevelFile(), (const char*)NULL);
	EXPECT_NE(out.find("The next level cannot be opened; the episode ends here: LEVEL4.111"), std::string::npos) << out;
}

TEST_F(LevelPlayTest, TimeBonusCountsDownThenHandsOver) {
	world->level->nextLevel = 1;
	world->level->nextWorld = 6;
	ASSERT_TRUE(load());
	play->beginPlay();
	// 2 min 35 s left when the exit is reached.
	play->endTime = 26 + 155000;
	play->setStage(LS_END);
	ASSERT_FALSE(frame(26));
	EXPECT_EQ(26u, play->ticks);
	EXPECT_EQ(200, play->timeBonus);
	// No enemies and no items in the level: a perfect 100, and 0% of nothing.
	EXPECT_EQ(100, play->perfect);
	int cx = 160, cy = 100;
	EXPECT_EQ("time", readColourText(cx - 152, cy - 60, 4));
	EXPECT_EQ("200", numberAt(cx + 124, cy - 60));
	EXPECT_EQ("0", numberAt(cx + 124, cy - 40));
	EXPECT_EQ("0", numberAt(cx + 124, cy - 20));
	EXPECT_EQ("100", numberAt(cx + 124, cy));

	// The level it names next is there.
	writeBytes(dir + "/level1.006", {0});
	int frames = 0;
	int result = runToEnd(400, &frames);
	EXPECT_EQ(1, result);
	EXPECT_EQ(2000, local()->getScore());
	EXPECT_EQ(0, play->timeBonus);
	// 200 frames of counting, then a second of white-out.
	EXPECT_GE(frames, 200 + 1000 / 16);
	ASSERT_TRUE(session->getLevelFile());
	EXPECT_STREQ("LEVEL1.006", session->getLevelFile());
}

TEST_F(LevelPlayTest, NoTimeLeftStillEnds) {
	world->level->nextLevel = LEVEL_EPISODE_END;
	ASSERT_TRUE(load());
	play->beginPlay();
	play->endTime = 10;
	play->setStage(LS_END);
	int frames = 0;
	// The episode's cutscene is missing (an error other than quit): the game
	// is still told that the episode is over.
	EXPECT_EQ(1, runToEnd(200, &frames));
	EXPECT_EQ(0, play->timeBonus);
	EXPECT_EQ(0, local()->getScore());
	EXPECT_EQ(NULL, session->getLevelFile());
	EXPECT_EQ(NULL, play->paletteEffects);
}

TEST_F(LevelPlayTest, ItemsAndEnemiesAsShares) {
	// One enemy and one item placed; the stand-in avatar has taken none.
	world->level->eventSet[1][E_HITSTOKILL] = 1;
	world->level->eventSet[2][E_ADDEDSCORE] = 5;
	world->level->setEvent(10, 10, 1);
	world->level->setEvent(11, 10, 2);
	ASSERT_TRUE(load());
	EXPECT_EQ(1, play->enemies);
	EXPECT_EQ(1, play->items);
	play->beginPlay();
	play->setStage(LS_END);
	ASSERT_FALSE(frame(16));
	EXPECT_EQ(0, play->perfect);
	EXPECT_EQ("0", numberAt(160 + 124, 100 - 40));
}

TEST_F(LevelPlayTest, TimeOutAtDifficultyOneOnlyShowsZero) {
	ASSERT_TRUE(load(1));
	EXPECT_EQ(8u * 60000, play->endTime);
	play->beginPlay();
	play->endTime = 20;
	for (int i = 0; i < 10; i++) ASSERT_FALSE(frame(16));
	EXPECT_EQ(LS_NORMAL, play->getStage());
	int y = 200 - 27;
	EXPECT_EQ("0", numberAt(116, y));
	EXPECT_EQ("0", numberAt(136, y));
	EXPECT_EQ("0", numberAt(148, y));
}

TEST_F(LevelPlayTest, PauseMenuEntriesAndChoices) {
	ASSERT_TRUE(load());
	play->beginPlay();
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_ESCAPE, true);
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_ESCAPE, false);
	ASSERT_TRUE(play->menu);
	EXPECT_TRUE(play->paused);
	const char* entries[] = {"continue game", "save game", "load game", "setup options", "quit game"};
	for (int i = 0; i < 5; i++) {
		// The box (colour 31, read as "E") shows through the spaces.
		std::string shown = entries[i];
		for (char& c : shown)
			if (c == ' ') c = 'E';
		EXPECT_EQ(shown, readColourText(320 / 4, 200 / 2 - 38 + 16 * i, (int)shown.size())) << i;
	}
	EXPECT_EQ(31, pixelAt(320 / 4 - 8, 200 / 2 - 46));
	EXPECT_EQ(31, pixelAt(320 / 4 - 8 + 143, 200 / 2 - 46 + 91));

	// Down to "save game": the slot list it opens (tested with the save
	// menu) saves into the first slot with the Enter still held, and the pause
	// menu is back.
	pushKey(SDLK_DOWN, true);
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_DOWN, false);
	EXPECT_EQ(1, play->option);
	pushKey(SDLK_RETURN, true);
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_RETURN, false);
	EXPECT_TRUE(play->menu);

	// Up twice wraps to "quit game", which leaves the level with 0.
	for (int i = 0; i < 2; i++) {
		pushKey(SDLK_UP, true);
		ASSERT_FALSE(frame(250));
		pushKey(SDLK_UP, false);
		ASSERT_FALSE(frame(16));
	}
	EXPECT_EQ(4, play->option);
	pushKey(SDLK_RETURN, true);
	int result = -100;
	for (int i = 0; i < 20 && !frame(16, &result); i++) {
	}
	EXPECT_EQ(0, result);
}

// A network game's pause menu says that saving and loading are not for it,
// and choosing them does nothing.
TEST_F(LevelPlayTest, ANetworkGamesPauseMenuOffersNoSaving) {
	class NetworkSession : public Game {
		public:
			explicit NetworkSession(const std::string& first) : Game(screenTestRuntime(), (char*)first.c_str(), 0) { multiplayer = true; }
	};
	std::string name = world->write(0);
	session.reset(new NetworkSession(name));
	play.reset(new TestLevel(session.get()));
	ASSERT_EQ(0, play->load((char*)name.c_str(), 0, false));
	session->setCheckpoint(play->getStartX(), play->getStartY());
	session->resetPlayer(local(), play.get(), LT_LEVEL, play->getPlayerAnims());
	ScopedEnv data("XDG_DATA_HOME", (dir + "/data").c_str());
	play->beginPlay();
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_ESCAPE, true);
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_ESCAPE, false);
	ASSERT_TRUE(play->menu);
	ASSERT_FALSE(frame(16));
	const char* entries[] = {"continue game", "no net saving", "no net loading"};
	for (int i = 0; i < 3; i++) {
		std::string shown = entries[i];
		for (char& c : shown)
			if (c == ' ') c = 'E';
		EXPECT_EQ(shown, readColourText(320 / 4, 200 / 2 - 38 + 16 * i, (int)shown.size())) << i;
	}
	for (int i = 1; i <= 2; i++) {
		pushKey(SDLK_DOWN, true);
		ASSERT_FALSE(frame(250));
		pushKey(SDLK_DOWN, false);
		ASSERT_FALSE(frame(16));
		EXPECT_EQ(i, play->option);
		pushKey(SDLK_RETURN, true);
		ASSERT_FALSE(frame(250));
		pushKey(SDLK_RETURN, false);
		ASSERT_FALSE(frame(16));
		EXPECT_TRUE(play->menu);
	}
	// Nothing was saved.
	EXPECT_NE(access((dir + "/data").c_str(), F_OK), 0);
}

TEST_F(LevelPlayTest, PauseMessageShown) {
	ASSERT_TRUE(load());
	play->beginPlay();
	pushKey(SDLK_p, true);
	ASSERT_FALSE(frame(16));
	pushKey(SDLK_p, false);
	EXPECT_EQ("pause", readColourText(160 - 44, 32, 5));
}

TEST_F(LevelPlayTest, QuitEndsPlay) {
	ASSERT_TRUE(load());
	pushQuit();
	EXPECT_EQ(ERR_QUIT, play->play());
}

TEST_F(LevelPlayTest, LevelMessagesStayInsideTheirTables) {
	ASSERT_TRUE(load());
	const unsigned char tile[] = {6, MSG_LEVEL_GRID, 7, 9, 0, 3};
	play->receive(tile, sizeof(tile));
	EXPECT_EQ(3, play->gridRow(9)[7].tile);
	const unsigned char hits[] = {6, MSG_LEVEL_GRID, 7, 9, 3, 2};
	play->receive(hits, sizeof(hits));
	EXPECT_EQ(2, play->gridRow(9)[7].hits);
	const unsigned char event[] = {6, MSG_LEVEL_GRID, 7, 9, 2, 40};
	play->receive(event, sizeof(event));
	EXPECT_EQ(40, play->gridRow(9)[7].event);
	// An event number without a property set is no event.
	const unsigned char badEvent[] = {6, MSG_LEVEL_GRID, 7, 9, 2, 200};
	play->receive(badEvent, sizeof(badEvent));
	EXPECT_EQ(0, play->gridRow(9)[7].event);
	// A row past the grid, a cut-short message and a lying length change nothing.
	const unsigned char offGrid[] = {6, MSG_LEVEL_GRID, 7, 200, 0, 5};
	play->receive(offGrid, sizeof(offGrid));
	const unsigned char shortMessage[] = {6, MSG_LEVEL_GRID, 7, 9, 0};
	play->receive(shortMessage, sizeof(shortMessage));
	const unsigned char lying[] = {4, MSG_LEVEL_GRID, 7, 9, 0, 5};
	play->receive(lying, sizeof(lying));
	EXPECT_EQ(3, play->gridRow(9)[7].tile);

	const unsigned char next[] = {5, MSG_LEVEL_PROPERTY, 0, 2, 8};
	play->receive(next, sizeof(next));
	EXPECT_EQ(2, play->nextLevelNum);
	EXPECT_EQ(8, play->nextWorldNum);
	const unsigned char water[] = {5, MSG_LEVEL_PROPERTY, 1, 10, 0};
	play->receive(water, sizeof(water));
	EXPECT_EQ(ITOF(320), play->waterLevelTarget);

	unsigned int endTime = play->endTime;
	const unsigned char timer[] = {5, MSG_LEVEL_PROPERTY, 2, 0, 0};
	play->receive(timer, sizeof(timer));
	EXPECT_EQ(endTime + 120000, play->endTime);

	const unsigned char badStage[] = {3, MSG_LEVEL_STAGE, 7};
	play->receive(badStage, sizeof(badStage));
	EXPECT_EQ(LS_NORMAL, play->getStage());
	const unsigned char stage[] = {3, MSG_LEVEL_STAGE, LS_SUDDENDEATH};
	play->receive(stage, sizeof(stage));
	EXPECT_EQ(LS_SUDDENDEATH, play->getStage());
	// No extra time once the stage is not normal.
	play->receive(timer, sizeof(timer));
	EXPECT_EQ(endTime + 120000, play->endTime);
}

TEST_F(LevelPlayTest, BonusWithoutGemPlaysNothing) {
	ASSERT_TRUE(load());
	PaletteEffect* effects = play->paletteEffects;
	EXPECT_EQ(1, play->playBonus());
	EXPECT_EQ(effects, play->paletteEffects);
}

} // namespace
