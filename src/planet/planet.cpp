#include "planet/planet.h"
#include "planet/planetfile.h"

#include "clock.h"
#include "globals.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "loop.h"
#include "util.h"

#include <string.h>

Planet::Planet() : name(NULL), id(0) {}

std::unique_ptr<Planet> Planet::load(const char* fileName) {
	if (!fileName || !isPlainFileName(fileName)) {
		log("Not a plain file name", fileName ? fileName : "");
		return NULL;
	}

	PlanetFile model;
	{
		std::optional<ByteReader> file = openFile(fileName);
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
	planet->sprite.setPixels(model.pixels.data(), PLANET_WIDTH, PLANET_HEIGHT, 0);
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
	if (t < PLANET_SCREEN_MS) return (fixed)(t * 32) - 129024;
	return -1;
}

int Planet::play() {
	unsigned int tickOffset = globalTicks;

	stopMusic();
	video.setPalette(palette);

	while (true) {
		if (loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return 0;

		delayTicks(20);
		video.clearScreen(0);

		fixed scale = getScale(globalTicks - tickOffset);
		if (scale < 0) return 0;

		sprite.drawScaled(canvasW >> 1, canvasH >> 1, scale);
		if (fontmn1) {
			fontmn1->showString("now approaching", (canvasW - 288) >> 1, 0);
			fontmn1->showString(name, (canvasW - fontmn1->getStringWidth(name)) >> 1, canvasH - 24);
		}
	}
}
