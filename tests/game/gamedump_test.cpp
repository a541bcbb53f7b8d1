// The game's part of the per-frame dump, after what a level kind tells.

#include "game/gamedump.h"

#include "game/game.h"
#include "replay/jsonline.h"
#include "runtime.h"

#include "harness/scoped.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

class FakeLevelKind : public DumpSource {
	public:
		const char* getScreen() const override { return "nvxlevel"; }
		void dump(JsonLine& line) const override { line.field("ticks", 5); }
};

std::string written(const DumpSource& source) {
	char* text = NULL;
	size_t size = 0;
	FILE* out = open_memstream(&text, &size);
	if (!out) return "";
	{
		JsonLine line(out);
		source.dump(line);
	}
	fclose(out);
	std::string result(text, size);
	free(text);
	return result;
}

TEST(GameDump, TheGamesObjectFollowsWhatTheLevelKindTells) {
	ScopedGlobal<char*> name(testRuntime.character.name, (char*)"Quill");
	Game game(testRuntime, (char*)"LEVEL0.003", 1);
	game.setCheckpoint(4, 9);
	FakeLevelKind kind;
	GameLevelDump dump(kind, &game);
	EXPECT_STREQ(dump.getScreen(), "nvxlevel");
	std::string text = written(dump);
	size_t ticks = text.find("\"ticks\":5");
	size_t object = text.find("\"game\":{\"levels\":0,\"levelFile\":\"LEVEL0.003\",\"checkpoint\":[4,9],");
	ASSERT_NE(ticks, std::string::npos) << text;
	ASSERT_NE(object, std::string::npos) << text;
	EXPECT_LT(ticks, object) << text;
	EXPECT_NE(text.find("\"localPlayer\":0}"), std::string::npos) << text;

	// Without a game the level kind's part is all there is.
	GameLevelDump alone(kind, NULL);
	EXPECT_EQ(written(alone), written(kind));
	// A screen between levels tells its level file and the game.
	GameScreenDump loading("loading", "LEVEL0.003", &game);
	EXPECT_STREQ(loading.getScreen(), "loading");
	std::string screen = written(loading);
	EXPECT_NE(screen.find("\"levelFile\":\"LEVEL0.003\",\"game\":{\"levels\":0,"), std::string::npos) << screen;
}

} // namespace
