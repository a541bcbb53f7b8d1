// The demo world's levels load cleanly with the demo set's tile set,
// sprites, panel, fonts, sounds and planet, and everything they name exists;
// their layout holds what a player is meant to meet, and the exit can be
// reached from the start.

#include "quillbox-data/demo/demo.h"

#include "clock.h"
#include "game/game.h"
#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/gfx/sprite.h"
#include "io/sound.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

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
			Runtime& runtime = screenTestRuntime();
			menuFont = Font::load(runtime.display.video, runtime.searchPath, "FONTMN2.0FN").release();
			runtime.fonts.fontmn2 = menuFont;
			ASSERT_EQ(0, loadSounds(runtime.searchPath, "SOUNDS.000"));
		}
		void TearDown() override {
			freeSounds();
			screenTestRuntime().fonts.fontmn2 = NULL;
			delete menuFont;
			ScreenTest::TearDown();
		}
};

std::string DemoLevels::dir;

TEST_F(DemoLevels, LoadWithEverythingTheyName) {
	for (const char* name : {"LEVEL0.000", "LEVEL1.000"}) {
		for (unsigned char difficulty = 0; difficulty < 4; difficulty++) {
			Game session(screenTestRuntime(), (char*)name, difficulty);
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
			EXPECT_TRUE(findDataFile(screenTestRuntime().searchPath, loaded->getMusicFile()));
			if (loaded->getNextLevel() == 99) {
				ASSERT_TRUE(loaded->getSceneFile());
				EXPECT_TRUE(findDataFile(screenTestRuntime().searchPath, loaded->getSceneFile()));
			} else {
				char* next = createFileName("LEVEL", loaded->getNextLevel(), loaded->getNextWorld());
				EXPECT_TRUE(findDataFile(screenTestRuntime().searchPath, next)) << next;
				delete[] next;
			}

			// The player stands on solid ground at the start, with animations
			// that have frames of real sprites.
			LevelPlayer* avatar = loaded->getAvatar(session.getLocalPlayer());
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

// The level's collision masks in pixels, as the player meets them: outside
// the map is solid; planks (event 122) hold from above only.
class Masks {
	public:
		explicit Masks(Level& newLevel) : level(newLevel) {}
		bool down(int x, int y) const {
			if (x < 0 || y < 0 || x >= 256 * 32 || y >= 64 * 32) return true;
			return level.isMaskSolid(level.getCell(x / 32, y / 32)->tile, (y / 4) & 7, (x / 4) & 7);
		}
		bool up(int x, int y) const {
			if (x >= 0 && y >= 0 && x < 256 * 32 && y < 64 * 32 && level.getCell(x / 32, y / 32)->event == 122) return false;
			return down(x, y);
		}
		bool clear(int x, int top, int bottom) const {
			for (int y = top; y <= bottom; y++)
				if (up(x, y)) return false;
			return true;
		}
		bool spikes(int x, int y) const {
			return y >= 0 && y < 64 * 32 && level.getCell(x / 32, y / 32)->event == 126 && down(x, y);
		}

	private:
		Level& level;
};

// Where a player can stand in the middle of each column (the feet one pixel
// above the ground, 24 pixels of room above, no spikes, not fallen out),
// and which of these a player reaches from the start. A move goes up to 4
// columns across and 96 pixels up, or any depth down, through room for the
// body at the higher of the two floors: well within a jump (92 pixels plus
// the speed's share, about 300 pixels far at full speed), so the checks
// below stay true whatever the finer points of the movement.
struct Reach {
		struct Stand {
				int column, y;
		};
		std::vector<Stand> stands;
		std::vector<bool> reached;
		std::vector<int> rise; // how high a move from each stand may go
		std::vector<std::vector<int>> byColumn;
		std::deque<int> queue;
		const Masks& masks;

		Reach(const Masks& newMasks, int startColumn, int startY) : byColumn(256), masks(newMasks) {
			for (int column = 1; column < 255; column++) {
				int x = column * 32 + 16;
				for (int y = 24; y < 2044; y++) {
					if (!masks.down(x, y + 1) || masks.down(x, y) || masks.spikes(x, y + 1)) continue;
					if (!masks.clear(x, y - 23, y)) continue;
					byColumn[column].push_back((int)stands.size());
					stands.push_back({column, y});
				}
			}
			reached.assign(stands.size(), false);
			rise.assign(stands.size(), 96);
			seed(startColumn, startY - 1);
			run();
		}

		// A player put at (column, y) lands on the first floor at or below it.
		bool seed(int column, int y) {
			for (int s : byColumn[column]) {
				if (stands[s].y < y) continue;
				if (!reached[s]) {
					reached[s] = true;
					queue.push_back(s);
				}
				return true;
			}
			return false;
		}
		// Stands in a column between two heights can rise this far (a spring).
		void lift(int column, int top, int bottom, int height) {
			for (int s : byColumn[column]) {
				if (stands[s].y < top || stands[s].y > bottom) continue;
				rise[s] = height;
				if (reached[s]) queue.push_back(s);
			}
		}
		void run() {
			while (!queue.empty()) {
				int index = queue.front();
				Stand from = stands[index];
				queue.pop_front();
				for (int d = -4; d <= 4; d++) {
					int column = from.column + d;
					if (!d || column < 1 || column > 254) continue;
					for (int s : byColumn[column]) {
						if (reached[s] || !canMove(masks, from, stands[s], rise[index])) continue;
						reached[s] = true;
						queue.push_back(s);
					}
				}
			}
		}

		static bool canMove(const Masks& masks, Stand from, Stand to, int height) {
			if (from.y - to.y > height) return false;
			int high = from.y < to.y ? from.y : to.y;
			// Rising in place first, then across at the height of the higher
			// floor, then down into the last column.
			if (!masks.clear(from.column * 32 + 16, high - 23, from.y)) return false;
			int step = to.column > from.column ? 1 : -1;
			for (int column = from.column + step; column != to.column; column += step)
				if (!masks.clear(column * 32 + 16, high - 23, high)) return false;
			return masks.clear(to.column * 32 + 16, high - 23, to.y);
		}

		bool at(int column, int top, int bottom) const {
			for (size_t s = 0; s < stands.size(); s++)
				if (reached[s] && stands[s].column == column && stands[s].y >= top && stands[s].y <= bottom) return true;
			return false;
		}
		// Something in the cell that a player gets to touch or shoot: a floor
		// reached within two columns, from a row above the cell to four below.
		bool near(int column, int row) const {
			for (int c = column - 2; c <= column + 2; c++)
				if (c >= 0 && c < 256 && at(c, row * 32 - 32, row * 32 + 160)) return true;
			return false;
		}
};

// Top solid row of each mask column (8: none), when every column is solid
// from there down; false for masks of any other shape.
bool heights(const Level& level, int tile, int* top) {
	for (int column = 0; column < 8; column++) {
		top[column] = 8;
		for (int row = 7; row >= 0 && level.isMaskSolid(tile, row, column); row--) top[column] = row;
		for (int row = 0; row < top[column]; row++)
			if (level.isMaskSolid(tile, row, column)) return false;
	}
	return true;
}

// 8: a 45-degree slope (one mask row a column), 4: half as steep, 0: none.
int slopeRise(const Level& level, int tile) {
	int top[8];
	if (!heights(level, tile, top)) return 0;
	int rise = top[0] - top[7];
	if (rise < 0) rise = -rise;
	for (int column = 1; column < 8; column++) {
		int step = top[column] - top[column - 1];
		if (step < -1 || step > 1) return 0;
	}
	return rise == 7 ? 8 : rise == 3 ? 4
									 : 0;
}

TEST_F(DemoLevels, PlayFromStartToExitThroughWhatTheyShow) {
	for (const char* name : {"LEVEL0.000", "LEVEL1.000"}) {
		SCOPED_TRACE(name);
		Game session(screenTestRuntime(), (char*)name, 3);
		std::unique_ptr<Level> level;
		ASSERT_EQ(0, session.loadLevel((char*)name, false, level));
		std::optional<ByteReader> file = openFile(screenTestRuntime().searchPath, name);
		ASSERT_TRUE(file);
		std::unique_ptr<LevelFile> stored = readLevelFile(*file, level->getTiles() * 8);
		ASSERT_TRUE(stored);
		Masks masks(*level);
		LevelPlayer* avatar = level->getAvatar(session.getLocalPlayer());
		ASSERT_TRUE(avatar);
		Reach reach(masks, FTOI(avatar->getX()) / 32, FTOI(avatar->getY()));

		// The exit: a sign taken by touch, which ends the level, on a floor
		// reached from the start.
		int exits = 0;
		for (int row = 0; row < 64; row++) {
			for (int column = 0; column < 256; column++) {
				int event = level->getCell(column, row)->event;
				if (!event || event > 120) continue;
				signed char* set = level->getEventSet(event);
				if (set[10] != 27) continue;
				exits++;
				EXPECT_EQ(0, set[9]);
				EXPECT_TRUE(reach.at(column, row * 32, row * 32 + 31)) << "exit at " << column << "," << row;
			}
		}
		EXPECT_EQ(1, exits);

		// Slopes of both steepness, planks, spikes, a ceiling to bump the
		// head on, a wall, and a gap that drops out of the level, each
		// where the player gets to.
		int steep = 0, gentle = 0, planks = 0, spikes = 0, ceilings = 0, walls = 0, chasms = 0;
		for (size_t s = 0; s < reach.stands.size(); s++) {
			if (!reach.reached[s]) continue;
			int x = reach.stands[s].column * 32 + 16, y = reach.stands[s].y;
			GridElement* floor = level->getCell(x / 32, (y + 1) / 32);
			int rise = slopeRise(*level, floor->tile);
			steep += rise == 8;
			gentle += rise == 4;
			planks += floor->event == 122;
			if (!masks.clear(x, y - 104, y)) ceilings++;
			if (masks.up(x + 32, y - 10) && !masks.spikes(x + 32, y - 10)) walls++;
			for (int below = y; below < y + 96; below++) {
				if (masks.spikes(x + 32, below) || masks.spikes(x - 32, below)) {
					spikes++;
					break;
				}
			}
			chasms += masks.clear(x + 32, y, 2043) || masks.clear(x - 32, y, 2043);
		}
		EXPECT_GT(steep, 0);
		EXPECT_GT(gentle, 0);
		EXPECT_GT(planks, 0);
		EXPECT_GT(spikes, 0);
		EXPECT_GT(ceilings, 0);
		EXPECT_GT(walls, 0);
		EXPECT_GT(chasms, 0);

		// Water: the lake lies below the surface, with a floor reached under
		// it, and its palette darkens with depth; the meadow is dry.
		int surface = FTOI(level->getWaterLevelTarget());
		if (level->getLevelNum() == 1) { // the lake
			EXPECT_EQ(11, stored->effectType);
			EXPECT_LT(surface, 2048 - 64);
			bool swim = false;
			for (size_t s = 0; s < reach.stands.size(); s++) swim |= reach.reached[s] && reach.stands[s].y - 10 > surface + 64;
			EXPECT_TRUE(swim);
		} else {
			EXPECT_GE(surface, 2048);
		}
	}
}

// The episode as a game: across its levels every kind of enemy, item,
// weapon's rounds and fixture the levels are meant to show, each placed
// where a player gets to (springs lift and warps carry the player on), and a
// last level whose guardian's final hit ends the episode.
TEST_F(DemoLevels, TheEpisodeHoldsEveryFeatureWhereThePlayerGets) {
	std::map<std::string, int> found;
	for (const char* name : {"LEVEL0.000", "LEVEL1.000", "LEVEL0.001", "LEVEL1.001"}) {
		SCOPED_TRACE(name);
		Game session(screenTestRuntime(), (char*)name, 3);
		std::unique_ptr<Level> level;
		ASSERT_EQ(0, session.loadLevel((char*)name, false, level));
		Masks masks(*level);
		LevelPlayer* avatar = level->getAvatar(session.getLocalPlayer());
		ASSERT_TRUE(avatar);
		Reach reach(masks, FTOI(avatar->getX()) / 32, FTOI(avatar->getY()));

		struct Placed {
				int column, row;
				signed char* set;
		};
		std::vector<Placed> placed;
		for (int row = 0; row < 64; row++) {
			for (int column = 0; column < 256; column++) {
				int event = level->getCell(column, row)->event;
				if (event && event <= 120) placed.push_back({column, row, level->getEventSet(event)});
			}
		}
		// Springs lift from their cell as high as they throw; warps put the
		// player down at their destination. Until nothing more is reached.
		for (int round = 0; round < 8; round++) {
			for (const Placed& p : placed) {
				if (p.set[10] == 29) reach.lift(p.column, p.row * 32, p.row * 32 + 31, -p.set[8] * 21);
				if (p.set[10] == 13 && reach.near(p.column, p.row)) {
					EXPECT_TRUE(reach.seed((unsigned char)p.set[22], ((unsigned char)p.set[23] + 1) * 32 - 1));
				}
			}
			reach.run();
		}

		int endings = 0;
		for (const Placed& p : placed) {
			signed char* set = p.set;
			int behaviour = set[4], kind = set[10], strength = (unsigned char)set[9];
			std::string feature;
			if (kind == 0 && strength) {
				const std::map<int, const char*> enemies = {{2, "walker"}, {7, "patroller"}, {12, "slow walker"},
					{29, "circler"}, {33, "flyer"}, {34, "leaper"}};
				auto known = enemies.find(behaviour);
				feature = known != enemies.end() ? known->second : "enemy";
				// A shooter fires on a period with a bullet that has a sprite.
				if (set[13] && (unsigned char)set[12] < 32 && level->getBullet((unsigned char)set[12])[0]) {
					found["shooter"]++;
					if (behaviour == 0) feature = "turret";
				}
			} else if (kind == 8 && strength && (behaviour == 41 || behaviour == 60)) {
				feature = "guardian";
				endings++;
				EXPECT_NE(0, set[13]);
			} else if (kind == 6 && behaviour == 6) {
				feature = "platform";
				EXPECT_GT(level->getPath((unsigned char)set[22])->length, 8);
			} else if (behaviour == 28) {
				feature = "bridge";
				EXPECT_GT(set[22] * set[24], 0);
			} else {
				const std::map<int, const char*> kinds = {{2, "energy"}, {4, "life"}, {10, "checkpoint"}, {13, "warp"},
					{15, "rounds 0"}, {16, "rounds 1"}, {17, "rounds 2"}, {27, "exit"}, {29, "spring"}, {30, "rounds 3"},
					{33, "shield"}, {34, "bird cage"}, {37, "bonus gem"}};
				auto known = kinds.find(kind);
				if (known == kinds.end()) continue;
				feature = known->second;
				endings += kind == 27;
			}
			found[feature]++;
			EXPECT_TRUE(reach.near(p.column, p.row)) << feature << " at " << p.column << "," << p.row;
		}
		// One way out of each level: its exit sign or its guardian.
		EXPECT_EQ(1, endings);
		if (level->getNextLevel() == LEVEL_EPISODE_END) {
			EXPECT_EQ(1, found["guardian"]);
		}
	}
	for (const char* feature : {"walker", "patroller", "slow walker", "circler", "flyer", "leaper", "turret", "shooter",
			 "guardian", "platform", "bridge", "energy", "life", "checkpoint", "warp", "rounds 0", "rounds 1", "rounds 2",
			 "rounds 3", "exit", "spring", "shield", "bird cage", "bonus gem"})
		EXPECT_GT(found[feature], 0) << feature;
	// The bird the cage frees has its two animations.
	std::unique_ptr<Level> level(new Level(screenTestRuntime(), NULL));
	ASSERT_EQ(0, level->load((char*)"LEVEL0.000", 1, false));
	for (int anim : {51, 52}) EXPECT_GT(level->getAnim((unsigned char)anim)->getFrames(), 0) << anim;
}

TEST_F(DemoLevels, SlopeTilesAreDrawnAsTheirMasks) {
	std::unique_ptr<Level> level(new Level(screenTestRuntime(), NULL));
	ASSERT_EQ(0, level->load((char*)"LEVEL0.000", 1, false));
	const TileLayer& tiles = level->getTileLayer();
	ASSERT_EQ(level->getTiles(), tiles.getCount());
	int steep = 0, gentle = 0;
	for (int tile = 0; tile < level->getTiles(); tile++) {
		int rise = slopeRise(*level, tile);
		if (!rise) continue;
		steep += rise == 8;
		gentle += rise == 4;
		// Grass or earth inside the solid cells, the backdrop above: the
		// colours differ across the surface in each mask column.
		int top[8];
		heights(*level, tile, top);
		for (int column = 0; column < 8; column++) {
			if (top[column] < 1 || top[column] > 7) continue;
			const unsigned char* pixels = tiles.tilePixels(tile);
			int x = column * 4 + 2;
			unsigned char inside = pixels[(top[column] * 4 + 3) * 32 + x];
			unsigned char above = pixels[(top[column] * 4 - 3) * 32 + x];
			EXPECT_NE(inside, above) << "tile " << tile << " column " << column;
		}
	}
	// Up and down, over every backdrop.
	EXPECT_GE(steep, 2 * 4);
	EXPECT_GE(gentle, 4 * 4);
}

} // namespace

namespace {

// After a death past a checkpoint the player comes back there: standing
// still for three seconds, nothing hurts him at once.
class CheckpointLevel : public Level {
	public:
		explicit CheckpointLevel(Game* session) : Level(session->getRuntime(), session) {}
		using Level::playFrame;
};

TEST_F(DemoLevels, ComingBackAtACheckpointIsSafe) {
	for (const char* name : {"LEVEL0.000", "LEVEL1.000"}) {
		SCOPED_TRACE(name);
		for (unsigned char difficulty = 0; difficulty < 4; difficulty++) {
			Game session(screenTestRuntime(), (char*)name, difficulty);
			std::unique_ptr<CheckpointLevel> level(new CheckpointLevel(&session));
			ASSERT_EQ(0, level->load((char*)name, difficulty, false));
			int column = -1, row = -1;
			for (int r = 0; r < 64 && column < 0; r++) {
				for (int c = 0; c < 256; c++) {
					int event = level->getCell(c, r)->event;
					if (event && event <= 120 && level->getEventSet(event)[10] == 10) {
						column = c;
						row = r;
						break;
					}
				}
			}
			ASSERT_GE(column, 0) << "no checkpoint";
			session.setCheckpoint((unsigned char)column, (unsigned char)row);
			session.resetPlayer(session.getLocalPlayer(), level.get(), LT_LEVEL, level->getPlayerAnims());
			LevelPlayer* avatar = level->getAvatar(session.getLocalPlayer());
			ASSERT_TRUE(avatar);
			int energy = avatar->getEnergy();
			for (int frame = 0; frame < 190; frame++) {
				advanceTicks(16);
				int result = 0;
				ASSERT_FALSE(level->playFrame(result));
				ASSERT_EQ(energy, avatar->getEnergy()) << "hurt " << frame * 16 << " ms after coming back, difficulty "
													   << (int)difficulty << ", at " << FTOI(avatar->getX()) << "," << FTOI(avatar->getY());
			}
		}
	}
}

} // namespace
