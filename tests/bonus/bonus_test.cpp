// The bonus stage played frame by frame on the demo data: winning (an extra
// life at once, the next map after the white-out), running out of time, the
// map's animations and tiles kept inside their tables, and its messages.

#include "bonusfixture.h"

#include "bonus/bonusdump.h"
#include "io/gfx/sprite.h"
#include "replay/framefeed.h"
#include "replay/jsonline.h"
#include "runtime.h"

#include <stdio.h>

#include "harness/inputscript.h"
#include "harness/screenruntime.h"

namespace {

typedef BonusFixture BonusStage;

// Positions have 32768 units per cell, so a start cell n gives n * 32768 + 16384, the middle of
// that cell. The end time is in milliseconds, the map's limit in seconds.
TEST_F(BonusStage, StartsAtTheMapsStartCellFacingIncreasingX) {
	std::unique_ptr<Bonus> bonus = load("BONUSMAP.000");
	ASSERT_TRUE(avatar());
	EXPECT_EQ(avatar()->getX(), DEMO_BONUS_START_X * 32768 + 16384);
	EXPECT_EQ(avatar()->getY(), DEMO_BONUS_START_Y * 32768 + 16384);
	EXPECT_EQ(avatar()->getDirection(), 256);
	EXPECT_EQ(bonus->getItems(), DEMO_BONUS_GEMS_NEEDED);
	EXPECT_EQ(bonus->getEndTime(), DEMO_BONUS_TIME * 1000u);
	EXPECT_EQ(game->getCheckX(), DEMO_BONUS_START_X);
}

// isEvent looks only at the place within the cell, and both coordinates must lie strictly between
// 0x3000 and 0x5000. The cell number drops out, also below zero: -32768 + 0x4000 still counts as
// offset 0x4000.
TEST_F(BonusStage, CellCentresAndSolidPlaces) {
	struct Case {
			fixed x, y;
			bool centre;
	} centres[] = {
		{0x3000, 0x4000, false},
		{0x3001, 0x4000, true},
		{0x4FFF, 0x4FFF, true},
		{0x5000, 0x4000, false},
		{0x4000, 0x3000, false},
		{5 * 32768 + 0x3001, 9 * 32768 + 0x4FFF, true},
		{-32768 + 0x4000, 0x4000, true},
	};
	for (const Case& c : centres) EXPECT_EQ(Bonus::isEvent(c.x, c.y), c.centre) << c.x << "," << c.y;

	std::unique_ptr<Bonus> bonus = load("BONUSMAP.000");
	// The garden's west wall (all of its tile solid), an obstacle's centre
	// only, and open floor.
	EXPECT_TRUE(bonus->checkMask(120 * 32768 + 100, 128 * 32768 + 20000));
	// The two checks after this one mean something only if the demo map really has an obstacle
	// here, so a changed map stops the test. The obstacle blocks at offset 0x4000 but not at
	// 0x3000, which is just outside the centre.
	ASSERT_EQ(bonus->getCell(124, 122).event, BONUS_EVENT_OBSTACLE);
	EXPECT_TRUE(bonus->checkMask(124 * 32768 + 0x4000, 122 * 32768 + 0x4000));
	EXPECT_FALSE(bonus->checkMask(124 * 32768 + 0x3000, 122 * 32768 + 0x4000));
	EXPECT_FALSE(bonus->checkMask(128 * 32768 + 0x4000, 128 * 32768 + 0x4000));
}

// The avatar starts facing increasing x and the gems lie on every second cell ahead, so holding UP
// is enough to gather them. The life is counted in the frame that ends the stage, while playFrame
// reports the win only after the white-out.
TEST_F(BonusStage, TheGemsAheadWinALifeAtOnceAndThePlayAfterTheWhiteOut) {
	std::unique_ptr<Bonus> bonus = load("BONUSMAP.000");
	Player* player = game->getLocalPlayer();
	bonus->beginPlay();
	pushKey(SDLK_UP, true);
	int lives = player->getLives();
	int frames = 0;
	// Stops at the frame that changes the stage, so the values below are those of the winning
	// moment. The limit of 2000 frames, 32 seconds of play, keeps a stage that is never won from
	// looping forever.
	while (bonus->getStage() == LS_NORMAL && frames < 2000) {
		advanceTicks(16);
		int result;
		// While the stage is still being played, playFrame must return false; true would mean that
		// play is over and result is set.
		ASSERT_FALSE(bonus->playFrame(result)) << result;
		frames++;
	}
	ASSERT_EQ(bonus->getStage(), LS_END);
	EXPECT_EQ(avatar()->getGems(), DEMO_BONUS_GEMS_NEEDED);
	EXPECT_EQ(player->getLives(), lives + 1);
	// The last gem's cell is clear for good.
	EXPECT_EQ(bonus->getCell(DEMO_BONUS_START_X + 2 * DEMO_BONUS_GEMS_NEEDED, DEMO_BONUS_START_Y).event, 0);
	unsigned int end = bonus->getTicks();
	EXPECT_EQ(bonus->getReturnTime(), end + 2000);
	fixed direction = bonus->getDirection();
	// 200 frames of 16 ms make 3200 ms, enough to pass the 2000 ms wait. Result 1 is a win.
	EXPECT_EQ(run(bonus.get(), 200), 1);
	EXPECT_GT(bonus->getTicks(), end + 2000);
	// The view spun while the screen whitened.
	EXPECT_NE(bonus->getDirection(), direction);
	pushKey(SDLK_UP, false);
}

TEST_F(BonusStage, RunningOutOfTimeLosesAfterTheClockPassesTheLimit) {
	BonusMapFile* map = demoMap();
	// One second, so the stage ends at 1000 ms.
	map->timeLimit = 1;
	save("BONUSMAP.050", *map);
	delete map;
	std::unique_ptr<Bonus> bonus = load("BONUSMAP.050");
	bonus->beginPlay();
	// The clock reaching the limit exactly goes on.
	int frames = 0;
	while (bonus->getTicks() < 1000 && frames++ < 200) {
		int result;
		// Shortens the last step so that the clock lands on the limit itself. Counting from 0, 62
		// steps of 16 ms reach 992; another would give 1008, so the 63rd is only 8 ms.
		advanceTicks(bonus->getTicks() + 16 > 1000 ? 1000 - bonus->getTicks() : 16);
		ASSERT_FALSE(bonus->playFrame(result));
	}
	ASSERT_EQ(bonus->getTicks(), 1000u);
	EXPECT_EQ(bonus->getStage(), LS_NORMAL);
	// Result 2 is a loss. It comes only once later frames carry the clock beyond 1000 and the wait
	// after the end has passed.
	EXPECT_EQ(run(bonus.get(), 300), 2);
	EXPECT_EQ(avatar()->getGems(), 0);
}

TEST_F(BonusStage, AnEndMarkerWithEnoughGemsStillWins) {
	BonusMapFile* map = demoMap();
	// An end marker straight after the third gem; three gems are enough.
	map->event(DEMO_BONUS_START_X + 7, DEMO_BONUS_START_Y) = BONUS_EVENT_END;
	// The same map is saved twice, differing only in the gems needed. Three gems lie before the
	// marker, at 2, 4 and 6 cells from the start, so a need of 3 is met and a need of 4 falls one
	// short.
	map->items = 3;
	save("BONUSMAP.051", *map);
	map->items = 4;
	save("BONUSMAP.052", *map);
	delete map;
	pushKey(SDLK_UP, true);
	for (const char* name : {"BONUSMAP.051", "BONUSMAP.052"}) {
		std::unique_ptr<Bonus> bonus = load(name);
		bonus->beginPlay();
		int result = run(bonus.get(), 2000);
		EXPECT_EQ(avatar()->getGems(), 3) << name;
		// Index 11 is the last digit of the file name: the map ending in 1 must be won, the one
		// ending in 2 lost.
		EXPECT_EQ(result, name[11] == '1' ? 1 : 2) << name;
	}
	pushKey(SDLK_UP, false);
}

// The maps each won stage leads to ("-": the game ends).
class NextMaps : public FrameWatcher {
	public:
		std::vector<std::string> next;
		void frameShown(int) override {}
		void levelEnded(int, int result, const char* name) override {
			// Lost stages are left out. A null name means that no map follows, and the dash keeps
			// that case visible in the list.
			if (result == 1) next.push_back(name ? name : "-");
		}
};

TEST_F(BonusStage, WinningLeadsToTheNextMapAndTheGameEndsAfterTheLast) {
	BonusMapFile* map = demoMap();
	save("BONUSMAP.007", *map);
	save("BONUSMAP.008", *map);
	delete map;
	NextMaps watcher;
	// The feed gets the address of a local object, so it must not go on using it after this test;
	// the feed is reset at the end, while the watcher still exists.
	screenTestRuntime().feed.setFrameWatcher(&watcher);
	screenTestRuntime().feed.setFrameCap(16);
	InputScript script;
	script.frames(6000);
	pushKey(SDLK_UP, true);
	Game session(screenTestRuntime(), (char*)"bonusmap.007", 0);
	// No BONUSMAP.009: the game ends normally.
	EXPECT_EQ(session.play(), 0);
	EXPECT_EQ(watcher.next, (std::vector<std::string>{"BONUSMAP.008", "-"}));
	// Each win adds a life. Two wins give 5 here and the single win of the next test gives 4, so a
	// session starts with 3.
	EXPECT_EQ(session.getLocalPlayer()->getLives(), 5);
	// The session has to end by itself before the 6000 scripted frames run out; a finished script
	// would mean that it was cut off.
	EXPECT_FALSE(script.finished());
	pushKey(SDLK_UP, false);
	screenTestRuntime().feed.resetFrameFeed();
}

TEST_F(BonusStage, AGameStartedOnABonusMapPlaysItAndEndsAfterTheLastMap) {
	screenTestRuntime().feed.setFrameCap(16);
	InputScript script;
	script.frames(3000);
	pushKey(SDLK_UP, true);
	Game session(screenTestRuntime(), (char*)"bonusmap.000", 0);
	EXPECT_EQ(session.play(), 0);
	EXPECT_EQ(session.getLocalPlayer()->getLives(), 4);
	EXPECT_FALSE(script.finished());
	pushKey(SDLK_UP, false);
	screenTestRuntime().feed.resetFrameFeed();
}

TEST_F(BonusStage, FrameCountsAndSpriteNumbersStayInsideTheirTables) {
	BonusMapFile* map = demoMap();
	// Each of the three animations breaks one bound: 200 frames come down to 19, 0 frames go up to
	// 1, and sprite number 250 becomes the last sprite loaded.
	map->anims[0].frames = 200;
	map->anims[1].frames = 0;
	map->anims[2].frames = 1;
	map->anims[2].sprite[0] = 250;
	save("BONUSMAP.053", *map);
	delete map;
	std::unique_ptr<Bonus> bonus = load("BONUSMAP.053");
	Anim** anims = bonus->getPlayerAnims();
	EXPECT_EQ(anims[0]->getFrames(), 19);
	EXPECT_EQ(anims[1]->getFrames(), 1);
	// Selects the first frame, the one whose sprite number was set to 250.
	anims[2]->setFrame(0, true);
	EXPECT_EQ(anims[2]->getSprite(), bonus->getSprite(bonus->getSpriteCount() - 1));
	// Drawing them all is safe.
	bonus->beginPlay();
	// -100 says that the stage was still being played after five frames.
	EXPECT_EQ(run(bonus.get(), 5), -100);
}

TEST_F(BonusStage, MessagesChangeCellsTheStageAndTheTime) {
	std::unique_ptr<Bonus> bonus = load("BONUSMAP.000");
	// The first byte is the message's length, the second its kind. For kind 0x11 the column and
	// row follow, then what to change (0 the tile, 2 the event) and the new value. Tile 200 is
	// beyond the tile set and becomes the last tile.
	const unsigned char tile[] = {6, 0x11, 3, 4, 0, 200};
	bonus->receive(tile, sizeof(tile));
	EXPECT_EQ(bonus->getCell(3, 4).tile, BONUS_LAST_TILE);
	const unsigned char event[] = {6, 0x11, 3, 4, 2, BONUS_EVENT_GEM};
	bonus->receive(event, sizeof(event));
	EXPECT_EQ(bonus->getCell(3, 4).event, BONUS_EVENT_GEM);
	// Cut short: nothing read past the length.
	const unsigned char cut[] = {6, 0x11, 3, 4, 0};
	bonus->receive(cut, sizeof(cut));
	EXPECT_EQ(bonus->getCell(3, 4).tile, BONUS_LAST_TILE);

	unsigned int endTime = bonus->getEndTime();
	// Kind 0x10 moves the end time; the 2 here adds 120000 ms, two minutes.
	const unsigned char time[] = {5, 0x10, 2, 0, 0};
	bonus->receive(time, sizeof(time));
	EXPECT_EQ(bonus->getEndTime(), endTime + 120000);

	// The end from another machine: the white-out starts and play returns.
	bonus->beginPlay();
	const unsigned char end[] = {3, 0x12, LS_END};
	bonus->receive(end, sizeof(end));
	// Once the stage has ended, the same time message no longer changes anything.
	bonus->receive(time, sizeof(time));
	EXPECT_EQ(bonus->getEndTime(), endTime + 120000);
	EXPECT_EQ(run(bonus.get(), 200), 2);
}

TEST_F(BonusStage, TheDumpTellsPositionDirectionGemsAndTimeLeft) {
	std::unique_ptr<Bonus> bonus = load("BONUSMAP.000");
	bonus->beginPlay();
	run(bonus.get(), 10);
	BonusDump dump("BONUSMAP.000", bonus.get(), game.get());
	EXPECT_STREQ(dump.getScreen(), "bonus");
	char* text = NULL;
	size_t size = 0;
	// The stream allocates the buffer itself, and text and size are reliable only after a flush or
	// close. So the stream is closed before the string is made, and the buffer is released with
	// free, not delete.
	FILE* stream = open_memstream(&text, &size);
	{
		JsonLine line(stream);
		dump.dump(line);
	}
	fclose(stream);
	std::string out(text, size);
	free(text);
	// No key is held, so the direction is still 256 and no gem is gathered. The time left is the
	// end time less the stage's clock.
	for (const std::string& field : std::vector<std::string>{"\"levelFile\":\"BONUSMAP.000\"", "\"timeLeft\":" + std::to_string(bonus->getEndTime() - bonus->getTicks()),
			 "\"x\":" + std::to_string(avatar()->getX()), "\"direction\":256", "\"gems\":0", "\"items\":5"}) {
		EXPECT_NE(out.find(field), std::string::npos) << field << " in " << out;
	}
}

TEST_F(BonusStage, MissingOrUnsafeFilesFailTheLoadWithTheirError) {
	BonusMapFile* map = demoMap();
	map->tileSet = "../BONUSBLK";
	save("BONUSMAP.054", *map);
	map->tileSet = "NOSUCH";
	save("BONUSMAP.055", *map);
	delete map;
	// The first map names a tile set outside the data folder, the second one that does not exist,
	// and the third map was never written. The same error covers the three.
	for (const char* name : {"BONUSMAP.054", "BONUSMAP.055", "BONUSMAP.056"}) {
		Bonus bonus(game->getRuntime(), game.get());
		EXPECT_EQ(bonus.load((char*)name), ERR_FILE) << name;
	}
}

} // namespace
