#include "game/connectingscreen.h"

#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/network.h"
#include "runtime.h"

int connectToServer(Runtime& runtime, Network& network, const char* address) {
	const Canvas& canvas = runtime.display.canvas;
	// An address that is bad, or connects or fails at once, shows no frame.
	// Given up (the window closed, Escape), the connection is cancelled as
	// it goes.
	std::unique_ptr<PendingConnection> pending = network.startJoin(address, runtime.clock.ticks);
	while (pending->waiting()) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (runtime.controls.release(CTRL_ESCAPE)) return ERR_BACK;
		runtime.display.video.clearScreen(0);
		Font* font = runtime.fonts.fontmn2;
		if (font) font->showString(canvas, "CONNECTING TO SERVER", canvas.width >> 2, (canvas.height >> 1) - 16);
		pending->poll(runtime.clock.ticks);
	}
	// Settled: poll answers without another step.
	return pending->poll(runtime.clock.ticks);
}
