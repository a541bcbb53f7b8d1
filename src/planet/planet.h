#ifndef QUILLBOX_PLANET_PLANET_H
#define QUILLBOX_PLANET_PLANET_H

// The planet approach screen shown before a single-player level on a new
// planet: the planet grows from nothing, holds at double size, then rushes
// toward the viewer, under "now approaching" and above its name.

#include "io/gfx/sprite.h"
#include "types.h"

#include <SDL.h>

#include <memory>

class Runtime;

// How long the screen lasts.
#define PLANET_SCREEN_MS 4352

class Planet {
	private:
		SDL_Color palette[256];
		Sprite sprite;
		char* name; // lower case, owned
		int id;

		Planet();
		Planet(const Planet&);
		Planet& operator=(const Planet&);

	public:
		// Loads the planet file along the runtime's search list, for its
		// display; nothing when it is missing or damaged (logged with the
		// name).
		static std::unique_ptr<Planet> load(const char* fileName, Runtime& runtime);
		~Planet();

		// Shows the screen on the runtime's display. 0 when the screen ended
		// by itself or escape skipped it, ERR_QUIT when the window was closed.
		int play(Runtime& runtime);
		int getId();
		const char* getName() const { return name; }

		// The planet's scale (1024 = its own size) t ms into the screen, or -1
		// once the screen is over (t >= PLANET_SCREEN_MS).
		static fixed getScale(unsigned int t);
};

#endif
