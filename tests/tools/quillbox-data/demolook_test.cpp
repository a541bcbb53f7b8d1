// The demo data set as a player sees it: glyphs that read, a difficulty
// list the picture leaves whole, bonus counters that line up, a runner that
// runs, a tally that stands out, an energy bar whose empty part is dark, a
// tune of its own on every screen, instructions that tell the rules.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/demo/fonts.h"
#include "quillbox-data/demo/music.h"

#include "harness/harness.h"
#include "harness/testruntime.h"

#include "bonus/bonusmapfile.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/fontfile.h"
#include "level/levelfile.h"
#include "level/tilesetfile.h"
#include "menu/menufile.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtilesetfile.h"
#include "scene/scenefile.h"

#include <gtest/gtest.h>
#include <libmodplug/modplug.h>

#include <memory>
#include <set>

namespace {

class DemoLook : public RuntimeTest {
	protected:
		static std::string dir;
		static void SetUpTestSuite() {
			dir = makeTempDir();
			makeDemoData(dir);
		}
		void SetUp() override {
			RuntimeTest::SetUp();
			setSearchPaths({dir});
		}
};

std::string DemoLook::dir;

int luminance(const SDL_Color& c) {
	return (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
}

// The separate runs of the face (neither the see-through key nor the dark
// rim, colour 240) along a row of an image.
int inkRuns(const FontImage& image, int key, int row) {
	int runs = 0;
	bool inside = false;
	for (int x = 0; x < image.width; x++) {
		unsigned char p = image.pixels[(size_t)row * image.width + x];
		bool ink = p != key && p != 240;
		if (ink && !inside) runs++;
		inside = ink;
	}
	return runs;
}

// The middle row of "m" and "w" (and of "M" and "W"'s strokes) shows three
// separate strokes in every font that has them, the bold ones included.
TEST_F(DemoLook, BoldGlyphsKeepTheirGaps) {
	for (const char* name : {"FONTMN1.0FN", "FONTMN2.0FN", "FONT2.0FN"}) {
		ByteReader file = readDataFile(name);
		std::optional<FontFileData> fontRead = readFontFile(file);
		ASSERT_TRUE(fontRead) << name;
		const FontFileData& font = *fontRead;
		std::string error;
		FontImages images = fontFileImages(font);
		for (char c : {'m', 'w'}) {
			int index = -1;
			for (int i = 1; i < (int)images.images.size(); i++) {
				if (fontFileCharacter(i) == c) index = i;
			}
			ASSERT_GE(index, 0);
			const FontImage& image = images.images[index];
			// Rows 4 and 5 of the glyph (below the rim at the top).
			EXPECT_EQ(3, inkRuns(image, 0, 5)) << name << " " << c;
		}
	}
	ByteReader file = readDataFile("FONTS.000");
	std::optional<SpriteFontData> fontRead = readSpriteFont(file, false);
	ASSERT_TRUE(fontRead);
	SpriteFontData& font = *fontRead;
	FontImages images = spriteFontImages(font);
	for (int letter : {'M' - 'A', 'W' - 'A'}) {
		EXPECT_EQ(3, inkRuns(images.images[letter], images.key, 4)) << (char)('A' + letter);
	}
}

// The menu writes the difficulties at a quarter of the canvas and shows the
// picture from 40 pixels left of the middle: the picture's first coloured
// column lies right of the longest entry.
TEST_F(DemoLook, TheDifficultyPictureLeavesTheListWhole) {
	ByteReader file = readDataFile("MENU.000");
	std::unique_ptr<MenuData> menu = readMenuData(file);
	ASSERT_TRUE(menu);
	std::unique_ptr<Font> loadedFont = Font::load(runtime.display.video, runtime.searchPath, "FONTMN2.0FN");
	ASSERT_TRUE(loadedFont);
	Font& font = *loadedFont;
	int longest = 0;
	for (const char* entry : {"easy", "medium", "hard", "turbo"}) longest = std::max(longest, font.getStringWidth(entry));
	for (int d = 0; d < 4; d++) {
		int px = (d & 1) * 160, py = (d & 2) * 50;
		int first = 160;
		for (int y = 0; y < 100; y++) {
			for (int x = 0; x < 160; x++) {
				if (menu->difficulty[(py + y) * MENU_PICTURE_W + px + x]) first = std::min(first, x);
			}
		}
		for (int canvasW : {320, 400}) EXPECT_GT(canvasW / 2 - 40 + first, canvasW / 4 + longest) << d;
	}
}

// The bonus counters: digits in cells of 17 columns whose last two stay
// clear; the "/" and ":", drawn from three columns before a digit's end,
// with their first three columns clear; nothing drawn in the rows at the
// top edge.
TEST_F(DemoLook, BonusCountersLineUp) {
	ByteReader file = readDataFile("BONUS.000");
	std::optional<SpriteFontData> dataRead = readSpriteFont(file, true);
	ASSERT_TRUE(dataRead);
	SpriteFontData& data = *dataRead;
	Font font(runtime.display.video, spriteFontImages(data));
	FontImages images = spriteFontImages(data);
	// The width the font spaces a character by (its picture is padded).
	auto width = [&](char c) { return (int)data.characters[font.getImageIndex((unsigned char)c)].widthField; };
	auto clearColumns = [&](char c, int from, int to) {
		const FontImage& image = images.images[font.getImageIndex((unsigned char)c)];
		for (int y = 0; y < image.height; y++) {
			for (int x = from < 0 ? width(c) + from : from; x < (to <= 0 ? width(c) + to : to); x++) {
				if (image.pixels[(size_t)y * image.width + x] != images.key) return false;
			}
		}
		return true;
	};
	for (char c = '0'; c <= '9'; c++) {
		EXPECT_EQ(17, width(c)) << c;
		EXPECT_TRUE(clearColumns(c, -2, 0)) << c;
	}
	for (char c : {'/', ':'}) EXPECT_TRUE(clearColumns(c, 0, 3)) << c;
	for (char c : {'0', '5', '*', '/', ':', 'p'}) {
		const FontImage& image = images.images[font.getImageIndex((unsigned char)c)];
		for (int x = 0; x < image.width; x++) {
			for (int y = 0; y < 2; y++) EXPECT_EQ(images.key, image.pixels[(size_t)y * image.width + x]) << c;
		}
	}
}

// The runner: the hero from behind in the fur and bandana colours, whose
// stride frame moves the legs and whose turns lean.
TEST_F(DemoLook, TheBonusRunnerRuns) {
	ByteReader file = readDataFile("BONUS.000");
	std::optional<std::vector<BonusSpriteRecord>> read = readBonusSprites(file);
	ASSERT_TRUE(read);
	const std::vector<BonusSpriteRecord>& sprites = *read;
	ASSERT_GE(sprites.size(), 4u);
	int fur = 0, bandana = 0;
	for (unsigned char p : sprites[0].pixels) {
		fur += p >= 48 && p < 64;
		bandana += p >= 32 && p < 48;
	}
	EXPECT_GT(fur, 200);
	EXPECT_GT(bandana, 20);
	EXPECT_GE(sprites[0].height, 32);
	for (int other : {1, 2, 3}) EXPECT_NE(sprites[0].pixels, sprites[other].pixels) << other;
	// The stride changes the lower half (the legs), a turn the upper half.
	auto differs = [&](int a, int b, int top, int bottom) {
		int count = 0;
		for (int y = top; y < bottom; y++) {
			for (int x = 0; x < sprites[a].width; x++) count += sprites[a].pixels[y * sprites[a].width + x] != sprites[b].pixels[y * sprites[b].width + x];
		}
		return count;
	};
	int h = sprites[0].height;
	EXPECT_GT(differs(0, 3, h * 2 / 3, h), 10);
	EXPECT_GT(differs(1, 2, 0, h / 2), 10);
}

// The castle's tally text: the font's dark rim (240) against its bright
// face (247) in the castle's palette.
TEST_F(DemoLook, TheCastleTallyStandsOut) {
	ByteReader file = readDataFile("castle.nxt");
	std::string reason;
	std::optional<NvxTileSetFile> tiles = readNvxTileSet(file, reason);
	ASSERT_TRUE(tiles) << reason;
	EXPECT_GT(luminance(tiles->palette[247]) - luminance(tiles->palette[240]), 120);
}

// The level draws the energy bar's filled part in 24, 17, 80 or a blinking
// 32-44 (by the energy left) and the rest in 31: the rest is darker.
TEST_F(DemoLook, TheEmptyPartOfTheEnergyBarIsDark) {
	for (const char* name : {"BLOCKS.000", "BLOCKS.001"}) {
		ByteReader file = readDataFile(name);
		std::optional<TileSetFile> tiles = readTileSet(file);
		ASSERT_TRUE(tiles) << name;
		for (int filled : {24, 17, 80, 32, 36, 40, 44}) {
			EXPECT_LT(luminance(tiles->palette[31]), luminance(tiles->palette[filled])) << name << " " << filled;
		}
	}
}

std::string sceneText(const SceneFile& scene) {
	std::string text;
	for (const SceneScript& script : scene.scripts) {
		for (const SceneCommand& command : script.commands) {
			for (unsigned char b : command.bytes) text += fontFileCharacter(b) ? fontFileCharacter(b) : ' ';
			text += '\n';
		}
	}
	return text;
}

TEST_F(DemoLook, TheInstructionsTellTheRules) {
	ByteReader file = readDataFile("INSTRUCT.0SC");
	std::optional<SceneFile> sceneRead = readSceneFile(file);
	ASSERT_TRUE(sceneRead);
	SceneFile& scene = *sceneRead;
	std::string text = sceneText(scene);
	EXPECT_NE(text.find("shoot them"), std::string::npos) << text;
	// Touching an enemy hurts, from above too.
	EXPECT_EQ(text.find("jump on"), std::string::npos) << text;
}

// The menu, the start-up scene, the levels, the bonus stage and the castle
// each play a module of their own, which plays.
TEST_F(DemoLook, EachPlaceHasATuneOfItsOwn) {
	std::vector<std::string> names;
	{
		ByteReader file = readDataFile("STARTUP.0SC");
		std::optional<SceneFile> sceneRead = readSceneFile(file);
		ASSERT_TRUE(sceneRead);
		SceneFile& scene = *sceneRead;
		std::string music;
		for (const SceneCommand& command : scene.scripts[0].commands) {
			if (command.code == ESceneMusic) music.assign(command.bytes.begin(), command.bytes.end());
		}
		names.push_back(music.c_str());
	}
	for (const char* level : {"LEVEL0.000", "LEVEL0.001", "LEVEL1.000"}) {
		std::optional<ByteReader> file = openFile(runtime.searchPath, level);
		ASSERT_TRUE(file);
		std::unique_ptr<LevelFile> stored = readLevelFile(*file, -1);
		ASSERT_TRUE(stored);
		EXPECT_EQ(DEMO_LEVEL_MUSIC, stored->musicFile) << level;
	}
	names.push_back(DEMO_LEVEL_MUSIC);
	{
		ByteReader file = readDataFile("BONUSMAP.000");
		std::unique_ptr<BonusMapFile> map = readBonusMap(file);
		ASSERT_TRUE(map);
		names.push_back(map->music);
	}
	{
		ByteReader file = readDataFile("castle1.nxl");
		std::string reason;
		std::optional<NvxLevelFile> level = readNvxLevelFile(file, reason);
		ASSERT_TRUE(level) << reason;
		names.push_back(level->musicFile() + ".nxb");
	}
	names.push_back(DEMO_MENU_MUSIC);
	std::set<std::vector<unsigned char>> contents;
	for (const std::string& name : names) {
		SCOPED_TRACE(name);
		std::vector<unsigned char> bytes = readBytes(dir + "/" + name);
		ASSERT_FALSE(bytes.empty());
		contents.insert(bytes);
		ModPlugFile* module = ModPlug_Load(bytes.data(), (int)bytes.size());
		ASSERT_NE(module, nullptr);
		EXPECT_GT(ModPlug_GetLength(module), 5000);
		ModPlug_Unload(module);
	}
	EXPECT_EQ(names.size(), contents.size());
}

} // namespace
