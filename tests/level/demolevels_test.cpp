// The demo world's levels load cleanly with the demo set's tile set,
// sprites, panel, fonts, sounds and planet, and everything they name exists.

#include "quillbox-data/demo/demo.h"

#include "game/game.h"
#include "globals.h"
#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/gfx/sprite.h"
#include "io/sound.h"
#include "level/level.h"
#include "player/levelplayer.h"
#include "player/player.h"
#include "util.h"

#include "harness/harness.h"
#include "harness/levelworld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DemoLevels : public ScreenTest {
	protected:
		static std::string dir;
		Font* menuFont = NULL;

		static void SetUpTestSuite() {
			dir = makeTempDir();
			makeDemoData(dir);
		}
		void SetUp() override {
			ScreenTest::SetUp();
			setSearchPaths({dir});
			menuFont = new Font("FONTMN2.0FN");
			fontmn2 = menuFont;
			ASSERT_EQ(0, loadSounds("SOUNDS.000"));
		}
		void TearDown() override {
			freeSounds();
			fontmn2 = NULL;
			delete menuFont;
			ScreenTest::TearDown();
		}
};

std::string DemoLevels::dir;

TEST_F(DemoLevels, LoadWithEverythingTheyName) {
	for (const char* name : {"LEVEL0.000", "LEVEL1.000"}) {
		for (unsigned char difficulty = 0; difficulty < 4; difficulty++) {
			Game session((char*)name, difficulty);
			std::unique_ptr<Level> loaded;
			int error = session.loadLevel((char*)name, false, loaded);
			ASSERT_EQ(0, error) << name;
			ASSERT_TRUE(loaded);
			SCOPED_TRACE(name);
			EXPECT_EQ(0, loaded->getWorld());
			EXPECT_GT(loaded->getTiles(), 20);
			EXPECT_GT(loaded->getSpriteCount(), 40);
			EXPECT_GT(loaded->getEnemies(), 4);
			EXPECT_GT(loaded->getItems(), 10);

			// Every sound name is in SOUNDS.000; the music and cutscene exist.
			for (int sound = 1; sound <= 11; sound++) EXPECT_GE(loaded->getSoundEffect(sound), 0) << sound;
			ASSERT_TRUE(loaded->getMusicFile());
			EXPECT_TRUE(fileExists(loaded->getMusicFile()));
			if (loaded->getNextLevel() == 99) {
				ASSERT_TRUE(loaded->getSceneFile());
				EXPECT_TRUE(fileExists(loaded->getSceneFile()));
			} else {
				char* next = createFileName("LEVEL", loaded->getNextLevel(), loaded->getNextWorld());
				EXPECT_TRUE(fileExists(next)) << next;
				delete[] next;
			}

			// The player stands on solid ground at the start, with animations
			// that have frames of real sprites.
			LevelPlayer* avatar = session.getLocalPlayer()->getLevelPlayer();
			ASSERT_TRUE(avatar);
			int column = FTOI(avatar->getX()) / 32, row = FTOI(avatar->getY()) / 32;
			GridElement* ground = loaded->getCell(column, row);
			ASSERT_TRUE(ground);
			EXPECT_TRUE(loaded->isMaskSolid(ground->tile, 0, 4));
			EXPECT_FALSE(loaded->isMaskSolid(loaded->getCell(column, row - 1)->tile, 4, 4));
			for (int slot = 0; slot < 38; slot++) {
				Anim* anim = avatar->getAnim(slot);
				ASSERT_TRUE(anim);
				EXPECT_GT(anim->getFrames(), 0) << slot;
				anim->setFrame(0, true);
				EXPECT_GT(anim->getWidth(), 1) << slot;
			}

			// Every spawnable event has a property set with something to show
			// or an invisible one-cell body.
			for (int r = 0; r < 64; r++) {
				for (int c = 0; c < 256; c++) {
					int event = loaded->getCell(c, r)->event;
					if (!event || event > 120) continue;
					signed char* set = loaded->getEventSet(event);
					ASSERT_TRUE(set);
					if (set[4] == 40) continue;
					Anim* anim = loaded->getAnim(set[5]);
					anim->setFrame(0, true);
					EXPECT_GT(anim->getWidth(), 1) << "event " << event;
				}
			}
		}
	}
}

} // namespace
