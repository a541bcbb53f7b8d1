// A second-format level at play: its layers and their scrolling, the
// counters, water, the collision queries, warps, messages and the result of
// a death.

#include "game/protocol.h"
#include "io/gfx/video.h"
#include "nvxlevel/nvxtileset.h"
#include "nvxlevelfixture.h"

#include "util.h"

namespace {

TEST(NvxLayer, RepeatsOnlyWhereItSaysAndKeepsOutsideCellsEmpty) {
	NVXLayer repeating(3, 2, NVX_TILE_X);
	repeating.setTile(2, 0, 7, 10);
	repeating.setTile(0, 1, 0x0405, 300); // tile 5, flipped
	repeating.setTile(1, 1, 0x012C, 300); // 300: not in the set
	repeating.setTile(5, 5, 3, 10);       // outside: nothing changes
	EXPECT_EQ(7, repeating.getTile(-1, 0));
	EXPECT_EQ(7, repeating.getTile(5, 0));
	EXPECT_EQ(0, repeating.getTile(0, 2));
	EXPECT_EQ(5, repeating.getTile(0, 1));
	EXPECT_TRUE(repeating.getFlipped(0, 1));
	EXPECT_FALSE(repeating.getFlipped(3, 1)); // a repetition is never flipped
	EXPECT_EQ(0, repeating.getTile(1, 1));
	// The 4096-slot form: tile number in 12 bits, the flip in bit 12.
	repeating.setTile(1, 0, 0x1FFF, -4096);
	EXPECT_EQ(4095, repeating.getTile(1, 0));
	EXPECT_TRUE(repeating.getFlipped(1, 0));
	NVXLayer plain(3, 2, 0);
	EXPECT_EQ(0, plain.getTile(-1, 0));
	NVXLayer empty;
	EXPECT_EQ(1, empty.getWidth());
	EXPECT_EQ(0, empty.getTile(0, 0));
}

TEST_F(NvxLevelTest, LayersDrawBackToFrontAroundThingsAndPlayers) {
	world.reset(new NvxWorld(dir, 40, 10));
	world->fillLayer(7, 40, 10, 0, NT_OTHER);
	world->fillLayer(4, 40, 10, 0, NT_EMPTY);
	world->fillLayer(1, 40, 10, 0, NT_EMPTY);
	world->tile(4, 5, 2, NT_DECOR);
	world->tile(4, 6, 2, NT_DECOR);
	world->tile(3, 6, 2, NT_LEFT_HALF);
	world->tile(1, 7, 2, NT_SOLID);
	world->tile(4, 7, 2, NT_DECOR);
	world->event(8, 2, 200);
	world->event(7, 2, 200);
	ASSERT_TRUE(load());
	fillCanvas(77);
	level->draw();
	EXPECT_EQ(10 + NT_OTHER, pixelAt(4 * 32 + 2, 2 * 32 + 2));     // layer 7 alone
	EXPECT_EQ(10 + NT_DECOR, pixelAt(5 * 32 + 2, 2 * 32 + 2));     // layer 4 over 7
	EXPECT_EQ(10 + NT_LEFT_HALF, pixelAt(6 * 32 + 2, 2 * 32 + 2)); // the main layer over 4
	EXPECT_EQ(200, pixelAt(8 * 32 + 12, 2 * 32 + 12));             // a thing over the layers behind
	EXPECT_EQ(10 + NT_SOLID, pixelAt(7 * 32 + 12, 2 * 32 + 12));   // layer 1 in front of it
}

TEST_F(NvxLevelTest, LayersOf30TilesStayPutWiderOnesAndTheMainLayerScroll) {
	world.reset(new NvxWorld(dir, 20, 10));
	world->fillLayer(6, 30, 10, 0, NT_EMPTY);
	world->fillLayer(5, 31, 10, 0, NT_EMPTY);
	world->tile(6, 1, 0, NT_DECOR);
	world->tile(5, 1, 1, NT_DECOR);
	world->tile(3, 1, 2, NT_LEFT_HALF);
	ASSERT_TRUE(load());
	level->viewX = ITOF(40);
	level->viewY = 0;
	fillCanvas(0);
	NVXTileSet none;
	level->getLayer(6)->draw(screen(), none, level->viewX, 0, false); // no tile set: nothing
	EXPECT_EQ(0, pixelAt(33, 2));
	// Drawn by the level with the camera at 40 pixels.
	NVXLevelPlayer* player = avatar();
	player->setPosition(ITOF(40 + 160 - 8), ITOF(100 + 24));
	level->draw();
	EXPECT_EQ(ITOF(40), level->viewX);
	EXPECT_EQ(0, level->viewY);
	EXPECT_EQ(10 + NT_DECOR, pixelAt(34, 2));  // 30 wide: where it is
	EXPECT_NE(10 + NT_DECOR, pixelAt(30, 34)); // 31 wide: moved left by 40
	EXPECT_EQ(10 + NT_DECOR, pixelAt(20, 34));
	EXPECT_EQ(10 + NT_LEFT_HALF, pixelAt(20, 66)); // the main layer (20 wide) too
}

// A layer draws the pixels that colour-keyed blits of its tiles draw, its
// own mirrored cells mirrored and its repeats not, wherever the camera is.
TEST_F(NvxLevelTest, LayersDrawWhatBlitsOfTheirTilesDraw) {
	unsigned char* decor = &world->tiles.images[(size_t)NT_DECOR * NVX_TILE_BYTES];
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++) decor[y * 32 + x] = x < y / 2 || (x + y) % 7 == 0 ? 0 : (unsigned char)(100 + x);
	world->fillLayer(5, 41, 3, 3, NT_EMPTY); // repeats both ways
	for (int x = 0; x < 41; x += 2) world->tile(5, x, x % 3, NT_DECOR | (x % 4 ? 0x400 : 0));
	ASSERT_TRUE(load());
	NVXLayer* layer = level->getLayer(5);
	ASSERT_TRUE(layer->getFlipped(2, 2));
	// The tiles as surfaces, plain and mirrored.
	std::vector<unsigned char> mirrored(NVX_TILE_BYTES);
	for (int y = 0; y < 32; y++)
		for (int x = 0; x < 32; x++) mirrored[y * 32 + x] = decor[y * 32 + 31 - x];
	SDL_Surface* plain = createSurface(runtime.display.video, decor, 32, 32);
	SDL_Surface* flipped = createSurface(runtime.display.video, mirrored.data(), 32, 32);
	SDL_SetColorKey(plain, SDL_SRCCOLORKEY, 0);
	SDL_SetColorKey(flipped, SDL_SRCCOLORKEY, 0);
	SDL_Surface* expected = createSurface(runtime.display.video, NULL, screen().width, screen().height);
	const int views[][2] = {{0, 0}, {45, 13}, {-70, -5}, {1300, 100}, {31, 95}};
	for (const auto& view : views) {
		fillCanvas(9);
		SDL_FillRect(expected, NULL, 9);
		layer->draw(screen(), level->tileSet, ITOF(view[0]), ITOF(view[1]), true);
		for (int cy = view[1] / 32 - 2; cy <= (view[1] + 240) / 32 + 1; cy++)
			for (int cx = view[0] / 32 - 2; cx <= (view[0] + 320) / 32 + 1; cx++) {
				if (layer->getTile(cx, cy) != NT_DECOR) continue;
				SDL_Rect to = {(Sint16)(32 * cx - view[0]), (Sint16)(32 * cy - view[1]), 0, 0};
				SDL_BlitSurface(layer->getFlipped(cx, cy) ? flipped : plain, NULL, expected, &to);
			}
		// The layer covers the canvas's picture.
		int differences = 0;
		for (int y = 0; y < screen().height; y++)
			for (int x = 0; x < screen().width; x++)
				differences += pixelAt(x, y) != ((unsigned char*)expected->pixels)[y * expected->pitch + x];
		EXPECT_EQ(0, differences) << "view " << view[0] << ", " << view[1];
	}
	SDL_FreeSurface(plain);
	SDL_FreeSurface(flipped);
	SDL_FreeSurface(expected);
}

TEST_F(NvxLevelTest, TheViewStaysOnTheMainLayer) {
	world.reset(new NvxWorld(dir, 40, 10));
	ASSERT_TRUE(load());
	NVXLevelPlayer* player = avatar();
	player->setPosition(ITOF(38 * 32), ITOF(8 * 32));
	for (int i = 0; i < 2; i++) level->updateView(0);
	EXPECT_EQ(ITOF(960), level->viewX);
	EXPECT_EQ(ITOF(320 - 200), level->viewY);
	player->setPosition(ITOF(32), ITOF(40));
	level->updateView(0);
	EXPECT_EQ(0, level->viewX);
	EXPECT_EQ(0, level->viewY);
	// A main layer smaller than the canvas is shown from its corner.
	world.reset(new NvxWorld(dir, 5, 3));
	ASSERT_TRUE(load());
	avatar()->setPosition(ITOF(100), ITOF(64));
	level->updateView(0);
	EXPECT_EQ(0, level->viewX);
	EXPECT_EQ(0, level->viewY);
	fillCanvas(77);
	level->draw();
	EXPECT_EQ(0, pixelAt(300, 150)); // cleared where nothing is drawn
}

TEST_F(NvxLevelTest, CountersAtTheStartAndAfterAHit) {
	ASSERT_TRUE(load());
	level->draw();
	for (int i = 1; i <= 5; i++) EXPECT_EQ(64, countPixels(320 - 12 * i, 4, 8, 8, 48)) << i;
	EXPECT_EQ(0, countPixels(320 - 12 * 6, 4, 8, 8, 48));
	ASSERT_TRUE(avatar()->hit(NULL, 100));
	level->draw();
	EXPECT_EQ(0, countPixels(320 - 12 * 5, 4, 8, 8, 48));
	EXPECT_EQ(64, countPixels(320 - 12 * 4, 4, 8, 8, 48));
}

TEST_F(NvxLevelTest, WaterLinesAcrossTheCanvasAndTheSurfaceSwings) {
	ASSERT_TRUE(load());
	EXPECT_EQ(ITOF(11 * 32) - ITOF(8), level->getWaterLevel());
	level->setWaterLevel(4, true);
	EXPECT_EQ(ITOF(128 - 8), level->getWaterLevel());
	level->draw();
	for (int y : {120, 121, 123, 126, 130}) EXPECT_EQ(72, pixelAt(160, y)) << y;
	for (int y : {119, 122, 124, 131}) EXPECT_NE(72, pixelAt(160, y)) << y;
	// A line far outside the canvas is not drawn.
	level->waterLevel = ITOF(-100000);
	level->draw();
	level->waterLevel = 0x7FFF0000;
	level->draw();

	// A target above the surface: the speed grows by 100 a millisecond up to
	// 40000 and stays there until the surface passes it.
	level->setWaterLevel(1, false);
	level->waterLevel = ITOF(300);
	level->waterLevelSpeed = 0;
	level->prevStepTicks = level->ticks;
	stepAt(level->ticks + 16);
	EXPECT_EQ(-1600, level->waterLevelSpeed);
	for (int i = 0; i < 30; i++) stepAt(level->ticks + 16);
	EXPECT_EQ(-40000, level->waterLevelSpeed);
	EXPECT_GT(level->getWaterLevel(), ITOF(32));
}

TEST_F(NvxLevelTest, CollisionsOutsideAndThroughModifierCells) {
	world->tile(3, 5, 4, NT_SOLID);
	world->tile(3, 6, 4, NT_SOLID);
	world->tile(3, 7, 4, NT_SOLID);
	world->tile(3, 8, 4, NT_LEFT_HALF | 0x400);
	world->event(5, 4, 1);
	world->event(6, 4, 3);
	world->event(7, 4, 4);
	ASSERT_TRUE(load());
	const fixed y = ITOF(4 * 32 + 5);
	EXPECT_TRUE(level->checkMaskUp(-1, ITOF(10)));
	EXPECT_TRUE(level->checkMaskDown(ITOF(10), -1, false));
	EXPECT_TRUE(level->checkMaskUp(ITOF(20 * 32), ITOF(10)));
	EXPECT_TRUE(level->checkMaskDown(ITOF(10), ITOF(10 * 32), true));
	// From below, 1, 3 and 4 never block; from above, 3 and 4 only let a
	// dropping player through.
	for (int x : {5, 6, 7}) EXPECT_FALSE(level->checkMaskUp(ITOF(x * 32 + 4), y)) << x;
	EXPECT_TRUE(level->checkMaskDown(ITOF(5 * 32 + 4), y, true));
	EXPECT_TRUE(level->checkMaskDown(ITOF(6 * 32 + 4), y, false));
	EXPECT_FALSE(level->checkMaskDown(ITOF(6 * 32 + 4), y, true));
	EXPECT_FALSE(level->checkMaskDown(ITOF(7 * 32 + 4), y, true));
	// A flipped tile uses its flipped mask.
	EXPECT_FALSE(level->checkMaskUp(ITOF(8 * 32 + 4), y));
	EXPECT_TRUE(level->checkMaskUp(ITOF(8 * 32 + 28), y));
	// Standing on a modifier-3 cell; dropping falls through it.
	avatar()->setPosition(ITOF(6 * 32), ITOF(4 * 32) - 1);
	run(200);
	EXPECT_EQ(ITOF(4 * 32) - 1, avatar()->getY());
	hold(CTRL_DOWN);
	run(200);
	EXPECT_GT(avatar()->getY(), ITOF(5 * 32));
}

TEST_F(NvxLevelTest, StartCellNextLevelAndTimeFromTheFile) {
	ASSERT_TRUE(load(3));
	EXPECT_EQ(1, level->getStartX());
	EXPECT_EQ(1, level->getStartY());
	EXPECT_EQ(240000u, level->endTime);
	EXPECT_STREQ("next.nxl", level->getNextLevel());
	EXPECT_EQ(NULL, level->getMusicFile());

	world->event(7, 3, 29);
	world->event(4, 6, 29); // the last one read wins
	writeBytes(dir + "/next", {1});
	world->level->setMusicFile("tune.nxb");
	ASSERT_TRUE(load(0));
	EXPECT_EQ(4, level->getStartX());
	EXPECT_EQ(6, level->getStartY());
	EXPECT_EQ(600000u, level->endTime);
	EXPECT_STREQ("next", level->getNextLevel());
	EXPECT_STREQ("tune.nxb.nxb", level->getMusicFile());
	EXPECT_EQ(ITOF(4 * 32), avatar()->getX());
	EXPECT_EQ(ITOF(6 * 32), avatar()->getY());
}

TEST_F(NvxLevelTest, NamesThatAreNotPlainFileNamesAreRefused) {
	world->level->setNextLevel("../elsewhere");
	world->level->setMusicFile("/etc/music");
	ASSERT_TRUE(load());
	EXPECT_EQ(NULL, level->getNextLevel());
	EXPECT_EQ(NULL, level->getMusicFile());
	world->level->setTileSetName("../test.nxt");
	world->write();
	TestNVXLevel other(runtime, NULL);
	EXPECT_EQ(ERR_FILE, other.load((char*)"test.nxl", 0, false));
}

TEST_F(NvxLevelTest, MissingAndDamagedFilesFailTheLoad) {
	world->write();
	for (const char* name : {"test.nxt", "anims.nxa", "test.nxl", "fonts.000"}) {
		SCOPED_TRACE(name);
		std::vector<unsigned char> bytes = readBytes(dir + "/" + name);
		writeBytes(dir + "/" + name, std::vector<unsigned char>(bytes.begin(), bytes.begin() + bytes.size() / 2));
		TestNVXLevel cut(runtime, NULL);
		EXPECT_EQ(ERR_FILE, cut.load((char*)"test.nxl", 0, false));
		remove((dir + "/" + name).c_str());
		TestNVXLevel missing(runtime, NULL);
		EXPECT_EQ(ERR_FILE, missing.load((char*)"test.nxl", 0, false));
		writeBytes(dir + "/" + name, bytes);
	}
	TestNVXLevel whole(runtime, NULL);
	EXPECT_EQ(0, whole.load((char*)"test.nxl", 0, false));
}

TEST_F(NvxLevelTest, ALevelWithMoreThingsThanItMayHoldIsRefused) {
	world.reset(new NvxWorld(dir, 1024, 257));
	for (int y = 0; y < 257; y++)
		for (int x = 0; x < 1024; x++) world->event(x, y, 44);
	world->write();
	TestNVXLevel crowded(runtime, NULL);
	EXPECT_EQ(ERR_FILE, crowded.load((char*)"test.nxl", 0, false));
	world->event(5, 5, 0);
	for (int x = 0; x < 1024; x++) world->event(x, 256, 0);
	world->write();
	TestNVXLevel full(runtime, NULL);
	EXPECT_EQ(0, full.load((char*)"test.nxl", 0, false));
}

TEST_F(NvxLevelTest, WarpsToTheFirstTargetOrNowhere) {
	world->event(9, 2, 240, 7);
	world->event(3, 6, 240, 7 | 0x100);
	world->event(2, 5, 240, 6);
	ASSERT_TRUE(load());
	avatar()->setPosition(ITOF(100), ITOF(200));
	level->warp(avatar(), 9);
	EXPECT_EQ(ITOF(100), avatar()->getX());
	EXPECT_EQ(ITOF(200), avatar()->getY());
	level->warp(avatar(), 7);
	EXPECT_EQ(ITOF(9 * 32), avatar()->getX());
	EXPECT_EQ(ITOF(2 * 32), avatar()->getY());
	EXPECT_TRUE(level->hasWarpTarget(6));
	EXPECT_FALSE(level->hasWarpTarget(8));
}

TEST_F(NvxLevelTest, ASinglePlayerDeathEndsTheLevelWhenItsReactionIsOver) {
	ASSERT_TRUE(load());
	int lives = local()->getLives();
	avatar()->kill(NULL, 1000);
	EXPECT_EQ(lives - 1, local()->getLives());
	EXPECT_EQ(0, stepAt(2990));
	EXPECT_EQ(0, stepAt(3000));
	EXPECT_EQ(2, stepAt(3001));
}

TEST_F(NvxLevelTest, MessagesChangeOnlyWhatTheyMayAndNeverReadPastTheirLength) {
	ASSERT_TRUE(load());
	const unsigned char water[] = {5, MSG_LEVEL_PROPERTY, 1, 5, 0};
	level->receive(water, 5);
	EXPECT_EQ(ITOF(160), level->waterLevelTarget);
	// Cut short of its last field: the protocol's decoder drops it.
	const unsigned char cut[] = {5, MSG_LEVEL_PROPERTY, 1, 9, 0};
	level->receive(cut, 4);
	EXPECT_EQ(ITOF(160), level->waterLevelTarget);
	const unsigned char more[] = {5, MSG_LEVEL_PROPERTY, 2, 0, 0};
	level->receive(more, 5);
	EXPECT_EQ(600000u + 120000u, level->endTime);
	const unsigned char stage[] = {3, MSG_LEVEL_STAGE, 2};
	level->receive(stage, 3);
	EXPECT_EQ(LS_END, level->getStage());
	level->receive(more, 5); // no extra time after the end
	EXPECT_EQ(720000u, level->endTime);
	const unsigned char badStage[] = {3, MSG_LEVEL_STAGE, 9};
	level->receive(badStage, 3);
	EXPECT_EQ(LS_END, level->getStage());
	// A cell outside the main layer changes nothing.
	const unsigned char grid[] = {6, 0x11, 200, 200, 0, 5};
	level->receive(grid, 6);
	const unsigned char frame[] = {6, 0x11, 2, 3, 0, 5};
	level->receive(frame, 6);
	EXPECT_EQ(5, level->getLayer(3)->getCell(2, 3)->frame);
	level->receive(NULL, 0);
}

TEST_F(NvxLevelTest, ThingsAreCollectedLingerAndLeave) {
	world->event(3, 1, 44);
	world->event(12, 3, 60); // a spring in mid-air
	world->event(8, 2, 200); // a kind the level does not act out
	ASSERT_TRUE(load());
	EXPECT_EQ(3, things());
	NVXLevelPlayer* player = avatar();
	player->setPosition(ITOF(3 * 32), ITOF(2 * 32) - 1);
	stepAt(1000);
	EXPECT_EQ(1, player->getCoins());
	EXPECT_EQ(500, local()->getScore());
	NVXEvent* coin = level->getEvents();
	ASSERT_EQ(44, coin->getType());
	EXPECT_EQ(1500u, coin->getEndTime());
	// Not touched again while it lingers.
	player->setPosition(ITOF(3 * 32), ITOF(2 * 32) - 1);
	stepAt(1050);
	EXPECT_EQ(1, player->getCoins());
	// Drawn 100 ms after it was taken 25 px right of and 100 px below its
	// cell, the sparkle in place (things of the test library are 4 x 4
	// blocks of colour 100 + their animation number, drawn 30 px above
	// where they are placed).
	level->viewX = level->viewY = 0;
	fillCanvas(0);
	coin->draw(*level, screen(), 1100, 0);
	int x = 3 * 32 + 16 + 1, y = 32 + 48 + 1 - 31;
	EXPECT_EQ(16, countPixels(x, y, 4, 4, 100 + NVXA_SPARKLE));
	EXPECT_EQ(16, countPixels(x + 25, y + 100, 4, 4, 100 + 84));
	stepAt(1500);
	EXPECT_EQ(3, things());
	stepAt(1501);
	EXPECT_EQ(2, things());

	// The spring sinks a pixel a step onto the floor.
	NVXEvent* spring = level->getEvents()->next;
	ASSERT_EQ(60, spring->getType());
	fixed start = spring->getY();
	stepAt(1517);
	EXPECT_EQ(start + ITOF(1), spring->getY());
	for (int i = 0; i < 300; i++) stepAt(1517 + 16 * (i + 1));
	EXPECT_EQ(ITOF(9 * 32) - ITOF(1), spring->getY());

	// The unknown kind: a box in its own colour and its number.
	level->viewX = level->viewY = 0;
	fillCanvas(0);
	for (NVXEvent* event = level->getEvents(); event; event = event->next) {
		if (event->getType() == 200) event->draw(*level, screen(), level->ticks, 0);
	}
	EXPECT_EQ(256, countPixels(8 * 32 + 8, 2 * 32 + 8, 16, 16, 200));
}

}
