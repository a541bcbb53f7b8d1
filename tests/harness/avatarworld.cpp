/*
 * Runs one player's avatar in a small level that the test draws itself. SetUp prepares the tile
 * masks and animations, fill draws cells, and load writes the result to a file and reads it back
 * as a real Level. Cells therefore have to be drawn before load or the first spawn. After that
 * hold and step drive the avatar by hand.
 */
#include "harness/avatarworld.h"

#include "harness/screenruntime.h"
#include "io/controls.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "level/levelsession.h"

void AvatarTest::SetUp() {
	ScreenTest::SetUp();
	dir = makeTempDir();
	setSearchPaths({dir});
	world.reset(new LevelWorld(dir));
	LevelFile& file = *world->level;
	file.masks.assign(4 * 8, 0);
	// A tile's mask is eight bytes, one for each row from the top. The slope's row 0 is 0x80, only
	// the rightmost column, and its row 7 is 0xFF.
	for (int r = 0; r < 8; r++) {
		file.masks[T_SOLID * 8 + r] = 0xFF;
		// Bit c is column c from the left: the slope's right side is higher.
		file.masks[T_SLOPE * 8 + r] = (unsigned char)(0xFF << (7 - r));
		file.masks[T_HALF * 8 + r] = r >= 4 ? 0xFF : 0;
	}
	for (int i = 0; i < PLAYER_ANIMS; i++) file.playerAnims[i][0] = (unsigned char)i;
	for (int i = 0; i < LEVEL_ANIMS; i++) {
		file.anims[i].frames = 4;
		for (int j = 0; j < 4; j++) file.anims[i].sprite[j] = 0;
	}
	file.waterLevel = 4000;
	player.init("P", NULL, 0);
}

void AvatarTest::TearDown() {
	player.deinit();
	level.reset();
	ScreenTest::TearDown();
}

void AvatarTest::fill(int column, int row, int columns, int rows, unsigned char tile, unsigned char event) {
	for (int c = column; c < column + columns; c++)
		for (int r = row; r < row + rows; r++) world->level->setCell(c, r, tile, event, false);
}

Level* AvatarTest::load(LevelSession* session) {
	std::string name = world->write(0);
	level.reset(new Level(session ? session->getRuntime() : screenTestRuntime(), session));
	int error = level->load((char*)name.c_str(), 0, false);
	if (error) {
		ADD_FAILURE() << "level load failed: " << error;
		level.reset();
	}
	return level.get();
}

LevelPlayer* AvatarTest::spawn(int gridX, int gridY) {
	// A level loaded earlier, for instance with a session, is kept.
	if (!level) load();
	Anim* anims[PLAYER_ANIMS];
	for (int i = 0; i < PLAYER_ANIMS; i++) anims[i] = level->getAnim((unsigned char)i);
	level->createAvatar(&player, anims, (unsigned char)gridX, (unsigned char)gridY);
	return avatar();
}

LevelPlayer* AvatarTest::avatar() {
	return level ? level->getAvatar(&player) : NULL;
}

void AvatarTest::hold(std::initializer_list<int> pressed) {
	// The list is everything held from now on, so controls left out are released.
	for (int c = 0; c < PCONTROLS; c++) player.setControl(c, false);
	for (int c : pressed) player.setControl(c, true);
}

void AvatarTest::step(int msps) {
	ticks += msps;
	avatar()->control(ticks, msps);
	avatar()->move(ticks, msps);
}

bool AvatarTest::settle(int limit) {
	for (int i = 0; i < limit; i++) {
		step();
		// Zero speed alone also occurs at the top of a jump, so there must be ground right below
		// as well.
		if (avatar()->getYSpeed() == 0 && level->checkMaskDown(avatar()->getX() + ITOF(16), avatar()->getY() + 1)) return true;
	}
	return false;
}
