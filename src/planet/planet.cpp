/*
 * Turns a stored planet into a timed animation. load decodes the file into a temporary PlanetFile
 * and copies what it needs into a new Planet, so a Planet is handed out only once its file has
 * been read whole. play then redraws the sprite on each pass at the size getScale gives for the
 * elapsed time, until that size turns negative.
 */
#include "planet/planet.h"
#include "planet/planetfile.h"

#include "clock.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "runtime.h"
#include "util.h"

#include <string.h>

Planet::Planet() : name(NULL), id(0) {}

std::unique_ptr<Planet> Planet::load(const char* fileName, Runtime& runtime) {
	if (!fileName || !isPlainFileName(fileName)) {
		log("Not a plain file name", fileName ? fileName : "");
		return NULL;
	}

	// Declared outside the block so that the data outlives the reader, which is gone before the
	// sprite is built.
	PlanetFile model;
	{
		std::optional<ByteReader> file = openFile(runtime.searchPath, fileName);
		if (!file) return NULL;
		std::optional<PlanetFile> read = readPlanetFile(*file);
		if (!read) {
			file->damaged();
			return NULL;
		}
		model = std::move(*read);
	}

	std::unique_ptr<Planet> planet(new Planet());
	planet->id = model.id;
	planet->name = createString(model.name.c_str());
	for (char* c = planet->name; *c; c++)
		if (*c >= 'A' && *c <= 'Z') *c = *c - 'A' + 'a';
	memcpy(planet->palette, model.palette, sizeof(planet->palette));
	planet->sprite.setPixels(runtime.display.video, model.pixels.data(), PLANET_WIDTH, PLANET_HEIGHT, 0);
	return planet;
}

Planet::~Planet() {
	delete[] name;
}

int Planet::getId() {
	return id;
}

fixed Planet::getScale(unsigned int t) {
	// Grows to double size in about two seconds, holds for two, then grows
	// to nearly ten times in a quarter of a second.
	if (t < 2048) return t;
	if (t < 4096) return 2048;
	// Continues the hold without a jump: t = 4096 gives 131072 - 129024 = 2048, and t = 4351 gives
	// 10208.
	if (t < PLANET_SCREEN_MS) return (fixed)(t * 32) - 129024;
	return -1;
}

int Planet::play(Runtime& runtime) {
	Video& video = runtime.display.video;
	const Canvas& canvas = runtime.display.canvas;
	Font* font = runtime.fonts.fontmn1;
	// Sizes follow the time since this moment, not the number of frames drawn.
	unsigned int tickOffset = runtime.clock.ticks;

	stopMusic();
	video.setPalette(palette);

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (runtime.controls.release(CTRL_ESCAPE)) return 0;

		delayTicks(20);
		video.clearScreen(0);

		fixed scale = getScale(runtime.clock.ticks - tickOffset);
		if (scale < 0) return 0;

		sprite.drawScaled(canvas, canvas.width >> 1, canvas.height >> 1, scale);
		if (font) {
			font->showString(canvas, "now approaching", (canvas.width - 288) >> 1, 0);
			font->showString(canvas, name, (canvas.width - font->getStringWidth(name)) >> 1, canvas.height - 24);
		}
	}
}
