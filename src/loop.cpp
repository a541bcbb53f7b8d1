#include "runtime.h"

#include "screenshot.h"

#include <SDL.h>

int Runtime::loop(LoopType type, PaletteEffect* paletteEffects, const FrameView* view) {
	unsigned int prevTicks = clock.ticks;
	// The end of a replay ends the program as a closed window would.
	if (!feed.beginFrame()) return ERR_QUIT;

	display.video.flip(clock.ticks - prevTicks, paletteEffects, view);

	// A replay takes its controls from the recording: only closing the window
	// reaches it.
	bool replaying = feed.isReplaying();
	int result = 0;
	SDL_Event event;
	while (!result && SDL_PollEvent(&event)) {
		switch (event.type) {
			case SDL_QUIT:
				return ERR_QUIT;

			case SDL_KEYDOWN:
				SDL_ShowCursor(SDL_DISABLE);
				// The desktop's keys belong to the display, never to a control.
				if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
					display.video.toggleFullscreen();
					break;
				}
				if (event.key.keysym.sym == SDLK_F12) {
					saveScreenshot(display, settingsFolder);
					break;
				}
				// fall through
			case SDL_KEYUP:
			case SDL_JOYAXISMOTION:
			case SDL_JOYBUTTONDOWN:
			case SDL_JOYBUTTONUP:
				if (!replaying) result = controls.update(&event, type);
				break;

			default:
				break;
		}
	}

	feed.feedControls();
	// A code from the controls is reported before the states are recomputed.
	if (!result) controls.loop();
	feed.endFrame();
	return result;
}
