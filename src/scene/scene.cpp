// The cutscene model's objects and the playback of a loaded scene.

#include "scene/scene.h"
#include "scene/scenefile.h"

#include "clock.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "runtime.h"
#include "types.h"

#include <string.h>

// Fade-in of every page that brings its own palette.
#define SCENE_FADE_MS 250
// Waited in each pass of play() that gets beyond the quit and escape checks, in addition to any
// waiting done by loop().
#define SCENE_FRAME_MS 20

// Takes ownership of `newData`, which must come from new[] because the destructor releases it with
// delete[]. A `soundId` of -1 means that the frame is silent.
SceneFrame::SceneFrame(unsigned int newType, unsigned char* newData, int newSize)
	: soundId(-1), frameType(newType), frameData(newData), frameSize(newSize), next(NULL), prev(NULL) {}

SceneFrame::~SceneFrame() {
	delete[] frameData;
}

SceneAnimation::SceneAnimation(SceneAnimation* newNext)
	: background(NULL), next(newNext), id(0), noSounds(0), sceneFrames(NULL), lastFrame(NULL), frames(0),
	  reverseAnimation(0) {
	memset(soundNames, 0, sizeof(soundNames));
}

SceneAnimation::~SceneAnimation() {
	while (sceneFrames) {
		// The link is read before the frame that holds it is deleted.
		SceneFrame* following = sceneFrames->next;
		delete sceneFrames;
		sceneFrames = following;
	}
	if (background) SDL_FreeSurface(background);
}

// Appends at the tail, so frames play in the order they are added. The new frame owns `frameData`
// from here on.
void SceneAnimation::addFrame(int frameType, unsigned char* frameData, int frameSize) {
	SceneFrame* frame = new SceneFrame(frameType, frameData, frameSize);
	frame->prev = lastFrame;
	if (lastFrame) lastFrame->next = frame;
	else sceneFrames = frame;
	lastFrame = frame;
	frames++;
}

SceneImage::SceneImage(SceneImage* newNext) : next(newNext), image(NULL), id(0) {}

SceneImage::~SceneImage() {
	if (image) SDL_FreeSurface(image);
}

ScenePalette::ScenePalette(ScenePalette* newNext) : next(newNext), id(0) {
	memset(palette, 0, sizeof(palette));
}

// A value of -1 means "not set": drawTexts() then keeps the position, rectangle or line gap
// already in force.
SceneText::SceneText()
	: text(NULL), alignment(0), fontId(0), x(-1), y(-1), extraLineHeight(-1), shadowColour(0) {
	textRect.x = -1;
	textRect.y = -1;
	textRect.w = 0;
	textRect.h = 0;
}

SceneText::~SceneText() {
	delete[] text;
}

// By default a page has no animation (-1) and no time limit (0), so it waits for a key.
ScenePage::ScenePage()
	: backgrounds(0), animLoops(0), animSpeed(0), animIndex(-1), nextPageAfterAnim(0), pageTime(0), texts(NULL),
	  nTexts(0), musicFile(NULL), paletteIndex(0), askForYesNo(0), stopMusic(0) {
	memset(bgIndex, 0, sizeof(bgIndex));
	memset(bgX, 0, sizeof(bgX));
	memset(bgY, 0, sizeof(bgY));
}

ScenePage::~ScenePage() {
	delete[] texts;
	delete[] musicFile;
}

// The scene owns its pages, its palette effect and the three linked lists, and frees each list
// node by node.
Scene::~Scene() {
	delete paletteEffect;
	delete[] pages;
	while (images) {
		SceneImage* following = images->next;
		delete images;
		images = following;
	}
	while (palettes) {
		ScenePalette* following = palettes->next;
		delete palettes;
		palettes = following;
	}
	while (animations) {
		SceneAnimation* following = animations->next;
		delete animations;
		animations = following;
	}
}

void Scene::installPalette(const SDL_Color* colours) {
	runtime.display.video.setPalette(colours);
}

static void sceneWait(int milliseconds) {
	if (milliseconds > 0) delayTicks(milliseconds);
}

// Scene coordinates are those of a 320 x 200 area centred on the canvas.
static int sceneLeft(const Canvas& canvas) {
	// On a canvas 640 wide the area starts at 160; a 320 wide canvas gives 0.
	return (canvas.width - SCENE_WIDTH) >> 1;
}

static int sceneTop(const Canvas& canvas) {
	return (canvas.height - SCENE_HEIGHT) >> 1;
}

static void blit(const Canvas& canvas, SDL_Surface* surface, int x, int y) {
	if (!surface || !canvas.surface) return;
	SDL_Rect target;
	target.x = x + sceneLeft(canvas);
	target.y = y + sceneTop(canvas);
	SDL_BlitSurface(surface, NULL, canvas.surface, &target);
}

// Every way out of play() after its set-up goes through here, so no palette effect outlives the
// playback. The result is passed through for use in a return statement.
int Scene::finish(int result) {
	delete paletteEffect;
	paletteEffect = NULL;
	return result;
}

int Scene::play() {
	// A scene without pages has nothing to show.
	if (!scriptItems) return 0;

	// Resets the playback state, so nothing of an earlier run, such as a half-played animation,
	// carries over.
	pageIndex = 0;
	pageTime = pages[0].pageTime;
	pageStart = runtime.clock.ticks;
	playingAnimation = NULL;
	pendingFrame = NULL;
	frameDelay = 0;
	delete paletteEffect;
	paletteEffect = NULL;
	continueFlag = false;
	textRect.x = 0;
	textRect.y = 0;
	textRect.w = SCENE_WIDTH;
	textRect.h = 0;
	runtime.display.video.clearScreen(0);
	bool entry = true;
	// Keys still held from the level before (running into the exit) must not
	// turn the pages: only new presses do.
	runtime.controls.waitForRelease();

	while (true) {
		// Shows what the previous pass drew; drawing comes at the end of a pass, so a new page
		// becomes visible one pass later.
		if (runtime.loop(NORMAL_LOOP, paletteEffect) == ERR_QUIT) return finish(ERR_QUIT);

		const ScenePage& page = pages[pageIndex];
		if (runtime.controls.release(CTRL_ESCAPE)) return finish(0);
		if (runtime.controls.release(CTRL_NO) && page.askForYesNo) return finish(0);

		sceneWait(SCENE_FRAME_MS);

		bool back = false;
		bool forward;
		// A question page cannot be turned back: yes or enter goes on, and no has already ended
		// the scene above.
		if (page.askForYesNo) {
			forward = runtime.controls.release(CTRL_ENTER) || runtime.controls.release(CTRL_YES);
		} else {
			back = runtime.controls.release(CTRL_UP) || runtime.controls.release(CTRL_LEFT);
			forward = runtime.controls.release(CTRL_RIGHT) || runtime.controls.release(CTRL_DOWN) || runtime.controls.release(CTRL_ENTER);
		}

		int step = 0;
		// Going back wins over going forward, and on the first page it is ignored. `pageTime` is
		// in seconds, so 5 turns the page after 5000 ms. The unsigned subtraction stays right when
		// the tick counter wraps.
		if (back && pageIndex > 0) step = -1;
		else if (forward || continueFlag || (pageTime && runtime.clock.ticks - pageStart >= (unsigned int)pageTime * 1000))
			step = 1;

		if (step) {
			// `page` still refers to the page being left, so this is its setting and not the next
			// page's.
			if (page.stopMusic) stopMusic();
			pageIndex += step;
			// Must come before `pages` is indexed again, as going forward from the last page leads
			// past the array.
			if (pageIndex >= scriptItems) return finish(0);
			pageStart = runtime.clock.ticks;
			pageTime = pages[pageIndex].pageTime;
			// Without this, one finished animation would keep turning pages.
			continueFlag = false;
			entry = true;
		}

		if (entry) {
			// Runs once per page, and before the drawing, because it resets the text rectangle
			// that drawTexts() uses.
			enterPage();
			entry = false;
		}
		drawPicture();
		drawTexts();
	}
}

void Scene::enterPage() {
	const ScenePage& page = pages[pageIndex];
	for (ScenePalette* palette = palettes; palette; palette = palette->next) {
		// When no palette has the page's id, the colours and any fade already running stay as they
		// are.
		if (palette->id == page.paletteIndex) {
			installPalette(palette->palette);
			delete paletteEffect;
			paletteEffect = new FadeInPaletteEffect(SCENE_FADE_MS, NULL);
			break;
		}
	}
	if (page.musicFile) playMusic(runtime.searchPath, page.musicFile);
	textRect.x = 0;
	textRect.y = 0;
	textRect.w = SCENE_WIDTH;
}

// Chooses one of three pictures: still images if the page has some, a cleared screen if it has no
// animation either, or else one step of the animation per call.
void Scene::drawPicture() {
	const ScenePage& page = pages[pageIndex];

	if (page.backgrounds > 0) {
		// Images are drawn in list order, so later ones cover earlier ones. An index with no
		// matching image is passed over.
		for (int i = 0; i < page.backgrounds; i++) {
			for (SceneImage* image = images; image; image = image->next) {
				if (image->id == page.bgIndex[i]) {
					blit(runtime.display.canvas, image->image, page.bgX[i], page.bgY[i]);
					break;
				}
			}
		}
		return;
	}

	if (page.animIndex == -1) {
		runtime.display.video.clearScreen(0);
		return;
	}

	// A frame is waiting, so the animation is under way. Once the last one has been shown, the
	// next call falls through and starts the animation again.
	if (pendingFrame) {
		showFrame();
		return;
	}

	playingAnimation = animations;
	while (playingAnimation && playingAnimation->id != page.animIndex) playingAnimation = playingAnimation->next;
	if (!playingAnimation || !playingAnimation->background) return;

	// The high byte of the speed is the frame rate; without one the frames
	// simply follow the frames of the loop.
	int rate = (page.animSpeed >> 8) & 0xFF;
	// A speed of 0x0A00 gives a rate of 10 and a delay of 100 ms.
	frameDelay = rate ? 1000 / rate : 0;
	blit(runtime.display.canvas, playingAnimation->background, 0, 0);
	// This pass shows only the background; the first frame follows with the next call.
	pendingFrame = playingAnimation->sceneFrames;
	sceneWait(frameDelay);
}

// Needs `pendingFrame` and `playingAnimation` set, which drawPicture() ensures. The frame is
// decoded into the animation's own background surface, so each frame builds on the picture left by
// the one before.
void Scene::showFrame() {
	const ScenePage& page = pages[pageIndex];
	SceneFrame* frame = pendingFrame;
	SDL_Surface* background = playingAnimation->background;

	if (SDL_MUSTLOCK(background)) SDL_LockSurface(background);
	// The decoders work on rows of exactly 320 bytes.
	if (background->pitch == SCENE_WIDTH) {
		unsigned char* pixels = (unsigned char*)background->pixels;
		if (frame->frameType == EFFAniHeader) loadFFMem(frame->frameSize, frame->frameData, pixels);
		else if (frame->frameType == ESquareAniHeader) loadCompactedMem(frame->frameSize, frame->frameData, pixels);
	}
	if (SDL_MUSTLOCK(background)) SDL_UnlockSurface(background);

	blit(runtime.display.canvas, background, 0, 0);
	playFrameSound(frame);

	pendingFrame = frame->next;
	sceneWait(frameDelay);

	// After the last frame, asks play() to turn the page in its next pass. Pages with a time limit
	// or a question wait for those instead.
	if (!pendingFrame && !playingAnimation->reverseAnimation && !pageTime && !page.askForYesNo &&
		page.nextPageAfterAnim)
		continueFlag = true;
}

void Scene::playFrameSound(const SceneFrame* frame) {
	// Sound numbers count from 1; others name no sound.
	int entry = frame->soundId - 1;
	// `soundId` 1 selects entry 0; the bounds check keeps other numbers from reading outside
	// `soundNames`.
	if (frame->soundId == -1 || entry < 0 || entry >= playingAnimation->noSounds) return;
	int index = findSound(playingAnimation->soundNames[entry]);
	if (index >= 0) playSound(index);
}

void Scene::drawTexts() {
	const ScenePage& page = pages[pageIndex];
	// These three carry over from text to text, so a text without its own position continues below
	// the previous one.
	int x = 0;
	int y = 0;
	int lineGap = 0;

	for (int i = 0; i < page.nTexts; i++) {
		const SceneText& text = page.texts[i];

		Font* font = NULL;
		for (int f = 0; f < nFonts; f++)
			if (fonts[f].id == text.fontId) font = fonts[f].font;

		if (text.x != -1) {
			x = text.x;
			y = text.y;
		}
		// A text with its own rectangle starts at that rectangle's corner, which overrides the
		// position set just above.
		if (text.textRect.x != -1) {
			textRect.x = text.textRect.x;
			textRect.y = text.textRect.y;
			textRect.w = text.textRect.w;
			x = 0;
			y = 0;
		}
		if (text.extraLineHeight != -1) lineGap = text.extraLineHeight;

		// A text whose font the scene does not define is not drawn; it takes
		// no room but its line gap.
		if (font) {
			int left = x + textRect.x;
			int top = y + textRect.y;
			// 1 aligns right and 2 centres: a string 100 wide in a rectangle of 320 moves by 220
			// or by 110.
			if (text.alignment == 1) left += textRect.w - font->getSceneStringWidth(text.text);
			else if (text.alignment == 2) left += (textRect.w - font->getSceneStringWidth(text.text)) >> 1;
			left += sceneLeft(runtime.display.canvas);
			top += sceneTop(runtime.display.canvas);

			// The string is drawn twice, first with the mapped palette one pixel to the right and
			// down, then in its own colours. The order matters, as the second drawing must cover
			// the first.
			font->mapPalette(0, 256, 0, 1);
			font->showSceneString(runtime.display.canvas, text.text, left + 1, top + 1);
			font->restorePalette(runtime.display.video);
			font->showSceneString(runtime.display.canvas, text.text, left, top);
		}

		// Moves down by the gap plus half the font's height: a gap of 4 and a height of 20 give
		// 14.
		if (i + 1 < page.nTexts) y += lineGap + (font ? font->getHeight() / 2 : 0);
	}
}
