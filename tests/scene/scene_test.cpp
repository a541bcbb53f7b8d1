// Building a Scene from its file: how the script codes become pages and
// texts, the data items images, palettes and animations, and what a missing
// or damaged file does.

#include "scene/scenefixture.h"

#include "harness/testruntime.h"
#include "io/gfx/video.h"
#include "scene/scene.h"
#include "types.h"

#include <string.h>

using namespace scenetest;

namespace {

// Each test describes a scene in memory as a SceneFile, has it written to disk as a real file,
// loads it through Scene::load and compares the resulting pages, fonts and data lists with literal
// values. The fixture supplies a runtime and five distinct fonts, so a font pointer in a loaded
// scene shows which name was matched. Scenes from load() are raw pointers that the test deletes
// itself, while the fonts belong to the fixture and must outlive them. The last test calls
// Scene::load directly, because there the result is expected to be null.
class SceneLoadTest : public RuntimeTest {
	protected:
		Video& video = runtime.display.video;
		Fonts& shown = runtime.fonts;
		Font* fonts[5];

		void SetUp() override {
			// The base set-up has to come first, since the fonts are made with the runtime's
			// video.
			RuntimeTest::SetUp();
			for (Font*& font : fonts) font = makeTestFont(video);
			shown.font2 = fonts[0];
			shown.fontbig = fonts[1];
			shown.fontiny = fonts[2];
			shown.fontmn1 = fonts[3];
			shown.fontmn2 = fonts[4];
		}
		void TearDown() override {
			// The runtime's pointers are cleared before the fonts are deleted, so none of them
			// dangles when the base class tears down.
			shown.font2 = shown.fontbig = shown.fontiny = shown.fontmn1 = shown.fontmn2 = NULL;
			for (Font* font : fonts) delete font;
			RuntimeTest::TearDown();
		}

		// Saves in lower case and loads in upper case, so every use also relies on file names
		// being matched regardless of case. release() passes ownership to the caller, and a failed
		// load gives null, which the callers don't check for.
		Scene* load(const SceneFile& file) {
			saveScene(runtime.searchPath, file, "test.0sc");
			return Scene::load("TEST.0SC", runtime).release();
		}
};

// A script marked as not valid. It still takes up a page number: placed second in a file it
// becomes page 1, and the script after it is page 2.
SceneScript invalidScript() {
	SceneScript script;
	script.valid = false;
	script.id = script.paletteIndex = 0;
	return script;
}

// Puts the bytes into the text command as they are, so a test can use placeholder codes, zero
// bytes or no bytes at all. sceneText() takes letters instead, and its "a" is loaded as code 1.
SceneCommand rawText(const Bytes& bytes) {
	SceneCommand command = sceneCommand(ESceneTextBlock);
	command.bytes = bytes;
	return command;
}

} // namespace

TEST_F(SceneLoadTest, TextSettingsCarryAsTheFormatSays) {
	// The order of commands matters here: a text takes the settings in force when it is reached.
	// The shadow is switched off after the last text, so that only shows in a later script.
	SceneFile file;
	SceneScript first = sceneScript(0);
	first.commands = {sceneCommand(ESceneTextAlign, 2), sceneCommand(ESceneFontIndex, 7),
		sceneCommand(ESceneTextShadow, 1, 12), sceneCommand(ESceneTextPosition, 10, 20), sceneText("a"),
		sceneText("b"), sceneCommand(ESceneTextRect, 5, 6, 105, 56), sceneCommand(ESceneTextVAdjust, 3),
		sceneText("c"), rawText(Bytes()), sceneCommand(ESceneTextShadow, 0, 99)};
	file.scripts = {first, invalidScript(), sceneScript(0)};
	// These settings have no text to use them up, which shows that the end of a script drops them
	// too.
	file.scripts[2].commands = {sceneCommand(ESceneTextPosition, 1, 2), sceneCommand(ESceneTextRect, 1, 1, 2, 2),
		sceneCommand(ESceneTextVAdjust, 9), sceneCommand(ESceneBreaker, 0)};
	// Position, rectangle and adjustment of script 2 end with it: no text.
	file.scripts.push_back(sceneScript(0));
	file.scripts[3].commands = {sceneText("d")};
	Scene* scene = load(file);

	const ScenePage* page = scene->getPage(0);
	ASSERT_EQ(page->nTexts, 4);
	const SceneText* t = page->texts;
	EXPECT_EQ(t[0].text[0], 1);
	EXPECT_EQ(t[0].text[1], 0);
	EXPECT_EQ(t[0].alignment, 2);
	EXPECT_EQ(t[0].fontId, 7);
	EXPECT_EQ(t[0].shadowColour, 12);
	EXPECT_EQ(t[0].x, 10);
	EXPECT_EQ(t[0].y, 20);
	// The position applied to the first text only.
	EXPECT_EQ(t[1].x, -1);
	EXPECT_EQ(t[1].y, -1);
	EXPECT_EQ(t[1].textRect.x, -1);
	EXPECT_EQ(t[2].textRect.x, 5);
	EXPECT_EQ(t[2].textRect.y, 6);
	// The command gives left, top, right and bottom, and the page keeps a size: 105 - 5 = 100 wide
	// and 56 - 6 = 50 high.
	EXPECT_EQ(t[2].textRect.w, 100);
	EXPECT_EQ(t[2].textRect.h, 50);
	EXPECT_EQ(t[2].extraLineHeight, 3);
	// The rectangle and line adjustment were used up by the text before, so this one is back at
	// -1, meaning not set.
	EXPECT_EQ(t[3].textRect.x, -1);
	EXPECT_EQ(t[3].extraLineHeight, -1);
	// An empty text is still a text.
	EXPECT_EQ(t[3].text[0], 0);

	// The invalid script gives an empty page with default values instead of being left out, so the
	// later pages keep their numbers.
	EXPECT_EQ(scene->getPage(1)->nTexts, 0);
	EXPECT_EQ(scene->getPage(1)->paletteIndex, 0);
	EXPECT_EQ(scene->getPage(1)->animIndex, -1);

	// Alignment and font carry into later scripts; the shadow was switched off.
	const SceneText& d = scene->getPage(3)->texts[0];
	EXPECT_EQ(d.alignment, 2);
	EXPECT_EQ(d.fontId, 7);
	EXPECT_EQ(d.shadowColour, -1);
	EXPECT_EQ(d.x, -1);
	EXPECT_EQ(d.textRect.x, -1);
	EXPECT_EQ(d.extraLineHeight, -1);
	delete scene;
}

TEST_F(SceneLoadTest, PageNumbersInTexts) {
	// Page 3 of 12: 139 becomes 3; 138 becomes 12 (its tens digit replaces
	// the byte before it). A placeholder in the first byte stays.
	SceneFile file;
	file.scripts.assign(12, sceneScript(0));
	file.scripts[2].commands = {rawText({139, 1, 139, 2, 9, 138, 4})};
	file.scripts[8].commands = {rawText({0, 139, 138})};
	Scene* scene = load(file);
	const unsigned char* text = scene->getPage(2)->texts[0].text;
	// Digits are stored as 53 plus their value, so page 3 is 56, and the count 12 is 54 in place
	// of the 9 followed by 55. The eighth byte is the terminator added after the seven given.
	EXPECT_EQ(Bytes(text, text + 8), (Bytes{139, 1, 53 + 3, 2, 53 + 1, 53 + 2, 4, 0}));
	text = scene->getPage(8)->texts[0].text;
	// 12 overwrites the 9 just written before it.
	EXPECT_EQ(Bytes(text, text + 4), (Bytes{0, 53 + 1, 53 + 2, 0}));
	// Page 10: the page number has two digits as well.
	delete scene;

	// Index 9 is page 10. The 1 replaces the second 5 and the 0 takes the placeholder's own place.
	file.scripts[9].commands = {rawText({5, 5, 139})};
	scene = load(file);
	text = scene->getPage(9)->texts[0].text;
	EXPECT_EQ(Bytes(text, text + 4), (Bytes{5, 53 + 1, 53 + 0, 0}));
	delete scene;
}

TEST_F(SceneLoadTest, PageFieldsFontsAndLimits) {
	SceneFile file;
	SceneScript page = sceneScript(3);
	// The time 0x0105 is expected back as 5, so only its low byte counts. Six fonts are defined to
	// go one past the limit, and the fifth has an unknown name.
	page.commands = {sceneCommand(ESceneYesNo), sceneString(ESceneMusic, 0, "intro.psm"),
		sceneCommand(ESceneStopMusic), sceneCommand(ESceneTime, 0x0105),
		sceneCommand(ESceneAnimation, 77, 0x0A00, 4), sceneCommand(ESceneAnimationPlayAndContinue, 1),
		sceneString(ESceneFontDefine, 1, "FONTBIG"), sceneString(ESceneFontDefine, 2, "FONTTINY"),
		sceneString(ESceneFontDefine, 3, "FONTMN1"), sceneString(ESceneFontDefine, 4, "FONTMN2"),
		sceneString(ESceneFontDefine, 5, "SOMETHING"), sceneString(ESceneFontDefine, 6, "FONT2")};
	// One background and one text more than a page holds. The extra ones are dropped without
	// failing the load, and the last background kept is i = 29, with x 29, y 58 and index 129.
	for (int i = 0; i < 31; i++) page.commands.push_back(sceneCommand(ESceneBackground, i, 2 * i, 100 + i));
	for (int i = 0; i < 101; i++) page.commands.push_back(sceneText("x"));
	file.scripts = {page, sceneScript(0)};
	file.scripts[1].commands = {sceneString(ESceneMusic, 0, "../outside.psm")};
	Scene* scene = load(file);

	const ScenePage* p = scene->getPage(0);
	EXPECT_EQ(p->paletteIndex, 3);
	EXPECT_EQ(p->askForYesNo, 1);
	EXPECT_STREQ(p->musicFile, "intro.psm");
	EXPECT_EQ(p->stopMusic, 1);
	EXPECT_EQ(p->pageTime, 5);
	EXPECT_EQ(p->animLoops, 77);
	EXPECT_EQ(p->animSpeed, 0x0A00);
	EXPECT_EQ(p->animIndex, 4);
	EXPECT_EQ(p->nextPageAfterAnim, 1);
	EXPECT_EQ(p->backgrounds, 30);
	EXPECT_EQ(p->bgX[29], 29);
	EXPECT_EQ(p->bgY[29], 58);
	EXPECT_EQ(p->bgIndex[29], 129);
	EXPECT_EQ(p->nTexts, 100);
	// A music name that is a path is not used.
	EXPECT_EQ(scene->getPage(1)->musicFile, (char*)NULL);

	// Five fonts at most; an unknown name means font2.
	ASSERT_EQ(scene->getFontCount(), 5);
	EXPECT_EQ(scene->getFont(0)->font, shown.fontbig);
	EXPECT_EQ(scene->getFont(1)->font, shown.fontiny);
	EXPECT_EQ(scene->getFont(2)->font, shown.fontmn1);
	EXPECT_EQ(scene->getFont(3)->font, shown.fontmn2);
	EXPECT_EQ(scene->getFont(4)->font, shown.font2);
	// The dropped sixth definition also names FONT2, so the font pointer alone could not tell the
	// two apart; the id shows that the fifth was kept.
	EXPECT_EQ(scene->getFont(4)->id, 5);
	delete scene;
}

TEST_F(SceneLoadTest, DataItemsBecomeImagesPalettesAndAnimations) {
	SceneFile file;
	SDL_Color colours[256];
	greyPalette(colours, 1);
	// An item's position in the file is its id: palette 0, image 1, animation 2. The checks below
	// depend on this order.
	file.items.push_back(scenePalette(colours));
	file.items.push_back(sceneImage(3, 2, Bytes{1, 2, 3, 4, 5, 6}));

	Bytes background(SCENE_PIXELS, 40);
	greyPalette(colours, 20);
	SceneItem animation = sceneAnimation(colours, background, true);
	// Both limits are exceeded: 17 names where 16 are kept, and names longer than the nine
	// characters that survive, so "SOUND0LONGNAME" becomes "SOUND0LON".
	for (int i = 0; i < 17; i++) animation.soundNames.push_back("SOUND" + std::to_string(i) + "LONGNAME");
	addAnimationSound(animation, 3); // before any frame: belongs to none
	Bytes next = background;
	// A single changed pixel gives the first two frames something to encode, there and back. The
	// third frame changes nothing but still counts as a frame.
	next[0] = 41;
	addAnimationFrame(animation, background, next, EFFAniHeader);
	addAnimationFrame(animation, next, background, ESquareAniHeader);
	// A sound belongs to the frame added just before it, here the second one.
	addAnimationSound(animation, 2);
	addAnimationFrame(animation, background, background, ERCAniHeader);
	// This block only sets the reverse flag, so the animation still has three frames.
	SceneAnimationBlock reverse;
	reverse.tag = ERRAniHeader;
	animation.blocks.push_back(reverse);
	file.items.push_back(animation);
	file.scripts.push_back(sceneScript(0));
	Scene* scene = load(file);

	const SceneImage* image = scene->getImages();
	ASSERT_TRUE(image && image->image);
	EXPECT_EQ(image->id, 1);
	EXPECT_EQ(image->image->w, 3);
	EXPECT_EQ(image->image->h, 2);
	// Rows of a surface can be padded, so the second row starts at pitch and not at 3. Its third
	// pixel is the last of the six.
	EXPECT_EQ(((unsigned char*)image->image->pixels)[image->image->pitch + 2], 6);
	EXPECT_EQ(image->next, (SceneImage*)NULL);

	// Newest first: the animation's palette (id 2), then item 0.
	const ScenePalette* palette = scene->getPalettes();
	ASSERT_TRUE(palette && palette->next);
	EXPECT_EQ(palette->id, 2);
	// The array was refilled for the animation after item 0 was made from it, so this compares
	// with the animation's colours.
	EXPECT_EQ(palette->palette[5].r, colours[5].r);
	EXPECT_EQ(palette->next->id, 0);

	const SceneAnimation* a = scene->getAnimations();
	ASSERT_TRUE(a);
	EXPECT_EQ(a->id, 2);
	EXPECT_EQ(a->frames, 3);
	EXPECT_EQ(a->reverseAnimation, 1);
	EXPECT_EQ(a->noSounds, 16);
	EXPECT_STREQ(a->soundNames[0], "SOUND0LON");
	EXPECT_STREQ(a->soundNames[15], "SOUND15LO");
	ASSERT_TRUE(a->sceneFrames && a->lastFrame);
	const SceneFrame* frame = a->sceneFrames;
	EXPECT_EQ(frame->frameType, (unsigned int)EFFAniHeader);
	EXPECT_EQ(frame->soundId, -1);
	EXPECT_EQ(frame->next->frameType, (unsigned int)ESquareAniHeader);
	EXPECT_EQ(frame->next->soundId, 2);
	EXPECT_EQ(frame->next->prev, frame);
	EXPECT_EQ(a->lastFrame->frameType, (unsigned int)ERCAniHeader);
	EXPECT_EQ(a->lastFrame->soundId, -1);
	ASSERT_TRUE(a->background);
	EXPECT_EQ(((unsigned char*)a->background->pixels)[SCENE_PIXELS - 1], 40);

	// Reading the background put the animation's palette on the display.
	EXPECT_EQ(video.getShownPalette()[5].r, colours[5].r);
	EXPECT_EQ(video.getShownPalette()[200].b, colours[200].b);
	delete scene;
}

TEST_F(SceneLoadTest, MissingDamagedAndPathNamesLoadNothing) {
	// Only one capture of standard output can be active at a time, so each one below is read back
	// before the next begins.
	setSearchPaths({makeTempDir()});
	testing::internal::CaptureStdout();
	EXPECT_FALSE(Scene::load("NOWHERE.0SC", runtime));
	EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not open file: NOWHERE.0SC"), std::string::npos);

	SceneFile file;
	file.scripts.push_back(sceneScript(0));
	std::string path = saveScene(runtime.searchPath, file, "cut.0sc");
	Bytes bytes = readBytes(path);
	// Losing the last three bytes leaves a file that opens but ends too early, which must give
	// null and not a partly filled scene.
	bytes.resize(bytes.size() - 3);
	writeBytes(path, bytes);
	testing::internal::CaptureStdout();
	EXPECT_FALSE(Scene::load("CUT.0SC", runtime)) << "a damaged scene loaded";
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_NE(output.find("Damaged file"), std::string::npos);
	EXPECT_NE(output.find("cut.0sc"), std::string::npos);

	testing::internal::CaptureStdout();
	EXPECT_FALSE(Scene::load("../cut.0sc", runtime)) << "a path was opened";
	// The message matters as much as the null result: it shows the name itself was refused, not
	// that a file was looked for and not found.
	EXPECT_NE(testing::internal::GetCapturedStdout().find("Not a plain file name"), std::string::npos);
}
