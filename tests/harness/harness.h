#ifndef QUILLBOX_TESTS_HARNESS_H
#define QUILLBOX_TESTS_HARNESS_H

// Shared support for the engine's tests: SDL with the dummy drivers, the
// manual clock, injected input and canvas pixels.

#include <SDL.h>
#include <gtest/gtest.h>

#include "io/bytereader.h"

#include <string>
#include <vector>

class Runtime;
struct Canvas;
struct SearchPath;

// Brings up SDL's dummy video (and audio) and the runtime's display with a
// canvas of that size in a window of scale 1, on the manual clock at 1000 ms
// (the runtime's frame clock too), with released controls and no queued
// events. For a fixture's SetUp.
void openTestDisplay(Runtime& runtime, int canvasWidth, int canvasHeight);

// Brings up SDL's dummy video (and audio) and a 320 x 240 display with the
// given canvas size, on the manual clock at 1000 ms; the tear-down releases
// them again. Derive fixtures from it. It works on the harness's runtime
// (screenruntime.h); RuntimeTest (testruntime.h) has one per test.
class ScreenTest : public ::testing::Test {
	protected:
		void SetUp() override;
		void TearDown() override;
		// Canvas size for this test (override in a derived fixture).
		virtual int canvasWidth() { return 320; }
		virtual int canvasHeight() { return 200; }
};

// A screen as ScreenTest gives it and a fresh empty directory (`dir`) as the
// whole search list, for tests that write data files and show them.
class ScreenDirTest : public ScreenTest {
	protected:
		std::string dir;
		void SetUp() override;
};

// A fresh empty directory (`dir`) as the whole search list, for tests of
// file readers that need no display.
class DataDirTest : public ::testing::Test {
	protected:
		std::string dir;
		void SetUp() override;
		void TearDown() override;
};

// Queued for the next call of loop().
void pushKey(int sym, bool down);
void pushButton(int button, bool down);
void pushAxis(int axis, int value);
void pushQuit();
// Removes whatever is still queued.
void drainEvents();

// Canvas pixel at (x, y) (palette index; -1 outside or without a surface).
int pixelAt(const Canvas& canvas, int x, int y);
// Counts canvas pixels of the given index within a rectangle.
int countPixels(const Canvas& canvas, int x, int y, int w, int h, int index);
// Fills the whole canvas surface with an index.
void fillCanvas(const Canvas& canvas, int index);
// The same on the harness's canvas (ScreenTest's).
int pixelAt(int x, int y);
int countPixels(int x, int y, int w, int h, int index);
void fillCanvas(int index);

// A fresh empty directory under the system's temporary folder; removed with
// its contents at the end of the test program.
std::string makeTempDir();
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> readBytes(const std::string& path);

// Replaces the search list by the given directories (searched in this order).
void setSearchPaths(SearchPath& searchPath, const std::vector<std::string>& directories);
// The same for the harness's search list (ScreenTest's and DataDirTest's).
void setSearchPaths(const std::vector<std::string>& directories);
void clearSearchPaths();

// A data file read through the search list; an empty reader, and a test
// failure, when it is not there.
ByteReader readDataFile(const SearchPath& searchPath, const char* name);
ByteReader readDataFile(const char* name);

#endif
