#ifndef QUILLBOX_TESTS_LEVEL_EVENT_EVENTFIXTURE_H
#define QUILLBOX_TESTS_LEVEL_EVENT_EVENTFIXTURE_H

// A test world for events: a solid floor, one event type per test, and an
// animation of a 16 x 16 sprite for them, played frame by frame on the test
// clock inside a single-player game.

#include "level/event/event.h"
#include "level/leveldump.h"
#include "level/levelplayfixture.h"
#include "replay/jsonline.h"

#include <stdio.h>
#include <string.h>

#include <string>

// Tile 1 is solid everywhere.
#define SOLID_TILE 1
// The row whose top the player and the events stand on.
#define FLOOR_ROW 5
// Animation 1: one frame of sprite 2, 16 x 16 pixels of colour 22.
#define EVENT_ANIM 1
#define EVENT_SIZE 16
#define EVENT_COLOUR 22

class EventTest : public LevelPlayTest {
	protected:
		void SetUp() override {
			LevelPlayTest::SetUp();
			LevelFile& file = *world->level;
			memset(&file.masks[SOLID_TILE * 8], 0xFF, 8);
			for (int column = 0; column < LEVEL_COLUMNS; column++) file.setCell(column, FLOOR_ROW, SOLID_TILE, 0, false);

			SpriteRecord& sprite = world->sprites.sprites[2].record;
			sprite.width = EVENT_SIZE / 4;
			sprite.height = EVENT_SIZE;
			sprite.pixels.assign(EVENT_SIZE * EVENT_SIZE, EVENT_COLOUR);
			LevelFileAnim& anim = file.anims[EVENT_ANIM];
			anim.frames = 1;
			anim.sprite[0] = 2;
			// No water, and the player starts at column 1, standing on the floor.
			file.waterLevel = LEVEL_ROWS * 32;
			file.startColumn = 1;
			file.startRowMinusOne = FLOOR_ROW - 1;
		}

		// Property set e as stored in the file (slowness without the +1 the
		// loader adds), facing and moving with animation EVENT_ANIM.
		signed char* type(int e) {
			signed char* set = world->level->eventSet[e];
			set[E_LEFTANIM] = EVENT_ANIM;
			set[E_RIGHTANIM] = EVENT_ANIM;
			return set;
		}
		void place(int e, int column, int row) { world->level->setEvent(column, row, (unsigned char)e); }
		void solid(int column, int row) { world->level->setCell(column, row, SOLID_TILE, 0, false); }

		// Loads the world and starts play; the avatar stands at its start.
		bool start() {
			if (!load()) return false;
			play->beginPlay();
			return true;
		}
		LevelPlayer* avatar() { return play->getAvatar(local()); }
		// The live event of a cell, or NULL.
		Event* eventAt(int column, int row) {
			for (Event* event = play->getEvents(); event; event = event->getNext())
				if (event->isFrom((unsigned char)column, (unsigned char)row)) return event;
			return NULL;
		}
		int liveEvents() {
			int count = 0;
			for (Event* event = play->getEvents(); event; event = event->getNext()) count++;
			return count;
		}
		// The level's record/replay dump as written.
		std::string dumpText() {
			std::string name = world->levelName(0);
			LevelDump source(name.c_str(), play.get(), session.get());
			FILE* out = tmpfile();
			if (!out) return "";
			{
				JsonLine line(out);
				source.dump(line);
			}
			rewind(out);
			std::string text;
			char buffer[4096];
			size_t length;
			while ((length = fread(buffer, 1, sizeof(buffer), out)) > 0) text.append(buffer, length);
			fclose(out);
			return text;
		}
		// Frames of 16 ms, each with one step.
		void run(int frames) {
			for (int i = 0; i < frames; i++) frame(16);
		}
};

#endif
