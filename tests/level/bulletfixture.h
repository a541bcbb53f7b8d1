#ifndef QUILLBOX_TESTS_LEVEL_BULLETFIXTURE_H
#define QUILLBOX_TESTS_LEVEL_BULLETFIXTURE_H

// A small level inside a game for shots and the companion bird: tile 1 is
// solid, every animation has one 4 x 2 frame (sprite 0) with its shoot point
// at its origin, except animation 60, a 32 x 32 body (sprite 3) that event
// sets 1 to 3 show; the water far below. Tests set bullet rows, cells and
// event sets on the file model, load, place avatars, then step the bullet
// list on their own clock.

#include "game/game.h"
#include "level/bullet.h"
#include "level/event/event.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/levelworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>


#define TILE_SOLID 1
#define BODY_ANIM 60
#define BODY_SPRITE 3

// A game that more players can join and leave.
class OpenGame : public Game {
	public:
		explicit OpenGame(const char* level) : Game(screenTestRuntime(), (char*)level, 0) {}
		Player* join(const char* name, unsigned char team) {
			Player* player = addPlayer();
			if (player) player->init(name, NULL, team);
			return player;
		}
		void leave(int index) { removePlayer(index); }
};

// The level's lists, open to the tests.
class ShotLevel : public Level {
	public:
		explicit ShotLevel(Game* session) : Level(session->getRuntime(), session) {}
		using Level::bullets;
		using Level::events;
};

class ShotTest : public ScreenDirTest {
	protected:
		std::unique_ptr<LevelWorld> world;
		std::unique_ptr<OpenGame> session;
		std::unique_ptr<ShotLevel> level;
		unsigned int ticks = 1000;

		void SetUp() override {
			ScreenDirTest::SetUp();
			world.reset(new LevelWorld(dir));
			LevelFile& file = *world->level;
			file.masks.assign(4 * 8, 0);
			for (int r = 0; r < 8; r++) file.masks[TILE_SOLID * 8 + r] = 0xFF;
			for (int i = 0; i < LEVEL_ANIMS; i++) {
				file.anims[i].frames = 1;
				file.anims[i].sprite[0] = 0;
			}
			for (int i = 0; i < PLAYER_ANIMS; i++) file.playerAnims[i][0] = (unsigned char)i;
			world->sprites = makeSprites(4);
			world->sprites.sprites[1].fromMainchar = true;
			SpriteRecord& body = world->sprites.sprites[BODY_SPRITE].record;
			body.width = 8;
			body.height = 32;
			body.pixels.assign(32 * 32, 23);
			file.anims[BODY_ANIM].sprite[0] = BODY_SPRITE;
			for (int e = 1; e <= 3; e++) {
				file.eventSet[e][E_LEFTANIM] = BODY_ANIM;
				file.eventSet[e][E_RIGHTANIM] = BODY_ANIM;
			}
			file.waterLevel = 2000;
		}
		void TearDown() override {
			level.reset();
			session.reset();
			ScreenTest::TearDown();
		}

		LevelFile& file() { return *world->level; }
		signed char* row(int type) { return world->level->bulletSet[type]; }
		signed char* eventSet(int event) { return world->level->eventSet[event]; }
		void fill(int column, int row, int columns, int rows, unsigned char tile) {
			for (int c = column; c < column + columns; c++)
				for (int r = row; r < row + rows; r++) world->level->setCell(c, r, tile, world->level->event(c, r), false);
		}

		// Writes and loads the level in a game whose first player stands at
		// (gridX, gridY).
		ShotLevel* load(int gridX = 4, int gridY = 10) {
			std::string name = world->write(0);
			level.reset();
			session.reset(new OpenGame(name.c_str()));
			level.reset(new ShotLevel(session.get()));
			int error = level->load((char*)name.c_str(), 0, false);
			EXPECT_EQ(0, error);
			if (error) {
				level.reset();
				return NULL;
			}
			place(session->getPlayer(0), gridX, gridY);
			return level.get();
		}
		LevelPlayer* place(Player* player, int gridX, int gridY) {
			level->createAvatar(player, level->getPlayerAnims(), (unsigned char)gridX, (unsigned char)gridY);
			return level->getAvatar(player);
		}
		Player* record(int index = 0) { return session->getPlayer(index); }
		LevelPlayer* avatar(int index = 0) { return level->getAvatar(record(index)); }

		// A new head of the level's bullet list.
		Bullet* fire(Bullet* bullet) {
			level->setBullets(bullet);
			return bullet;
		}
		Bullet* bullets() { return level->getBullets(); }
		int count() {
			int n = 0;
			for (Bullet* b = bullets(); b; b = b->getNext()) n++;
			return n;
		}
		// One step of the bullet list, as the level makes it.
		void step(int msps = 16) {
			ticks += msps;
			if (level->bullets) level->bullets = level->bullets->step(ticks, msps);
		}
		void steps(int n, int msps = 16) {
			for (int i = 0; i < n; i++) step(msps);
		}

		// A live event for the cell, at the head of the level's list.
		Event* spawn(unsigned char gridX, unsigned char gridY) {
			Event* event = new Event(level.get(), gridX, gridY);
			level->events.setHead(event);
			return event;
		}
};

#endif
