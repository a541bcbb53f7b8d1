/*
 * The menus for new games, loading and joining are driven by scripted keys and judged by the
 * pixels they leave on the canvas. A test queues keys, frames and checks in a MenuInput, then
 * calls a menu method, which runs its own loop and uses up the script until a key makes it return.
 * The script must therefore be complete, including the keys that leave the menu, before the call.
 * Test pictures have flat colours and a letter of the test font covers 48 pixels, so counting
 * pixels of one colour tells which text or picture is showing. Messages, return values and
 * captured log text cover the rest.
 */
#include "menu/gamemenu.h"

#include "clock.h"
#include "game/gamestart.h"
#include "io/discovery.h"
#include "io/file.h"
#include "io/network.h"
#include "menu/menufile.h"
#include "types.h"
#include "util.h"

#include "harness/inputscript.h"
#include "harness/menufixture.h"
#include "harness/menuruntime.h"
#include "harness/networld.h"
#include "harness/scoped.h"

#include <SDL.h>

#include <memory>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Text colours of the episode list for the test font's ink.
const int SELECTED = 69;    // mapPalette(240, 8, 79, -80)
const int UNAVAILABLE = 92; // mapPalette(240, 8, 94, -16)
const int AVAILABLE = 19;   // mapPalette(240, 8, 9, 80)
// Ink of the chosen line in the plain lists and of text being edited. The episode list uses
// SELECTED instead, so entryInk does not look for this one.
const int HIGHLIGHTED = 116;

// Each test starts with a menu built from menu files with seven episode pictures. The menu is
// destroyed before the base class takes down the runtime it was given.
class GameMenuTest : public MenuRuntimeTest {
	protected:
		SessionStarter starter{runtime};
		std::unique_ptr<GameMenu> menu;

		void SetUp() override {
			MenuRuntimeTest::SetUp();
			makeMenu(7);
		}
		// The menu data goes through real files: written into the test directory, read back with
		// the program's own reader and handed to a new GameMenu, which replaces the previous one.
		void makeMenu(int episodes) {
			writeMenuFiles(dir, episodes);
			ByteReader file = readDataFile("MENU.000");
			std::unique_ptr<MenuData> data = readMenuData(file);
			ASSERT_TRUE(data);
			menu.reset(new GameMenu(runtime, *data, starter));
		}
		// A one-byte file is enough to make an episode available in the list, but it holds no
		// level, so starting it ends in a load error.
		void touch(const char* name) { writeBytes(dir + "/" + name, {0}); }
		void TearDown() override {
			menu.reset();
			MenuRuntimeTest::TearDown();
		}

		// Colour of the text of episode entry i.
		int entryInk(int i) {
			// Entries are 16 pixels apart, and the first letter is a solid block of 6 by 8. On a
			// canvas of 320 by 240, entry 3 starts at x = 40, y = 120 - 92 + 48 = 76. The result
			// is -1 when no one colour fills the block.
			int x = canvas.width / 8, y = canvas.height / 2 - 92 + 16 * i;
			for (int ink : {SELECTED, UNAVAILABLE, AVAILABLE}) {
				if (countPixels(x, y, 6, 8, ink) == 48) return ink;
			}
			return -1;
		}

		int pictureColour() {
			// One pixel, ten in from the picture's corner, is enough because the test pictures are
			// flat. It is 0 where no picture is drawn.
			return pixelAt(canvas.width - 144 + 10, (canvas.height - 110) / 2 + 10);
		}

		// Ink of the message line (letters times 48).
		int messageInk() {
			// Spaces leave no ink, so FILE NOT FOUND counts as 12 letters, or 576 pixels.
			return countPixels(0, canvas.height / 2 - 16, canvas.width, 8, TEST_FONT_INK);
		}
};

TEST_F(GameMenuTest, EpisodeWorlds) {
	// The worlds do not rise evenly: they jump from 15 to 30 and from 36 to 50. The number is the
	// extension of the episode's first level file, so entry 6 needs level0.030.
	const int worlds[10] = {0, 3, 6, 9, 12, 15, 30, 33, 36, 50};
	for (int i = 0; i < 10; i++) EXPECT_EQ(GameMenu::episodeWorld(i), worlds[i]) << i;
}

TEST_F(GameMenuTest, EpisodeListShowsAvailabilityInColoursAndGreyPictures) {
	touch("level0.000"); // episode 1
	touch("level0.009"); // episode 4
	// These flags prove that the checks ran. If the menu returned early, the expectations inside
	// the script would be skipped without a failure.
	bool looked[2] = {false, false};
	MenuInput script(controls);
	script.frames(2).then([&] {
						looked[0] = true;
						EXPECT_EQ(entryInk(0), SELECTED);
						// The bar shows around the eight letters of "episode 1".
						EXPECT_EQ(countPixels(canvas.width / 8 - 4, canvas.height / 2 - 94, 136, 15, 79), 136 * 15 - 8 * 48);
						// Only entries 0 and 3 have their level files. Entry 10, the bonus stage,
						// lacks its map, while entry 11, which asks for a file name, needs no file
						// to be available.
						for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(entryInk(i), UNAVAILABLE) << i;
						EXPECT_EQ(entryInk(3), AVAILABLE);
						EXPECT_EQ(entryInk(11), AVAILABLE);
						EXPECT_EQ(pictureColour(), TEST_EPISODE);
					})
		.key(SDLK_DOWN)
		.key(SDLK_RETURN)
		.then([&] {
			// Enter on an unavailable entry does nothing.
			looked[1] = true;
			// Return left the bar on entry 1, with the grey picture standing for the missing
			// episode. Entry 0 falls back to the available colour once the bar has moved off it.
			EXPECT_EQ(entryInk(1), SELECTED);
			EXPECT_EQ(entryInk(0), AVAILABLE);
			EXPECT_EQ(pictureColour(), TEST_EPISODE_GREY);
		})
		.key(SDLK_ESCAPE);
	// Looking for the episodes that are not there is no failure to report.
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	// Escape on the list gives 0.
	EXPECT_EQ(menu->newGameEpisode(M_SINGLE), 0);
	std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
	EXPECT_TRUE(looked[0] && looked[1]);
	EXPECT_EQ(said, "");
}

TEST_F(GameMenuTest, TheBonusStageIsForSinglePlayersAndShowsTheLastPicture) {
	touch("bonusmap.000");
	struct Case {
			GameModeType mode;
			int ink, picture;
	} cases[] = {
		{M_SINGLE, SELECTED, TEST_EPISODE + 6}, {M_COOP, SELECTED, TEST_EPISODE_GREY}, {M_RACE, SELECTED, TEST_EPISODE_GREY}};
	for (const Case& c : cases) {
		int inkBefore = -1;
		MenuInput script(controls);
		// Two steps up from entry 0 wrap to entry 11 and then reach 10. The ink is read before the
		// move as well, because the bar's colour hides whether an entry is available.
		script.frames(2).then([&] { inkBefore = entryInk(10); }).keys({SDLK_UP, SDLK_UP}).then([&] {
																							 EXPECT_EQ(entryInk(10), c.ink);
																							 EXPECT_EQ(pictureColour(), c.picture) << c.mode;
																						 })
			.key(SDLK_ESCAPE);
		EXPECT_EQ(menu->newGameEpisode(c.mode), 0);
		EXPECT_EQ(inkBefore, c.mode == M_SINGLE ? AVAILABLE : UNAVAILABLE) << c.mode;
	}
}

TEST_F(GameMenuTest, EntriesWithoutAPictureShowNone) {
	// Seven pictures: episodes a, b, c and x have none of their own.
	touch("level0.015");
	// Entry 6 is made available on purpose of the check below: the seventh picture belongs to the
	// bonus stage, so this episode must show none instead of borrowing it.
	touch("level0.030");
	MenuInput script(controls);
	script.keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN}).then([&] {
																			EXPECT_EQ(pictureColour(), TEST_EPISODE + 5);
																		})
		.key(SDLK_DOWN)
		.then([&] { EXPECT_EQ(pictureColour(), 0); })
		.key(SDLK_ESCAPE);
	EXPECT_EQ(menu->newGameEpisode(M_SINGLE), 0);
}

TEST_F(GameMenuTest, EpisodesStartTheirFirstLevelAndFailuresAreShown) {
	for (const char* name : {"level0.000", "level0.015", "level0.030", "level0.050", "bonusmap.000"}) touch(name);
	// A single-player game starts and finds no level data here; without a
	// network there is no server.
	struct Case {
			GameModeType mode;
			int downs;
			const char* firstLevel;
			int messageInk;
			const char* logged;
	} cases[] = {
		{M_SINGLE, 0, "LEVEL0.000", 12 * 48, "Could not load the level: "}, // FILE NOT FOUND
		{M_SINGLE, 5, "LEVEL0.015", 12 * 48, "Could not load the level: "},
		{M_SINGLE, 6, "LEVEL0.030", 12 * 48, "Could not load the level: "},
		{M_BATTLE, 9, "LEVEL0.050", 20 * 48, "Could not host the game: -6"}, // COULD NOT CREATE SERVER
		{M_SINGLE, 10, "BONUSMAP.000", 12 * 48, "Could not load the level: "},
	};
	for (const Case& c : cases) {
		// Counts the two checks, one on the message and one on the list after it.
		int looked = 0;
		MenuInput script(controls);
		for (int i = 0; i < c.downs; i++) script.key(SDLK_DOWN);
		// Two Returns lead from the list to the message for each case here, and a third one closes
		// it. A failed start must not leave the menu, so the list returns with the same entry
		// selected.
		script.key(SDLK_RETURN).key(SDLK_RETURN).then([&] {
													looked++;
													EXPECT_EQ(messageInk(), c.messageInk) << c.firstLevel;
												})
			.key(SDLK_RETURN)
			.frames(2)
			.then([&] {
				looked++;
				EXPECT_EQ(entryInk(c.downs), SELECTED); // back on the list
			})
			.key(SDLK_ESCAPE);
		beginCapture();
		EXPECT_EQ(menu->newGameEpisode(c.mode), 0);
		std::string out = endCapture();
		EXPECT_EQ(looked, 2);
		std::string logged = c.logged;
		// The level's file name is part of the log line only when loading fails. The hosting error
		// ends in its number, so for that case firstLevel serves just as a label.
		if (c.mode == M_SINGLE) logged += c.firstLevel;
		EXPECT_NE(out.find(logged), std::string::npos) << out;
	}
}

TEST_F(GameMenuTest, SpecificLevelAsksForAFileNameStartingWithCastle) {
	MenuInput script(controls);
	// Up from the first entry wraps to the last, which opens the prompt. Backspace and "b" then
	// turn castle1.nxl into castle1.nxb, and the Returns after it accept the name, take the
	// difficulty and close the error message.
	script.key(SDLK_UP).key(SDLK_RETURN).then([&] {
											// The prompt and the eleven characters of castle1.nxl, highlighted.
											EXPECT_EQ(countPixels(0, canvas.height / 2, canvas.width, 8, HIGHLIGHTED), 11 * 48);
										})
		.key(SDLK_BACKSPACE)
		.type("b")
		.key(SDLK_RETURN)
		.key(SDLK_RETURN)
		.key(SDLK_RETURN);
	// After the game (which found no level data) the prompt comes back; Escape
	// there goes back to the list.
	script.key(SDLK_ESCAPE).frames(2).then([&] { EXPECT_EQ(entryInk(11), SELECTED); }).key(SDLK_ESCAPE);
	beginCapture();
	EXPECT_EQ(menu->newGameEpisode(M_SINGLE), 0);
	std::string out = endCapture();
	// The edited name in the log shows that the typed text, not the suggested one, reached the
	// loader.
	EXPECT_NE(out.find("Could not load the level: castle1.nxb"), std::string::npos) << out;
}

TEST_F(GameMenuTest, DifficultyWrapsAroundShowsItsPictureAndIsKept) {
	struct Step {
			std::vector<int> keys;
			int difficulty;
	} steps[] = {{{}, 1}, {{SDLK_DOWN}, 2}, {{SDLK_DOWN}, 3}, {{SDLK_DOWN}, 0}, {{SDLK_UP}, 3}, {{SDLK_UP, SDLK_UP}, 1}};
	char level[] = "LEVEL0.000";
	// The steps share one menu and their order matters, as each begins at the difficulty the last
	// one left: 1, 2, 3, then Down wraps to 0, Up wraps to 3 and two more Ups give 1. Leaving with
	// Escape keeps the choice too.
	for (const Step& step : steps) {
		bool looked = false;
		MenuInput script(controls);
		for (int key : step.keys) script.key(key);
		script.frames(2).then([&] {
							looked = true;
							// The picture is drawn over the list, so it shows whole.
							EXPECT_EQ(countPixels(canvas.width / 2 - 40, canvas.height / 2 - 50, 160, 100, TEST_DIFFICULTY + step.difficulty),
								160 * 100);
							// The four names are 16 pixels apart, so the highlighted row must
							// agree with the picture.
							EXPECT_EQ(countPixels(canvas.width / 4, canvas.height / 2 - 32 + 16 * step.difficulty, 6, 8, HIGHLIGHTED), 48);
						})
			.key(SDLK_ESCAPE);
		EXPECT_EQ(menu->newGameDifficulty(M_SINGLE, level), 0);
		EXPECT_TRUE(looked);
		EXPECT_EQ(menu->getDifficulty(), step.difficulty);
	}
}

TEST_F(GameMenuTest, LevelChooserWrapsWorldsAndLevels) {
	struct Case {
			std::vector<int> keys;
			const char* firstLevel;
	} cases[] = {
		{{}, "LEVEL0.000"},
		{{SDLK_LEFT}, "LEVEL0.999"},
		{{SDLK_LEFT, SDLK_RIGHT, SDLK_RIGHT}, "LEVEL0.001"},
		{{SDLK_RIGHT, SDLK_DOWN, SDLK_RIGHT, SDLK_RIGHT}, "LEVEL2.001"},
		{{SDLK_DOWN, SDLK_LEFT}, "BONUSMAP.000"},
		{{SDLK_DOWN, SDLK_LEFT, SDLK_LEFT}, "LEVEL9.000"},
		{{SDLK_UP, SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT}, "BONUSMAP.000"},
		{{SDLK_DOWN, SDLK_DOWN, SDLK_LEFT}, "LEVEL0.999"},
	};
	// The keys begin on the world, which is the file's extension; Up or Down switches to the
	// level, the digit after LEVEL. Right, Down, Right, Right thus gives world 1, level 2, or
	// LEVEL2.001. Worlds wrap between 0 and 999, and the bonus map sits between levels 9 and 0.
	for (const Case& c : cases) {
		MenuInput script(controls);
		for (int key : c.keys) script.key(key);
		// Open the level, take the difficulty, close the error message, then leave the chooser.
		script.keys({SDLK_RETURN, SDLK_RETURN, SDLK_RETURN, SDLK_ESCAPE});
		beginCapture();
		EXPECT_EQ(menu->chooseLevel(), 0);
		std::string out = endCapture();
		// Bonus maps are missing like any level here.
		EXPECT_NE(out.find(std::string("Could not load the level: ") + c.firstLevel + "\n"), std::string::npos)
			<< c.firstLevel << "\n"
			<< out;
	}
}

TEST_F(GameMenuTest, LevelChooserDrawsNumbersRightAlignedAndBonusAsAWord) {
	int looked = 0;
	MenuInput script(controls);
	script.frames(2).then([&] {
						looked++;
						// "choose world:" highlighted, 0 ending at x = 208.
						EXPECT_EQ(countPixels(202, canvas.height / 3, 6, 8, HIGHLIGHTED), 48);
						EXPECT_EQ(countPixels(32, 2 * canvas.height / 3, 6, 8, TEST_FONT_INK), 48);
					})
		.keys({SDLK_DOWN, SDLK_LEFT})
		.then([&] {
			looked++;
			// After Down the world line is in plain ink, and one step left of level 0 the word
			// "bonus" takes the number's place.
			EXPECT_EQ(countPixels(32, canvas.height / 3, 6, 8, TEST_FONT_INK), 48);
			EXPECT_EQ(countPixels(172, 2 * canvas.height / 3, 40, 8, HIGHLIGHTED), 5 * 48);
			EXPECT_EQ(pixelAt(0, 0), 15);
		})
		.key(SDLK_ESCAPE);
	EXPECT_EQ(menu->chooseLevel(), 0);
	EXPECT_EQ(looked, 2);
}

TEST_F(GameMenuTest, LoadGameListsTheSavesThenLeadsToTheLevelChooser) {
	// Points the saves at a directory inside the test's own, so that games saved by whoever runs
	// the tests do not appear in the list.
	ScopedEnv data("XDG_DATA_HOME", (dir + "/data").c_str());
	int looked = 0;
	MenuInput script(controls);
	script.frames(2).then([&] {
						looked++;
						// No saves: "choose a level" alone, selected.
						EXPECT_EQ(countPixels(canvas.width / 8, 28, 160, 8, HIGHLIGHTED), 12 * 48);
					})
		.key(SDLK_RETURN)
		.then([&] {
			looked++;
			// The level chooser, "choose world:" highlighted.
			EXPECT_EQ(countPixels(32, canvas.height / 3, 6, 8, HIGHLIGHTED), 48);
		})
		.key(SDLK_ESCAPE)
		.then([&] {
			looked++;
			// Escape from the chooser goes back one menu, not all the way out, so a second Escape
			// is needed before loadGame returns.
			EXPECT_EQ(countPixels(canvas.width / 8, 28, 6, 8, HIGHLIGHTED), 48);
		})
		.key(SDLK_ESCAPE);
	EXPECT_EQ(menu->loadGame(), 0);
	EXPECT_EQ(looked, 3);
}

TEST_F(GameMenuTest, JoiningAsksForTheAddressAndKeepsTheEditedOne) {
	runtime.network.address = createString("192.168.0.1");
	Network network;
	// A port no game of this machine answers on.
	network.setPort(freeTcpPort());
	// Declared after network, so its destructor runs while network still exists.
	ScopedGlobal<Network*> transport(runtime.network.net, &network);
	{
		// Nothing found: the list holds only the entry to type an address.
		MenuInput script(controls);
		script.key(SDLK_RETURN).key(SDLK_BACKSPACE).type("777").key(SDLK_RETURN).then([&] {
																					EXPECT_EQ(messageInk(), 14 * 48); // INVALID ADDRESS
																				})
			.key(SDLK_RETURN);
		// The typed address fails because 777 is too large for a part of an IPv4 address, and
		// joinGame returns the error once its message is closed.
		EXPECT_EQ(menu->joinGame(), ERR_ADDRESS);
	}
	// The edited text is kept although it was invalid, so the player can correct it next time.
	// Below, the "9" typed before Escape is dropped.
	EXPECT_STREQ(runtime.network.address, "192.168.0.777");
	{
		// Escape in the prompt goes back to the list, and there back out.
		MenuInput script(controls);
		script.key(SDLK_RETURN).type("9").key(SDLK_ESCAPE).key(SDLK_ESCAPE);
		EXPECT_EQ(menu->joinGame(), ERR_BACK);
	}
	EXPECT_STREQ(runtime.network.address, "192.168.0.777");
	// The test frees the address itself and clears the pointer, so the runtime is not left with a
	// dangling one.
	delete[] runtime.network.address;
	runtime.network.address = NULL;
}

TEST_F(GameMenuTest, TheJoinListShowsTheGamesFoundAndJoinsTheChosenOne) {
	Network network;
	int port = freeTcpPort();
	network.setPort(port);
	ScopedGlobal<Network*> transport(runtime.network.net, &network);
	// A game that answers but whose host takes no connection.
	DiscoveryResponder responder;
	ASSERT_TRUE(responder.open(port));
	GameAnnouncement announced;
	announced.port = (unsigned short)port;
	announced.mode = M_BATTLE;
	announced.players = 3;
	announced.maxPlayers = 32;
	copyString(announced.hostName, "lanbox", sizeof(announced.hostName));
	copyString(announced.level, "castle1.nxl", sizeof(announced.level));
	int looked = 0;
	MenuInput script(controls);
	// The responder answers only when polled, and the menu's loop runs on this same thread, so the
	// replies have to be sent from steps of the script while the menu is searching.
	auto answer = [&] { responder.poll(getTicks(), announced); };
	script.then(answer).then(answer).then([&] {
										looked++;
										// The game selected, "enter address" below it.
										EXPECT_GT(countPixels(0, 40, canvas.width, 8, HIGHLIGHTED), 24 * 48);
										EXPECT_EQ(countPixels(0, 40, canvas.width, 8, TEST_FONT_INK), 0);
										EXPECT_EQ(countPixels(0, 56, canvas.width, 8, TEST_FONT_INK), 12 * 48);
									})
		.key(SDLK_RETURN)
		.frames(3)
		.then([&] {
			looked++;
			EXPECT_EQ(messageInk(), 15 * 48); // COULD NOT CONNECT
		})
		.key(SDLK_RETURN);
	// Being found is separate from being joinable: discovery lists the game, but nothing accepts a
	// connection on its port, so joining it ends in the connection error.
	EXPECT_EQ(menu->joinGame(), ERR_CONNECT);
	EXPECT_EQ(looked, 2);
}

TEST_F(GameMenuTest, NewGameListLeadsToTheEpisodesAndBack) {
	int looked = 0;
	MenuInput script(controls);
	script.key(SDLK_RETURN).frames(2).then([&] {
										 looked++;
										 EXPECT_EQ(entryInk(0), SELECTED);
									 })
		.key(SDLK_ESCAPE)
		.frames(2)
		.then([&] {
			looked++;
			// The five game types, joining and the high scores, the first still
			// selected.
			EXPECT_EQ(countPixels(canvas.width / 4, canvas.height / 2 - 56, 6, 8, HIGHLIGHTED), 48);
			// Seven entries 16 pixels apart put the last one 96 below the first: -56 + 96 = 40.
			EXPECT_EQ(countPixels(canvas.width / 4, canvas.height / 2 + 40, 6, 8, TEST_FONT_INK), 48);
		})
		.key(SDLK_ESCAPE);
	EXPECT_EQ(menu->newGame(), 0);
	EXPECT_EQ(looked, 2);
}

} // namespace
