// Levels as Tiled maps: every demo level exports to a map that builds back
// to the same bytes (also after Tiled itself has saved it as XML, where
// Tiled is installed); hand-made maps in Tiled's JSON and XML build into a
// level the engine loads; bad maps are refused naming what is wrong.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/output.h"
#include "quillbox-data/png.h"
#include "quillbox-data/tiled.h"

#include "harness/harness.h"
#include "harness/toolrun.h"

#include "clock.h"
#include "game/game.h"
#include "harness/inputscript.h"
#include "harness/screenruntime.h"
#include "io/gfx/font.h"
#include "level/level.h"
#include "level/tilesetfile.h"
#include "nvxlevel/nvxlayer.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtilesetfile.h"
#include "runtime.h"
#include "startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// The demo set is made on the first call and shared by the tests that follow, which also use it as
// the reference for byte comparisons. Treat the directory as read-only and copy files out of it; a
// test that wrote into it would change the results of later ones.
const std::string& demoSet() {
	static std::string dir;
	if (dir.empty()) {
		dir = makeTempDir();
		makeDemoData(dir);
	}
	return dir;
}

// The demo files of every format that has a Tiled mapping.
std::vector<std::string> demoLevels() {
	std::vector<std::string> levels;
	for (const std::string& name : filesIn(demoSet())) {
		// Ten characters is the length of names such as level0.000, so a longer or shorter name
		// starting with "level" is not taken here.
		if (name.size() == 10 && name.compare(0, 5, "level") == 0) levels.push_back(name);
		if (name.compare(0, 8, "bonusmap") == 0) levels.push_back(name);
		// The length test comes first because size() - 4 would wrap around for a shorter name and
		// compare would then throw.
		if (name.size() > 4 && name.compare(name.size() - 4, 4, ".nxl") == 0) levels.push_back(name);
	}
	return levels;
}

void copyFile(const std::string& from, const std::string& to) { writeFileBytes(to, readFileBytes(from)); }

// A directory with the demo world's files but no levels or bonus maps.
std::string worldWithoutLevels() {
	std::string dir = makeTempDir();
	for (const std::string& name : filesIn(demoSet())) {
		// Wider than the test in demoLevels: a name starting with "level" is left out whatever its
		// length. Tile sets are kept, so a build into this directory finds the one its level uses.
		// Each call makes a new directory, which the caller may write to.
		bool map = name.compare(0, 5, "level") == 0 || name.compare(0, 8, "bonusmap") == 0 ||
			(name.size() > 4 && name.compare(name.size() - 4, 4, ".nxl") == 0);
		if (!map) copyFile(demoSet() + "/" + name, dir + "/" + name);
	}
	return dir;
}

// True for whatever stat can reach, directories included, so it says nothing about a file's
// contents.
bool exists(const std::string& path) {
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

// Only the first match changes, so the position of a text in the file decides what a case edits:
// "width":256 on its own hits the first layer's width, not the map's. A text that is not found
// fails the test but returns the input unchanged and lets the test run on.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
	size_t at = text.find(from);
	EXPECT_NE(at, std::string::npos) << "\"" << from << "\" not found";
	if (at != std::string::npos) text.replace(at, from.size(), to);
	return text;
}

std::string readText(const std::string& path) {
	std::vector<unsigned char> bytes = readFileBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

TEST(TiledLevels, EveryDemoLevelExportsToAMapThatBuildsTheSameBytes) {
	std::vector<std::string> levels = demoLevels();
	// One known file of each kind must be in the list. Without these checks a name filter that
	// matched nothing would leave the loop below empty and the test would pass.
	ASSERT_TRUE(std::find(levels.begin(), levels.end(), "level0.000") != levels.end());
	ASSERT_TRUE(std::find(levels.begin(), levels.end(), "bonusmap.000") != levels.end());
	ASSERT_TRUE(std::find(levels.begin(), levels.end(), "castle1.nxl") != levels.end());
	for (const std::string& name : demoLevels()) {
		SCOPED_TRACE(name);
		std::string out = makeTempDir(), rebuilt = worldWithoutLevels();
		ToolOutcome exported = runDataTool({"export", demoSet() + "/" + name, out});
		ASSERT_EQ(exported.status, 0) << exported.err;
		for (const char* file : {"level.tmj", "tiles.tsj", "tiles.png", "events.tsj", "events.png"}) {
			EXPECT_TRUE(exists(out + "/" + file)) << file;
		}
		ToolOutcome built = runDataTool({"build", out + "/level.tmj", rebuilt + "/" + name});
		ASSERT_EQ(built.status, 0) << built.err;
		EXPECT_EQ(readFileBytes(rebuilt + "/" + name), readFileBytes(demoSet() + "/" + name));
		// The tile picture is the tile set's: it is not written again.
		EXPECT_EQ(built.err, "");
	}
}

// Exported without its tile set, a level's tiles are numbered boxes that
// only stand in for the tile set: building never writes them over it.
TEST(TiledLevels, StandInTilesNeverReplaceTheTileSet) {
	for (const char* name : {"level0.000", "bonusmap.000", "castle1.nxl"}) {
		SCOPED_TRACE(name);
		std::string lone = makeTempDir(), out = makeTempDir(), world = worldWithoutLevels();
		copyFile(demoSet() + "/" + name, lone + "/" + name);
		ToolOutcome exported = runDataTool({"export", lone + "/" + name, out});
		ASSERT_EQ(exported.status, 0) << exported.err;
		EXPECT_NE(readText(out + "/tiles.tsj").find("\"stand-in\""), std::string::npos);
		// Listed before the build so that exactly the files which were there are compared
		// afterwards; the new level itself is checked separately.
		std::vector<std::string> before = filesIn(world);
		ToolOutcome built = runDataTool({"build", out + "/level.tmj", world + "/" + name});
		ASSERT_EQ(built.status, 0) << built.err;
		EXPECT_EQ(readFileBytes(world + "/" + name), readFileBytes(demoSet() + "/" + name));
		for (const std::string& file : before) EXPECT_EQ(readFileBytes(world + "/" + file), readFileBytes(demoSet() + "/" + file)) << file;
	}
}

// An edited tile picture becomes the tile set: for a second-format level
// with the masks of the tiles the set had.
TEST(TiledLevels, AnEditedTilePictureRewritesTheTileSet) {
	std::string out = makeTempDir(), world = worldWithoutLevels();
	ASSERT_EQ(runDataTool({"export", demoSet() + "/castle1.nxl", out}).status, 0);
	Image picture = readPng(out + "/tiles.png");
	// The tiles lie under each other in the picture, so row 32 + 7 is row 7 of the second tile.
	// The pixel becomes 9, or 10 if it was 9 already, which makes sure that it really changes.
	picture.at(5, 32 + 7) = picture.at(5, 32 + 7) == 9 ? 10 : 9;
	writePng(out + "/tiles.png", picture);
	ToolOutcome built = runDataTool({"build", out + "/level.tmj", world + "/castle1.nxl"});
	ASSERT_EQ(built.status, 0) << built.err;
	EXPECT_NE(built.err.find("wrote"), std::string::npos) << built.err;
	// The edit touches pixels only, so the level must still come out byte for byte the same while
	// the tile set next to it is rewritten.
	EXPECT_EQ(readFileBytes(world + "/castle1.nxl"), readFileBytes(demoSet() + "/castle1.nxl"));
	std::string reason;
	ByteReader oldReader(readFileBytes(demoSet() + "/castle.nxt"), "castle.nxt");
	ByteReader newReader(readFileBytes(world + "/castle.nxt"), "castle.nxt");
	std::optional<NvxTileSetFile> oldRead = readNvxTileSet(oldReader, reason);
	ASSERT_TRUE(oldRead) << reason;
	std::optional<NvxTileSetFile> newRead = readNvxTileSet(newReader, reason);
	ASSERT_TRUE(newRead) << reason;
	const NvxTileSetFile &before = *oldRead, &after = *newRead;
	// A picture carries no masks, so these must have been taken over from the tile set that was
	// there. Losing them would change what is solid in the level although the tiles looked right.
	EXPECT_EQ(after.masks, before.masks);
	EXPECT_EQ(after.flippedMasks, before.flippedMasks);
	// The same pixel in the stored set: one whole tile is skipped, then 7 * 32 + 5 = 229 bytes
	// into the second.
	EXPECT_EQ(after.images[NVX_TILE_BYTES + 7 * 32 + 5], picture.at(5, 32 + 7));
	EXPECT_NE(after.images, before.images);
}

TEST(TiledLevels, EventPropertiesAreNamedAndTheTilePictureIsTheTileSet) {
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", demoSet() + "/level0.000", out}).status, 0);
	TiledMap map = readTiledMap(out + "/level.tmj", TiledDiskFiles());
	ASSERT_EQ(map.tilesets.size(), 3u);
	// The tilesets are found by position here and in the tests of bad maps: 0 is the tiles, 1 the
	// events. Changing the order in which export lists them breaks those tests.
	const TiledTileset& events = map.tilesets[1];
	EXPECT_EQ(events.name, "events");
	EXPECT_EQ(events.tileCount, 128);
	bool sawStrength = false;
	// One tile with an integer "strength" is enough; the search only shows that event values are
	// exported as named, typed properties.
	for (const TiledTile& tile : events.tiles)
		for (const TiledProperty& property : tile.properties)
			if (property.name == "strength" && property.type == "int") sawStrength = true;
	EXPECT_TRUE(sawStrength);
	Image tiles = readPng(out + "/tiles.png");
	ByteReader reader(readFileBytes(demoSet() + "/blocks.000"), "blocks.000");
	std::optional<TileSetFile> setRead = readTileSet(reader);
	ASSERT_TRUE(setRead);
	TileSetFile& set = *setRead;
	ASSERT_EQ(tiles.height, set.tiles() * TILE_SIZE);
	// With one tile per row of the picture, its pixels run in the same order as the set's, so the
	// two can be compared directly. Only the first tiles() * TILE_BYTES bytes count, as the pixel
	// buffer is not required to end there.
	EXPECT_TRUE(std::equal(set.pixels.begin(), set.pixels.begin() + set.tiles() * TILE_BYTES, tiles.pixels.begin()));
	std::string help = runDataTool({"export", "--help"}).out;
	for (const char* field : {"strength (9", "water level", "\"path 0\"", "\"start\"", "\"mask\"", "black squares"}) {
		EXPECT_NE(help.find(field), std::string::npos) << field;
	}
}

// Tiled itself opens each exported map and saves it as XML (with external
// and with embedded tilesets) and as JSON with embedded tilesets; those
// build the same bytes.
TEST(TiledLevels, MapsSavedByTiledBuildTheSameBytes) {
	// The shell's own lookup decides whether Tiled can be run. Without it the test is skipped, not
	// passed, so a run on such a machine shows that this path was not tried.
	if (system("command -v tiled >/dev/null 2>&1") != 0) GTEST_SKIP() << "tiled is not installed";
	for (const std::string& name : demoLevels()) {
		SCOPED_TRACE(name);
		std::string out = makeTempDir();
		ASSERT_EQ(runDataTool({"export", demoSet() + "/" + name, out}).status, 0);
		for (const char* how : {"--export-map tmx level.tmj out.tmx", "--embed-tilesets --export-map tmx level.tmj out.tmx",
				 "--embed-tilesets --export-map json level.tmj out.tmj"}) {
			SCOPED_TRACE(how);
			// Changing into the export directory lets the relative names of the map and its
			// tilesets resolve. The offscreen platform makes Qt work without a display, and the
			// runtime directory points to a place that is sure to exist.
			std::string command = "cd '" + out + "' && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + out +
				"' tiled " + how + " >/dev/null 2>&1";
			ASSERT_EQ(system(command.c_str()), 0) << command;
			std::string rebuilt = worldWithoutLevels();
			// The option text decides which file to build: only the last of the three writes
			// out.tmj. The two XML runs use the same out.tmx, which is built before the next run
			// replaces it.
			std::string saved = out + (std::string(how).find("json") != std::string::npos ? "/out.tmj" : "/out.tmx");
			ToolOutcome built = runDataTool({"build", saved, rebuilt + "/" + name});
			ASSERT_EQ(built.status, 0) << built.err;
			EXPECT_EQ(readFileBytes(rebuilt + "/" + name), readFileBytes(demoSet() + "/" + name));
		}
	}
}

// The hand-made maps (tests/tools/quillbox-data/tiled/): a meadow row of
// tile 1 and 2, a walker, an item, a path follower on path 0, a black
// square, the start at cell (2, 37); everything else left to the defaults.
class TiledScratchMap : public ScreenDirTest {
	protected:
		// Holds the maps with the files they refer to, apart from the inherited dir, which is the
		// directory the engine loads from and most builds write to.
		std::string fixtures;
		void SetUp() override {
			ScreenDirTest::SetUp();
			fixtures = makeTempDir();
			std::string source = std::string(QUILLBOX_SOURCE_DIR) + "/tests/tools/quillbox-data/tiled/";
			for (const char* file : {"scratch.tmj", "scratch.tmx", "tiles.tsx", "events.tsj"}) {
				copyFile(source + file, fixtures + "/" + file);
			}
			// The three tiles in a row; index 10 + t in a grey palette.
			Image picture(96, 32);
			// Grey entry i is (i, i, i), so index and colour are easy to match: the pixel at x =
			// 40 lies in the second tile, gets index 11 and shows grey 11.
			SDL_Color grey[256];
			for (int i = 0; i < 256; i++) grey[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
			picture.setPalette(grey);
			for (int y = 0; y < 32; y++)
				for (int x = 0; x < 96; x++) picture.at(x, y) = 10 + x / 32;
			writePng(fixtures + "/tiles.png", picture);
			// No blocks file is copied, so the first build into dir has to make the tile set from
			// the picture. A test that needs more of the demo world copies it itself.
			for (const char* file : {"sprites.000", "mainchar.000", "panel.000", "fonts.000", "sounds.000"}) {
				copyFile(demoSet() + "/" + file, dir + "/" + file);
			}
		}
};

TEST_F(TiledScratchMap, JsonAndXmlBuildTheSameLevelWhichTheEngineLoads) {
	ToolOutcome json = runDataTool({"build", fixtures + "/scratch.tmj", dir + "/level0.007"});
	ASSERT_EQ(json.status, 0) << json.err;
	// No tile set was there: the picture became BLOCKS.007.
	EXPECT_NE(json.err.find("blocks.007"), std::string::npos) << json.err;
	// The XML map gets a directory of its own so that it too starts without a tile set and has to
	// write one; in dir it would meet the set made from the JSON map.
	std::string other = makeTempDir();
	ToolOutcome xml = runDataTool({"build", fixtures + "/scratch.tmx", other + "/level0.007"});
	ASSERT_EQ(xml.status, 0) << xml.err;
	EXPECT_EQ(readFileBytes(other + "/level0.007"), readFileBytes(dir + "/level0.007"));
	EXPECT_EQ(readFileBytes(other + "/blocks.007"), readFileBytes(dir + "/blocks.007"));
	// The level belongs to set 007, for which the demo has no sprites, so those of set 000 are put
	// under that name before the engine loads the level.
	copyFile(demoSet() + "/sprites.000", dir + "/sprites.007");

	Level loaded(screenTestRuntime(), NULL);
	ASSERT_EQ(loaded.load((char*)"level0.007", 1, false), 0);
	EXPECT_EQ(loaded.getTiles(), 3);
	// The two meadow tiles are one below the other at column 5, rows 40 and 41. Cell (5, 0) stands
	// for the cells left empty, which read as tile 0.
	EXPECT_EQ(loaded.getCell(5, 40)->tile, 1);
	EXPECT_EQ(loaded.getCell(5, 41)->tile, 2);
	EXPECT_EQ(loaded.getCell(5, 0)->tile, 0);
	// Tile 1 is solid at its top left corner and tile 0 is not, so the mask reached the right
	// tile. PlaysFromTheCommandLine relies on this ground to stop the player.
	EXPECT_TRUE(loaded.isMaskSolid(1, 0, 0));
	EXPECT_FALSE(loaded.isMaskSolid(0, 0, 0));
	EXPECT_EQ(loaded.getCell(20, 39)->event, 1);
	EXPECT_EQ(loaded.getEventSet(1)[E_BEHAVIOUR], 2);
	EXPECT_EQ(loaded.getEventSet(1)[E_HITSTOKILL], 1);
	EXPECT_EQ(loaded.getEventSet(3)[E_MOVEMENTSP], 2); // stored 1, the loader adds 1
	EXPECT_EQ(loaded.getCell(10, 38)->bg, 1);
	EXPECT_EQ(loaded.getStartX(), 2);
	EXPECT_EQ(loaded.getStartY(), 37);
	PathElement* path = loaded.getPath(0);
	ASSERT_EQ(path->length, 4);
	// Path points are in pixels: 64 is two cells to the side, and -32 is one cell in the negative
	// direction, which shows that the sign survives storage.
	EXPECT_EQ(path->x[1], 64);
	EXPECT_EQ(path->y[2], -32);
	// Defaults: the episode ends after it, no water.
	EXPECT_EQ(loaded.getNextLevel(), LEVEL_EPISODE_END);
	// The water level is in units of 1024 per pixel with 32 pixels to a row, so a value beyond
	// LEVEL_ROWS rows lies below the bottom of the level and is never reached.
	EXPECT_GT(loaded.getWaterLevel(), LEVEL_ROWS * 32 * 1024);
	EXPECT_STREQ(loaded.getMusicFile(), "menusng.psm");

	// Built again over the tile set it wrote, it leaves that alone.
	ToolOutcome again = runDataTool({"build", fixtures + "/scratch.tmj", dir + "/level0.007"});
	ASSERT_EQ(again.status, 0) << again.err;
	EXPECT_EQ(again.err, "");
}

// The hand-made map, built into a copy of the demo world, plays from the
// command line: the player lands on its meadow.
// A tileset that is a FIFO is refused at once, never opened and waited on.
TEST_F(TiledScratchMap, ATilesetThatIsNoFileIsRefusedWithoutWaiting) {
	// The regular copy has to go first, because mkfifo fails if the name exists. Opening a FIFO
	// for reading normally blocks until a writer turns up, so a reader that skipped the file type
	// check would hang the test instead of failing it.
	unlink((fixtures + "/events.tsj").c_str());
	ASSERT_EQ(mkfifo((fixtures + "/events.tsj").c_str(), 0644), 0);
	// Both maps refer to the same events.tsj, so the check is tried from the JSON reader and from
	// the XML reader.
	for (const char* map : {"scratch.tmj", "scratch.tmx"}) {
		ToolOutcome built = runDataTool({"build", fixtures + "/" + map, dir + "/level0.007"});
		EXPECT_NE(built.status, 0) << map;
		EXPECT_NE(built.err.find("events.tsj: not a file"), std::string::npos) << built.err;
	}
}

// A member Tiled maps do not have, of two million zeros: skipped as it is
// read, never kept. What an XML map holds is bounded by its size.
TEST_F(TiledScratchMap, MembersNoMapUsesAreSkippedAndWhatIsKeptIsBounded) {
	std::string text = readText(fixtures + "/scratch.tmj");
	std::string zeros = "\"extra\": [";
	// Together with the closing "0]" this makes 2000001 numbers in about four million characters.
	// They go right after the first brace, so the reader meets them before any member it needs.
	for (int i = 0; i < 2000000; i++) zeros += "0,";
	zeros += "0],";
	text.insert(text.find('{') + 1, zeros);
	writeText(fixtures + "/big.tmj", text);
	ToolOutcome built = runDataTool({"build", fixtures + "/big.tmj", dir + "/level0.007"});
	ASSERT_EQ(built.status, 0) << built.err;
	// The plain map is built into fixtures, which has no tile set for it either, so both builds
	// start alike and the extra member is the only difference between them.
	ToolOutcome plain = runDataTool({"build", fixtures + "/scratch.tmj", fixtures + "/level0.007"});
	ASSERT_EQ(plain.status, 0) << plain.err;
	EXPECT_EQ(readFileBytes(dir + "/level0.007"), readFileBytes(fixtures + "/level0.007"));

	std::string xml = readText(fixtures + "/scratch.tmx");
	std::string nodes;
	// Each element is 19 characters but yields a node and three attributes, so the parsed form is
	// large for the size of the text. The elements go before the closing map tag and keep the XML
	// well formed; it must be the limit that stops it, not a syntax error.
	for (int i = 0; i < 400000; i++) nodes += "<a b=\"\" c=\"\" d=\"\"/>";
	xml.insert(xml.rfind("</map>"), nodes);
	writeText(fixtures + "/big.tmx", xml);
	built = runDataTool({"build", fixtures + "/big.tmx", dir + "/level0.008"});
	EXPECT_NE(built.status, 0);
	EXPECT_NE(built.err.find("holds more than a file of its size may"), std::string::npos) << built.err;
}

TEST_F(TiledScratchMap, PlaysFromTheCommandLine) {
	std::string world = makeTempDir();
	for (const std::string& name : filesIn(demoSet())) copyFile(demoSet() + "/" + name, world + "/" + name);
	copyFile(demoSet() + "/sprites.000", world + "/sprites.007");
	ToolOutcome built = runDataTool({"build", fixtures + "/scratch.tmj", world + "/level0.007"});
	ASSERT_EQ(built.status, 0) << built.err;
	// The program sets up its own screen.
	ScreenTest::TearDown();
	char previous[4096];
	// The dump is named by a relative path and lands in the current directory, so the test moves
	// into the world and has to return before it ends. The directory belongs to the whole process,
	// and later tests would otherwise run from the wrong place.
	ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
	ASSERT_EQ(chdir(world.c_str()), 0);
	// With a manual clock, time advances under the program's control instead of the machine's, so
	// the player is at the same height at frame 110 on each run. The system clock is restored
	// after the run for the tests that follow.
	useManualClock(1000);
	int status;
	{
		InputScript script;
		// 120 frames leave a margin over frame 110, the one that is examined, by which time the
		// player has fallen from row 37 and landed.
		script.frames(120);
		std::vector<std::string> args = {"quillbox", world, "--level=LEVEL0.007", "--dump=live.jsonl"};
		std::vector<char*> argv;
		// argv points into the strings of args. That vector is complete before the first pointer
		// is taken and lives until runMain returns; adding to it later could move the strings and
		// leave the pointers dangling.
		for (std::string& arg : args) argv.push_back(&arg[0]);
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		status = runMain((int)argv.size(), argv.data());
		testing::internal::GetCapturedStdout();
		testing::internal::GetCapturedStderr();
	}
	useSystemClock();
	std::string live = readText(world + "/live.jsonl");
	ASSERT_EQ(chdir(previous), 0);
	ScreenTest::SetUp();
	// Checked only after the directory, clock and screen are restored, so a failing run does not
	// disturb other tests.
	EXPECT_EQ(status, 0);
	size_t frame = live.find("{\"frame\":110,\"screen\":\"level\",\"levelFile\":\"LEVEL0.007\"");
	ASSERT_NE(frame, std::string::npos) << live.substr(0, 2000);
	// Standing on row 40: the feet just above its top.
	std::string line = live.substr(frame, live.find('\n', frame) - frame);
	// 40 rows * 32 pixels * 1024 units - 1 = 1310719, one unit above the edge of row 40. The
	// trailing comma in the search text keeps a longer number from matching.
	EXPECT_NE(line.find("\"y\":" + std::to_string(40 * 32 * 1024 - 1) + ","), std::string::npos) << line;
}

// A hand-made second-format map (as Tiled writes XML, with CSV layers)
// builds into a level that the engine's loader takes: its layers, flipped
// tile, start modifier, placed thing and property bits.
TEST_F(TiledScratchMap, ASecondFormatMapBuildsALevelTheEngineLoads) {
	std::string source = std::string(QUILLBOX_SOURCE_DIR) + "/tests/tools/quillbox-data/tiled/";
	for (const char* file : {"second.tmx", "second-tiles.tsj", "second-events.tsj"}) copyFile(source + file, fixtures + "/" + file);
	for (const std::string& name : filesIn(demoSet())) copyFile(demoSet() + "/" + name, dir + "/" + name);
	ToolOutcome built = runDataTool({"build", fixtures + "/second.tmx", dir + "/small.nxl"});
	ASSERT_EQ(built.status, 0) << built.err;
	EXPECT_EQ(built.err, "");
	Runtime& runtime = screenTestRuntime();
	std::unique_ptr<Font> menuFont = Font::load(runtime.display.video, runtime.searchPath, "FONTMN2.0FN");
	// The runtime only borrows the font and menuFont owns it. The inner block ends the session and
	// its level first, and the pointer is cleared after that, so the shared runtime does not keep
	// a pointer to a font that is gone when the test returns.
	runtime.fonts.fontmn2 = menuFont.get();
	{
		Game session(runtime, (char*)"small.nxl", 1);
		std::unique_ptr<NVXLevel> level;
		ASSERT_EQ(0, session.loadNvxLevel((char*)"small.nxl", false, level));
		NVXLayer* main = level->getLayer(3);
		ASSERT_EQ(main->getWidth(), 6);
		EXPECT_EQ(main->getTile(0, 3), 1);
		EXPECT_EQ(main->getTile(4, 3), 2);
		// Cell (1, 3) is checked along with the flipped (2, 3), because a flip flag applied to the
		// whole row would satisfy the first check alone.
		EXPECT_TRUE(main->getFlipped(2, 3));
		EXPECT_FALSE(main->getFlipped(1, 3));
		// Layers have sizes of their own: this one is 3 cells wide and repeats sideways, next to a
		// main layer of 6.
		EXPECT_EQ(level->getLayer(4)->getWidth(), 3);
		EXPECT_TRUE(level->getLayer(4)->repeatsX());
		EXPECT_EQ(level->getStartX(), 1);
		EXPECT_EQ(level->getStartY(), 2);
		// The modifier sits in cell (1, 2), the same cell that the level reports as its start.
		EXPECT_EQ(level->getModifier(1, 2)->type, 29);
	}
	runtime.fonts.fontmn2 = NULL;
	// The thing and the property bits as stored.
	std::vector<unsigned char> bytes = readFileBytes(dir + "/small.nxl");
	ByteReader reader(std::move(bytes), "small.nxl");
	std::string reason;
	std::optional<NvxLevelFile> read = readNvxLevelFile(reader, reason);
	ASSERT_TRUE(read) << reason;
	const NvxLevelFile& file = *read;
	EXPECT_EQ(file.eventType(3, 1), 45);
	// 4660 is 0x1234, four different hex digits, so bits that were shifted or stored in the wrong
	// order would give another number.
	EXPECT_EQ(file.eventProperties(3, 1), 4660);
	// Reads the stored record without the accessors: cell (3, 1) of a map 6 wide is record 9, and
	// at 4 bytes each its second byte is number 37. The low four bits of that byte must be 3.
	EXPECT_EQ(file.events[(1 * 6 + 3) * 4 + 1] & 0x0F, 3);
	EXPECT_EQ(file.title(), "A SMALL HALL");
}

struct BadMap {
		std::string file; // the file of the exported map to change
		// Matched against the compact JSON made in each test, so it is written without spaces and
		// follows the member order of that output. It has to match the intended place first, which
		// is why some cases include neighbouring members.
		std::string from;
		std::string to;
		std::string message; // part of what build says
};

TEST(TiledLevels, BadMapsAreRefusedNamingWhatIsWrongAndWriteNothing) {
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", demoSet() + "/level0.000", out}).status, 0);
	TiledMap map = readTiledMap(out + "/level.tmj", TiledDiskFiles());
	int tileCount = map.tilesets[0].tileCount;
	// The ids are computed from the exported map, so the cases hold if the demo tile set grows.
	// The third tileset has no tile 5, which makes this id belong to none.
	std::string outOfRange = std::to_string(map.tilesets[2].firstGid + 5);
	// Tiled keeps flips in the top bits of a cell's id, and 2147483648 is bit 31, the horizontal
	// flip. An ordinary level has no place for it, so the tile is refused, not silently unflipped.
	std::string flipped = std::to_string(2147483648u + map.tilesets[0].firstGid);
	// The numbers in the messages follow from the edits. A layer of 255 x 64 needs 16320 cells but
	// still holds 256 x 64 = 16384, and one extra "0," makes 16385. Two more hex digits turn a
	// mask of 8 bytes into 9. "black squares" is the first layer, so edits of the first "data" are
	// reported under its name.
	const BadMap cases[] = {
		{"level.tmj", "\"version\":\"1.8\",\"width\":256", "\"version\":\"1.8\",\"width\":255", "the map is 255 x 64"},
		{"level.tmj", "\"width\":256", "\"width\":255", "layer \"black squares\": data holds 16384 cells, not 16320"},
		{"level.tmj", "\"tilewidth\":32", "\"tilewidth\":16", "tiles are 16 x 32 pixels"},
		{"level.tmj", "\"infinite\":false", "\"infinite\":true", "infinite"},
		{"level.tmj", "\"source\":\"events.tsj\"", "\"source\":\"missing.tsj\"", "missing.tsj"},
		{"level.tmj", "\"source\":\"events.tsj\"", "\"source\":\"tiles.tsj\"", "a second tileset named \"tiles\""},
		{"level.tmj", "\"name\":\"tiles\"", "\"name\":\"Tile Layer 1\"", "layer \"Tile Layer 1\": unknown layer"},
		{"level.tmj", "\"name\":\"events\"", "\"name\":\"tiles\"", "a second layer of this name"},
		{"level.tmj", "\"name\":\"tiles\",\"opacity\":1,\"type\":\"tilelayer\"", "\"name\":\"tiles\",\"opacity\":1,\"type\":\"imagelayer\"", "layer \"tiles\": must be a tile layer"},
		{"level.tmj", "\"name\":\"music\"", "\"name\":\"musik\"", "property \"musik\": unknown"},
		{"level.tmj", "\"name\":\"water level\",\"type\":\"int\",\"value\":2304", "\"name\":\"water level\",\"type\":\"string\",\"value\":\"2304\"", "\"water level\": must be of type int, is string"},
		{"level.tmj", "\"name\":\"level\",\"type\":\"int\",\"value\":0", "\"name\":\"level\",\"type\":\"int\",\"value\":300", "\"level\": 300 is out of range 0..255"},
		{"level.tmj", "\"value\":\"frames=", "\"value\":\"frame=", "unknown key \"frame\""},
		{"level.tmj", "\"name\":\"start\"", "\"name\":\"finish\"", "object \"finish\": unknown object"},
		{"level.tmj", "\"data\":[0,", "\"data\":[" + outOfRange + ",", "layer \"black squares\", cell (0, 0): tile id " + outOfRange + " is in no tileset"},
		{"level.tmj", "\"data\":[0,", "\"data\":[" + flipped + ",", "cell (0, 0): a flipped or rotated tile"},
		{"level.tmj", "\"data\":[", "\"data\":[0,", "data holds 16385 cells, not 16384"},
		{"events.tsj", "\"name\":\"strength\"", "\"name\":\"strenght\"", "event 0 property \"strenght\": unknown"},
		{"events.tsj", "\"tilecount\":128", "\"tilecount\":100", "has 100 tiles, not 128"},
		{"events.tsj", "\"name\":\"fire period\",\"type\":\"int\",\"value\":0", "\"name\":\"fire period\",\"type\":\"int\",\"value\":256", "\"fire period\": 256 is out of range 0..255"},
		{"events.tsj", "\"name\":\"strength\",\"type\":\"int\",\"value\":0", "\"name\":\"strength\",\"type\":\"int\",\"value\":1.5", "must be a whole number"},
		{"tiles.tsj", "\"name\":\"mask\",\"type\":\"string\",\"value\":\"", "\"name\":\"mask\",\"type\":\"string\",\"value\":\"00", "\"mask\": holds 9 bytes, not 8"},
		{"tiles.tsj", "\"name\":\"mask\",\"type\":\"string\",\"value\":\"", "\"name\":\"mask\",\"type\":\"string\",\"value\":\"zz", "\"mask\": needs two hex digits"},
		{"tiles.tsj", "\"name\":\"mask\",\"type\":\"string\"", "\"name\":\"mask\",\"type\":\"bool\"", "its value must be true or false"},
		{"tiles.tsj", "\"tilecount\":" + std::to_string(tileCount), "\"tilecount\":241", "1..240"},
		{"tiles.tsj", "\"name\":\"tiles\"", "\"name\":\"blocks\"", "unknown tileset \"blocks\""},
	};
	const char* const FILES[] = {"level.tmj", "events.tsj", "tiles.tsj"};
	std::string pristine[3];
	// Parsing and writing the JSON again gives a compact form, so the search texts do not depend
	// on how export lays out its files. These copies also stay unedited as the starting point of
	// each case.
	for (int i = 0; i < 3; i++) {
		json::Value value;
		std::string error;
		ASSERT_TRUE(json::parse(readText(out + "/" + FILES[i]), value, error)) << error;
		pristine[i] = json::writeCompact(value);
	}
	for (const BadMap& bad : cases) {
		SCOPED_TRACE(bad.file + ": " + bad.to);
		// The three files are written afresh for each case, which undoes the edit of the case
		// before; two errors at once could hide the one that is being tested.
		for (int i = 0; i < 3; i++) {
			writeText(out + "/" + FILES[i], FILES[i] == bad.file ? replaceOnce(pristine[i], bad.from, bad.to) : pristine[i]);
		}
		std::string target = makeTempDir();
		ToolOutcome built = runDataTool({"build", out + "/level.tmj", target + "/LEVEL0.000"});
		EXPECT_EQ(built.status, 1);
		EXPECT_NE(built.err.find(bad.message), std::string::npos) << built.err;
		// The target was empty, so this covers the tile set as well as the level: the map must be
		// checked completely before the first file is written.
		EXPECT_TRUE(filesIn(target).empty());
	}
}

TEST(TiledLevels, BadBonusMapsAreRefusedNamingWhatIsWrong) {
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", demoSet() + "/bonusmap.000", out}).status, 0);
	// Some edits would be fine in another kind of map. A layer called "black squares" exists in
	// ordinary levels but not in bonus maps, and "level" is a known format, only not for this
	// target. The tile count is fixed at 60, so 61 is refused even though ordinary sets may have
	// up to 240.
	const BadMap cases[] = {
		{"level.tmj", "\"version\":\"1.8\",\"width\":256", "\"version\":\"1.8\",\"width\":200", "the map is 200 x 256"},
		{"level.tmj", "\"name\":\"music\"", "\"name\":\"song\"", "map property \"song\": unknown"},
		{"level.tmj", "\"name\":\"format\",\"type\":\"string\",\"value\":\"bonusmap\"", "\"name\":\"format\",\"type\":\"string\",\"value\":\"level\"", "not a bonus map"},
		{"level.tmj", "\"name\":\"time limit\",\"type\":\"int\"", "\"name\":\"time limit\",\"type\":\"float\"", "\"time limit\": must be of type int, is float"},
		{"level.tmj", "\"name\":\"events\"", "\"name\":\"black squares\"", "layer \"black squares\": unknown layer"},
		{"tiles.tsj", "\"tilecount\":60", "\"tilecount\":61", "has 61 tiles, a bonus tile set 60"},
	};
	json::Value value;
	std::string error, pristine[2];
	const char* const FILES[] = {"level.tmj", "tiles.tsj"};
	for (int i = 0; i < 2; i++) {
		ASSERT_TRUE(json::parse(readText(out + "/" + FILES[i]), value, error)) << error;
		pristine[i] = json::writeCompact(value);
	}
	for (const BadMap& bad : cases) {
		SCOPED_TRACE(bad.file + ": " + bad.to);
		for (int i = 0; i < 2; i++) {
			writeText(out + "/" + FILES[i], FILES[i] == bad.file ? replaceOnce(pristine[i], bad.from, bad.to) : pristine[i]);
		}
		std::string target = makeTempDir();
		ToolOutcome built = runDataTool({"build", out + "/level.tmj", target + "/BONUSMAP.000"});
		EXPECT_EQ(built.status, 1);
		EXPECT_NE(built.err.find(bad.message), std::string::npos) << built.err;
		EXPECT_TRUE(filesIn(target).empty());
	}
}

TEST(TiledLevels, BadSecondFormatMapsAreRefusedNamingWhatIsWrong) {
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", demoSet() + "/castle1.nxl", out}).status, 0);
	TiledMap map = readTiledMap(out + "/level.tmj", TiledDiskFiles());
	// Tile numbers in the events tileset are the event types, so adding 29 to its first id gives a
	// modifier and adding 44 gives a thing that is none. Each is placed on the layer where the
	// other kind belongs.
	std::string modifier = std::to_string(map.tilesets[1].firstGid + 29), thing = std::to_string(map.tilesets[1].firstGid + 44);
	// 0x40000000 is bit 30, Tiled's vertical flip. Second-format levels do store a horizontal
	// flip, so it takes the vertical one to be refused here.
	std::string vertical = std::to_string(0x40000000u + map.tilesets[0].firstGid + 1);
	// 4096 slots is a legal number but disagrees with castle.nxt, while 2000 is legal nowhere,
	// hence two messages. The "value" case inserts 1048576, one over the 20-bit limit, and ends in
	// a spare key "x" that takes the old number, so the text remains valid JSON. The long search
	// texts for cells run from a layer's name to its first cell, so the edit lands in that layer.
	const BadMap cases[] = {
		{"level.tmj", "\"name\":\"tile set\",\"type\":\"string\"", "\"name\":\"tileset\",\"type\":\"string\"", "\"tile set\": missing"},
		{"level.tmj", "\"name\":\"tile slots\",\"type\":\"int\",\"value\":1024", "\"name\":\"tile slots\",\"type\":\"int\",\"value\":4096", "\"tile slots\": castle.nxt has 1024 slots"},
		{"level.tmj", "\"name\":\"tile slots\",\"type\":\"int\",\"value\":1024", "\"name\":\"tile slots\",\"type\":\"int\",\"value\":2000", "must be 1024 or 4096"},
		{"level.tmj", "\"name\":\"modifiers\"", "\"name\":\"mods\"", "layer \"mods\": unknown layer"},
		{"level.tmj", "\"name\":\"layer 6\"", "\"name\":\"layer 8\"", "layer \"layer 8\": unknown layer"},
		{"level.tmj", "\"name\":\"tile x\",\"type\":\"bool\",\"value\":true", "\"name\":\"tile x\",\"type\":\"int\",\"value\":1", "\"tile x\": must be of type bool, is int"},
		{"level.tmj", "\"name\":\"events\",\"opacity\":1,\"type\":\"tilelayer\",\"visible\":true,\"x\":0,\"y\":0,\"data\":[0,", "\"name\":\"events\",\"opacity\":1,\"type\":\"tilelayer\",\"visible\":true,\"x\":0,\"y\":0,\"data\":[" + modifier + ",", "layer \"events\", cell (0, 0): type 29 is a modifier (it belongs on the \"modifiers\" layer)"},
		{"level.tmj", "\"name\":\"modifiers\",\"opacity\":1,\"type\":\"tilelayer\",\"visible\":true,\"x\":0,\"y\":0,\"data\":[0,", "\"name\":\"modifiers\",\"opacity\":1,\"type\":\"tilelayer\",\"visible\":true,\"x\":0,\"y\":0,\"data\":[" + thing + ",", "layer \"modifiers\", cell (0, 0): type 44 is no modifier"},
		{"level.tmj", "\"name\":\"layer 6\",\"opacity\":1,\"type\":\"tilelayer\",\"visible\":true,\"x\":0,\"y\":0,\"data\":[0,", "\"name\":\"layer 6\",\"opacity\":1,\"type\":\"tilelayer\",\"visible\":true,\"x\":0,\"y\":0,\"data\":[" + vertical + ",", "layer \"layer 6\", cell (0, 0): a flipped or rotated tile"},
		{"level.tmj", "\"name\":\"value\",\"type\":\"int\",\"value\":", "\"name\":\"value\",\"type\":\"int\",\"value\":1048576,\"x\":", "\"value\": 1048576 is out of range 0..1048575"},
		{"tiles.tsj", "\"name\":\"tiles\"", "\"name\":\"blocks\"", "unknown tileset \"blocks\""},
	};
	json::Value value;
	std::string error, pristine[2];
	const char* const FILES[] = {"level.tmj", "tiles.tsj"};
	for (int i = 0; i < 2; i++) {
		ASSERT_TRUE(json::parse(readText(out + "/" + FILES[i]), value, error)) << error;
		pristine[i] = json::writeCompact(value);
	}
	for (const BadMap& bad : cases) {
		SCOPED_TRACE(bad.file + ": " + bad.to);
		for (int i = 0; i < 2; i++) {
			writeText(out + "/" + FILES[i], FILES[i] == bad.file ? replaceOnce(pristine[i], bad.from, bad.to) : pristine[i]);
		}
		// Unlike the other two tests of bad maps, this one needs a world with tile sets, because
		// the slot count is compared with castle.nxt. The target is therefore not empty, and the
		// check at the end is that no file name was added or removed.
		std::string target = worldWithoutLevels();
		std::vector<std::string> before = filesIn(target);
		ToolOutcome built = runDataTool({"build", out + "/level.tmj", target + "/castle1.nxl"});
		EXPECT_EQ(built.status, 1);
		EXPECT_NE(built.err.find(bad.message), std::string::npos) << built.err;
		EXPECT_EQ(filesIn(target), before);
	}
}

// A cell of the events layer holding a tile of the tiles tileset, and a tile
// number past the tile set, are named by layer and cell.
TEST(TiledLevels, CellsOfTheWrongTilesetAreNamedByLayerAndCell) {
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", demoSet() + "/level0.000", out}).status, 0);
	TiledMap map = readTiledMap(out + "/level.tmj", TiledDiskFiles());
	json::Value value;
	std::string error;
	ASSERT_TRUE(json::parse(readText(out + "/level.tmj"), value, error)) << error;
	std::string text = json::writeCompact(value);
	// The events layer is the third; its first cell (0, 0) is empty.
	size_t layer = text.find("\"name\":\"events\"");
	ASSERT_NE(layer, std::string::npos);
	// The search starts at the layer's name, as the first match in the whole text would be the
	// data of an earlier layer. The searched text is 10 characters long, the length replaced
	// below; if one changes, the other must too.
	size_t data = text.find("\"data\":[0,", layer);
	ASSERT_NE(data, std::string::npos);
	// The id is valid in the map but belongs to the tiles, so the refusal must come from the check
	// of which tileset a layer may use, not from the check for unknown ids.
	text.replace(data, 10, "\"data\":[" + std::to_string(map.tilesets[0].firstGid + 1) + ",");
	writeText(out + "/level.tmj", text);
	ToolOutcome built = runDataTool({"build", out + "/level.tmj", out + "/LEVEL0.000"});
	EXPECT_EQ(built.status, 1);
	EXPECT_NE(built.err.find("layer \"events\", cell (0, 0): a tile of tileset \"tiles\""), std::string::npos) << built.err;
}

}
