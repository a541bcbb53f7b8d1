// The whole program outside a level, in-process on the demo data: start-up
// scene, every menu, quit through the closing scene, configuration written.

#include "startup.h"

#include "clock.h"
#include "config.h"
#include "types.h"

#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/programrun.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The demo data set the data tool makes beside the game binary.
class ProgramFlow : public ProgramTest {
	protected:
		void SetUp() override {
			ProgramTest::SetUp();
			if (IsSkipped() || HasFatalFailure()) return;
			// With none in the search list the configuration lives in the
			// user's folder, a fresh one per test.
			setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
		}
		int run() {
			std::vector<std::string> args = {"quillbox", demoDataDir()};
			std::vector<char*> argv;
			for (std::string& arg : args) argv.push_back(&arg[0]);
			testing::internal::CaptureStdout();
			int status = runMain((int)argv.size(), argv.data());
			output = testing::internal::GetCapturedStdout();
			return status;
		}
		std::string output;
};

TEST_F(ProgramFlow, RunsEveryMenuAndQuitsThroughTheClosingScene) {
	InputScript script;
	script.frames(5).key(SDLK_ESCAPE).frames(5);                       // start-up scene
	script.keys({SDLK_RETURN, SDLK_RETURN, SDLK_ESCAPE, SDLK_ESCAPE}); // game type, episodes
	script.keys({SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE});                // level chooser
	script.keys({SDLK_DOWN, SDLK_RETURN}).frames(5).key(SDLK_ESCAPE);  // instructions
	script.keys({SDLK_DOWN, SDLK_RETURN, SDLK_UP, SDLK_RETURN, SDLK_RIGHT, SDLK_RIGHT, SDLK_ESCAPE, SDLK_ESCAPE});
	script.keys({SDLK_DOWN, SDLK_RETURN}).frames(5).key(SDLK_ESCAPE); // order information
	bool closing = false;
	script.keys({SDLK_ESCAPE, SDLK_RETURN}).then([&] { closing = true; }).key(SDLK_ESCAPE); // quit, closing scene
	EXPECT_EQ(run(), 0);
	EXPECT_TRUE(closing) << "the closing scene did not run";

	EXPECT_EQ(output.find("Could not open file: MENU.000"), std::string::npos) << output;
	EXPECT_EQ(output.find("Damaged file"), std::string::npos) << output;
	std::vector<unsigned char> config = readBytes(dir + "/quillbox/quillbox.cfg");
	ASSERT_EQ(config.size(), (size_t)CONFIG_SIZE);
	EXPECT_EQ(config[250], 33); // the volume set in the setup menu
}

TEST_F(ProgramFlow, ClosingTheWindowOnTheTitleScreenSkipsTheClosingScene) {
	InputScript script;
	script.frames(5).key(SDLK_ESCAPE).frames(5).quit();
	EXPECT_EQ(run(), 0);
	EXPECT_EQ(readBytes(dir + "/quillbox/quillbox.cfg").size(), (size_t)CONFIG_SIZE);
}

TEST_F(ProgramFlow, ClosingTheWindowDuringTheStartUpSceneEndsAtOnce) {
	InputScript script;
	script.frames(3).quit();
	EXPECT_EQ(run(), 0);
	EXPECT_NE(output.find("Valid configuration file not found."), std::string::npos) << output;
	// A fresh configuration is still written on the way out.
	EXPECT_EQ(readBytes(dir + "/quillbox/quillbox.cfg").size(), (size_t)CONFIG_SIZE);
}

} // namespace
