// Playing a scene: paging by keys and time-outs, yes/no pages, palette
// fades on page entry, animations with their frame delays, frame sounds and
// the layout of texts. Input comes wait by wait from a WaitScript on the
// manual clock; each check runs during a frame's wait, when the canvas holds
// the frame drawn before it.

#include "scene/scenefixture.h"

#include "clock.h"
#include "harness/scoped.h"
#include "harness/testruntime.h"
#include "harness/waitscript.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "scene/scene.h"
#include "types.h"

#include <string.h>

#include <functional>

using namespace scenetest;

namespace {

class ScenePlayTest : public RuntimeTest {
	protected:
		Video& video = runtime.display.video;
		Font* font;

		void SetUp() override {
			RuntimeTest::SetUp();
			font = makeTestFont(video);
			runtime.fonts.font2 = font;
		}
		void TearDown() override {
			runtime.fonts.font2 = NULL;
			delete font;
			RuntimeTest::TearDown();
		}

		int play(const SceneFile& file) {
			saveScene(runtime.searchPath, file, "play.0sc");
			std::unique_ptr<Scene> scene = Scene::load("PLAY.0SC", runtime);
			if (!scene) {
				ADD_FAILURE() << "the scene did not load";
				return ERR_FILE;
			}
			return scene->play();
		}
};

// Pages that each show a full-screen picture of one colour (data item i is
// the picture of page i).
SceneFile colourPages(const std::vector<int>& colours) {
	SceneFile file;
	for (size_t i = 0; i < colours.size(); i++) {
		file.items.push_back(sceneImage(SCENE_WIDTH, SCENE_HEIGHT, solid(SCENE_PIXELS, (unsigned char)colours[i])));
		SceneScript page = sceneScript(0xFFFF);
		page.commands.push_back(sceneCommand(ESceneBackground, 0, 0, (long)i));
		file.scripts.push_back(page);
	}
	return file;
}

// Records what a frame's wait sees.
struct Seen {
		unsigned int ticks;
		int pixel;
};

WaitScript& watch(WaitScript& script, const Canvas& canvas, std::vector<Seen>& seen, int waits) {
	for (int i = 0; i < waits; i++) script.at([&seen, &canvas] { seen.push_back({getTicks(), pixelAt(canvas, 100, 100)}); });
	return script;
}

std::function<void()> expectPixel(const Canvas& canvas, int colour, const char* when) {
	return [&canvas, colour, when] { EXPECT_EQ(pixelAt(canvas, 100, 100), colour) << when; };
}

} // namespace

TEST_F(ScenePlayTest, KeysMovePagesBackAndForth) {
	WaitScript input(runtime.controls);
	input.idle(2)
		.at(expectPixel(runtime.display.canvas, 10, "first page"))
		.press(SDLK_LEFT)
		.at(expectPixel(runtime.display.canvas, 10, "back on the first page does nothing"))
		.press(SDLK_RIGHT)
		.at(expectPixel(runtime.display.canvas, 20, "right goes forward"))
		.press(SDLK_UP)
		.at(expectPixel(runtime.display.canvas, 10, "up goes back"))
		.press(SDLK_DOWN)
		.at(expectPixel(runtime.display.canvas, 20, "down goes forward"))
		.press(SDLK_RETURN)
		.at(expectPixel(runtime.display.canvas, 30, "enter goes forward"))
		.press(SDLK_RIGHT);
	EXPECT_EQ(play(colourPages({10, 20, 30})), 0);
	EXPECT_FALSE(input.finished()) << "ran past the last page before the script ended";
}

TEST_F(ScenePlayTest, BackAndForwardTogetherOnTheFirstPageGoForward) {
	WaitScript input(runtime.controls);
	input.idle(1)
		.at([] {
			pushKey(SDLK_LEFT, true);
			pushKey(SDLK_RIGHT, true);
		})
		.idle(1)
		.at(expectPixel(runtime.display.canvas, 20, "second page"))
		.at([] {
			pushKey(SDLK_LEFT, false);
			pushKey(SDLK_RIGHT, false);
		})
		.idle(12)
		.press(SDLK_ESCAPE);
	EXPECT_EQ(play(colourPages({10, 20, 30})), 0);
}

TEST_F(ScenePlayTest, PageTimeOutAndPagesWithoutOne) {
	SceneFile file = colourPages({10, 20});
	file.scripts[0].commands.push_back(sceneCommand(ESceneTime, 5));
	std::vector<Seen> seen;
	WaitScript input(runtime.controls);
	watch(input, runtime.display.canvas, seen, 400).press(SDLK_ESCAPE);
	EXPECT_EQ(play(file), 0);

	// Frame k starts at 1000 + 20 k; the page is left in the first frame
	// that starts 5000 ms after the scene did (k = 250) and shows in the
	// wait of the frame after it.
	size_t first = 0;
	while (first < seen.size() && seen[first].pixel != 20) first++;
	ASSERT_LT(first, seen.size());
	EXPECT_EQ(seen[first].ticks, 1000u + 251 * 20 + 20);
	EXPECT_EQ(seen[first - 1].pixel, 10);
	// A page without a time stays until a key.
	for (size_t i = first; i < seen.size(); i++) ASSERT_EQ(seen[i].pixel, 20) << i;
}

TEST_F(ScenePlayTest, YesNoPages) {
	SceneFile file = colourPages({10, 20});
	file.scripts[0].commands.push_back(sceneCommand(ESceneYesNo));
	{
		// Arrows do nothing; yes goes on; "no" on a page that asks nothing
		// does nothing either.
		WaitScript input(runtime.controls);
		input.press(SDLK_RIGHT)
			.press(SDLK_DOWN)
			.press(SDLK_LEFT)
			.press(SDLK_UP)
			.idle(60)
			.at(expectPixel(runtime.display.canvas, 10, "still asking"))
			.press(SDLK_y)
			.at(expectPixel(runtime.display.canvas, 20, "yes"))
			.press(SDLK_n)
			.at(expectPixel(runtime.display.canvas, 20, "no on a normal page"))
			.press(SDLK_ESCAPE);
		EXPECT_EQ(play(file), 0);
	}
	{
		WaitScript input(runtime.controls);
		input.idle(1).press(SDLK_RETURN).at(expectPixel(runtime.display.canvas, 20, "enter")).press(SDLK_ESCAPE);
		EXPECT_EQ(play(file), 0);
	}
	{
		// "No" ends the scene at once.
		WaitScript input(runtime.controls);
		input.idle(1).press(SDLK_n);
		EXPECT_EQ(play(file), 0);
		EXPECT_LE(input.waitCount(), 3);
	}
}

TEST_F(ScenePlayTest, PageEntryFadesInItsPalette) {
	SceneFile file = colourPages({10, 20});
	SDL_Color first[256], second[256];
	greyPalette(first, 3);
	greyPalette(second, 40);
	file.items.push_back(scenePalette(first));
	file.items.push_back(scenePalette(second));
	file.scripts[0].paletteIndex = 2;
	file.scripts[1].paletteIndex = 3;

	const Video& shown = video;
	auto shows = [&shown](const SDL_Color* colours, const char* when) {
		return [&shown, colours, when] {
			EXPECT_EQ(shown.getShownPalette()[100].r, colours[100].r) << when;
			EXPECT_EQ(shown.getShownPalette()[100].b, colours[100].b) << when;
		};
	};
	auto black = [&shown](const char* when) {
		return [&shown, when] {
			EXPECT_EQ(shown.getShownPalette()[100].r, 0) << when;
			EXPECT_EQ(shown.getShownPalette()[100].b, 0) << when;
		};
	};
	WaitScript input(runtime.controls);
	input.idle(1)
		.at(black("entering the first page"))
		.idle(30)
		.at(shows(first, "first page faded in"))
		.at([] { pushKey(SDLK_RIGHT, true); })
		.idle(1)
		.at(black("entering the second page"))
		.at([] { pushKey(SDLK_RIGHT, false); })
		.idle(30)
		.at(shows(second, "second page faded in"))
		.at([] { pushKey(SDLK_LEFT, true); })
		.idle(1)
		.at(black("entering the first page again"))
		.at([] { pushKey(SDLK_LEFT, false); })
		.idle(30)
		.at(shows(first, "first page again"))
		.press(SDLK_ESCAPE);
	EXPECT_EQ(play(file), 0);
}

namespace {

// A page with an animation: background colour 50, frames turning the
// picture to 51 (F F), 52 (] [) and keeping it (R C); then a page of
// colour 20.
SceneFile animationPages(int speed, int pageTime, bool continueAfter) {
	SceneFile file;
	SDL_Color colours[256];
	greyPalette(colours, 0);
	Bytes background = solid(SCENE_PIXELS, 50), second = solid(SCENE_PIXELS, 51), third = solid(SCENE_PIXELS, 52);
	SceneItem animation = sceneAnimation(colours, background, true);
	addAnimationFrame(animation, background, second, EFFAniHeader);
	addAnimationFrame(animation, second, third, ESquareAniHeader);
	addAnimationFrame(animation, third, third, ERCAniHeader);
	file.items.push_back(animation);
	file.items.push_back(sceneImage(SCENE_WIDTH, SCENE_HEIGHT, solid(SCENE_PIXELS, 20)));

	SceneScript page = sceneScript(0xFFFF);
	page.commands = {sceneCommand(ESceneAnimation, 1, speed, 0)};
	if (continueAfter) page.commands.push_back(sceneCommand(ESceneAnimationPlayAndContinue, 1));
	if (pageTime) page.commands.push_back(sceneCommand(ESceneTime, pageTime));
	file.scripts.push_back(page);
	SceneScript last = sceneScript(0xFFFF);
	last.commands = {sceneCommand(ESceneBackground, 0, 0, 1)};
	file.scripts.push_back(last);
	return file;
}

} // namespace

TEST_F(ScenePlayTest, AnimationFramesWithTheirDelayThenTheNextPage) {
	// 10 frames a second: each frame waits 100 ms after the 20 ms of every
	// frame. After the last frame the page moves on by itself.
	std::vector<Seen> seen;
	WaitScript input(runtime.controls);
	watch(input, runtime.display.canvas, seen, 11).press(SDLK_ESCAPE);
	EXPECT_EQ(play(animationPages(0x0A00, 0, true)), 0);

	// Two waits a frame while the animation runs: the 20 ms one (showing
	// the frame before) and the frame delay (showing the new frame).
	const int pixels[] = {0, 50, 50, 51, 51, 52, 52, 52, 52, 20, 20};
	const int waits[] = {20, 100, 20, 100, 20, 100, 20, 100, 20, 20, 20};
	unsigned int ticks = 1000;
	for (int i = 0; i < 11; i++) {
		ticks += waits[i];
		EXPECT_EQ(seen[i].pixel, pixels[i]) << "wait " << i;
		EXPECT_EQ(seen[i].ticks, ticks) << "wait " << i;
	}
}

TEST_F(ScenePlayTest, AnimationRepeatsUntilThePageTimesOut) {
	// With a page time the end of the animation does not end the page: it
	// starts again from its background.
	std::vector<Seen> seen;
	WaitScript input(runtime.controls);
	watch(input, runtime.display.canvas, seen, 120).press(SDLK_ESCAPE);
	EXPECT_EQ(play(animationPages(0x0A00, 5, true)), 0);
	// Frames are decoded into the background itself, so the repeat starts
	// from the picture the last frame left.
	const int again[] = {52, 52, 52, 51, 51, 52};
	for (int i = 0; i < 6; i++) EXPECT_EQ(seen[8 + i].pixel, again[i]) << "wait " << 8 + i;

	size_t first = 0;
	while (first < seen.size() && seen[first].pixel != 20) first++;
	ASSERT_LT(first, seen.size());
	// Frames of 120 ms: the first to start 5000 ms in begins at 6040.
	EXPECT_EQ(seen[first].ticks, 6040u + 20 + 20);
}

TEST_F(ScenePlayTest, AnimationSpeedWithoutFrameRateAddsNoDelay) {
	std::vector<Seen> seen;
	WaitScript input(runtime.controls);
	watch(input, runtime.display.canvas, seen, 6).press(SDLK_ESCAPE);
	EXPECT_EQ(play(animationPages(0x00FF, 0, false)), 0);
	const int pixels[] = {0, 50, 51, 52, 52, 52};
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(seen[i].pixel, pixels[i]) << "wait " << i;
		EXPECT_EQ(seen[i].ticks, 1020u + 20 * i) << "wait " << i;
	}
}

TEST_F(ScenePlayTest, FrameSoundsPlayByName) {
	SceneFile file = animationPages(0, 0, false);
	file.items[0].soundNames = {"BANG", "SHOT"};
	addAnimationSound(file.items[0], 2); // after the R C frame
	file.items[0].blocks.insert(file.items[0].blocks.begin() + 1, file.items[0].blocks.back());
	file.items[0].blocks.back().data[0] = 9; // no such name: nothing plays
	file.items[0].blocks[1].data[0] = 1;

	SoundEffect effects[2];
	char names[2][SOUND_NAME_LENGTH] = {{'S', 'H', 'O', 'T'}, {'B', 'A', 'N', 'G', 0, 'X'}};
	for (int i = 0; i < 2; i++) {
		effects[i].name = names[i];
		effects[i].position = -1;
	}
	ScopedGlobal<SoundEffect*> table(sounds, effects);
	ScopedGlobal<int> count(nSounds, 2);

	std::vector<int> bang, shot;
	WaitScript input(runtime.controls);
	for (int i = 0; i < 8; i++)
		input.at([&] {
			bang.push_back(effects[1].position);
			shot.push_back(effects[0].position);
		});
	input.press(SDLK_ESCAPE);
	int result = play(file);
	for (SoundEffect& effect : effects) effect.name = NULL;
	EXPECT_EQ(result, 0);

	// The F F frame (shown in frame 1) plays BANG; the R C frame's S T block
	// names entry 9 of two, which plays nothing.
	EXPECT_EQ(bang, (std::vector<int>{-1, -1, 0, 0, 0, 0, 0, 0}));
	EXPECT_EQ(shot, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1}));
}

namespace {

// Where texts are placed: each case is one page of commands over a picture
// of colour 5, and the top-left corners at which its texts' first glyphs
// (colour 15) must begin.
struct Corner {
		int x, y;
};

struct LayoutCase {
		const char* what;
		std::vector<SceneCommand> commands;
		std::vector<Corner> corners;
		int inked; // pixels of colour 15, or -1 where texts overlap
};

SceneCommand glyphs(const Bytes& indices) {
	SceneCommand command = sceneCommand(ESceneTextLine);
	command.bytes = indices;
	return command;
}

SceneFile layoutScene(const std::vector<SceneCommand>& commands) {
	SceneFile file;
	file.items.push_back(sceneImage(SCENE_WIDTH, SCENE_HEIGHT, solid(SCENE_PIXELS, 5)));
	SceneScript page = sceneScript(0xFFFF);
	page.commands = {sceneCommand(ESceneBackground, 0, 0, 0), sceneString(ESceneFontDefine, 0, "FONT2")};
	page.commands.insert(page.commands.end(), commands.begin(), commands.end());
	file.scripts.push_back(page);
	return file;
}

bool cornerAt(const Canvas& canvas, int x, int y) {
	return pixelAt(canvas, x, y) == 15 && pixelAt(canvas, x - 1, y) != 15 && pixelAt(canvas, x, y - 1) != 15;
}

} // namespace

TEST_F(ScenePlayTest, TextLayout) {
	// Glyph widths: 1 -> 3, 2 -> 4, 3 -> 5, 5 -> 2; one pixel of spacing
	// after each; line height 10.
	const LayoutCase cases[] = {
		{"left at the origin", {glyphs({1})}, {{0, 0}}, 12},
		{"own position", {sceneCommand(ESceneTextPosition, 30, 40), glyphs({1})}, {{30, 40}}, 12},
		{"right in the default rectangle", {sceneCommand(ESceneTextAlign, 1), glyphs({1, 2, 3})}, {{320 - 15, 0}}, 48},
		{"centred", {sceneCommand(ESceneTextAlign, 2), glyphs({5})}, {{(320 - 3) >> 1, 0}}, 8},
		{"next text half a line lower", {glyphs({1}), glyphs({2})}, {{0, 0}, {0, 5}}, -1},
		{"line gap", {sceneCommand(ESceneTextVAdjust, 4), glyphs({1}), glyphs({2}), glyphs({3})},
			{{0, 0}, {0, 9}, {0, 18}}, -1},
		{"rectangle, right-aligned",
			{sceneCommand(ESceneTextRect, 100, 50, 200, 150), sceneCommand(ESceneTextAlign, 1), glyphs({1, 2, 3})},
			{{185, 50}}, 48},
		{"rectangle stays for later texts", {sceneCommand(ESceneTextRect, 100, 50, 200, 150), glyphs({1}), glyphs({2})},
			{{100, 50}, {100, 55}}, -1},
		{"position carries to the next line",
			{sceneCommand(ESceneTextPosition, 30, 40), glyphs({1}), glyphs({2})}, {{30, 40}, {30, 45}}, -1},
		{"a text in an undefined font is left out",
			{sceneCommand(ESceneFontIndex, 9), glyphs({1}), sceneCommand(ESceneFontIndex, 0), glyphs({2})}, {{0, 0}},
			16},
	};
	for (const LayoutCase& c : cases) {
		WaitScript input(runtime.controls);
		input.idle(2).at([this, &c] {
			for (const Corner& corner : c.corners)
				EXPECT_TRUE(cornerAt(runtime.display.canvas, corner.x, corner.y)) << c.what << ": text at " << corner.x << ", " << corner.y;
			if (c.inked >= 0) {
				EXPECT_EQ(countPixels(0, 0, 320, 200, 15), c.inked) << c.what;
			}
		});
		input.press(SDLK_ESCAPE);
		EXPECT_EQ(play(layoutScene(c.commands)), 0) << c.what;
	}
}

TEST_F(ScenePlayTest, TextsHaveAShadowOnePixelDownRight) {
	WaitScript input(runtime.controls);
	input.idle(2).at([this] {
		// Glyph 1 covers columns 305..307, rows 0..3; its shadow 306..308,
		// rows 1..4, in colour 0; the next glyph starts at 309.
		EXPECT_EQ(pixelAt(305, 0), 15);
		EXPECT_EQ(pixelAt(308, 0), 5);
		EXPECT_EQ(pixelAt(308, 1), 0);
		EXPECT_EQ(pixelAt(306, 4), 0);
		EXPECT_EQ(pixelAt(305, 4), 5);
	});
	input.press(SDLK_ESCAPE);
	EXPECT_EQ(play(layoutScene({sceneCommand(ESceneTextAlign, 1), glyphs({1, 2, 3})})), 0);
}

TEST_F(ScenePlayTest, QuitAndEmptyScenes) {
	{
		WaitScript input(runtime.controls);
		input.idle(3).quit();
		EXPECT_EQ(play(colourPages({10})), ERR_QUIT);
	}
	{
		// A file without scripts has nothing to show and ends at once.
		WaitScript input(runtime.controls);
		EXPECT_EQ(play(SceneFile()), 0);
		EXPECT_EQ(input.waitCount(), 0);
	}
	{
		// A page whose picture item is missing draws nothing and goes on.
		SceneFile file = colourPages({10});
		file.scripts[0].commands[0].values[2] = 40;
		file.scripts[0].paletteIndex = 41;
		WaitScript input(runtime.controls);
		input.idle(3).press(SDLK_RETURN);
		EXPECT_EQ(play(file), 0);
	}
}

namespace {

class ScenePlayTallCanvasTest : public ScenePlayTest {
	protected:
		int canvasHeight() override { return 240; }
};

} // namespace

TEST_F(ScenePlayTallCanvasTest, TheSceneAreaIsCentredOnTheCanvas) {
	WaitScript input(runtime.controls);
	input.idle(2).at([this] {
		EXPECT_EQ(pixelAt(0, 19), 0);
		EXPECT_EQ(pixelAt(0, 20 + 8), 5);
		EXPECT_TRUE(cornerAt(runtime.display.canvas, 30, 20 + 40));
		EXPECT_EQ(pixelAt(0, 220), 0);
	});
	input.press(SDLK_ESCAPE);
	EXPECT_EQ(play(layoutScene({sceneCommand(ESceneTextPosition, 30, 40), glyphs({1})})), 0);
}
