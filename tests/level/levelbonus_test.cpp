// The bonus stage after a level whose gem the player holds: played with the
// level's players, and leaving it for the menu or quitting leaves the game.

#include "levelplayfixture.h"

#include "bonus/bonus.h"
#include "bonus/bonusplayer.h"
#include "replay/framefeed.h"

#include "quillbox-data/demo/demo.h"

#include "harness/avatars.h"
#include "harness/inputscript.h"
#include "util.h"

namespace {

class LevelBonus : public LevelPlayTest {
	protected:
		void SetUp() override {
			LevelPlayTest::SetUp();
			// The demo set's bonus stage beside the test world.
			static std::string demo;
			if (demo.empty()) {
				demo = makeTempDir();
				makeDemoData(demo);
			}
			for (const char* name : {"bonusmap.000", "bonusblk.000", "bonus.000", "menusng.psm"})
				writeBytes(dir + "/" + name, readBytes(demo + "/" + name));
		}
		void TearDown() override {
			screenTestRuntime().feed.resetFrameFeed();
			LevelPlayTest::TearDown();
		}
		// The level loaded and its player holding the gem.
		void loadWithGem() {
			ASSERT_TRUE(load());
			signed char* set = play->getEventSet(1);
			set[E_MODIFIER] = 37;
			play->getCell(2, 1)->event = 1;
			LevelPlayer* avatar = play->getAvatar(local());
			ASSERT_TRUE(avatar->takeEvent(2, 1, play->getTicks()));
			ASSERT_TRUE(avatar->hasGem());
		}
};

TEST_F(LevelBonus, QuittingInTheStageQuitsTheGame) {
	loadWithGem();
	screenTestRuntime().feed.setFrameCap(16);
	// The stage is played with the level's player.
	bool withPlayer = false;
	InputScript script;
	script.step([&] { withPlayer = bonusAvatarOf(*session, local()) != NULL; }).quit();
	EXPECT_EQ(play->handOver(), ERR_QUIT);
	EXPECT_TRUE(withPlayer);
}

TEST_F(LevelBonus, LeavingTheStageThroughItsMenuGoesBackToTheMenu) {
	loadWithGem();
	screenTestRuntime().feed.setFrameCap(16);
	InputScript script;
	script.frames(3).key(SDLK_ESCAPE).key(SDLK_UP).key(SDLK_RETURN).frames(50);
	EXPECT_EQ(play->handOver(), 0);
}

TEST_F(LevelBonus, WithoutTheStageTheLevelGoesOn) {
	loadWithGem();
	remove((dir + "/bonusmap.000").c_str());
	EXPECT_EQ(play->playBonus(), 1);
}

} // namespace
