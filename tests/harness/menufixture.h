#ifndef QUILLBOX_TESTS_HARNESS_MENUFIXTURE_H
#define QUILLBOX_TESTS_HARNESS_MENUFIXTURE_H

// A headless screen with what the menus need: a menu font, the sine table, a
// data directory on the search list and menu files made by the menu writer.

#include "harness/harness.h"

#include <string>

class Font;
class Video;

// Every character image is 6 x 8 of colour TEST_FONT_INK, except image 0 (the
// space and every unmapped code), which is blank. Line height 16.
#define TEST_FONT_INK 241
Font* makeMenuTestFont(Video& video);

// Colours of the menu files below.
#define TEST_BACKGROUND 50   // title picture, transparent (0) at x < 80, y >= 140
#define TEST_HIGHLIGHT 60    // lit title picture, everywhere
#define TEST_LOGO 70         // logo, transparent (28) in its left half
#define TEST_DIFFICULTY 100  // + difficulty: the four difficulty pictures
#define TEST_EPISODE 200     // + n: episode picture n, all one colour
#define TEST_EPISODE_GREY 24 // what the episode colours become in grey

// Writes "menu.000" (one title set, `episodes` pictures) and "quillbox.000".
void writeMenuFiles(const std::string& dir, int episodes);

// Standard output between the two calls. Failures reported in between are
// printed there too, so the captured text is shown again when the test failed.
void beginCapture();
std::string endCapture();

class MenuScreenTest : public ScreenDirTest {
	protected:
		void SetUp() override;
		void TearDown() override;
};

#endif
