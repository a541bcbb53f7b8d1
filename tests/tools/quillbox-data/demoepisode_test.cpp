// The demo data's episode crosses two planets and ends in its own scene, and
// its title demo walks the first level to the recording's end.

#include "quillbox-data/demo/demo.h"

#include "clock.h"
#include "game/game.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "level/demolevel.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "planet/planet.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

#include "harness/harness.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The demo data is made once for the whole suite, in a directory kept in the static member; each
// test then points the search paths at it and loads its own menu font.
class DemoEpisode : public ScreenTest {
	protected:
		Runtime& runtime = screenTestRuntime();
		static std::string dir;
		Font* menuFont = NULL;
		static void SetUpTestSuite() {
			dir = makeTempDir();
			makeDemoData(dir);
		}
		void SetUp() override {
			ScreenTest::SetUp();
			setSearchPaths({dir});
			// Released from its unique_ptr, the font is owned by the fixture; the runtime only
			// borrows the pointer.
			menuFont = Font::load(runtime.display.video, runtime.searchPath, "FONTMN2.0FN").release();
			runtime.fonts.fontmn2 = menuFont;
		}
		void TearDown() override {
			// The runtime's pointer is cleared before the font is deleted, so it is never left
			// dangling.
			runtime.fonts.fontmn2 = NULL;
			delete menuFont;
			clearSearchPaths();
			ScreenTest::TearDown();
		}
};

std::string DemoEpisode::dir;

TEST_F(DemoEpisode, TwoPlanetsThenTheEpisodeScene) {
	std::vector<std::string> order;
	std::vector<int> planets;
	std::string name = "LEVEL0.000";
	// An empty name marks the episode's end. Four levels are expected, so the cap of six stops a
	// chain that loops and lets the order check below fail.
	for (int i = 0; i < 6 && !name.empty(); i++) {
		order.push_back(name);
		// The level is declared after its session and so is destroyed before it, on every pass.
		Game session(runtime, (char*)name.c_str(), 1);
		std::unique_ptr<Level> level;
		ASSERT_EQ(0, session.loadLevel((char*)name.c_str(), false, level)) << name;
		char* planetName = createFileName("PLANET", level->getWorld());
		std::unique_ptr<Planet> planet = Planet::load(planetName, runtime);
		// A planet that fails to load is recorded and the walk goes on; the size check below then
		// stops the test before the ids are indexed.
		if (planet) planets.push_back(planet->getId());
		else ADD_FAILURE() << planetName;
		delete[] planetName;
		if (level->getNextLevel() == LEVEL_EPISODE_END) {
			// A null scene name ends the test here, before it is compared as a string.
			ASSERT_TRUE(level->getSceneFile());
			EXPECT_STREQ("EPISODE.0SC", level->getSceneFile());
			EXPECT_TRUE(findDataFile(runtime.searchPath, level->getSceneFile()));
			name.clear();
		} else {
			// The caller owns the returned array, so it is copied into name before being freed.
			char* next = createFileName("LEVEL", level->getNextLevel(), level->getNextWorld());
			name = next;
			delete[] next;
		}
	}
	EXPECT_EQ(std::vector<std::string>({"LEVEL0.000", "LEVEL1.000", "LEVEL0.001", "LEVEL1.001"}), order);
	// A planet screen when the second planet comes: its planet differs.
	ASSERT_EQ(4u, planets.size());
	EXPECT_EQ(planets[0], planets[1]);
	EXPECT_EQ(planets[2], planets[3]);
	EXPECT_NE(planets[1], planets[2]);
}

TEST_F(DemoEpisode, TheTitleDemoWalksTheMeadowToTheEndOfItsRecording) {
	// The using-declarations make the two frame-stepping methods callable from the test.
	class Demo : public DemoLevel {
		public:
			explicit Demo(Game* game) : DemoLevel(game->getRuntime(), game) {}
			using DemoLevel::beginDemo;
			using DemoLevel::playDemoFrame;
	};
	Game session(runtime, NULL, 0);
	Demo demo(&session);
	ASSERT_EQ(0, demo.loadDemo("MACRO.2"));
	EXPECT_STREQ("LEVEL0.000", demo.getLevelFile());
	session.setCheckpoint(demo.getStartX(), demo.getStartY());
	Player* local = session.getLocalPlayer();
	session.resetPlayer(local, &demo, LT_LEVEL, demo.getPlayerAnims());
	fixed startX = demo.getAvatar(local)->getX();
	// Frames of 20 ms; the recording ends by itself.
	demo.beginDemo();
	// The start value differs from the expected 0, so a result that is never set fails.
	int result = -100, frames = 0;
	// About 477 frames are expected (106 * 90 / 20); the cap ends a recording that never finishes,
	// and the frame count check then fails.
	while (frames < 10000) {
		advanceTicks(20);
		frames++;
		if (demo.playDemoFrame(result)) break;
	}
	EXPECT_EQ(0, result);
	// 106 bytes of 90 ms.
	EXPECT_NEAR(106 * 90 / 20, frames, 2);
	EXPECT_EQ(3, local->getLives());
	// At least 20 tiles of 32 pixels, 640 in all, converted to the fixed-point form of the
	// positions.
	EXPECT_GT(demo.getAvatar(local)->getX() - startX, ITOF(20 * 32));
}

} // namespace
