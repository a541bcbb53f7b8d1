#ifndef QUILLBOX_TESTS_SCENE_SCENEFIXTURE_H
#define QUILLBOX_TESTS_SCENE_SCENEFIXTURE_H

// Helpers for the cutscene tests: scene files written with the engine's own
// writer into a fresh search directory, and a font with known glyphs.

#include "harness/harness.h"

#include "io/bytewriter.h"
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "scene/scenefile.h"

#include <string>
#include <vector>

namespace scenetest {

typedef std::vector<unsigned char> Bytes;

// Writes the scene as `name` into a new directory that becomes the only
// search path; returns the file's path.
inline std::string saveScene(const SceneFile& scene, const char* name) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeSceneFile(scene, out, &error)) << error;
	std::string dir = makeTempDir();
	setSearchPaths({dir});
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
inline Font* makeTestFont() {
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
	return new Font(images);
}

inline int glyphWidth(int glyph) {
	return glyph == 0 ? 3 : 2 + glyph % 5;
}

}  // namespace scenetest

#endif
