/*
 * Loads small generated worlds through the game and checks what arrives in the level, on the
 * screen and in the game. The fixture keeps a LevelWorld that tests change in memory; load writes
 * it to the test folder and then loads it, while loadNamed loads what is already there, so files
 * can be removed or cut in between. A RecordingGame stands in for the session and notes messages
 * and checkpoints. Separate tests look at the palette effect chain without a level, and at a Level
 * loaded directly with no game behind it.
 */
#include "game/game.h"
#include "io/file.h"
#include "io/gfx/anim.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/sprite.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/damage.h"
#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/scoped.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <string.h>
#include <typeinfo>
#include <vector>

namespace {

// Records what loading a level sends and where it puts the checkpoint.
class RecordingGame : public Game {
	public:
		std::vector<std::vector<unsigned char>> sent;
		int checkpoints = 0;
		RecordingGame() : Game(screenTestRuntime(), (char*)"LEVEL0.005", 0) {}
		// Keeps a copy of the bytes, since the message buffer belongs to the caller.
		void send(const unsigned char* message, int length) override {
			sent.push_back(std::vector<unsigned char>(message, message + length));
		}
		// Counts the call and passes it on, so the game's stored position is still updated and can
		// be checked.
		void setCheckpoint(unsigned char x, unsigned char y) override {
			checkpoints++;
			Game::setCheckpoint(x, y);
		}
		void setDifficulty(int newDifficulty) { difficulty = newDifficulty; }
		void setMultiplayer(bool multi) { multiplayer = multi; }
};

class LevelLoadTest : public ScreenDirTest {
	protected:
		std::unique_ptr<LevelWorld> world;
		std::unique_ptr<Font> menuFont;
		std::unique_ptr<ScopedGlobal<Font*>> menuFontSet;
		// The game the levels are loaded for (its single player is the local one).
		std::unique_ptr<RecordingGame> session;

		void SetUp() override {
			ScreenDirTest::SetUp();
			world.reset(new LevelWorld(dir));
			menuFont.reset(makeColourFont(dir, "FONTMN2.0FN"));
			// The loading screen writes with the runtime's menu font, so the test's colour font
			// takes its place for the length of the test. readColourText can then read the text
			// back from the canvas.
			menuFontSet.reset(new ScopedGlobal<Font*>(screenTestRuntime().fonts.fontmn2, menuFont.get()));
			session.reset(new RecordingGame);
		}
		// Undone in reverse order: the runtime's font pointer is put back before the font it
		// pointed to is freed.
		void TearDown() override {
			session.reset();
			menuFontSet.reset();
			menuFont.reset();
			ScreenTest::TearDown();
		}

		// Loads the level through the game; NULL (and the error in `error`)
		// when it fails.
		Level* load(int digit, unsigned char difficulty = 0, bool checkpoint = false, bool multi = false) {
			// Writes the world anew on each call, so changes to it take effect at the next load,
			// and a file a test has removed or damaged may be written again.
			std::string name = world->write(digit);
			return loadNamed(name, difficulty, checkpoint, multi);
		}
		// Loads the files as they lie in the folder. Difficulty and mode are set on the game first
		// because loading depends on them. The caller owns the returned level.
		Level* loadNamed(const std::string& name, unsigned char difficulty = 0, bool checkpoint = false, bool multi = false) {
			session->setDifficulty(difficulty);
			session->setMultiplayer(multi);
			std::unique_ptr<Level> loaded;
			error = session->loadLevel((char*)name.c_str(), checkpoint, loaded);
			return loaded.release();
		}
		Player* localPlayer() { return session->getLocalPlayer(); }
		int error = 0;
};

TEST_F(LevelLoadTest, LoadingScreenNamesPlanetAndLevel) {
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	// "LOADING ", the planet name and the title, centred by their lengths.
	int x = 320 / 2 - 4 * (10 + 5) - 60;
	// The planet ALPHA has 5 characters and the title, with its leading space, 10. So x is 160 - 4
	// * 15 - 60 = 40, and 8 characters of LOADING make 23 in all.
	EXPECT_EQ("LOADING ALPHA LEVEL ONE", readColourText(x, 200 / 2 - 16, 23));
	// Loading leaves the menu palette on screen; the level's own palette is only kept in the
	// level.
	for (int i = 0; i < 256; i++) EXPECT_EQ(screenTestRuntime().menuPalette[i].r, screenTestRuntime().display.video.getPalette()[i].r);
}

TEST_F(LevelLoadTest, TitlesByLevelDigit) {
	struct Case {
			int digit;
			bool planet;
			const char* shown;
	} cases[] = {
		{1, true, "LOADING ALPHA LEVEL TWO"},
		{2, true, "LOADING SECRET LEVEL"},
		{0, false, "LOADING CUSTOM LEVEL ONE"},
		{7, true, "LOADING ALPHA LEVEL"},
	};
	for (const Case& c : cases) {
		// Without a planet file the level counts as a custom one.
		world->withPlanet = c.planet;
		// Wipes the previous case's text, which could otherwise be read again.
		fillCanvas(0);
		std::unique_ptr<Level> loaded(load(c.digit));
		ASSERT_TRUE(loaded) << c.digit;
		int length = strlen(c.shown);
		// The 8 characters of "LOADING " are left out of the centring: for the secret level 20 - 8
		// = 12, so x is 160 - 48 - 60 = 52.
		int x = 320 / 2 - 4 * (length - 8) - 60;
		EXPECT_EQ(c.shown, readColourText(x, 200 / 2 - 16, length)) << c.digit;
	}
	// The secret level's title has no leading space, as no planet name goes before it. A name
	// without a level digit gives the bare word.
	EXPECT_STREQ("SECRET LEVEL", levelTitle("LEVEL2.005"));
	EXPECT_STREQ(" LEVEL", levelTitle("x"));
}

// A level received over the network is loaded from memory: here the whole
// world sits in a folder in memory and nothing is read from disk.
TEST_F(LevelLoadTest, ALevelHeldInMemoryLoadsWithoutTouchingTheDisk) {
	std::string name = world->write(0);
	Path* memory = new Path(NULL);
	DIR* listing = opendir(dir.c_str());
	ASSERT_TRUE(listing);
	while (struct dirent* entry = readdir(listing)) {
		// Names with a leading dot are skipped, which leaves out the folder's own entry and its
		// parent.
		if (entry->d_name[0] != '.') memory->putFile(entry->d_name, readBytes(dir + "/" + entry->d_name));
	}
	closedir(listing);
	std::vector<unsigned char> levelBytes = readBytes(world->path(name));
	// The level is stored a second time under the name that the loading screen shows as a
	// downloaded level.
	memory->putFile("quillbox.tmp", levelBytes);
	// The folder on disk is taken off the search path first, so the load can only succeed from
	// memory.
	clearSearchPaths();
	screenTestRuntime().searchPath.first = memory;

	std::unique_ptr<Level> loaded(loadNamed("quillbox.tmp"));
	ASSERT_TRUE(loaded) << error;
	EXPECT_EQ(4, loaded->getTiles());
	int x = 320 / 2 - 4 * (6 + 10) - 60;
	EXPECT_EQ("LOADING DOWNLOADED LEVEL", readColourText(x, 200 / 2 - 16, 24));

	// Damaged bytes are named as the file they stand for.
	memory->putFile("quillbox.tmp", std::vector<unsigned char>(levelBytes.begin(), levelBytes.begin() + 100));
	testing::internal::CaptureStdout();
	loaded.reset(loadNamed("quillbox.tmp"));
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_FALSE(loaded);
	EXPECT_EQ(ERR_FILE, error);
	EXPECT_NE(out.find("Damaged file: quillbox.tmp"), std::string::npos) << out;
}

TEST_F(LevelLoadTest, TileSetNamedByExtensionOr999) {
	world->tiles = makeTiles(7);
	// The masks must match the new tile count: 8 bytes for each of the 7 tiles.
	world->level->masks.assign(7 * 8, 0);
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	EXPECT_EQ(7, loaded->getTiles());
	EXPECT_EQ(7, loaded->getTileLayer().getCount());
	ASSERT_TRUE(loaded->getTileLayer().tilePixels(6));
	EXPECT_EQ(0, memcmp(loaded->getTileLayer().tilePixels(0), world->tiles.pixels.data(), 7 * TILE_BYTES));
	// Tiles are numbered from 0, so 7 is the first one the set does not have.
	EXPECT_FALSE(loaded->getTileLayer().tilePixels(7));
	// The level palette is the tile set's.
	EXPECT_EQ(world->tiles.palette[9].g, loaded->getPalette()[9].g);

	remove(world->path("BLOCKS.005").c_str());
	world->level->tileSetExtension = "012";
	world->tiles = makeTiles(2);
	loaded.reset(load(0));
	ASSERT_TRUE(loaded);
	EXPECT_EQ(2, loaded->getTiles());
}

TEST_F(LevelLoadTest, DifficultyFilterAndTotals) {
	// Set 3 is an enemy from difficulty 2, set 4 an item from difficulty 3,
	// set 5 a platform (neither).
	LevelFile& file = *world->level;
	file.eventSet[3][E_DIFFICULTY] = 2;
	file.eventSet[3][E_HITSTOKILL] = 1;
	file.eventSet[4][E_DIFFICULTY] = 3;
	file.eventSet[4][E_ADDEDSCORE] = 5;
	file.eventSet[5][E_MODIFIER] = 6;
	file.eventSet[5][E_HITSTOKILL] = 1;
	// A negative difficulty keeps the event in the level at all four settings.
	file.eventSet[6][E_DIFFICULTY] = -1;
	file.eventSet[6][E_HITSTOKILL] = 2;
	file.setEvent(20, 10, 3);
	file.setEvent(20, 11, 3);
	file.setEvent(21, 12, 4);
	file.setEvent(22, 13, 5);
	file.setEvent(23, 14, 6);
	for (int difficulty = 0; difficulty < 4; difficulty++) {
		std::unique_ptr<Level> loaded(load(0, difficulty));
		ASSERT_TRUE(loaded) << difficulty;
		EXPECT_EQ(difficulty >= 2 ? 3 : 0, loaded->getCell(20, 10)->event) << difficulty;
		EXPECT_EQ(difficulty >= 3 ? 4 : 0, loaded->getCell(21, 12)->event) << difficulty;
		EXPECT_EQ(5, loaded->getCell(22, 13)->event);
		EXPECT_EQ(6, loaded->getCell(23, 14)->event);
		// The totals ignore the difficulty: two cells of set 3 and one of set 6 make 3 enemies
		// even where set 3 has been filtered out. The platform has strength 1 but is not counted.
		EXPECT_EQ(3, loaded->getEnemies()) << difficulty;
		EXPECT_EQ(1, loaded->getItems()) << difficulty;
		// Ten minutes at difficulty 0, two fewer for each step up.
		EXPECT_EQ((unsigned int)(5 - difficulty) * 120000, loaded->getEndTime());
	}
}

TEST_F(LevelLoadTest, GridCellsPropertiesAndEvent127) {
	LevelFile& file = *world->level;
	file.setCell(255, 63, 3, 122, true);
	file.setEvent(1, 0, 127);
	file.eventSet[0][15] = 0;
	// One is added on loading: 127 wraps to -128 in a signed byte, and -1 in set 126 becomes 0.
	file.eventSet[7][15] = 127;
	file.eventSet[126][15] = -1;
	file.eventSet[7][0] = -5;
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	GridElement* cell = loaded->getCell(255, 63);
	ASSERT_TRUE(cell);
	EXPECT_EQ(3, cell->tile);
	EXPECT_EQ(1, cell->bg);
	EXPECT_EQ(122, cell->event);
	EXPECT_EQ(0, cell->hits);
	EXPECT_EQ(0u, cell->time);
	// Event 127 has no property set: the cell has no event.
	EXPECT_EQ(0, loaded->getCell(1, 0)->event);
	// Property sets are numbered 0 to 126. Places outside the grid, such as row 64 or column 256,
	// give NULL as well.
	EXPECT_EQ(NULL, loaded->getEventSet(127));
	EXPECT_EQ(NULL, loaded->getEvent(0, 64));
	EXPECT_EQ(NULL, loaded->getCell(256, 0));
	// Byte 15 is stored one less than it is used.
	EXPECT_EQ(-128, loaded->getEventSet(7)[15]);
	EXPECT_EQ(0, loaded->getEventSet(126)[15]);
	EXPECT_EQ(-5, loaded->getEventSet(7)[0]);
	// The cell's event leads to the shared property set itself, not to a copy.
	EXPECT_EQ(loaded->getEventSet(122), loaded->getEvent(255, 63));
}

TEST_F(LevelLoadTest, StoredZeroBecomesOneInByte15) {
	world->level->eventSet[9][15] = 0;
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	EXPECT_EQ(1, loaded->getEventSet(9)[15]);
}

TEST_F(LevelLoadTest, MasksOfTheTileSetsTiles) {
	world->tiles = makeTiles(2);
	world->level->masks.assign(2 * 8, 0);
	world->level->masks[8 + 3] = 0x81; // tile 1, row 3: columns 0 and 7
	// Masks past the tile count are not read.
	world->level->masks.resize(3 * 8, 0xFF);
	// The tile set has 2 tiles while the file holds masks for 3, the third fully solid.
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	EXPECT_TRUE(loaded->isMaskSolid(1, 3, 0));
	EXPECT_TRUE(loaded->isMaskSolid(1, 3, 7));
	EXPECT_FALSE(loaded->isMaskSolid(1, 3, 1));
	EXPECT_FALSE(loaded->isMaskSolid(1, 2, 0));
	// Tile 2 stays open although its mask in the file is 0xFF, and higher tile numbers must not
	// read past the masks.
	for (int tile : {2, 239, 240, 255}) EXPECT_FALSE(loaded->isMaskSolid(tile, 0, 0)) << tile;
}

TEST_F(LevelLoadTest, PathsWithNodeCountZeroHaveOneNode) {
	LevelFile& file = *world->level;
	file.paths[0][0] = 0;
	file.setPathNode(0, 0, 7, -5);
	file.paths[1][0] = 3;
	file.setPathNode(1, 2, -2, 90);
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	PathElement* path = loaded->getPath(0);
	EXPECT_EQ(1, path->length);
	EXPECT_EQ(0, path->node);
	// Horizontal steps are stored in units of 4 pixels and vertical ones in single pixels: (7, -5)
	// becomes (28, -5), and -2 becomes -8.
	EXPECT_EQ(28, path->x[0]);
	EXPECT_EQ(-5, path->y[0]);
	EXPECT_EQ(3, loaded->getPath(1)->length);
	EXPECT_EQ(-8, loaded->getPath(1)->x[2]);
	EXPECT_EQ(90, loaded->getPath(1)->y[2]);
}

TEST_F(LevelLoadTest, BulletSpeedsGetTheirSigns) {
	LevelFile& file = *world->level;
	signed char stored[][4] = {{5, -3, 0, 7}, {-5, 3, -9, -128}, {127, -128, 1, -1}};
	// Bytes 4 and 6 become negative and bytes 5 and 7 positive, whatever sign was stored. So 5
	// turns into -5 and -3 into 3, and -128 becomes 127 because 128 does not fit in a signed byte.
	signed char expected[][4] = {{-5, 3, 0, 7}, {-5, 3, -9, 127}, {-127, 127, -1, 1}};
	for (int i = 0; i < 3; i++) memcpy(&file.bulletSet[i][4], stored[i], 4);
	file.bulletSet[0][0] = 12;
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	for (int i = 0; i < 3; i++)
		for (int j = 0; j < 4; j++) EXPECT_EQ(expected[i][j], loaded->getBullet(i)[4 + j]) << i << " " << j;
	EXPECT_EQ(12, loaded->getBullet(0)[0]);
	// A bullet type past the table fires nothing.
	EXPECT_EQ(0, loaded->getBullet(200)[0]);
}

TEST_F(LevelLoadTest, SoundNamesMapByExactName) {
	SoundEffect* table = new SoundEffect[3];
	const char* names[3] = {"JUMP", "BOOMBOOMBOOM", "jump"};
	for (int i = 0; i < 3; i++) {
		table[i].name = new char[12];
		memset(table[i].name, 0, 12);
		// The 12 characters of the second name fill its field and leave no terminating zero, so
		// the comparison must stop at the field's end.
		memcpy(table[i].name, names[i], strlen(names[i]));
	}
	std::unique_ptr<SoundEffect[]> owned(table);
	world->level->soundNames[0] = "jump";
	world->level->soundNames[1] = "BOOM";
	world->level->soundNames[2] = "JUMP";
	std::unique_ptr<Level> loaded;
	{
		// The table is in place only while the level loads.
		ScopedGlobal<SoundEffect*> table3(sounds, table);
		ScopedGlobal<int> count3(nSounds, 3);
		loaded.reset(load(0));
	}
	// The table is gone before the lookups, which therefore have to work from indices kept in the
	// level.
	owned.reset();
	ASSERT_TRUE(loaded);
	// Sounds are numbered from 1 in a level, so number 1 is soundNames[0], "jump", found at index
	// 2. Case matters, and "BOOM" does not match a longer name that begins with it. Numbers 0 and
	// 33 lie outside the 32 names.
	EXPECT_EQ(2, loaded->getSoundEffect(1));
	EXPECT_EQ(-1, loaded->getSoundEffect(2));
	EXPECT_EQ(0, loaded->getSoundEffect(3));
	EXPECT_EQ(-1, loaded->getSoundEffect(4));
	EXPECT_EQ(-1, loaded->getSoundEffect(0));
	EXPECT_EQ(-1, loaded->getSoundEffect(33));
	loaded->playSound(2); // silent
	loaded->playSound(100);
}

TEST_F(LevelLoadTest, AnimationsUseTheSpriteSetAndTheEmptySprite) {
	world->sprites = makeSprites(200);
	world->sprites.sprites[1].fromMainchar = true;
	LevelFileAnim& anim = world->level->anims[4];
	anim.frames = 3;
	anim.shootX = 6;
	anim.yOffset = -7;
	// Animation numbers wrap at 128, so 130 means animation 2.
	anim.accessory = 130;
	anim.sprite[0] = 1;
	// Past the 200 sprites of the set, unlike 199, which is the last one.
	anim.sprite[1] = 250;
	anim.sprite[2] = 199;
	anim.frameX[1] = 2;
	world->level->anims[2].frames = 40;
	world->level->miscAnims[1] = 4;
	world->level->playerAnims[0][0] = 4;
	world->level->playerAnims[1][0] = 132;
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	EXPECT_EQ(200, loaded->getSpriteCount());
	Anim* loadedAnim = loaded->getAnim(4);
	EXPECT_EQ(3, loadedAnim->getFrames());
	loadedAnim->setFrame(0, true);
	EXPECT_EQ(loaded->getSprite(1), loadedAnim->getSprite());
	loadedAnim->setFrame(1, true);
	// The empty sprite, one pixel in size, sits just behind the set at index 200. Sprite numbers
	// that are too high lead to it, so an animation frame has a sprite to draw.
	EXPECT_EQ(loaded->getSprite(200), loadedAnim->getSprite());
	EXPECT_EQ(loaded->getSprite(250), loaded->getSprite(200));
	EXPECT_EQ(1, loaded->getSprite(200)->getWidth());
	EXPECT_EQ(ITOF(6 + 8), loadedAnim->getShootX());
	loadedAnim->setFrame(2, true);
	EXPECT_EQ(loaded->getSprite(199), loadedAnim->getSprite());
	EXPECT_EQ(4, loaded->getSprite(199)->getWidth());
	// An animation record has room for 19 frames.
	EXPECT_EQ(19, loaded->getAnim(2)->getFrames());
	EXPECT_EQ(loadedAnim, loaded->getMiscAnim(1));
	// Animation numbers keep to the 128 of the table.
	EXPECT_EQ(loaded->getAnim(2), loaded->getAnim(130));
	// The accessory is resolved in the level's own table.
	EXPECT_EQ(loaded->getAnim(2), loadedAnim->getAccessory());
}

TEST_F(LevelLoadTest, SpriteSetEndingEarlyLeavesTheRestEmpty) {
	world->sprites = makeSprites(20);
	// The set announces 20 sprites but holds only the first 11, numbers 0 to 10.
	world->sprites.stored = 11;
	world->sprites.xOffsets[3] = 5;
	world->sprites.yOffsets[3] = 200;
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	EXPECT_EQ(20, loaded->getSpriteCount());
	EXPECT_EQ(4, loaded->getSprite(10)->getWidth());
	// The loop runs through 20, so it covers the missing sprites 11 to 19 and the extra empty one
	// behind the set.
	for (int i = 11; i < 21; i++) {
		EXPECT_EQ(1, loaded->getSprite(i)->getWidth()) << i;
		EXPECT_EQ(1, loaded->getSprite(i)->getHeight()) << i;
	}
	// The x offset is stored in units of 4 pixels, 5 * 4 = 20. The y offset is taken as it is and
	// as unsigned, so 200 does not turn negative.
	EXPECT_EQ(20, loaded->getSprite(3)->xOffset);
	EXPECT_EQ(200, loaded->getSprite(3)->yOffset);
	EXPECT_EQ(0, loaded->getSprite(20)->xOffset);
}

TEST_F(LevelLoadTest, MainCharacterSpritesAndAbsentOnes) {
	world->sprites.sprites[1].record.pixels.assign(8, 99);
	world->sprites.sprites[2].fromMainchar = true;
	// A sprite that is marked as the main character's but has no picture becomes the empty sprite;
	// the load still succeeds.
	world->sprites.sprites[2].present = false;
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	Sprite* sprite = loaded->getSprite(1);
	SDL_Surface* surface = sprite->getSurface();
	ASSERT_TRUE(surface);
	EXPECT_EQ(4, sprite->getWidth());
	SDL_Rect area = sprite->getArea();
	// The sprite is only an area of a larger surface, so its first pixel is found through the
	// area's corner and the surface's pitch.
	EXPECT_EQ(99, ((unsigned char*)surface->pixels)[area.y * surface->pitch + area.x]);
	EXPECT_EQ(Uint32(SPRITE_KEY), surface->format->colorkey);
	EXPECT_EQ(1, loaded->getSprite(2)->getWidth());
	// The set's sprites share one surface.
	EXPECT_EQ(surface, loaded->getSprite(2)->getSurface());
}

TEST_F(LevelLoadTest, PanelAndIcons) {
	world->panel->data[5 * 320 + 7] = 77;
	unsigned char icon[PANEL_ICON_W * PANEL_ICON_H];
	memset(icon, 0, sizeof(icon));
	// This is pixel 5 of row 2. In the file it lies in plane 5 % 4 = 1 at byte 5 / 4 = 1, so at 2
	// * 64 + 16 + 1 = 145 from the icon's start.
	icon[2 * 64 + 5] = 88;
	world->panel->setIcon(3, icon);
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	SDL_Surface* panel = loaded->getPanel();
	ASSERT_TRUE(panel);
	EXPECT_EQ(320, panel->w);
	EXPECT_EQ(32, panel->h);
	EXPECT_EQ(77, ((unsigned char*)panel->pixels)[5 * panel->pitch + 7]);
	SDL_Surface* ammo = loaded->getPanelAmmo(3);
	ASSERT_TRUE(ammo);
	EXPECT_EQ(64, ammo->w);
	EXPECT_EQ(27, ammo->h);
	EXPECT_EQ(88, ((unsigned char*)ammo->pixels)[2 * ammo->pitch + 5]);
	// Stored within a row in four planes of 16 bytes.
	EXPECT_EQ(88, world->panel->data[panelIconOffsets[3] + 64 * 2 + 5 / 4 + 16 * (5 % 4)]);
}

TEST_F(LevelLoadTest, NamesStartWaterAndNextLevel) {
	LevelFile& file = *world->level;
	file.musicFile = "castle.psm";
	file.sceneFile = "../secret";
	file.nextLevel = 1;
	file.nextWorld = 6;
	file.waterLevel = 640;
	file.startColumn = 0x1207;
	// One is added within a byte, so 0xFF wraps to row 0. Of the column 0x1207 only the low byte,
	// 7, is used.
	file.startRowMinusOne = 0x00FF;
	file.effectType = 2;
	file.skyOrb = 3;
	std::unique_ptr<Level> loaded(load(0));
	ASSERT_TRUE(loaded);
	EXPECT_STREQ("castle.psm", loaded->getMusicFile());
	// A name that is not a plain file name is not used.
	EXPECT_EQ(NULL, loaded->getSceneFile());
	EXPECT_EQ(1, loaded->getNextLevel());
	EXPECT_EQ(6, loaded->getNextWorld());
	EXPECT_EQ(ITOF(640), loaded->getWaterLevelTarget());
	// The water begins 8 pixels above its target.
	EXPECT_EQ(ITOF(632), loaded->getWaterLevel());
	EXPECT_TRUE(loaded->hasSky());
	EXPECT_EQ(3, loaded->getSkyOrb());
	EXPECT_EQ(5, loaded->getWorld());
	// The start: column from the low byte, row one more than stored (in a
	// byte); the local player starts there.
	EXPECT_EQ(7, loaded->getStartX());
	EXPECT_EQ(0, loaded->getStartY());
	ASSERT_TRUE(loaded->getAvatar(localPlayer()));
	EXPECT_EQ(ITOF(7 * 32), loaded->getAvatar(localPlayer())->getX());
	EXPECT_EQ(0, loaded->getAvatar(localPlayer())->getY());
	// The water effect gets the local player's depth through the level's view.
	FrameView view = loaded->getFrameView();
	EXPECT_TRUE(view.hasWaterDepth);
	// The depth is the player's y less the water's: 0 - 632 pixels, negative while the player is
	// above the surface.
	EXPECT_EQ(-ITOF(632), view.waterDepth);
}

TEST_F(LevelLoadTest, GameGetsCheckpointPlayersAndMessages) {
	LevelFile& file = *world->level;
	for (int i = 0; i < PLAYER_ANIMS; i++) file.playerAnims[i][0] = i + 1;
	file.nextLevel = 2;
	file.nextWorld = 9;
	RecordingGame* recording = session.get();
	std::unique_ptr<Level> loaded(load(0, 0, false, true));
	ASSERT_TRUE(loaded);
	// A fresh start sets the checkpoint once, to the level's start at column 3, row 5.
	EXPECT_EQ(1, recording->checkpoints);
	EXPECT_EQ(3, recording->getCheckX());
	EXPECT_EQ(5, recording->getCheckY());
	ASSERT_TRUE(loaded->getAvatar(localPlayer()));
	EXPECT_EQ(ITOF(5 * 32), loaded->getAvatar(localPlayer())->getY());
	// Player animation 37 was given the number 38 above, so the avatar must hold the level's
	// animation 38.
	EXPECT_EQ(loaded->getAnim(38), loaded->getAvatar(localPlayer())->getAnim(37));
	EXPECT_EQ(loaded.get(), loaded->getAvatar(localPlayer())->getLevel());
	// A multiplayer load sends two messages: the next level and world, then the player's
	// animations. The second has 3 leading bytes and 38 animation numbers, 41 in all, and its
	// first byte is that length.
	ASSERT_EQ(2u, recording->sent.size());
	EXPECT_EQ(std::vector<unsigned char>({5, 0x10, 0, 2, 9}), recording->sent[0]);
	ASSERT_EQ(41u, recording->sent[1].size());
	EXPECT_EQ(41, recording->sent[1][0]);
	EXPECT_EQ(0x20, recording->sent[1][1]);
	EXPECT_EQ(0, recording->sent[1][2]);
	EXPECT_EQ(1, recording->sent[1][3]);
	EXPECT_EQ(38, recording->sent[1][40]);
	// Released here because reset(load(...)) would load the new level before it destroys the old
	// one.
	loaded.reset();

	// Restarting from a checkpoint keeps the stored one; single player sends nothing.
	recording->sent.clear();
	recording->setCheckpoint(10, 11);
	loaded.reset(load(0, 0, true, false));
	ASSERT_TRUE(loaded);
	// One call came from the first load and one from the test itself, so the second load added
	// none.
	EXPECT_EQ(2, recording->checkpoints);
	EXPECT_EQ(10, recording->getCheckX());
	EXPECT_EQ(ITOF(11 * 32), loaded->getAvatar(localPlayer())->getY());
	EXPECT_TRUE(recording->sent.empty());
}

TEST_F(LevelLoadTest, LoaderAloneOnlyLoads) {
	// A level loaded on its own draws nothing, sends nothing and places nobody.
	world->write(0);
	fillCanvas(9);
	Level level(screenTestRuntime(), NULL);
	EXPECT_EQ(0, level.load((char*)world->levelName(0).c_str(), 0, false));
	// The canvas still has its fill colour in all its pixels: no loading screen was drawn.
	EXPECT_EQ(320 * 200, countPixels(0, 0, 320, 200, 9));
	EXPECT_EQ(3, level.getStartX());
	EXPECT_EQ(5, level.getStartY());
	EXPECT_EQ(NULL, level.getAvatar(localPlayer()));
	EXPECT_TRUE(session->sent.empty());
	EXPECT_EQ(0, session->checkpoints);
	// Without a local player there is no water depth.
	EXPECT_FALSE(level.getFrameView().hasWaterDepth);
}

// The classes of the palette-effect chain, head first.
std::vector<std::string> chainOf(PaletteEffect* effect) {
	struct Peek : PaletteEffect {
			static PaletteEffect* nextOf(PaletteEffect* e) {
				// The link to the next effect is protected. Naming it through a derived class is
				// allowed, and the resulting member pointer works on a plain PaletteEffect.
				PaletteEffect* PaletteEffect::*next = &Peek::next;
				return e->*next;
			}
	};
	std::vector<std::string> names;
	// An effect of a class not listed here is noted under its type name, so it shows up in the
	// failed comparison.
	for (; effect; effect = Peek::nextOf(effect)) {
		if (dynamic_cast<WhiteInPaletteEffect*>(effect)) names.push_back("whitein");
		else if (dynamic_cast<FadeInPaletteEffect*>(effect)) names.push_back("fadein");
		else if (dynamic_cast<RotatePaletteEffect*>(effect)) names.push_back("rotate");
		else if (dynamic_cast<SkyPaletteEffect*>(effect)) names.push_back("sky");
		else if (dynamic_cast<P1DPaletteEffect*>(effect)) names.push_back("p1d");
		else if (dynamic_cast<P2DPaletteEffect*>(effect)) names.push_back("p2d");
		else if (dynamic_cast<WaterPaletteEffect*>(effect)) names.push_back("water");
		else names.push_back(typeid(*effect).name());
	}
	return names;
}

// An unknown type such as 200 gets the same chain as type 0.
TEST(LevelEffects, ChainForEachType) {
	typedef std::vector<std::string> Names;
	struct Case {
			int type;
			bool sky;
			Names chain; // head first, without the first fade
	} cases[] = {
		{0, false, {"rotate", "rotate", "rotate", "rotate", "rotate", "rotate", "rotate"}},
		{2, true, {"rotate", "rotate", "rotate", "rotate", "sky"}},
		{8, false, {"rotate", "rotate", "rotate", "rotate", "rotate", "p2d"}},
		{9, false, {"rotate", "rotate", "rotate", "rotate", "rotate", "rotate", "p1d"}},
		{11, false, {"rotate", "rotate", "rotate", "rotate", "rotate", "rotate", "rotate", "water"}},
		{200, false, {"rotate", "rotate", "rotate", "rotate", "rotate", "rotate", "rotate"}},
	};
	SDL_Color skyPalette[256];
	for (const Case& c : cases) {
		for (bool checkpoint : {false, true}) {
			// Starts as the opposite of the expected answer, so the check fails if
			// createLevelEffects leaves it unset.
			bool sky = !c.sky;
			PaletteEffect* chain = createLevelEffects(c.type, checkpoint, skyPalette, sky);
			Names expected = c.chain;
			// The first effect depends only on how the level begins: a white-in at its start, a
			// fade-in from a checkpoint.
			expected.insert(expected.begin(), checkpoint ? "fadein" : "whitein");
			EXPECT_EQ(expected, chainOf(chain)) << c.type;
			EXPECT_EQ(c.sky, sky) << c.type;
			delete chain;
		}
	}
}

class LevelEffectsScreen : public ScreenTest {};

TEST_F(LevelEffectsScreen, RotationsCycleTheirRanges) {
	SDL_Color installed[256];
	// The red value of each colour is its own index, so after the rotation it tells which entry a
	// colour came from.
	for (int i = 0; i < 256; i++) installed[i] = {(Uint8)i, 0, 0, 0};
	screenTestRuntime().display.video.setPalette(installed);
	bool sky;
	PaletteEffect* chain = createLevelEffects(0, false, installed, sky);
	struct Peek : PaletteEffect {
			static PaletteEffect* nextOf(PaletteEffect* e) {
				PaletteEffect* PaletteEffect::*next = &Peek::next;
				return e->*next;
			}
	};
	// Without the white-in at the head: two frames of 32 ms.
	PaletteEffect* rotations = Peek::nextOf(chain);
	SDL_Color shown[256];
	memcpy(shown, installed, sizeof(shown));
	rotations->apply(screenTestRuntime().display.video, shown, false, 32, FrameView());
	rotations->apply(screenTestRuntime().display.video, shown, false, 32, FrameView());
	struct Entry {
			int index, colour;
	} entries[] = {
		{111, 111},
		{112, 115},
		{115, 114},
		{116, 123},
		{124, 126},
		{127, 127},
		{132, 139},
		{160, 160},
		{192, 193},
		{223, 192},
		{224, 239},
		{240, 240},
	};
	// After 64 ms the ranges have moved by one step. In 112 to 115 each entry shows the colour
	// before it, so 112 shows 115 and 115 shows 114. The range 192 to 223 goes the other way, 192
	// showing 193 and 223 showing 192. Entries such as 111, 127 and 240 lie outside the ranges and
	// keep their colours.
	for (const Entry& e : entries) EXPECT_EQ(e.colour, shown[e.index].r) << e.index;
	delete chain;
}

TEST_F(LevelLoadTest, MissingFilesFailWithFileError) {
	const char* files[] = {"BLOCKS.005", "SPRITES.005", "MAINCHAR.000", "PANEL.000", "FONTS.000"};
	for (const char* name : files) {
		// Puts back the file removed in the previous round, so just one is missing at a time. The
		// level is then loaded by name, as load would write the missing file again.
		world->write(0);
		remove(world->path(name).c_str());
		std::unique_ptr<Level> loaded(loadNamed(world->levelName(0)));
		EXPECT_FALSE(loaded) << name;
		EXPECT_EQ(ERR_FILE, error) << name;
	}
	// No file of this name has been written.
	std::unique_ptr<Level> missing(loadNamed("LEVEL0.099"));
	EXPECT_FALSE(missing);
	EXPECT_EQ(ERR_FILE, error);
}

// The extension becomes part of a file name, so one with a slash or a control byte fails the load
// instead of being opened as a path.
TEST_F(LevelLoadTest, TileSetExtensionMustBeAPlainName) {
	for (const char* extension : {"../005", "0/5", "\x01"
												   "05"}) {
		world->level->tileSetExtension = extension;
		std::unique_ptr<Level> loaded(load(0));
		EXPECT_FALSE(loaded) << extension;
		EXPECT_EQ(ERR_FILE, error);
	}
}

TEST_F(LevelLoadTest, QuitOnTheLoadingScreen) {
	world->write(0);
	// The quit waits in the event queue before loading starts, and the loading screen picks it up.
	// The files are complete, so the error must be ERR_QUIT and not ERR_FILE.
	pushQuit();
	std::unique_ptr<Level> loaded(loadNamed(world->levelName(0)));
	EXPECT_FALSE(loaded);
	EXPECT_EQ(ERR_QUIT, error);
}

TEST_F(LevelLoadTest, ShortenedFilesFailWithoutCrashing) {
	world->sprites.sprites[2].record.masked = true;
	// A masked sprite of 4 by 3 pixels, so that the cuts are also tried on a sprite file holding
	// this kind of record.
	world->sprites.sprites[2].record.pixels.assign(4 * 3, 5);
	world->write(0);
	const char* files[] = {"LEVEL0.005", "BLOCKS.005", "SPRITES.005", "MAINCHAR.000", "PANEL.000"};
	for (const char* name : files) {
		std::vector<unsigned char> whole = readBytes(world->path(name));
		ASSERT_FALSE(whole.empty()) << name;
		// The cuts run from an empty file to one that lacks only its last byte; even that one must
		// be refused.
		for (size_t cut : {(size_t)0, (size_t)1, whole.size() / 4, whole.size() / 2, whole.size() - 1}) {
			writeBytes(world->path(name), cutTo(whole, cut));
			std::unique_ptr<Level> loaded(loadNamed(world->levelName(0)));
			EXPECT_FALSE(loaded) << name << " cut at " << cut;
			EXPECT_EQ(ERR_FILE, error) << name << " cut at " << cut;
		}
		// Restored before the next file is cut, so each failure comes from a single damaged file.
		writeBytes(world->path(name), whole);
	}
	// With the files whole again the level loads, which shows that the failures came from the
	// cuts.
	std::unique_ptr<Level> loaded(loadNamed(world->levelName(0)));
	EXPECT_TRUE(loaded);
}

TEST_F(LevelLoadTest, DemoPlayerLoadsIntoAnEmptyLevel) {
	world->write(1);
	// A new level can be asked for its tiles and session before load fills it. Here load is called
	// directly instead of through the game, with difficulty 1 and no checkpoint.
	std::unique_ptr<Level> empty(new Level(session->getRuntime(), session.get()));
	EXPECT_EQ(0, empty->getTileLayer().getCount());
	EXPECT_EQ(session.get(), empty->getSession());
	EXPECT_EQ(0, empty->load((char*)world->levelName(1).c_str(), 1, false));
	EXPECT_EQ(1, empty->getDifficulty());
	EXPECT_EQ(1, empty->getLevelNum());
	EXPECT_TRUE(empty->getPaletteEffects());
}

} // namespace
