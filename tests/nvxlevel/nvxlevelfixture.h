#ifndef QUILLBOX_TESTS_NVXLEVEL_NVXLEVELFIXTURE_H
#define QUILLBOX_TESTS_NVXLEVEL_NVXLEVELFIXTURE_H

// A second-format level loaded from a small test world inside a
// single-player game on a runtime of the test's own, stepped and drawn at
// chosen level times.

#include "game/game.h"
#include "game/gamemode.h"
#include "io/controls.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/nvxworld.h"
#include "harness/testruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The level's protected state, open to the tests.
class TestNVXLevel : public NVXLevel {
	public:
		TestNVXLevel(Runtime& runtime, Game* session) : NVXLevel(runtime, session) {}
		using BaseLevel::endTime;
		using BaseLevel::paused;
		using BaseLevel::prevStepTicks;
		using BaseLevel::prevTicks;
		using BaseLevel::stage;
		using BaseLevel::ticks;
		using BaseLevel::viewX;
		using BaseLevel::viewY;
		using NVXLevel::events;
		using NVXLevel::tileSet;
		using NVXLevel::updateView;
		using NVXLevel::waterLevel;
		using NVXLevel::waterLevelSpeed;
		using NVXLevel::waterLevelTarget;
};

// A game whose mode the test chooses.
class ModeGame : public Game {
	public:
		ModeGame(Runtime& runtime, char* first, int difficulty) : Game(runtime, first, difficulty) {}
		void setNetworked() { multiplayer = true; }
		void useMode(GameModeType type) {
			delete mode;
			mode = createMode(type);
		}
};

class NvxLevelTest : public RuntimeDirTest {
	protected:
		std::unique_ptr<NvxWorld> world;
		std::unique_ptr<ModeGame> session;
		std::unique_ptr<TestNVXLevel> level;

		void SetUp() override {
			RuntimeDirTest::SetUp();
			world.reset(new NvxWorld(dir));
		}
		void TearDown() override {
			level.reset();
			session.reset();
			RuntimeDirTest::TearDown();
		}

		// Writes the world and loads it in a new single-player game, placing
		// the player as the game does.
		TestNVXLevel* load(unsigned char difficulty = 0) {
			std::string name = world->write();
			level.reset();
			session.reset(new ModeGame(runtime, (char*)name.c_str(), difficulty));
			level.reset(new TestNVXLevel(runtime, session.get()));
			int result = level->load((char*)name.c_str(), difficulty, false);
			EXPECT_EQ(0, result);
			if (result) return NULL;
			session->setCheckpoint((unsigned char)level->getStartX(), (unsigned char)level->getStartY());
			session->resetPlayer(local(), level.get(), LT_NVXLEVEL, level->getPlayerAnims());
			session->setCurrentLevel(level.get());
			level->ticks = 16;
			return level.get();
		}
		Player* local() { return session ? session->getLocalPlayer() : NULL; }
		// What the level draws on, and the font of the avatars' names.
		const Canvas& screen() { return runtime.display.canvas; }
		Font* nameFont() { return runtime.fonts.panelBigFont; }
		NVXLevelPlayer* avatar() { return level ? level->getAvatar(local()) : NULL; }
		// One step at level time t; its result.
		int stepAt(unsigned int t) {
			level->ticks = t;
			return level->step();
		}
		// Steps of 16 ms from the current time for ms milliseconds; the first
		// non-zero step result, else 0.
		int run(unsigned int ms) {
			unsigned int end = level->ticks + ms;
			while (level->ticks < end) {
				int result = stepAt(level->ticks + 16);
				if (result) return result;
			}
			return 0;
		}
		void hold(int control, bool state = true) { local()->setControl(control, state); }
		// The number of things left in the level's list.
		int things() {
			int count = 0;
			for (NVXEvent* event = level->getEvents(); event; event = event->next) count++;
			return count;
		}
};

#endif
