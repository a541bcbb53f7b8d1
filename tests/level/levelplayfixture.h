#ifndef QUILLBOX_TESTS_LEVEL_LEVELPLAYFIXTURE_H
#define QUILLBOX_TESTS_LEVEL_LEVELPLAYFIXTURE_H

// A level loaded from a small test world inside a single-player game, with
// readable fonts (each character drawn in the colour of its image) for the
// menu, the panel and the level, played frame by frame on the test clock.

#include "clock.h"
#include "game/game.h"
#include "io/gfx/font.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The level's protected state, open to the tests.
class TestLevel : public Level {
	public:
		explicit TestLevel(Game* session) : Level(session->getRuntime(), session) {}
		using BaseLevel::viewH;
		using BaseLevel::viewX;
		using BaseLevel::viewY;
		using Level::beginPlay;
		using Level::drawBackgroundTiles;
		using Level::drawForegroundTiles;
		using Level::endTime;
		using Level::enemies;
		using Level::handOver;
		using Level::items;
		using Level::menu;
		using Level::nextLevelNum;
		using Level::nextWorldNum;
		using Level::option;
		using Level::paused;
		using Level::perfect;
		using Level::playFrame;
		using Level::prevStepTicks;
		using Level::prevTicks;
		using Level::returnTime;
		using Level::sky;
		using Level::skyOrb;
		using Level::ticks;
		using Level::timeBonus;
		using Level::waterLevel;
		using Level::waterLevelSpeed;
		using Level::waterLevelTarget;
		using Level::worldNum;
		// The cells of a row of the collision map.
		GridElement* gridRow(int row) { return collisionMap.row(row); }
		using Level::font;
		using Level::paletteEffects;
		using Level::path;
		LevelPanel& getLevelPanel() { return panel; }
};

class LevelPlayTest : public ScreenDirTest {
	protected:
		std::unique_ptr<LevelWorld> world;
		std::unique_ptr<Game> session;
		std::unique_ptr<TestLevel> play;
		Font* menuFont = NULL;
		Font* smallFont = NULL;

		void SetUp() override {
			ScreenDirTest::SetUp();
			world.reset(new LevelWorld(dir));
			menuFont = makeColourFont(dir, "FONTMN2.0FN");
			smallFont = makeColourFont(dir, "PANELSM.0FN");
			screenTestRuntime().fonts.fontmn2 = menuFont;
			screenTestRuntime().fonts.panelSmallFont = smallFont;
		}
		void TearDown() override {
			play.reset();
			session.reset();
			screenTestRuntime().fonts.fontmn2 = NULL;
			screenTestRuntime().fonts.panelSmallFont = NULL;
			delete menuFont;
			delete smallFont;
			ScreenTest::TearDown();
		}

		// Writes the world and loads its level 0 in a new single-player game,
		// placing the player as the game does.
		TestLevel* load(unsigned char difficulty = 0) {
			std::string name = world->write(0);
			play.reset();
			session.reset(new Game(screenTestRuntime(), (char*)name.c_str(), difficulty));
			play.reset(new TestLevel(session.get()));
			int result = play->load((char*)name.c_str(), difficulty, false);
			EXPECT_EQ(0, result);
			if (result) return NULL;
			session->setCheckpoint(play->getStartX(), play->getStartY());
			session->resetPlayer(local(), play.get(), LT_LEVEL, play->getPlayerAnims());
			// A font that can be read back off the canvas.
			delete play->font;
			play->font = makeColourFont(dir, "LEVELFNT.0FN");
			return play.get();
		}

		// One frame `ms` milliseconds after the previous one; true when play
		// ended (with its result in `result`).
		bool frame(unsigned int ms, int* result = NULL) {
			advanceTicks(ms);
			int ret = 0;
			bool done = play->playFrame(ret);
			if (result) *result = ret;
			return done;
		}
		// Frames of 16 ms until play ends (at most `limit`): its result, or
		// -100 when it goes on; `frames` counts them.
		int runToEnd(int limit, int* frames) {
			int result = -100;
			for (*frames = 0; *frames < limit; (*frames)++) {
				if (frame(16, &result)) return result;
			}
			return -100;
		}
		// The number a colour font drew ending at x in row y (its digits are
		// 3 pixels apart), or "" when there is none.
		static std::string numberAt(int x, int y) {
			std::string digits;
			for (x -= 3; x >= 0; x -= 3) {
				int index = pixelAt(x + 1, y + 2);
				if (index < 53 || index > 62) break;
				digits.insert(digits.begin(), (char)('0' + index - 53));
			}
			return digits;
		}
		Player* local() { return session ? session->getLocalPlayer() : NULL; }
};

#endif
