#ifndef QUILLBOX_TESTS_HARNESS_TESTRUNTIME_H
#define QUILLBOX_TESTS_HARNESS_TESTRUNTIME_H

#include "io/bytereader.h"
#include "runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A test's own Runtime on the dummy display: its video opened at the canvas
// size in a window of scale 1, the manual clock at 1000 (the runtime's frame
// clock too) and released controls. SDL and the clock source are
// process-wide, so it stands in for the start-up's runtime, one at a time.
class RuntimeTest : public ::testing::Test {
	protected:
		Runtime runtime;
		void SetUp() override;
		void TearDown() override;
		// Canvas size for this test (override in a derived fixture).
		virtual int canvasWidth() { return 320; }
		virtual int canvasHeight() { return 200; }

		// The harness's canvas and search-list helpers (harness.h), on this
		// runtime.
		int pixelAt(int x, int y) const;
		int countPixels(int x, int y, int w, int h, int index) const;
		void fillCanvas(int index) const;
		void setSearchPaths(const std::vector<std::string>& directories);
		ByteReader readDataFile(const char* name) const;
};

// A RuntimeTest whose search list is a fresh empty directory (`dir`), for
// tests that write data files and show them.
class RuntimeDirTest : public RuntimeTest {
	protected:
		std::string dir;
		void SetUp() override;
};

// A fresh empty directory (`dir`) as the whole of the test's own search
// list, for file readers that need no display.
class SearchDirTest : public ::testing::Test {
	protected:
		std::string dir;
		SearchPath searchPath;
		void SetUp() override;
		void TearDown() override;
		ByteReader readDataFile(const char* name) const;
};

#endif
