// The event list and spawning: the order of steps and draws, very long
// lists, the cells spawned around the view, cell changes sent once, and the
// guardian's energy bar.

#include "level/event/eventfixture.h"

#include "level/leveldump.h"
#include "replay/jsonline.h"

#include "harness/screenruntime.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace {

// An event that records when it is stepped and drawn; `leaving` ones remove
// themselves at their step.
class Recorder : public Event {
	private:
		std::vector<int>* log;
		int id;
		bool leaving;

	public:
		Recorder(Level* owner, int number, std::vector<int>* record, bool leave)
			: Event(owner, 0, 0), log(record), id(number), leaving(leave) {}
		void link(Event* rest) { next = rest; }

	protected:
		Event* stepEvent(unsigned int, int) override {
			if (log) log->push_back(id);
			return leaving ? remove() : this;
		}
		void drawEvent(unsigned int, int) override {
			if (log) log->push_back(id);
		}
};

// A list of `count` recorders, 1 at the head; every `leaveEvery`th leaves.
Event* makeList(Level* level, int count, std::vector<int>* log, int leaveEvery) {
	Event* head = NULL;
	for (int id = count; id >= 1; id--) {
		Recorder* event = new Recorder(level, id, log, leaveEvery && id % leaveEvery == 0);
		event->link(head);
		head = event;
	}
	return head;
}

TEST_F(EventTest, ListStepsFromTailToHeadAndDrawsTheHeadLast) {
	ASSERT_TRUE(start());
	std::vector<int> log;
	Event* head = makeList(play.get(), 4, &log, 2);
	head = head->step(100, 16);
	EXPECT_EQ((std::vector<int>{4, 3, 2, 1}), log);

	std::vector<int> order;
	for (Event* event = head; event; event = event->getNext()) order.push_back(event->isFrom(0, 0) ? 1 : 0);
	EXPECT_EQ(2u, order.size()) << "2 and 4 left";

	log.clear();
	head->draw(100, 0);
	EXPECT_EQ((std::vector<int>{3, 1}), log);
	log.clear();
	head->draw(100, 0);
	EXPECT_EQ((std::vector<int>{3, 1}), log) << "the list is the same after drawing";
	delete head;
}

TEST_F(EventTest, HostileLengthListsNeedNoDeepCalls) {
	ASSERT_TRUE(start());
	// Every cell of a hostile level: 16384 events, stepped, drawn, pruned
	// and deleted.
	Event* head = makeList(play.get(), LEVEL_ROWS * LEVEL_COLUMNS, NULL, 3);
	head = head->step(100, 16);
	int count = 0;
	for (Event* event = head; event; event = event->getNext()) count++;
	EXPECT_EQ(LEVEL_ROWS * LEVEL_COLUMNS - LEVEL_ROWS * LEVEL_COLUMNS / 3, count);
	head->draw(100, 0);
	delete head;
	EXPECT_FALSE(play->isEventLive(0, 0));
}

TEST_F(EventTest, SpawnsFiveCellsAroundTheViewOnce) {
	signed char* still = type(1);
	still[E_MODIFIER] = 7;
	ASSERT_TRUE(start());
	run(5);
	// The cells from 5 beyond the view's first column and row up to, not
	// including, 5 beyond its last.
	int viewX = FTOI(play->viewX) / 32, viewY = FTOI(play->viewY) / 32;
	int endColumn = (play->getRuntime().display.canvas.width + FTOI(play->viewX)) / 32 + 5;
	int endRow = (play->viewH + FTOI(play->viewY)) / 32 + 5;
	ASSERT_LT(endRow, LEVEL_ROWS);
	ASSERT_EQ(0, viewX) << "the view is at the level's left edge";
	play->gridRow(2)[endColumn - 1].event = 1;
	play->gridRow(2)[endColumn].event = 1;
	play->gridRow(endRow - 1)[8].event = 1;
	play->gridRow(endRow)[8].event = 1;
	if (viewY >= 6) {
		play->gridRow(viewY - 5)[8].event = 1;
		play->gridRow(viewY - 6)[8].event = 1;
	}
	// Tile effects above 120 never become events.
	play->gridRow(3)[8].event = 123;
	run(20);
	EXPECT_TRUE(eventAt(endColumn - 1, 2));
	EXPECT_FALSE(eventAt(endColumn, 2));
	EXPECT_TRUE(eventAt(8, endRow - 1));
	EXPECT_FALSE(eventAt(8, endRow));
	if (viewY >= 6) {
		EXPECT_TRUE(eventAt(8, viewY - 5));
		EXPECT_FALSE(eventAt(8, viewY - 6));
	}
	EXPECT_FALSE(eventAt(8, 3));
	EXPECT_EQ(viewY >= 6 ? 3 : 2, liveEvents()) << "one event per cell";
}

// A network game that counts the tile changes it sends.
class CountingGame : public Game {
	public:
		int tileMessages = 0;
		explicit CountingGame(char* level) : Game(screenTestRuntime(), level, 0) { multiplayer = true; }
		void send(const unsigned char* message, int length) override {
			if (length >= 6 && message[1] == 0x11 && message[4] == 0) tileMessages++;
		}
};

TEST_F(EventTest, BreakableTileWithoutStrengthSetsItsTileOnce) {
	signed char* breakable = type(1);
	breakable[E_BEHAVIOUR] = 21;
	breakable[E_MULTIPURPOSE] = 2;
	place(1, 8, 2);
	std::string name = world->write(0);
	CountingGame* game = new CountingGame((char*)name.c_str());
	session.reset(game);
	play.reset(new TestLevel(session.get()));
	ASSERT_EQ(0, play->load((char*)name.c_str(), 0, false));
	session->setCheckpoint(play->getStartX(), play->getStartY());
	session->resetPlayer(local(), play.get(), LT_LEVEL, play->getPlayerAnims());
	play->beginPlay();
	run(30);
	EXPECT_EQ(2, play->gridRow(2)[8].tile);
	EXPECT_EQ(1, game->tileMessages);
}

TEST_F(EventTest, EnergyBarShrinksAndStaysOnTheScreen) {
	// A guardian (kind 8) of strength 4 away from the player.
	signed char* guardian = type(1);
	guardian[E_BEHAVIOUR] = 11;
	guardian[E_MODIFIER] = 8;
	guardian[E_HITSTOKILL] = 4;
	place(1, 8, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	run(1);
	ASSERT_TRUE(eventAt(8, FLOOR_ROW - 1));

	// hits 1 of 4: the bar from 65 to 140, 12 wide.
	play->gridRow(FLOOR_ROW - 1)[8].hits = 1;
	run(1);
	const Canvas& screen = play->getRuntime().display.canvas;
	EXPECT_EQ(12 * 75, countPixels(screen.width - 40, 40, 12, 110, 32));
	EXPECT_EQ(12 * 75, countPixels(screen.width - 40, 65, 12, 75, 32));

	// More hits than strength (a message from the network): no bar, and
	// nothing drawn across the screen.
	play->gridRow(FLOOR_ROW - 1)[8].hits = 9;
	run(1);
	EXPECT_EQ(0, countPixels(0, 0, screen.width, screen.height - LEVEL_PANEL_HEIGHT, 32));
}

} // namespace

namespace {

TEST_F(EventTest, DumpTellsEachLiveEvent) {
	signed char* still = type(3);
	still[E_MODIFIER] = 7;
	still[E_BEHAVIOUR] = 11;
	place(3, 8, FLOOR_ROW - 1);
	ASSERT_TRUE(start());
	run(2);
	std::string name = world->levelName(0);
	LevelDump source(name.c_str(), play.get(), session.get());
	FILE* out = tmpfile();
	ASSERT_TRUE(out);
	{
		JsonLine line(out);
		source.dump(line);
	}
	rewind(out);
	char text[4096] = {0};
	size_t length = fread(text, 1, sizeof(text) - 1, out);
	fclose(out);
	std::string dumped(text, length);
	EXPECT_NE(std::string::npos,
		dumped.find("\"events\":[{\"event\":3,\"kind\":7,\"behaviour\":11,\"cell\":[8,4],\"x\":262144,\"y\":163840,"))
		<< dumped;
}

} // namespace
