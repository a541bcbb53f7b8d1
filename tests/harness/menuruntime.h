#ifndef QUILLBOX_TESTS_HARNESS_MENURUNTIME_H
#define QUILLBOX_TESTS_HARNESS_MENURUNTIME_H

// The menus' tests on their own Runtime: a headless display, a data
// directory on the search list, the test menu font as fontmn2 and a grey
// menu palette. The pieces the tests look at most go by short names, and
// the pixel helpers read this runtime's canvas.

#include "harness/inputscript.h"
#include "harness/testruntime.h"
#include "io/gfx/video.h"

#include <string>

class Controls;

// An input script that, when it ends, lets go of what is still held on these
// controls (the next script starts from released controls).
class MenuInput : public InputScript {
	public:
		explicit MenuInput(Controls& scripted) : controls(scripted) {}
		~MenuInput();

	private:
		Controls& controls;
};

class MenuRuntimeTest : public RuntimeTest {
	protected:
		Video& video = runtime.display.video;
		Controls& controls = runtime.controls;
		const Canvas& canvas = runtime.display.canvas;
		std::string dir;

		void SetUp() override;
		void TearDown() override;

		// Canvas pixel at (x, y) (palette index; -1 outside).
		int pixelAt(int x, int y) const;
		// Canvas pixels of the given index within a rectangle.
		int countPixels(int x, int y, int w, int h, int index) const;
		// Fills the whole canvas surface with an index.
		void fillCanvas(int index);
		// What a colour font (levelworld.h's makeColourFont) drew in row y
		// from x on, read as levelworld.h's readColourText reads it.
		std::string readColourText(int x, int y, int length) const;
};

#endif
