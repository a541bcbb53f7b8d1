// Building a Scene from its ".0SC" file: the file reader gives the stored
// scripts and data items (scenefile.h); this turns them into pages, images,
// palettes and animations, interpreting the script codes.

#include "scene/scene.h"
#include "scene/scenefile.h"

#include "io/file.h"
#include "io/gfx/video.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

// The lists start empty because loadData() adds each item at their head; the two counts and the
// page array wait for load(), which takes them from the file.
Scene::Scene(Runtime& shownOn)
	: runtime(shownOn), animations(NULL), images(NULL), palettes(NULL), nFonts(0), scriptItems(0), dataItems(0), pages(NULL),
	  pageIndex(0), pageTime(0), pageStart(0), playingAnimation(NULL), pendingFrame(NULL), frameDelay(0),
	  paletteEffect(NULL), continueFlag(false) {}

// Gives NULL for a name that is not plain, for a file that cannot be opened and for one the reader
// refuses; the last is also reported through damaged(). The Scene is made only after the whole
// file has been read, so these failures leave no half-built one.
std::unique_ptr<Scene> Scene::load(const char* fileName, Runtime& runtime) {
	if (!fileName || !isPlainFileName(fileName)) {
		log("Not a plain file name", fileName ? fileName : "");
		return NULL;
	}

	SceneFile model;
	{
		// The reader lives only in this block. The model owns its bytes, so nothing below needs
		// the open file.
		std::optional<ByteReader> file = openFile(runtime.searchPath, fileName);
		if (!file) return NULL;
		std::optional<SceneFile> read = readSceneFile(*file);
		if (!read) {
			file->damaged();
			return NULL;
		}
		model = std::move(*read);
	}

	std::unique_ptr<Scene> scene(new Scene(runtime));
	scene->scriptItems = (unsigned short)model.scripts.size();
	scene->dataItems = (unsigned short)model.items.size();
	// A file without scripts still gets an array of one page, while scriptItems stays 0.
	scene->pages = new ScenePage[scene->scriptItems ? scene->scriptItems : 1];
	// Data first: the scripts refer to items only by index.
	scene->loadData(model);
	scene->loadScripts(model);
	return scene;
}

// Each new node is given the old head of its list and takes its place. The id is the item's index
// in the file, not its place in the list: with a palette as item 0 and an image as item 1, the
// image gets id 1 although it is the first in its list. Pages name their items by these indices.
void Scene::loadData(const SceneFile& file) {
	for (int i = 0; i < dataItems; i++) {
		const SceneItem& item = file.items[i];
		switch (item.kind) {
			case SI_PALETTE:
				palettes = new ScenePalette(palettes);
				palettes->id = i;
				memcpy(palettes->palette, item.palette, sizeof(palettes->palette));
				break;
			case SI_IMAGE:
				images = new SceneImage(images);
				images->id = i;
				images->image = createSurface(runtime.display.video, item.pixels.data(), item.width, item.height);
				break;
			case SI_ANIMATION:
				loadAni(item, i);
				break;
		}
	}
}

void Scene::loadAni(const SceneItem& item, int dataIndex) {
	SceneAnimation* animation = new SceneAnimation(animations);
	animations = animation;
	animation->id = dataIndex;

	int names = (int)item.soundNames.size();
	// Names past SCENE_MAX_SOUNDS are dropped; noSounds counts the ones kept.
	animation->noSounds = names < SCENE_MAX_SOUNDS ? names : SCENE_MAX_SOUNDS;
	for (int i = 0; i < animation->noSounds; i++)
		copyString(animation->soundNames[i], item.soundNames[i].c_str(), SCENE_SOUND_NAME_LENGTH);

	if (item.hasPalette) {
		// A page naming this item as its palette gets the animation's.
		palettes = new ScenePalette(palettes);
		palettes->id = dataIndex;
		memcpy(palettes->palette, item.palette, sizeof(palettes->palette));
	}

	// The model's background is already decoded, so the tag serves only to tell whether there is
	// one, 0 meaning none.
	if (item.backgroundTag) {
		animation->background = createSurface(runtime.display.video, item.background.data(), SCENE_WIDTH, SCENE_HEIGHT);
		installPalette(item.palette);
	}

	// The file order of the blocks matters, since a sound is tied to whichever frame was added
	// last when it is met.
	for (const SceneAnimationBlock& block : item.blocks) {
		switch (block.tag) {
			case ESTAniHeader:
				// Belongs to the frame before it (none yet: ignored).
				if (animation->lastFrame) animation->lastFrame->soundId = block.data[0];
				break;
			case ERRAniHeader:
				animation->reverseAnimation = 1;
				break;
			default: {
				int size = (int)block.data.size();
				// The block's own bytes go away with the model when load() returns, so addFrame()
				// is given a separate heap copy. An empty block gets a one-byte buffer with size
				// 0.
				unsigned char* data = new unsigned char[size ? size : 1];
				if (size) memcpy(data, block.data.data(), size);
				animation->addFrame(block.tag, data, size);
				break;
			}
		}
	}
}

// Each digit d of a page number is the glyph 53 + d.
static void putPageNumber(unsigned char* text, int at, int number) {
	if (number < 10) {
		text[at] = (unsigned char)(53 + number);
	} else {
		// Two digits end at the marker's place and overwrite the byte before it: 12 puts 54 at at
		// - 1 and 55 at at. The caller therefore passes at >= 1. Only the last two digits are
		// written.
		text[at - 1] = (unsigned char)(53 + (number / 10) % 10);
		text[at] = (unsigned char)(53 + number % 10);
	}
}

// The comparison is exact, and a name not listed here, "FONT2" included, gives font2.
static Font* sceneFontByName(const Fonts& fonts, const char* name) {
	if (!strcmp(name, "FONTBIG")) return fonts.fontbig;
	if (!strcmp(name, "FONTTINY")) return fonts.fontiny;
	if (!strcmp(name, "FONTMN1")) return fonts.fontmn1;
	if (!strcmp(name, "FONTMN2")) return fonts.fontmn2;
	return fonts.font2;
}

// What carries from one text or script to the next while reading.
struct SceneTextState {
		// A shadow of -1 means none.
		int alignment, fontId, shadow; // for the whole file
		// Here -1 means not set, so the text keeps its own starting value.
		int x, y, verticalAdjust;      // for the next text
		SDL_Rect rect;
		bool rectSet;
};

void Scene::loadScripts(const SceneFile& file) {
	// One state passes through all scripts in file order, so a font, alignment or shadow chosen on
	// one page holds on later pages until another code changes it.
	SceneTextState state;
	state.alignment = 0;
	state.fontId = 0;
	state.shadow = -1;
	for (int i = 0; i < scriptItems; i++) loadScript(file.scripts[i], i, state);
}

void Scene::loadScript(const SceneScript& script, int index, SceneTextState& state) {
	ScenePage& page = pages[index];
	// Settings meant for one text are cleared for each script, so a position with no text after it
	// does not reach the next page.
	state.x = state.y = state.verticalAdjust = -1;
	state.rectSet = false;
	// The page stays as it was constructed but keeps its index, so the numbers of the pages after
	// it do not shift.
	if (!script.valid) return;
	page.paletteIndex = script.paletteIndex;

	// A first pass counts the texts so that the array can be allocated once; the capped count then
	// also bounds the second pass.
	int textCount = 0;
	for (const SceneCommand& command : script.commands)
		if (command.code == ESceneTextBlock || command.code == ESceneTextLine) textCount++;
	if (textCount > SCENE_MAX_TEXTS) textCount = SCENE_MAX_TEXTS;
	if (textCount) page.texts = new SceneText[textCount];

	for (const SceneCommand& command : script.commands) {
		const long* v = command.values;
		// The copy adds the terminating zero that the file name and font name functions need.
		std::string bytes(command.bytes.begin(), command.bytes.end());
		switch (command.code) {
			case ESceneYesNo:
				page.askForYesNo = 1;
				break;
			case ESceneMusic:
				// A later music code replaces an earlier one on the same page. The old name is
				// freed first, so a refused name leaves the page without music.
				delete[] page.musicFile;
				page.musicFile = NULL;
				if (isPlainFileName(bytes.c_str())) page.musicFile = createString(bytes.c_str());
				else log("Not a plain file name", bytes.c_str());
				break;
			case ESceneStopMusic:
				page.stopMusic = 1;
				break;
			case ESceneTextBlock:
			case ESceneTextLine: {
				if (page.nTexts >= textCount) break;
				SceneText& text = page.texts[page.nTexts];
				int length = (int)command.bytes.size();
				text.text = new unsigned char[length + 1];
				if (length) memcpy(text.text, command.bytes.data(), length);
				text.text[length] = 0;
				// Byte 139 becomes this page's number, counted from 1, and 138 the number of
				// scripts. On the third of 12 pages, 139 turns into 56, while 138 and the byte
				// before it turn into 55 and 54. The length never changes. The loop starts at 1
				// because a two-digit number needs the byte before the marker.
				for (int at = 1; at < length; at++) {
					if (text.text[at] == 139) putPageNumber(text.text, at, index + 1);
					else if (text.text[at] == 138) putPageNumber(text.text, at, scriptItems);
				}
				text.alignment = state.alignment;
				text.fontId = state.fontId;
				text.shadowColour = state.shadow;
				// Only x is tested, since x and y are set together by ESceneTextPosition.
				if (state.x != -1) {
					text.x = state.x;
					text.y = state.y;
					state.y = -1;
				}
				if (state.rectSet) text.textRect = state.rect;
				if (state.verticalAdjust != -1) text.extraLineHeight = state.verticalAdjust;
				page.nTexts++;
				state.verticalAdjust = -1;
				state.x = -1;
				state.rectSet = false;
				break;
			}
			case ESceneFontIndex:
				state.fontId = (int)v[0];
				break;
			case ESceneTextPosition:
				state.x = (int)v[0];
				state.y = (int)v[1];
				break;
			case ESceneTextAlign:
				state.alignment = (int)v[0];
				break;
			case ESceneBackground:
				if (page.backgrounds < SCENE_MAX_BACKGROUNDS) {
					page.bgX[page.backgrounds] = (unsigned short)v[0];
					page.bgY[page.backgrounds] = (unsigned short)v[1];
					page.bgIndex[page.backgrounds] = (int)v[2];
					page.backgrounds++;
				}
				break;
			case ESceneTextRect:
				state.rect.x = (Sint16)v[0];
				state.rect.y = (Sint16)v[1];
				// The operands are two corners, not a size: 10, 20, 110, 60 gives a width of 100
				// and a height of 40.
				state.rect.w = (Uint16)(v[2] - v[0]);
				state.rect.h = (Uint16)(v[3] - v[1]);
				state.rectSet = true;
				break;
			case ESceneFontDefine:
				// A sixth and later definition is read and ignored.
				if (nFonts < SCENE_MAX_FONTS) {
					fonts[nFonts].font = sceneFontByName(runtime.fonts, bytes.c_str());
					fonts[nFonts].id = (int)v[0];
					nFonts++;
				}
				break;
			case ESceneTime:
				// Only the low byte counts: 5 stays 5, 260 would give 4.
				page.pageTime = (int)(v[0] & 0xFF);
				break;
			case ESceneTextVAdjust:
				state.verticalAdjust = (int)v[0];
				break;
			case ESceneAnimation:
				page.animLoops = (int)v[0];
				page.animSpeed = (int)v[1];
				page.animIndex = (int)v[2];
				break;
			case ESceneAnimationPlayAndContinue:
				page.nextPageAfterAnim = (int)v[0];
				break;
			case ESceneTextShadow:
				// The first operand switches the shadow on or off and the second is its colour;
				// off is stored as the same -1 the file starts with.
				state.shadow = v[0] ? (int)v[1] : -1;
				break;
			default:
				// Codes without meaning for the game, and the ending codes.
				break;
		}
	}
}

// Changes pixels in place: it must hold the previous 320 x 200 picture, because the frame data
// describes only the way from that one to the next.
void Scene::loadCompactedMem(int size, unsigned char* frameData, unsigned char* pixels) {
	decodeCompacted(frameData, size, pixels);
}

// Needs the previous picture in pixels too; note that size comes first here but second in the
// decoder.
void Scene::loadFFMem(int size, unsigned char* frameData, unsigned char* pixels) {
	decodeFF(frameData, size, pixels);
}
