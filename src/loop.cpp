#include "loop.h"

#include "clock.h"
#include "globals.h"
#include "io/controls.h"
#include "io/gfx/video.h"

#include <SDL.h>

int loop(LoopType type, PaletteEffect* paletteEffects, const FrameView* view) {
	unsigned int prevTicks = globalTicks;
	globalTicks = getTicks();

	video.flip(globalTicks - prevTicks, paletteEffects, view);

	SDL_Event event;
	while (SDL_PollEvent(&event)) {
		switch (event.type) {
			case SDL_QUIT:
				return ERR_QUIT;

			case SDL_KEYDOWN:
				SDL_ShowCursor(SDL_DISABLE);
				// fall through
			case SDL_KEYUP:
			case SDL_JOYAXISMOTION:
			case SDL_JOYBUTTONDOWN:
			case SDL_JOYBUTTONUP: {
				int result = controls.update(&event, type);
				if (result) return result;
				break;
			}

			default:
				break;
		}
	}

	controls.loop();
	return 0;
}
