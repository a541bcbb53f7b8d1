// The free demo data set: made in-process, it loads completely with the
// engine's own readers and classes, and it is the same on every run.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/output.h"

#include "harness/harness.h"
#include "harness/screenruntime.h"
#include "harness/toolrun.h"

#include "game/gamestart.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "io/sound.h"
#include "io/soundfile.h"
#include "level/panelfile.h"
#include "level/spritesetfile.h"
#include "level/tilesetfile.h"
#include "menu/mainmenu.h"
#include "menu/menufile.h"
#include "planet/planet.h"
#include "planet/planetfile.h"
#include "runtime.h"
#include "scene/scene.h"
#include "scene/scenefile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <libmodplug/modplug.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// The data set is made on the first call and then shared by all tests in the process, so a test
// must not change the files in it.
std::string demoDir() {
	static std::string dir;
	if (dir.empty()) {
		dir = makeTempDir();
		makeDemoData(dir);
	}
	return dir;
}

// Points the shared search path at the demo data after the screen is set up, and undoes both in
// reverse order, so no later test finds the demo files by accident.
class DemoData : public ScreenTest {
	protected:
		Runtime& runtime = screenTestRuntime();
		void SetUp() override {
			ScreenTest::SetUp();
			setSearchPaths({demoDir()});
		}
		void TearDown() override {
			clearSearchPaths();
			ScreenTest::TearDown();
		}
};

// The set compares names exactly, so a file written in upper case would count as missing.
// Additional files do no harm.
TEST_F(DemoData, HoldsEveryFileTheGameNeedsInLowerCase) {
	std::vector<std::string> names = filesIn(demoDir());
	std::set<std::string> present(names.begin(), names.end());
	for (const char* name : {"panel.000", "font2.0fn", "fontbig.0fn", "fontiny.0fn", "fontmn1.0fn", "fontmn2.0fn",
			 "sounds.000", "startup.0sc", "end.0sc", "menu.000", "quillbox.000", "menusng.psm", "instruct.0sc",
			 "order.0sc", "fonts.000", "blocks.000", "sprites.000", "mainchar.000", "planet.000", "macro.2", "planet.001",
			 "level0.001", "level1.001", "blocks.001", "sprites.001", "episode.0sc"}) {
		EXPECT_TRUE(present.count(name)) << name;
	}
}

TEST_F(DemoData, ReadersLoadEveryFileCompletely) {
	{
		// Files are asked for in upper case although they are stored in lower case, so the lookup
		// is tested along with the readers.
		ByteReader file = readDataFile("MENU.000");
		std::unique_ptr<MenuData> menu = readMenuData(file);
		ASSERT_TRUE(menu);
		EXPECT_EQ(menu->nTitleSets, 1);
		EXPECT_GE(menu->nEpisodes, 6);
		ByteReader logoFile = readDataFile("QUILLBOX.000");
		EXPECT_TRUE(readLogoData(logoFile));
	}
	for (const char* name : {"FONT2.0FN", "FONTBIG.0FN", "FONTINY.0FN", "FONTMN1.0FN", "FONTMN2.0FN"}) {
		ByteReader file = readDataFile(name);
		std::optional<FontFileData> fontRead = readFontFile(file);
		ASSERT_TRUE(fontRead) << name;
		FontFileData& font = *fontRead;
		EXPECT_EQ(font.characters.size(), 117u) << name;
		EXPECT_GE(font.halfLineHeight, 5) << name;
		// Nothing may be left over: unread bytes would mean that the file and its reader disagree
		// about the layout.
		EXPECT_EQ(file.remaining(), 0) << name;
	}
	{
		ByteReader file = readDataFile("FONTS.000");
		std::optional<SpriteFontData> fontRead = readSpriteFont(file, false);
		ASSERT_TRUE(fontRead);
		SpriteFontData& font = *fontRead;
		EXPECT_EQ(font.characters.size(), 37u);
	}
	{
		ByteReader file = readDataFile("SOUNDS.000");
		std::optional<SoundFileData> read = readSoundFile(file);
		ASSERT_TRUE(read);
		const SoundFileData& sounds = *read;
		ASSERT_GT(sounds.clips.size(), 10u);
		for (const SoundClip& clip : sounds.clips) EXPECT_GT(clip.samples.size(), 100u);
	}
	{
		ByteReader file = readDataFile("BLOCKS.000");
		std::optional<TileSetFile> tilesRead = readTileSet(file);
		ASSERT_TRUE(tilesRead);
		TileSetFile& tiles = *tilesRead;
		EXPECT_GE(tiles.tiles(), 20);
		// The pixel data must be a whole number of tiles.
		EXPECT_EQ(tiles.pixels.size() % TILE_BYTES, 0u);
	}
	{
		ByteReader sprites = readDataFile("SPRITES.000");
		ByteReader mainchar = readDataFile("MAINCHAR.000");
		// Sprites can come from either file, so both are handed over. The count kept in the loop
		// below shows that the second one really supplied some of them.
		std::optional<SpriteSetFile> read = readSpriteSet(sprites, &mainchar);
		ASSERT_TRUE(read);
		const SpriteSetFile& set = *read;
		EXPECT_EQ(set.stored, set.count());
		int fromMainchar = 0;
		for (const SpriteEntry& entry : set.sprites) {
			EXPECT_TRUE(entry.present);
			EXPECT_TRUE(entry.record.hasImage());
			fromMainchar += entry.fromMainchar;
		}
		EXPECT_GT(fromMainchar, 0);
	}
	{
		ByteReader file = readDataFile("PANEL.000");
		EXPECT_TRUE(readPanel(file));
	}
	{
		ByteReader file = readDataFile("PLANET.000");
		std::optional<PlanetFile> planet = readPlanetFile(file);
		ASSERT_TRUE(planet);
		EXPECT_EQ(planet->name, "MEADOW");
	}
	for (const char* name : {"STARTUP.0SC", "END.0SC", "INSTRUCT.0SC", "ORDER.0SC"}) {
		ByteReader file = readDataFile(name);
		std::optional<SceneFile> sceneRead = readSceneFile(file);
		ASSERT_TRUE(sceneRead) << name;
		SceneFile& scene = *sceneRead;
		EXPECT_GT(scene.scripts.size(), 0u) << name;
		// A scene can be read while one of its scripts is marked invalid, so success of the reader
		// alone is not enough.
		for (const SceneScript& script : scene.scripts) EXPECT_TRUE(script.valid) << name;
	}
}

TEST_F(DemoData, EngineClassesLoadIt) {
	for (const char* name : {"FONT2.0FN", "FONTBIG.0FN", "FONTINY.0FN", "FONTMN1.0FN", "FONTMN2.0FN"}) {
		std::unique_ptr<Font> loadedFont = Font::load(runtime.display.video, runtime.searchPath, name);
		ASSERT_TRUE(loadedFont);
		Font& font = *loadedFont;
		EXPECT_GT(font.getHeight(), 8) << name;
		// Letters of both cases, digits and the menus' punctuation are drawn,
		// in the shades the menus remap.
		fillCanvas(0);
		// The canvas is cleared for each font, so the pixels counted come from this string alone.
		// Only colours 240 to 247 count as ink, and more than 40 such pixels must appear in the
		// 100 by 40 corner.
		font.showString(runtime.display.canvas, "Aa0:", 0, 0);
		int ink = 0;
		for (int colour = 240; colour < 248; colour++) ink += countPixels(0, 0, 100, 40, colour);
		EXPECT_GT(ink, 40) << name;
	}
	std::unique_ptr<Font> loadedLevelFont = Font::loadSprites(runtime.display.video, runtime.searchPath, false);
	ASSERT_TRUE(loadedLevelFont);
	Font& levelFont = *loadedLevelFont;
	EXPECT_GT(levelFont.getHeight(), 0);
	for (const char* name : {"STARTUP.0SC", "END.0SC", "INSTRUCT.0SC", "ORDER.0SC"}) {
		EXPECT_TRUE(Scene::load(name, runtime)) << name;
	}
	EXPECT_TRUE(Planet::load("PLANET.000", runtime));
	// Here 0 means success, unlike the loaders above, whose result is tested as true. The sounds
	// are held globally and are freed again before the test ends.
	EXPECT_EQ(loadSounds(runtime.searchPath, "SOUNDS.000"), 0);
	EXPECT_GT(nSounds, 10);
	freeSounds();
}

TEST_F(DemoData, MainMenuLoadsItsPictures) {
	// The main menu plays the scenes and uses the menu font.
	Fonts& fonts = runtime.fonts;
	// The font table holds plain pointers, so the loaded fonts are released into it and this test
	// must delete them itself.
	fonts.font2 = Font::load(runtime.display.video, runtime.searchPath, "FONT2.0FN").release();
	fonts.fontmn2 = Font::load(runtime.display.video, runtime.searchPath, "FONTMN2.0FN").release();
	SessionStarter starter(runtime);
	// An EXPECT lets the test go on to the clean-up when loading fails. The menu is a temporary
	// that is gone at the end of this statement, before its fonts are deleted.
	EXPECT_TRUE(MainMenu::load(runtime, starter));
	delete fonts.fontmn2;
	delete fonts.font2;
	// The runtime outlives this test, so the pointers are cleared to keep later tests from using
	// deleted fonts.
	fonts.fontmn2 = NULL;
	fonts.font2 = NULL;
}

TEST_F(DemoData, TheTuneIsAModuleThatPlays) {
	std::vector<unsigned char> bytes = readFileBytes(demoDir() + "/menusng.psm");
	ModPlug_Settings settings;
	// The current settings are fetched first so that the fields not set here keep their values.
	// They must be in place before the module is loaded, because the library applies the basic
	// ones only to files loaded afterwards.
	ModPlug_GetSettings(&settings);
	settings.mChannels = 2;
	settings.mBits = 16;
	settings.mFrequency = 44100;
	settings.mLoopCount = 0;
	ModPlug_SetSettings(&settings);
	ModPlugFile* module = ModPlug_Load(bytes.data(), (int)bytes.size());
	ASSERT_NE(module, nullptr);
	EXPECT_GT(ModPlug_GetLength(module), 5000); // milliseconds
	// One second of sound: 44100 frames of two channels, 88200 samples. The read below takes its
	// size in bytes, which is 176400.
	std::vector<short> buffer(44100 * 2);
	int read = ModPlug_Read(module, buffer.data(), (int)(buffer.size() * sizeof(short)));
	EXPECT_GT(read, 0);
	long energy = 0;
	// Adds up absolute values, since the positive and negative halves of a wave would otherwise
	// cancel out. The mean must be above 100, on a scale that reaches 32767. Any part of the
	// buffer left unfilled stays zero and lowers the mean.
	for (short s : buffer) energy += s < 0 ? -s : s;
	EXPECT_GT(energy / (long)buffer.size(), 100) << "the first second is nearly silent";
	ModPlug_Unload(module);
}

TEST(DemoDataSet, IsTheSameOnEveryRun) {
	std::string first = demoDir();
	std::string second = makeTempDir();
	makeDemoData(second);
	std::vector<std::string> names = filesIn(first);
	// The lists are compared first because the loop walks only the names of the first set and
	// would not notice an additional file in the second.
	EXPECT_EQ(filesIn(second), names);
	for (const std::string& name : names) {
		EXPECT_EQ(readFileBytes(first + "/" + name), readFileBytes(second + "/" + name)) << name;
	}
}

}
