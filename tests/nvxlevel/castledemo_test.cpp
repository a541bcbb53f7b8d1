// The demo set's second-format level: it loads with everything it names and
// plays, holding right from the start, past its things, through the coin
// warp to the end sign, the gem tally and its next level.

#include "quillbox-data/demo/castle.h"
#include "quillbox-data/demo/demo.h"

#include "clock.h"
#include "game/game.h"
#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/sound.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

#include "harness/harness.h"
#include "harness/testruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The game on a runtime of the test's own, the demo set its search list (and
// the start-up's, which the game's own level reader still looks along).
class CastleDemo : public RuntimeTest {
	protected:
		static std::string dir;
		Font* menuFont = NULL;

		static void SetUpTestSuite() {
			dir = makeTempDir();
			makeDemoData(dir);
		}
		void SetUp() override {
			RuntimeTest::SetUp();
			setSearchPaths({dir});
			menuFont = Font::load(runtime.display.video, runtime.searchPath, "FONTMN2.0FN").release();
			runtime.fonts.fontmn2 = menuFont;
		}
		void TearDown() override {
			drainEvents();
			runtime.fonts.fontmn2 = NULL;
			delete menuFont;
			clearSearchPaths();
			RuntimeTest::TearDown();
		}
};

std::string CastleDemo::dir;

TEST_F(CastleDemo, LoadsWithEverythingItNames) {
	for (unsigned char difficulty = 0; difficulty < 4; difficulty++) {
		Game session(runtime, (char*)CASTLE_LEVEL, difficulty);
		std::unique_ptr<NVXLevel> level;
		ASSERT_EQ(0, session.loadNvxLevel((char*)CASTLE_LEVEL, false, level));
		ASSERT_TRUE(level);
		EXPECT_EQ(8, level->getTiles());
		EXPECT_FALSE(level->hasLargeTileSet());
		EXPECT_EQ(93, level->getAnimSetCount());
		EXPECT_STREQ(CASTLE_NEXT, level->getNextLevel());
		EXPECT_STREQ("castle.nxb", level->getMusicFile());
		EXPECT_TRUE(findDataFile(runtime.searchPath, level->getMusicFile()));
		EXPECT_EQ((5u - difficulty) * 120000u, level->getEndTime());
		EXPECT_EQ(2, level->getStartX());
		EXPECT_EQ(9, level->getStartY());
		EXPECT_EQ(2, session.getCheckX());
		EXPECT_EQ(9, session.getCheckY());
		NVXLevelPlayer* avatar = level->getAvatar(session.getLocalPlayer());
		ASSERT_TRUE(avatar);
		EXPECT_EQ(ITOF(64), avatar->getX());
		EXPECT_EQ(ITOF(288), avatar->getY());
		// Every animation the avatar can show has frames.
		for (int anim : {1, 5, 6, 7, 13, 16, 32, 40, 43, 47, 63, 70, 72, 76, 82, 101}) {
			ASSERT_TRUE(level->getAnim(NVXA_PLAYER_SET, anim, false)) << anim;
			EXPECT_GT(level->getAnim(NVXA_PLAYER_SET, anim, true)->getFrames(), 0) << anim;
		}
	}
}

TEST_F(CastleDemo, PlaysThroughItsTallyToTheNextLevel) {
	Game session(runtime, (char*)CASTLE_LEVEL, 0);
	std::unique_ptr<NVXLevel> level;
	ASSERT_EQ(0, session.loadNvxLevel((char*)CASTLE_LEVEL, false, level));
	session.setCurrentLevel(level.get());
	Player* local = session.getLocalPlayer();
	NVXLevelPlayer* avatar = level->getAvatar(local);
	level->beginPlay();
	// Its music plays through the music player.
	EXPECT_NE(nullptr, musicFile.load());
	pushKey(SDLK_RIGHT, true);

	int result = -100;
	bool warped = false, swum = false, tally = false;
	for (int frame = 0; frame < 3000; frame++) {
		advanceTicks(16);
		if (level->playFrame(result)) break;
		if (avatar->getStopTime() && level->getStage() == LS_NORMAL && avatar->getCoins() == 8) warped = true;
		if (avatar->getAnimType() == NVXA_SWIM) swum = true;
		if (level->getStage() == LS_END) tally = true;
	}
	session.setCurrentLevel(NULL);
	stopMusic();
	EXPECT_EQ(1, result);
	EXPECT_TRUE(warped);
	EXPECT_TRUE(swum);
	EXPECT_TRUE(tally);
	ASSERT_TRUE(session.getLevelFile());
	EXPECT_STREQ(CASTLE_NEXT, session.getLevelFile());
	// Two red gems, a green and a blue one; three coins left after the warp.
	EXPECT_EQ(2, avatar->getGems(0));
	EXPECT_EQ(1, avatar->getGems(1));
	EXPECT_EQ(1, avatar->getGems(2));
	EXPECT_EQ(3, avatar->getCoins());
	// Coins 3 x 500 + 1000, gems 4 x 100, the snack 50, ammunition 100.
	EXPECT_EQ(3050, local->getScore());
	EXPECT_EQ(4, local->getLives());
	EXPECT_EQ(3, local->getAmmoCount(2));
}

}
