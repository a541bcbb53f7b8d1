#ifndef QUILLBOX_TESTS_SCENE_SCENEFIXTURE_H
#define QUILLBOX_TESTS_SCENE_SCENEFIXTURE_H

// Helpers for the cutscene tests: scene files written with the engine's own
// writer into a fresh search directory, and a font with known glyphs.

#include "harness/harness.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "io/gfx/video.h"
#include "scene/scenefile.h"

#include <string>
#include <vector>

namespace scenetest {

typedef std::vector<unsigned char> Bytes;

// Writes the scene as `name` into a new directory that becomes the only
// directory of the search list; returns the file's path.
inline std::string saveScene(SearchPath& searchPath, const SceneFile& scene, const char* name) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeSceneFile(scene, out, error)) << error;
	std::string dir = makeTempDir();
	setSearchPaths(searchPath, {dir});
	std::string path = dir + "/" + name;
	writeBytes(path, out.bytes);
	return path;
}

// The 8-bit colour a file's 6-bit component v is read as.
inline unsigned char fileColour(int v) {
	return (unsigned char)(v * 4 + v / 16);
}

// Colours as a file can hold them (so they survive a round trip).
inline void greyPalette(SDL_Color* colours, int shift) {
	for (int i = 0; i < 256; i++) {
		colours[i].r = fileColour((i + shift) & 0x3F);
		colours[i].g = fileColour(i & 0x3F);
		colours[i].b = fileColour((i >> 2) & 0x3F);
		colours[i].unused = 0;
	}
}

inline Bytes solid(size_t size, unsigned char colour) {
	return Bytes(size, colour);
}

// Glyph g (1 to 60) is a block of colour 15, 2 + g % 5 wide and 4 high;
// glyph 0 is a blank 3 x 1. Line height 10 (so texts half a line apart do
// not touch).
inline Font* makeTestFont(Video& video) {
	FontImages images;
	images.kind = FONT_FILE;
	images.lineHeight = 10;
	images.key = 0;
	FontImage blank;
	blank.width = 3;
	blank.height = 1;
	blank.pixels.assign(3, 0);
	images.images.push_back(blank);
	for (int g = 1; g <= 60; g++) {
		FontImage glyph;
		glyph.width = 2 + g % 5;
		glyph.height = 4;
		glyph.pixels.assign(glyph.width * glyph.height, 15);
		images.images.push_back(glyph);
	}
	return new Font(video, images);
}

inline int glyphWidth(int glyph) {
	return glyph == 0 ? 3 : 2 + glyph % 5;
}

// A model using every record the format has: a palette, images of both
// height sizes, an animation with sounds, every frame kind and the reverse
// flag (run-length background), one with a compacted background, and
// scripts using every code, one that is not a script and an empty one.
inline SceneFile everyRecordScene() {
	SceneFile scene;
	memcpy(scene.signature, "Quillbox scene file", ESignatureLength);
	SDL_Color colours[256];

	// Item 0: a palette whose first components (3, 4, 5) look like an image
	// type if stored carelessly.
	greyPalette(colours, 0);
	colours[0].r = fileColour(3);
	colours[0].g = fileColour(4);
	colours[0].b = fileColour(5);
	scene.items.push_back(scenePalette(colours));

	// Items 1 and 2: images with 8-bit and 16-bit heights.
	SceneItem small = sceneImage(7, 3, Bytes{1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 9, 9, 9, 9, 9});
	small.imageType = 3;
	scene.items.push_back(small);
	Bytes tall(40 * 300);
	for (size_t i = 0; i < tall.size(); i++) tall[i] = (unsigned char)(i / 37);
	scene.items.push_back(sceneImage(40, 300, tall));

	// Item 3: an animation with sounds, a run-length background and every
	// kind of frame.
	Bytes picture(SCENE_PIXELS);
	for (int i = 0; i < SCENE_PIXELS; i++) picture[i] = (unsigned char)((i / SCENE_WIDTH) / 10);
	greyPalette(colours, 5);
	SceneItem animation = sceneAnimation(colours, picture, false);
	animation.soundNames = {"SHOT", "LONGERNAMETHANNINE"};
	Bytes next = picture;
	for (int i = 1000; i < 5000; i++) next[i] = 77;
	addAnimationFrame(animation, picture, next, EFFAniHeader);
	addAnimationSound(animation, 2);
	Bytes third = next;
	for (int i = 30000; i < 31000; i++) third[i] = 255;
	addAnimationFrame(animation, next, third, ESquareAniHeader);
	addAnimationFrame(animation, third, third, ERCAniHeader);
	SceneAnimationBlock reverse;
	reverse.tag = ERRAniHeader;
	animation.blocks.push_back(reverse);
	scene.items.push_back(animation);

	// Item 4: an animation with a compacted background and no sounds.
	greyPalette(colours, 9);
	scene.items.push_back(sceneAnimation(colours, third, true));

	// Scripts: one with every code, one that is not a script, one empty.
	SceneScript first = sceneScript(0);
	first.id = 0x1234;
	first.commands = {
		sceneCommand(ESceneYesNo), sceneString(ESceneMusic, 0, "song.psm"), sceneCommand(ESceneStopMusic),
		sceneCommand(ESceneFadeType, 3), sceneCommand(ESceneTextColour, 0xBEEF), sceneCommand(ESceneFontFun, 2),
		sceneCommand(ESceneFontIndex, 4), sceneCommand(ESceneTextPosition, 10, 20), sceneCommand(ESceneTextAlign, 2),
		sceneCommand(ESceneTextAlign2, 1, 500), sceneCommand(ESceneBackground, 5, 6, 2),
		sceneCommand(ESceneSomethingElse), sceneCommand(ESceneTextRect, 1, 2, 300, 190),
		sceneString(ESceneFontDefine, 4, "FONTBIG"), sceneCommand(ESceneTime, 0x0205), sceneText("Hello, World 9!"),
		sceneCommand(ESceneTextVAdjust, 4), sceneCommand(ESceneAnimation, 0x01020304, 0x0A00, 3),
		sceneCommand(ESceneAnimationPlayAndContinue, 1), sceneCommand(ESceneTextSetting, 8),
		sceneCommand(ESceneTextSomething, 1, 2), sceneCommand(ESceneTextShadow, 1, 33),
		sceneCommand(ESceneTextBlock), sceneString(ESceneMusic, 0, ""), sceneCommand(ESceneBreaker, 0)};
	scene.scripts.push_back(first);
	SceneScript notScript;
	notScript.valid = false;
	notScript.id = notScript.paletteIndex = 0;
	scene.scripts.push_back(notScript);
	scene.scripts.push_back(sceneScript(4));
	return scene;
}

} // namespace scenetest

#endif
