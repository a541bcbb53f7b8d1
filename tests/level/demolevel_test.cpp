// The title demo: a level played by a macro file's recorded controls on
// fixed 16 ms steps, each with the byte of its own time; its end marker,
// its keys, its errors, and the same frames as a live game given the same
// controls.

#include "level/demolevel.h"

#include "clock.h"
#include "game/game.h"
#include "io/bytewriter.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "level/leveldump.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "replay/jsonline.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

TEST(Macro, BytesByTimeAndTheControlsTheyHold) {
	unsigned char controls[MACRO_BYTES];
	for (int i = 0; i < MACRO_BYTES; i++) controls[i] = (unsigned char)(i & 0x7F);
	EXPECT_EQ(100, macroByteAt(controls, 9000));
	EXPECT_EQ(0, macroByteAt(controls, 89));
	EXPECT_EQ(1, macroByteAt(controls, 90));
	// 1024 bytes of 90 ms: the recording starts again at 92160 ms.
	EXPECT_EQ(1023 & 0x7F, macroByteAt(controls, 92159));
	EXPECT_EQ(0, macroByteAt(controls, 92160));

	struct Case {
			unsigned char byte;
			const char* held; // of up, down, left, right, jump, swim, fire, weapon
	} cases[] = {
		{0x02, "...R...."},
		{0x00, "..L....."},
		{0x01, "U......."},
		{0x05, "........"},
		{0x40, "..L.JS.."},
		{0x38, ".DL...FW"},
		{0x07, "........"},
		{0x03, "U......."},
	};
	const int order[8] = {CTRL_UP, CTRL_DOWN, CTRL_LEFT, CTRL_RIGHT, CTRL_JUMP, CTRL_SWIM, CTRL_FIRE, CTRL_WEAPON};
	for (const Case& c : cases) {
		std::string held;
		for (int i = 0; i < 8; i++) held += macroHolds(c.byte, order[i]) ? "UDLRJSFW"[i] : '.';
		EXPECT_EQ(c.held, held) << (int)c.byte;
	}
}

class DemoTest : public ScreenDirTest {
	protected:
		std::unique_ptr<LevelWorld> world;
		std::unique_ptr<Game> session;
		Font* textFont = NULL;

		// The demo's protected state, open to the tests.
		class TestDemo : public DemoLevel {
			public:
				explicit TestDemo(Game* game) : DemoLevel(game->getRuntime(), game) {}
				using DemoLevel::beginDemo;
				using DemoLevel::playDemoFrame;
				using Level::beginPlay;
				using Level::font;
				using Level::playFrame;
				using Level::prevStepTicks;
				using Level::ticks;
		};

		void SetUp() override {
			ScreenDirTest::SetUp();
			world.reset(new LevelWorld(dir));
			LevelFile& file = *world->level;
			// A floor to walk on, tiles that show where the camera is.
			file.masks.assign(4 * 8, 0);
			for (int r = 0; r < 8; r++) file.masks[8 + r] = 0xFF;
			for (int c = 0; c < 256; c++) {
				for (int r = 0; r < 64; r++) file.setCell(c, r, r == 6 ? 1 : (c + r) % 4 == 0 ? 2
																							  : 0,
					0, false);
			}
			for (int i = 0; i < PLAYER_ANIMS; i++) file.playerAnims[i][0] = (unsigned char)i;
			for (int i = 0; i < LEVEL_ANIMS; i++) {
				file.anims[i].frames = 1;
				file.anims[i].sprite[0] = (unsigned char)(i % 3);
			}
			file.waterLevel = 4000;
			world->write(0);
		}
		void TearDown() override {
			session.reset();
			delete textFont;
			ScreenDirTest::TearDown();
		}

		// MACRO.2 for level 0 of the test world, with these bytes from the
		// start (the rest: still, no end).
		void writeMacro(std::vector<unsigned char> bytes, unsigned short type = 1, unsigned short difficulty = 0) {
			MacroFile macro;
			macro.levelType = type;
			macro.levelNum = 0;
			macro.worldNum = (unsigned short)world->world;
			macro.difficulty = difficulty;
			memset(macro.controls, MACRO_STILL | MACRO_NO_UP, sizeof(macro.controls));
			for (size_t i = 0; i < bytes.size() && i < MACRO_BYTES; i++) macro.controls[i] = bytes[i];
			ByteWriter out;
			writeMacroFile(macro, out);
			writeBytes(dir + "/macro.2", out.bytes);
		}

		// The demo in a single-player game, its player placed as playDemo
		// does, with a font whose text can be read back.
		TestDemo* makeDemo(std::unique_ptr<TestDemo>& demo) {
			session.reset(new Game(screenTestRuntime(), NULL, 0));
			demo.reset(new TestDemo(session.get()));
			EXPECT_EQ(0, demo->loadDemo("MACRO.2"));
			session->setCheckpoint(demo->getStartX(), demo->getStartY());
			session->resetPlayer(session->getLocalPlayer(), demo.get(), LT_LEVEL, demo->getPlayerAnims());
			delete demo->font;
			demo->font = makeColourFont(dir, "LEVELFNT.0FN");
			return demo.get();
		}
		bool demoFrame(TestDemo* demo, unsigned int ms, int* result = NULL) {
			advanceTicks(ms);
			int ret = -100;
			bool done = demo->playDemoFrame(ret);
			if (result) *result = ret;
			return done;
		}
		Player* local() { return session->getLocalPlayer(); }
};

TEST_F(DemoTest, EachStepTakesTheByteOfItsOwnTime) {
	// Bytes 0 and 1 left, byte 2 right.
	writeMacro({0x00, 0x00, 0x02});
	std::unique_ptr<TestDemo> demo;
	makeDemo(demo);
	demo->beginDemo();
	// A first frame of 56 ms, then frames of 40 ms: steps at 16, 32, 48 ...
	// whatever the frame times.
	ASSERT_FALSE(demoFrame(demo.get(), 56));
	EXPECT_EQ(48u, demo->prevStepTicks);
	for (int i = 0; i < 3; i++) ASSERT_FALSE(demoFrame(demo.get(), 40));
	// The frame at 176 ms stepped at 176: byte 1.
	EXPECT_EQ(176u, demo->ticks);
	EXPECT_EQ(176u, demo->prevStepTicks);
	EXPECT_TRUE(local()->getControl(CTRL_LEFT));
	// At 185 ms the frame is in byte 2's time, but no step (the next is at
	// 192) has been made there yet.
	ASSERT_FALSE(demoFrame(demo.get(), 9));
	EXPECT_TRUE(local()->getControl(CTRL_LEFT));
	ASSERT_FALSE(demoFrame(demo.get(), 7));
	EXPECT_TRUE(local()->getControl(CTRL_RIGHT));
	EXPECT_FALSE(local()->getControl(CTRL_LEFT));
	// A slow frame is several steps, each 16 ms.
	ASSERT_FALSE(demoFrame(demo.get(), 70));
	EXPECT_EQ(256u, demo->prevStepTicks);
}

// What the dump tells of the demo: the level clock and the player's speed.
void dumpedClockAndSpeed(DemoLevel* demo, Game* session, long long& ticks, long long& dx) {
	LevelDump dump(demo->getLevelFile(), demo, session);
	char* text = NULL;
	size_t size = 0;
	FILE* stream = open_memstream(&text, &size);
	{
		JsonLine line(stream);
		dump.dump(line);
	}
	fclose(stream);
	std::string out(text, size);
	free(text);
	size_t at = out.find("\"ticks\":");
	ticks = at == std::string::npos ? -1 : atoll(out.c_str() + at + 8);
	at = out.find("\"dx\":", out.find("\"players\""));
	dx = at == std::string::npos ? -1 : atoll(out.c_str() + at + 5);
}

TEST_F(DemoTest, TheFirstStepIsAtSixteenWithTheFirstFrame) {
	// Walking right from rest: each 16 ms step adds 500 x 16 to the speed.
	// Frames of 20 ms step at 16, 32, 48, then twice (64 and 80).
	struct Case {
			unsigned int frameMs;
			long long ticks[4], dx[4];
	} cases[] = {
		{16, {16, 32, 48, 64}, {8000, 16000, 24000, 32000}},
		{20, {20, 40, 60, 80}, {8000, 16000, 24000, 40000}},
	};
	writeMacro(std::vector<unsigned char>(8, MACRO_RIGHT));
	for (const Case& c : cases) {
		std::unique_ptr<TestDemo> demo;
		makeDemo(demo);
		demo->beginDemo();
		for (int f = 0; f < 4; f++) {
			ASSERT_FALSE(demoFrame(demo.get(), c.frameMs));
			long long ticks, dx;
			dumpedClockAndSpeed(demo.get(), session.get(), ticks, dx);
			EXPECT_EQ(c.ticks[f], ticks) << c.frameMs << " ms, frame " << f;
			EXPECT_EQ(c.dx[f], dx) << c.frameMs << " ms, frame " << f;
		}
	}
}

TEST_F(DemoTest, TheEndMarkerEndsTheDemoAtItsStep) {
	writeMacro({0x02, 0x02, 0x02, MACRO_END});
	std::unique_ptr<TestDemo> demo;
	makeDemo(demo);
	demo->beginDemo();
	int result;
	// Byte 3 starts at 270 ms; the first step there is at 272.
	ASSERT_FALSE(demoFrame(demo.get(), 255, &result)); // 100 ms at most per frame: level time 116
	ASSERT_FALSE(demoFrame(demo.get(), 100, &result));
	ASSERT_FALSE(demoFrame(demo.get(), 55, &result));
	EXPECT_EQ(271u, demo->ticks);
	ASSERT_TRUE(demoFrame(demo.get(), 1, &result));
	EXPECT_EQ(0, result);
	// The shown text.
	EXPECT_EQ("demo", readColourText(screenTestRuntime().display.canvas.width / 2 - 36, 32, 4));
}

TEST_F(DemoTest, AKeyEndsItButThePauseAndStatisticsKeysDoNot) {
	writeMacro({});
	struct Case {
			int key;
			bool ends;
	} cases[] = {{SDLK_ESCAPE, true}, {SDLK_RETURN, true}, {SDLK_LEFT, true}, {SDLK_p, false}, {SDLK_F9, false}};
	for (const Case& c : cases) {
		std::unique_ptr<TestDemo> demo;
		makeDemo(demo);
		demo->beginDemo();
		int result = -100;
		ASSERT_FALSE(demoFrame(demo.get(), 16));
		pushKey(c.key, true);
		EXPECT_EQ(c.ends, demoFrame(demo.get(), 16, &result)) << c.key;
		pushKey(c.key, false);
		if (c.ends) EXPECT_EQ(0, result);
		else EXPECT_FALSE(demoFrame(demo.get(), 16)) << c.key;
		drainEvents();
		screenTestRuntime().controls.clearStates();
	}
	std::unique_ptr<TestDemo> demo;
	makeDemo(demo);
	demo->beginDemo();
	pushQuit();
	int result;
	ASSERT_TRUE(demoFrame(demo.get(), 16, &result));
	EXPECT_EQ(ERR_QUIT, result);
}

TEST_F(DemoTest, ADeathEndsTheDemoAfterTheKillReaction) {
	writeMacro({});
	std::unique_ptr<TestDemo> demo;
	makeDemo(demo);
	demo->beginDemo();
	ASSERT_FALSE(demoFrame(demo.get(), 16));
	// The single-player rules: the death costs a life and fades to black.
	demo->getAvatar(local())->kill(NULL, demo->ticks);
	EXPECT_EQ(2, local()->getLives());
	int result = -100, frames = 0;
	while (!demoFrame(demo.get(), 20, &result) && frames < 200) frames++;
	EXPECT_EQ(2, result);
	EXPECT_NEAR(100, frames, 2);
}

TEST_F(DemoTest, BadMacroFilesAreRefused) {
	session.reset(new Game(screenTestRuntime(), NULL, 0));
	{
		DemoLevel demo(session->getRuntime(), session.get());
		EXPECT_EQ(ERR_FILE, demo.loadDemo("MACRO.2"));
	}
	writeMacro({}, 0);
	{
		DemoLevel demo(session->getRuntime(), session.get());
		EXPECT_EQ(ERR_DEMO_TYPE, demo.loadDemo("MACRO.2"));
	}
	writeBytes(dir + "/macro.2", std::vector<unsigned char>(MACRO_HEADER_BYTES + MACRO_BYTES - 1, 1));
	{
		DemoLevel demo(session->getRuntime(), session.get());
		EXPECT_EQ(ERR_FILE, demo.loadDemo("MACRO.2"));
	}
	// A difficulty above 3 plays as 3 (the time limit would wrap); only the
	// low byte counts.
	for (unsigned short difficulty : {2, 3, 7, 255, 0x0102}) {
		writeMacro({}, 1, difficulty);
		DemoLevel demo(session->getRuntime(), session.get());
		ASSERT_EQ(0, demo.loadDemo("MACRO.2"));
		EXPECT_EQ(difficulty == 2 || difficulty == 0x0102 ? 2 : 3, demo.getDifficulty()) << difficulty;
		EXPECT_STREQ("LEVEL0.005", demo.getLevelFile());
	}
}

TEST_F(DemoTest, ADemoAndALiveGameGivenTheSameControlsDrawTheSameFrames) {
	// Walk right, jump, stand, walk left while jumping, fire.
	std::vector<unsigned char> bytes;
	for (int i = 0; i < 8; i++) bytes.push_back(MACRO_RIGHT);
	for (int i = 0; i < 3; i++) bytes.push_back(MACRO_RIGHT | MACRO_JUMP);
	for (int i = 0; i < 4; i++) bytes.push_back(MACRO_STILL | MACRO_NO_UP);
	for (int i = 0; i < 6; i++) bytes.push_back(MACRO_JUMP);
	for (int i = 0; i < 3; i++) bytes.push_back(MACRO_STILL | MACRO_FIRE);
	bytes.push_back(MACRO_END);
	writeMacro(bytes);
	// Frames whose steps come before the end marker.
	const int frames = ((int)(bytes.size() - 1) * MACRO_MS_PER_BYTE - 16 + 15) / 16;
	const Canvas& screen = screenTestRuntime().display.canvas;

	// The demo, recorded frame by frame (16 ms frames, the first at once).
	std::vector<std::vector<unsigned char>> demoFrames;
	{
		std::unique_ptr<TestDemo> demo;
		makeDemo(demo);
		demo->beginDemo();
		for (int f = 0; f < frames; f++) {
			ASSERT_FALSE(demoFrame(demo.get(), f ? 16 : 0)) << f;
			std::vector<unsigned char> pixels;
			for (int y = 0; y < screen.height; y++)
				for (int x = 0; x < screen.width; x++) pixels.push_back((unsigned char)pixelAt(x, y));
			demoFrames.push_back(pixels);
		}
	}

	// A live game of the same level, its keys pressed as the bytes say.
	session.reset(new Game(screenTestRuntime(), NULL, 0));
	TestDemo live(session.get());
	ASSERT_EQ(0, live.loadDemo("MACRO.2"));
	session->setCheckpoint(live.getStartX(), live.getStartY());
	session->resetPlayer(local(), &live, LT_LEVEL, live.getPlayerAnims());
	delete live.font;
	live.font = makeColourFont(dir, "LEVELFNT.0FN");
	live.beginPlay();
	const int keys[8] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, -1, SDLK_LALT, SDLK_RCTRL};
	bool down[8] = {false};
	int different = 0, moved = 0;
	for (int f = 0; f < frames; f++) {
		unsigned int stepAt = 16 + 16 * f;
		unsigned char byte = macroByteAt(bytes.data(), stepAt);
		for (int c = CTRL_UP; c <= CTRL_WEAPON; c++) {
			if (keys[c] < 0 || macroHolds(byte, c) == down[c]) continue;
			down[c] = !down[c];
			pushKey(keys[c], down[c]);
		}
		advanceTicks(f ? 16 : 0);
		int result;
		ASSERT_FALSE(live.playFrame(result)) << f;
		ASSERT_EQ(stepAt, live.prevStepTicks);
		int differ = 0;
		for (int y = 0; y < screen.height; y++) {
			// The demo's own text.
			if (y >= 32 && y < 40) continue;
			for (int x = 0; x < screen.width; x++) differ += demoFrames[f][y * screen.width + x] != (unsigned char)pixelAt(x, y);
		}
		if (differ) different++;
		if (f && demoFrames[f] != demoFrames[f - 1]) moved++;
	}
	for (int c = 0; c < 8; c++)
		if (down[c]) pushKey(keys[c], false);
	EXPECT_EQ(0, different);
	// The frames were not all alike: the demo really moved.
	EXPECT_GT(moved, frames / 4);
}

} // namespace
