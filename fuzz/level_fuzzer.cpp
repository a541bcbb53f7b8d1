// libFuzzer target for the primary-format level loader and the level it
// loads. A small well-formed world (made with the engine's writers) lies in
// a folder in memory; the first input byte picks one of its files, the rest
// of the input replaces that file, and the level is loaded (nothing touches
// the disk). Loading must fail cleanly or succeed, never crash, read outside
// a buffer or leak. A level that loads is then played for a few hundred
// steps without drawing, the player's controls and the step lengths taken
// from the input's bytes: events, bullets and the player meet whatever the
// damaged file holds.

#include "fuzzworld.h"

#include "clock.h"
#include "game/game.h"
#include "io/bytewriter.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/fontfile.h"
#include "io/gfx/video.h"
#include "level/level.h"
#include "level/levelfile.h"
#include "level/levelplayer.h"
#include "level/panelfile.h"
#include "level/spritesetfile.h"
#include "level/tilesetfile.h"
#include "planet/planetfile.h"
#include "player/player.h"
#include "util.h"

#include <SDL.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const char* const FILE_NAMES[] = {"level0.000", "blocks.000", "sprites.000", "mainchar.000", "panel.000", "planet.000"};
const int FILES = 6;

Path* world;
FuzzFiles files(FILE_NAMES, FILES);

void makeWorld() {
	std::string error;
	LevelFile* level = new LevelFile;
	level->tileSetExtension = "999";
	level->masks.assign(3 * 8, 0x0F);
	for (int column = 0; column < LEVEL_COLUMNS; column++) level->setCell(column, 40, column % 3, 0, false);
	level->setEvent(10, 39, 2);
	level->setEvent(11, 39, 127);
	level->eventSet[2][E_HITSTOKILL] = 1;
	level->anims[0].frames = 2;
	level->anims[0].sprite[1] = 3;
	level->paths[0][0] = 2;
	level->soundNames[0] = "BOOM";
	level->musicFile = "castle.psm";
	level->effectType = 2;
	ByteWriter levelOut;
	writeLevelFile(*level, levelOut, error);
	delete level;
	files.setOriginal(world, 0, levelOut.bytes);

	TileSetFile tiles;
	tiles.pixels.assign(3 * TILE_BYTES, 5);
	ByteWriter tilesOut;
	writeTileSet(tiles, tilesOut, error);
	files.setOriginal(world, 1, tilesOut.bytes);

	SpriteSetFile sprites;
	sprites.xOffsets.assign(4, 1);
	sprites.yOffsets.assign(4, 2);
	sprites.sprites.resize(4);
	for (int i = 0; i < 4; i++) {
		SpriteEntry& entry = sprites.sprites[i];
		entry.present = i != 3;
		entry.fromMainchar = i >= 2;
		entry.record.width = 2;
		entry.record.height = 3;
		entry.record.masked = i % 2 == 1;
		entry.record.pixels.assign(8 * entry.record.rows(), (unsigned char)(i == 1 ? SPRITE_KEY : 9));
	}
	sprites.stored = 4;
	ByteWriter spritesOut, maincharOut;
	writeSpriteSet(sprites, spritesOut, maincharOut, error);
	files.setOriginal(world, 2, spritesOut.bytes);
	files.setOriginal(world, 3, maincharOut.bytes);

	PanelFile* panel = new PanelFile;
	ByteWriter panelOut;
	writePanel(*panel, panelOut);
	delete panel;
	files.setOriginal(world, 4, panelOut.bytes);

	PlanetFile planet;
	planet.name = "FUZZ";
	planet.pixels.assign(PLANET_PIXELS, 1);
	ByteWriter planetOut;
	writePlanetFile(planet, planetOut, error);
	files.setOriginal(world, 5, planetOut.bytes);
	putFuzzFont(world);
}

// Steps of play after a load, and how long each control byte is held.
const int PLAY_STEPS = 300;
const int HOLD_STEPS = 8;

// A level of a single-player game, stepped without a display.
class PlayedLevel : public Level {
	public:
		explicit PlayedLevel(Game* session) : Level(session->getRuntime(), session) {}

		void playSteps(Game& session, const uint8_t* data, size_t size) {
			Player* local = session.getLocalPlayer();
			if (!local) return;
			session.setCheckpoint(getStartX(), getStartY());
			session.resetPlayer(local, this, LT_LEVEL, getPlayerAnims());
			session.setCurrentLevel(this);
			ticks = 16;
			prevStepTicks = 0;
			viewH = defaultViewHeight();
			unsigned char held = 0;
			for (int i = 0; i < PLAY_STEPS; i++) {
				// Controls and step lengths from the input's bytes, read from
				// its end (the file's tail holds the fewest structural bytes).
				unsigned char byte = data[size - 1 - (size_t)i % size];
				if (i % HOLD_STEPS == 0) held = byte;
				for (int c = CTRL_UP; c <= CTRL_WEAPON; c++) local->setControl(c, (held >> c) & 1);
				ticks += 8 + (byte & 15);
				if (step()) break;
				updateView(16);
				clampView();
			}
		}
};

}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	world = startFuzzWorld();
	makeWorld();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (!size) return 0;
	files.replace(world, data, size);

	int difficulty = data[0] / FILES % 4;
	Game session(fuzzRuntime(), (char*)"LEVEL0.000", difficulty);
	{
		PlayedLevel loaded(&session);
		if (loaded.load((char*)"LEVEL0.000", (unsigned char)difficulty, false) == 0) {
			// Touch what the level runtime will use, then play it.
			for (int i = 0; i < 256; i++) {
				loaded.getSprite(i);
				loaded.getAnim(i)->setFrame(i, true);
				loaded.getAnim(i)->getWidth();
				loaded.getBullet(i);
				loaded.getSoundEffect(i);
			}
			loaded.playSteps(session, data, size);
		}
		session.setCurrentLevel(NULL);
	}
	// The loading screen's planet name comes from the same world.
	char planetName[PLANET_NAME_MAX];
	readPlanetNameFor(session.getRuntime().searchPath, "LEVEL0.000", planetName);
	return 0;
}
