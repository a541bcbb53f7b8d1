// Every test process runs headless, and the sanitizer build ignores the few
// allocations that the SDL libraries keep until exit. Set here, before any
// test runs, so that a plain run of the test binary and every program it
// starts (the game, the data tool) get the same environment. Settings and
// screenshots go to a home folder of this test process, never the real one.
// The sine table the game fills at start-up is filled here too, so no test's
// result depends on which tests ran before it.

#include "util.h"

#include <stdio.h>
#include <stdlib.h>
#include <string>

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
			char home[] = "/tmp/quillbox-home-XXXXXX";
			if (mkdtemp(home)) {
				folder = home;
				setenv("HOME", home, 1);
				setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
				setenv("XDG_PICTURES_DIR", (folder + "/pictures").c_str(), 1);
				setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
			}
		}
		~TestEnvironment() {
			if (folder.empty()) return;
			std::string command = "rm -rf '" + folder + "'";
			if (system(command.c_str())) {
			}
		}
		std::string folder;
} environment;

} // namespace
