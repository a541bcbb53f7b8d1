#include "game/connectingscreen.h"

#include "globals.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/network.h"
#include "loop.h"

int connectToServer(Network& network, const char* address) {
	// An address that is bad, or connects or fails at once, shows no frame.
	// Given up (the window closed, Escape), the connection is cancelled as
	// it goes.
	std::unique_ptr<PendingConnection> pending = network.startJoin(address, globalTicks);
	while (pending->waiting()) {
		if (::loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return ERR_BACK;
		video.clearScreen(0);
		if (fontmn2) fontmn2->showString("CONNECTING TO SERVER", canvasW >> 2, (canvasH >> 1) - 16);
		pending->poll(globalTicks);
	}
	// Settled: poll answers without another step.
	return pending->poll(globalTicks);
}
