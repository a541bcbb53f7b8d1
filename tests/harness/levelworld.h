#ifndef QUILLBOX_TESTS_LEVELWORLD_H
#define QUILLBOX_TESTS_LEVELWORLD_H

// A small world of primary-format level data for tests, made with the
// engine's own writers: a level file, its tile set, sprite set with
// MAINCHAR.000, panel, level font and planet file. Tests change the models
// and call write().

#include "level/levelfile.h"
#include "level/panelfile.h"
#include "level/spritesetfile.h"
#include "level/tilesetfile.h"
#include "planet/planetfile.h"

#include <memory>
#include <string>

struct LevelWorld {
		std::string dir;
		int world;
		std::unique_ptr<LevelFile> level;
		TileSetFile tiles;
		SpriteSetFile sprites;
		std::unique_ptr<PanelFile> panel;
		PlanetFile planet;
		bool withPlanet;

		// World 5, tile set extension "999"; 4 tiles, 3 sprites (sprite 1 from
		// MAINCHAR.000), a planet named ALPHA.
		explicit LevelWorld(const std::string& directory);

		// Writes every file into dir; returns the level file's name
		// ("LEVEL<digit>.<world>").
		std::string write(int levelDigit);
		std::string levelName(int levelDigit) const;
		// The path of one of the world's files (lower case, as looked up).
		std::string path(const std::string& name) const;
};

// A tile set of `count` tiles; tile t is filled with colour 10 + t.
TileSetFile makeTiles(int count);
// count sprites of 4 x 2 pixels, sprite i filled with colour 20 + i.
SpriteSetFile makeSprites(int count);

// Writes a ".0FN" font in which the image of every character is a 3 x 5 block
// of the colour of its image index (the blank image 0 is colour 0), and
// returns it loaded.
class Font;
Font* makeColourFont(const std::string& dir, const char* name);
// The text a colour font drew on the canvas in row y, from x on, reading
// characters 5 pixels apart (spaces where nothing is drawn).
std::string readColourText(int x, int y, int length);
struct Canvas;
std::string readColourText(const Canvas& canvas, int x, int y, int length);

#endif
