#ifndef QUILLBOX_TESTS_BONUS_BONUSFIXTURE_H
#define QUILLBOX_TESTS_BONUS_BONUSFIXTURE_H

// Bonus stages on the demo data set, with a fresh directory searched first
// for the maps, tile sets and sprite files a test writes itself.

#include "quillbox-data/demo/bonus.h"
#include "quillbox-data/demo/demo.h"

#include "bonus/bonus.h"
#include "bonus/bonusmapfile.h"
#include "bonus/bonusplayer.h"
#include "clock.h"
#include "game/game.h"
#include "io/bytewriter.h"
#include "io/file.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

#include "harness/harness.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <memory>
#include <string>

inline const std::string& bonusDemoDir() {
	static std::string dir;
	if (dir.empty()) {
		dir = makeTempDir();
		makeDemoData(dir);
	}
	return dir;
}

class BonusFixture : public ScreenTest {
	protected:
		std::string dir;
		std::unique_ptr<Game> game;

		void SetUp() override {
			ScreenTest::SetUp();
			dir = makeTempDir();
			setSearchPaths({dir, bonusDemoDir()});
			game.reset(new Game(screenTestRuntime(), (char*)"BONUSMAP.000", 0));
		}
		void TearDown() override {
			game.reset();
			clearSearchPaths();
			ScreenTest::TearDown();
		}

		// The demo map, to be changed and saved under another name.
		BonusMapFile* demoMap() {
			std::optional<ByteReader> file = openFile(screenTestRuntime().searchPath, "BONUSMAP.000");
			std::unique_ptr<BonusMapFile> map = file ? readBonusMap(*file) : nullptr;
			EXPECT_TRUE(map);
			return map ? map.release() : new BonusMapFile;
		}
		void save(const std::string& name, const BonusMapFile& map) {
			ByteWriter out;
			std::string error;
			ASSERT_TRUE(writeBonusMap(map, out, error)) << error;
			// Data files are looked up in lower case.
			std::string lower = name;
			for (char& c : lower) c = (char)tolower((unsigned char)c);
			writeBytes(dir + "/" + lower, out.bytes);
		}

		Bonus* loaded = NULL; // the stage load() made last (the test owns it)

		// A stage loaded with the game's players in it, as the game does.
		std::unique_ptr<Bonus> load(const char* name) {
			std::unique_ptr<Bonus> bonus(new Bonus(game->getRuntime(), game.get()));
			EXPECT_EQ(bonus->load((char*)name), 0);
			game->setCheckpoint(bonus->getStartX(), bonus->getStartY());
			for (int i = 0; i < game->getPlayerCount(); i++)
				game->resetPlayer(game->getPlayer(i), bonus.get(), LT_BONUS, bonus->getPlayerAnims());
			loaded = bonus.get();
			return bonus;
		}
		// The local avatar of the stage last loaded.
		BonusPlayer* avatar() { return loaded ? loaded->getAvatar(game->getLocalPlayer()) : NULL; }

		// Frames of 16 ms until play ends (the result) or `limit` frames pass
		// (-100).
		int run(Bonus* bonus, int limit) {
			for (int i = 0; i < limit; i++) {
				advanceTicks(16);
				int result;
				if (bonus->playFrame(result)) return result;
			}
			return -100;
		}
};

#endif
