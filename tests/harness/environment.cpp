// Every test process runs headless, and the sanitizer build ignores the few
// allocations that the SDL libraries keep until exit. Set here, before any
// test runs, so that a plain run of the test binary and every program it
// starts (the game, the data tool) get the same environment.

#include <stdlib.h>

extern "C" const char* __lsan_default_suppressions() {
	return "leak:libSDL2\nleak:libSDL-1.2\nleak:libdbus\nleak:libX11\n";
}

namespace {

struct TestEnvironment {
	TestEnvironment() {
		setenv("SDL_VIDEODRIVER", "dummy", 0);
		setenv("SDL_AUDIODRIVER", "dummy", 0);
		setenv("LSAN_OPTIONS", "suppressions=" QUILLBOX_SOURCE_DIR "/tests/lsan.supp", 0);
		setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1", 0);
	}
} environment;

}  // namespace
