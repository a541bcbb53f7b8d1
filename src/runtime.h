#ifndef QUILLBOX_RUNTIME_H
#define QUILLBOX_RUNTIME_H

// The program's running state: made by whoever runs the program (start-up's
// runMain, or a test running it) and passed down; nothing reaches it but
// through what it is handed.
//
// A Runtime aggregates small owning pieces, each in the layer it belongs to:
//   display        io/gfx/display.h    the video (mode, palette, presenting) and
//                                      the Canvas it makes: surface and size
//   controls       io/controls.h       keys, joystick and the held controls
//   fonts          io/gfx/fonts.h      the seven fonts
//   menuPalette                        the menu's colours (pause menu, game over)
//   searchPath     io/file.h           where data files are looked up
//   settingsFolder settings.h          where the settings are kept this run
//   network        (here)              the network session and the address typed
//   character      settings.h          the player's name and colours
//   clock          clock.h             the frame's time
//   slots          records/saveslots.h the saved games the menus list
//   feed           replay/framefeed.h  the frame feed: pacing, recording, replay
// and loop(), the per-frame call of every screen.
//
// Code takes the smallest piece that it needs: io/ and io/gfx/ take their
// own pieces (a Controls reads a FrameClock); the frame machinery and the
// screens take the Runtime. What is process-wide by nature stays so: the
// audio device and what its callback shares (io/sound.h: the effect table
// and the volume), the clock source (clock.h) and constant tables
// (util.h: the sine table).

#include "clock.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/display.h"
#include "io/gfx/fonts.h"
#include "records/saveslots.h"
#include "replay/framefeed.h"
#include "settings.h"
#include "types.h"

#include <SDL.h>

class Network;
class PaletteEffect;
struct FrameView;

// The network session (owned; NULL when there is none) and the address last
// typed to join (owned; NULL before start-up).
struct NetworkLink {
		Network* net = nullptr;
		char* address = nullptr;
};

class Runtime {
	public:
		Runtime();
		Runtime(const Runtime&) = delete;
		Runtime& operator=(const Runtime&) = delete;

		FrameClock clock;
		Display display;
		Controls controls;
		Fonts fonts;
		SDL_Color menuPalette[256];
		SearchPath searchPath;
		SettingsFolder settingsFolder{searchPath};
		NetworkLink network;
		CharacterSettings character;
		SaveSlots slots;
		FrameFeed feed;

		// One frame: waits for the frame's time (see replay/framefeed.h:
		// live play, recording, replay), shows the frame drawn since the last
		// call (with the palette effects for the time that passed; a level
		// hands its view of the frame to them), feeds all pending events to
		// the controls, and returns ERR_QUIT when the window was closed or a
		// replay has run out, a key or joystick code in the typing and set-up
		// loop types, or 0.
		int loop(LoopType type, PaletteEffect* paletteEffects, const FrameView* view = nullptr);
};


#endif
