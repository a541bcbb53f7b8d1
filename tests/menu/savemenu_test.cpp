// The saved-game lists by their pixels: empty, saved and damaged slots, the
// question before a slot is overwritten, the load list's order and marks,
// a save whose level is missing, and the question before a running game is
// left.

#include "menu/savemenu.h"

#include "io/gfx/font.h"
#include "records/saveslots.h"
#include "util.h"

#include "harness/inputscript.h"
#include "harness/levelworld.h"
#include "harness/menufixture.h"
#include "harness/menuruntime.h"
#include "harness/scoped.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace {

SavedGame makeSave(int score, long long when) {
	SavedGame save;
	copyString(save.levelFile, "LEVEL0.005", sizeof(save.levelFile));
	save.difficulty = 2;
	save.lives = 4;
	save.score = score;
	save.savedAt = when;
	copyString(save.title, "LEVEL ONE", sizeof(save.title));
	copyString(save.planet, "ALPHA", sizeof(save.planet));
	return save;
}

// 2027-01-02 22:30 UTC.
const long long WHEN = 1798929000;

class SaveMenuTest : public MenuRuntimeTest {
	protected:
		std::unique_ptr<ScopedEnv> data, zone;
		std::string saves;
		Font* testFont = NULL;
		void SetUp() override {
			MenuRuntimeTest::SetUp();
			data.reset(new ScopedEnv("XDG_DATA_HOME", (dir + "/data").c_str()));
			zone.reset(new ScopedEnv("TZ", "UTC"));
			tzset();
			saves = dir + "/data/quillbox/saves/";
			// Fonts that can be read back: both menu fonts.
			testFont = runtime.fonts.fontmn2;
			runtime.fonts.fontmn2 = makeColourFont(dir, "FONTMN2.0FN");
			runtime.fonts.fontmn1 = makeColourFont(dir, "FONTMN1.0FN");
		}
		void TearDown() override {
			delete runtime.fonts.fontmn2;
			delete runtime.fonts.fontmn1;
			runtime.fonts.fontmn1 = NULL;
			runtime.fonts.fontmn2 = testFont;
			zone.reset();
			tzset();
			data.reset();
			MenuRuntimeTest::TearDown();
		}
		std::string row(int i, int length) { return readColourText(canvas.width / 8, SAVE_LIST_TOP + SAVE_ROW_HEIGHT * i, length); }
		std::string detail(int i, int length) {
			return readColourText(canvas.width / 8 + 16, SAVE_LIST_TOP + SAVE_ROW_HEIGHT * i + SAVE_DETAIL_OFFSET, length);
		}
		// The questions and messages are drawn on colour 15, which reads as
		// "o" between the words.
		std::string question(int length) { return readColourText(canvas.width / 8, canvas.height / 2 - 16, length); }
};

TEST_F(SaveMenuTest, TheSlotsShowWhatTheyHoldAndOverwritingIsAsked) {
	ASSERT_TRUE(runtime.slots.storeSlot(1, makeSave(1200, WHEN)));
	writeBytes(saves + "slot2.sav", {'Q', 'B', 'O', 'X'});
	SaveMenu menu(runtime);
	SavedGame now = makeSave(5000, WHEN + 60);
	int looked = 0;
	{
		MenuInput script(controls);
		script.frames(2).then([&] {
							looked++;
							EXPECT_EQ(readColourText(canvas.width / 8, 8, 9), "save game");
							EXPECT_EQ(row(0, 17), "1 LEVEL ONE ALPHA");
							// The dashes and the colon read as "#".
							EXPECT_EQ(detail(0, 34), "hard 4 lives 1200 2027#01#02 22#30");
							EXPECT_EQ(row(1, 9), "2 damaged");
							EXPECT_EQ(detail(1, 4), "    ");
							EXPECT_EQ(row(2, 7), "3 empty");
							EXPECT_EQ(row(4, 7), "5 empty");
						})
			.key(SDLK_RETURN)
			.then([&] {
				looked++;
				EXPECT_EQ(question(17), "overwriteosloto1#");
			})
			.key(SDLK_n)
			.then([&] {
				looked++;
				// Back in the list, the slot as it was.
				EXPECT_EQ(detail(0, 17), "hard 4 lives 1200");
			})
			.key(SDLK_DOWN)
			.key(SDLK_DOWN)
			.key(SDLK_RETURN)
			.then([&] {
				looked++;
				// An empty slot is saved at once.
				EXPECT_EQ(readColourText(canvas.width / 4, canvas.height / 2 - 16, 10), "GAMEoSAVED");
			})
			.key(SDLK_RETURN);
		EXPECT_EQ(menu.save(now), 0);
	}
	EXPECT_EQ(looked, 4);
	runtime.slots.refreshSlots();
	EXPECT_EQ(runtime.slots.slotSave(1).score, 1200);
	EXPECT_EQ(runtime.slots.slotSave(3).score, 5000);
	EXPECT_EQ(runtime.slots.slotState(2), SLOT_DAMAGED);

	// Yes overwrites; Escape leaves the list without saving.
	{
		MenuInput script(controls);
		script.key(SDLK_RETURN).key(SDLK_y).frames(2).key(SDLK_RETURN);
		EXPECT_EQ(menu.save(now), 0);
	}
	runtime.slots.refreshSlots();
	EXPECT_EQ(runtime.slots.slotSave(1).score, 5000);
	{
		MenuInput script(controls);
		script.keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_ESCAPE});
		EXPECT_EQ(menu.save(makeSave(7, WHEN)), 0);
	}
	runtime.slots.refreshSlots();
	EXPECT_EQ(runtime.slots.slotState(4), SLOT_EMPTY);
	// A damaged slot is overwritten only when the player says so too.
	{
		MenuInput script(controls);
		script.key(SDLK_DOWN).key(SDLK_RETURN).then([&] { EXPECT_EQ(question(17), "overwriteosloto2#"); }).key(SDLK_y).frames(2).key(SDLK_RETURN);
		EXPECT_EQ(menu.save(makeSave(8, WHEN)), 0);
	}
	runtime.slots.refreshSlots();
	EXPECT_EQ(runtime.slots.slotState(2), SLOT_SAVED);
}

TEST_F(SaveMenuTest, TheLoadListShowsTheNewestFirstAndAsksBeforeLeavingTheGame) {
	LevelWorld world(dir);
	world.write(0); // LEVEL0.005
	SavedGame automatic = makeSave(100, WHEN - 600);
	SavedGame missing = makeSave(300, WHEN);
	copyString(missing.levelFile, "LEVEL9.005", sizeof(missing.levelFile));
	ASSERT_TRUE(runtime.slots.storeSlot(SAVE_AUTO_SLOT, automatic));
	ASSERT_TRUE(runtime.slots.storeSlot(4, missing));
	ASSERT_TRUE(runtime.slots.storeSlot(1, makeSave(200, WHEN - 60)));
	writeBytes(saves + "slot7.sav", {1, 2, 3});
	SaveMenu menu(runtime);
	SavedGame chosen;
	int looked = 0;
	{
		MenuInput script(controls);
		script.frames(2).then([&] {
							looked++;
							EXPECT_EQ(row(0, 6), "4 LEVE");
							EXPECT_EQ(row(1, 6), "1 LEVE");
							EXPECT_EQ(row(2, 6), "auto L");
							EXPECT_EQ(detail(2, 16), "hard 4 lives 100");
							EXPECT_EQ(row(3, 9), "7 damaged");
							EXPECT_EQ(row(4, 14), "choose a level");
						})
			.key(SDLK_RETURN)
			.then([&] {
				looked++;
				// The newest save's level is gone: said, and back to the list.
				EXPECT_EQ(readColourText(canvas.width / 4, canvas.height / 2 - 16, 14), "FILEoNOToFOUND");
			})
			.key(SDLK_RETURN)
			.key(SDLK_DOWN)
			.key(SDLK_RETURN)
			.then([&] {
				looked++;
				EXPECT_EQ(question(18), "abandonothisogame#");
			})
			.key(SDLK_n)
			.key(SDLK_RETURN)
			.key(SDLK_y);
		beginCapture();
		EXPECT_EQ(menu.load(chosen, true, "choose a level"), SAVE_MENU_CHOSEN);
		std::string out = endCapture();
		EXPECT_NE(out.find("The saved game's level cannot be found: LEVEL9.005"), std::string::npos) << out;
	}
	EXPECT_EQ(looked, 3);
	EXPECT_EQ(chosen.score, 200);

	// The extra entry, a damaged slot (nothing happens) and Escape.
	{
		MenuInput script(controls);
		script.key(SDLK_UP).key(SDLK_RETURN);
		EXPECT_EQ(menu.load(chosen, false, "choose a level"), SAVE_MENU_EXTRA);
	}
	{
		MenuInput script(controls);
		script.keys({SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_ESCAPE});
		EXPECT_EQ(menu.load(chosen, false, "choose a level"), SAVE_MENU_BACK);
	}
}

} // namespace
