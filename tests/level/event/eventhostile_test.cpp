// Hostile levels: any property bytes, paths, animations and grids neither
// crash events nor make them leave their tables.

#include "level/event/eventfixture.h"

namespace {

struct Random {
		unsigned int state;
		explicit Random(unsigned int seed) : state(seed) {}
		unsigned int next() {
			state = state * 1103515245u + 12345u;
			return state >> 8;
		}
};

TEST_F(EventTest, AnyPropertyBytesAreSafe) {
	for (unsigned int seed = 1; seed <= 6; seed++) {
		SCOPED_TRACE(seed);
		Random random(seed);
		LevelFile& file = *world->level;
		for (int e = 1; e < EVENT_SETS; e++) {
			for (int p = 0; p < EVENT_PROPERTIES; p++) file.eventSet[e][p] = (signed char)random.next();
			// Present at every difficulty, and every behaviour that has a rule
			// often enough.
			file.eventSet[e][E_DIFFICULTY] = 0;
			if (e < 64) file.eventSet[e][E_BEHAVIOUR] = (signed char)(random.next() % 64);
		}
		for (int path = 0; path < LEVEL_PATHS; path++)
			for (int b = 0; b < LEVEL_PATH_BYTES; b++) file.paths[path][b] = (unsigned char)random.next();
		for (int b = 0; b < BULLET_TYPES; b++)
			for (int i = 0; i < BULLET_BYTES; i++) file.bulletSet[b][i] = (signed char)random.next();
		for (int a = 2; a < LEVEL_ANIMS; a++) {
			file.anims[a].frames = (unsigned char)(random.next() % 4);
			for (int f = 0; f < ANIM_RECORD_FRAMES; f++) file.anims[a].sprite[f] = (unsigned char)random.next();
			file.anims[a].yOffset = (signed char)random.next();
		}
		file.miscAnims[1] = (unsigned char)random.next();
		file.miscAnims[2] = (unsigned char)random.next();
		for (int row = 0; row < FLOOR_ROW; row++)
			for (int column = 0; column < 20; column++) file.setEvent(column, row, (unsigned char)(random.next() % 128));

		ASSERT_TRUE(start());
		for (int i = 0; i < 300; i++) {
			int result = 0;
			if (frame(16, &result)) break;
			for (Event* event = play->getEvents(); event; event = event->getNext()) {
				ASSERT_GE(event->getX(), -ITOF(1 << 20));
				ASSERT_LE(event->getX(), ITOF(1 << 20));
			}
		}
		// Every live event is of a cell that still has one to spawn.
		for (Event* event = play->getEvents(); event; event = event->getNext())
			EXPECT_TRUE(play->isEventLive(event->getGridX(), event->getGridY()));
	}
}

} // namespace
