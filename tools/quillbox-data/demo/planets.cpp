/*
 * Builds the second world largely from files the first one has already saved: it reads back the
 * tile set, the sprites and the first meadow level, alters what differs and stores the results
 * under the second world's names. The planet picture and the closing cutscene are drawn from
 * scratch. The steps hand nothing to each other; what ties them together is the world number in
 * the file names. The first world's files must therefore exist before make runs.
 */
#include "planets.h"

#include "art.h"
#include "demo.h"

#include "../error.h"
#include "../output.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "level/tilesetfile.h"
#include "planet/planetfile.h"
#include "scene/scenefile.h"
#include "util.h"

#include <math.h>
#include <string.h>

#include <memory>

namespace {

const int SECOND_WORLD = DEMO_SECOND_WORLD;

// A negative level picks the name without a level number: ("PLANET", -1, 1) gives PLANET.001,
// while ("LEVEL", 0, 1) gives LEVEL0.001. The array is copied into a string so that it can be
// freed here and callers own nothing.
std::string worldFile(const char* stem, int level, int world) {
	char* name = level < 0 ? createFileName(stem, world) : createFileName(stem, level, world);
	std::string result(name);
	delete[] name;
	return result;
}

// The caller uses the returned pointer without a check, so a level that cannot be read has to end
// in fail here.
std::unique_ptr<LevelFile> readLevel(DemoContext& context, const std::string& name) {
	ByteReader file(readFileBytes(context.path(name)), name);
	std::unique_ptr<LevelFile> level = readLevelFile(file, -1);
	if (!level) fail("demo %s: cannot read it back", name.c_str());
	return level;
}

void saveLevel(DemoContext& context, const LevelFile& level, const std::string& name) {
	ByteWriter out;
	std::string error;
	if (!writeLevelFile(level, out, error)) fail("demo %s: %s", name.c_str(), error.c_str());
	context.save(name, out);
}

// The first planet's tile set and sprites under the second world's names,
// the tiles in the colours of dusk.
void copyWorldGraphics(DemoContext& context) {
	std::string tilesName = tileSetFileName("999", 0);
	ByteReader file(readFileBytes(context.path(tilesName)), tilesName);
	std::optional<TileSetFile> read = readTileSet(file);
	if (!read) fail("demo %s: cannot read it back", tilesName.c_str());
	TileSetFile& tiles = *read;
	// Only palette entries change; the tile pixels keep their indices. Blue is dimmed less than
	// red and green, which gives the evening tint: 200, 200, 200 becomes 125, 125, 175.
	for (SDL_Color& colour : tiles.palette) {
		colour.r = (Uint8)(colour.r * 5 / 8);
		colour.g = (Uint8)(colour.g * 5 / 8);
		colour.b = (Uint8)(colour.b * 7 / 8);
	}
	ByteWriter out;
	std::string error;
	if (!writeTileSet(tiles, out, error)) fail("demo tile set: %s", error.c_str());
	context.save(tileSetFileName("999", SECOND_WORLD), out);

	// The sprites are copied byte for byte, without being decoded.
	writeFileBytes(context.path(worldFile("SPRITES", -1, SECOND_WORLD)),
		readFileBytes(context.path(worldFile("SPRITES", -1, 0))));
}

// A dark red world under a thin haze.
void makePlanet(DemoContext& context) {
	PlanetFile planet;
	planet.id = 2;
	planet.name = "DUSK";
	levelPalette(planet.palette);
	Image image(PLANET_WIDTH, PLANET_HEIGHT, 0);
	levelPalette(image.palette);
	image.transparent = 0;
	int cx = 32, cy = 27, r = 22;
	for (int y = 0; y < PLANET_HEIGHT; y++) {
		for (int x = 0; x < PLANET_WIDTH; x++) {
			double dx = (x - cx) / (double)r, dy = (y - cy) / (double)r;
			double d2 = dx * dx + dy * dy;
			// Pixels off the disc keep index 0, the transparent one. Skipping them also keeps the
			// square root below from getting a negative value.
			if (d2 > 1) continue;
			// The light comes from the upper right and the front. At the centre it is 0.2 + 0.8 *
			// 0.8 = 0.84, which gives C_RED + 12.
			double light = 0.2 + 0.8 * (0.5 * dx - 0.3 * dy + 0.8 * sqrt(1 - d2));
			if (light < 0.1) light = 0.1;
			if (light > 1) light = 1;
			bool crater = sin(dx * 9) * sin(dy * 7 + 1) > 0.6;
			int colour = crater ? C_EARTH + (int)(light * 10) : C_RED + 1 + (int)(light * 14);
			image.at(x, y) = (unsigned char)colour;
		}
	}
	planet.pixels = image.pixels;
	ByteWriter out;
	std::string error;
	if (!writePlanetFile(planet, out, error)) fail("demo PLANET.001: %s", error.c_str());
	context.save(worldFile("PLANET", -1, SECOND_WORLD), out);
	context.preview("planet-dusk", image);
}

// The episode's end: the hero's two planets side by side, and thanks.
void makeEpisodeScene(DemoContext& context) {
	SceneFile scene;
	memcpy(scene.signature, "Quillbox demo scene", ESignatureLength);
	SDL_Color palette[256];
	cutscenePalette(palette);
	scene.items.push_back(scenePalette(palette));
	Image picture(SCENE_WIDTH, SCENE_HEIGHT, 0);
	cutscenePalette(picture.palette);
	verticalGradient(picture, 0, 0, SCENE_WIDTH, SCENE_HEIGHT, C_DUSK, 8);
	shadedDisc(picture, 90, 120, 34, C_GREEN, 12);
	shadedDisc(picture, 230, 120, 30, C_RED, 12);
	context.preview("scene-episode", picture);
	scene.items.push_back(sceneImage(picture.width, picture.height, picture.pixels));

	SceneScript page = sceneScript(0);
	page.commands.push_back(sceneString(ESceneFontDefine, 0, "FONTBIG"));
	page.commands.push_back(sceneString(ESceneFontDefine, 1, "FONT2"));
	// The last argument is the picture's index in scene.items: the palette went in first as 0, so
	// the picture is 1.
	page.commands.push_back(sceneCommand(ESceneBackground, 0, 0, 1));
	const struct {
			int font, y;
			const char* text;
	} lines[] = {{0, 24, "Episode complete!"}, {1, 52, "two planets crossed"}, {1, 172, "well done"}};
	for (const auto& line : lines) {
		page.commands.push_back(sceneCommand(ESceneFontIndex, line.font));
		page.commands.push_back(sceneCommand(ESceneTextAlign, 2));
		page.commands.push_back(sceneCommand(ESceneTextPosition, 0, line.y));
		page.commands.push_back(sceneText(line.text));
	}
	page.commands.push_back(sceneCommand(ESceneTime, 4));
	page.commands.push_back(sceneCommand(ESceneBreaker, 0));
	scene.scripts.push_back(page);

	ByteWriter out;
	std::string error;
	if (!writeSceneFile(scene, out, error)) fail("demo %s: %s", DEMO_EPISODE_SCENE, error.c_str());
	context.save(DEMO_EPISODE_SCENE, out);
}

void make(DemoContext& context) {
	copyWorldGraphics(context);
	makePlanet(context);
	makeEpisodeScene(context);

	// World 1: the meadow at dusk, then the guardian's hall.
	std::unique_ptr<LevelFile> level = readLevel(context, worldFile("LEVEL", 0, 0));
	// The copy still carries the first world's numbers. With these three set, it belongs to the
	// second world and leads on to LEVEL1.001 there.
	level->worldNum = SECOND_WORLD;
	level->nextLevel = 1;
	level->nextWorld = SECOND_WORLD;
	saveLevel(context, *level, worldFile("LEVEL", 0, SECOND_WORLD));
}

DemoPiece piece("planets", 46, make);

}
