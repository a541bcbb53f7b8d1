#ifndef QUILLBOX_DATA_DEMO_LEVELS_H
#define QUILLBOX_DATA_DEMO_LEVELS_H

// The demo episode's primary-format levels: LEVEL0.000 (a meadow),
// LEVEL1.000 (a lake and a brick castle) and LEVEL1.001 (the guardian's
// hall, ending the episode). They use the demo tile set (BLOCKS.www through
// the "999" extension), the demo sprite set (SPRITES.www with MAINCHAR.000),
// the panel, fonts and planet files that the other demo pieces write.
//
// Registered as the demo piece "levels" (after the tile set and sprites), so
// makeDemoData writes them; writeDemoLevels writes the three level files
// alone.

#include <string>

// False, with a message, when a level cannot be written.
bool writeDemoLevels(const std::string& outDir, std::string& error);

#endif
