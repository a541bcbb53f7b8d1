// Network games as players meet them: the built game as a headless host and
// as clients, separate processes over TCP on this machine, the clients driven
// by scripted controls, each side's dump showing what that side saw.

#include "harness/gameprocess.h"
#include "harness/harness.h"

#include "quillbox-data/json.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A pixel in the dump's fixed point.
const int PX = 1024;

// A recording of controls: `idle` ms of nothing, then `mask` held for `ms`.
void writeControls(const std::string& path, int idle, int ms, const char* mask) {
	std::string text = "quillbox-replay 1\nlevel LEVEL0.000\ndifficulty 1\ncanvas 320 200\n";
	for (int t = 0; t < idle; t += 100) text += "100 0000\n";
	for (int t = 0; t < ms; t += 100) text += std::string("100 ") + mask + "\n";
	text += "100 0000\n";
	writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

struct Position {
		long long x, y;
};

// What one side's dump showed, read line by line as it grows.
class SideView {
	private:
		std::string path;
		size_t offset;

		void frame(const json::Value& line) {
			const json::Value* screen = line.find("screen");
			if (!screen || screen->asString() != "level") return;
			const json::Value* game = line.find("game");
			const json::Value* players = line.find("players");
			const json::Value* view = line.find("view");
			if (!game || !players || !view) return;
			levelFrames++;
			if (!hasStart) {
				const json::Value& cell = *game->find("checkpoint");
				start = {cell[0].asInteger() * 32 * PX, cell[1].asInteger() * 32 * PX};
				hasStart = true;
			}
			if (const json::Value* number = game->find("localPlayer")) local = (int)number->asInteger();
			bool allAtStart = players->size() == 3;
			for (size_t i = 0; i < players->size(); i++) {
				const json::Value& player = (*players)[i];
				const json::Value* number = player.find("number");
				const json::Value* x = player.find("x");
				const json::Value* y = player.find("y");
				if (!number || !x || !y) {
					// Every player has an avatar in the level.
					fault = "a player without a position";
					return;
				}
				Position now = {x->asInteger(), y->asInteger()};
				last[number->asInteger()] = now;
				const json::Value* dx = player.find("dx");
				moving[number->asInteger()] = dx && dx->asInteger();
				if (now.x != start.x || now.y != start.y) allAtStart = false;
				if (!seenAllAtStart) continue;
				Position& low = lowest[number->asInteger()];
				Position& high = highest[number->asInteger()];
				if (!seen[number->asInteger()]) low = high = now;
				seen[number->asInteger()] = true;
				if (now.x < low.x) low.x = now.x;
				if (now.y < low.y) low.y = now.y;
				if (now.x > high.x) high.x = now.x;
				if (now.y > high.y) high.y = now.y;
			}
			long long viewX = (*view)[0].asInteger(), viewY = (*view)[1].asInteger();
			if (allAtStart) {
				seenAllAtStart = true;
				restViewX = viewX;
				restViewY = viewY;
			}
			if (!seenAllAtStart) return;
			if (viewX > viewRight) viewRight = viewX;
			if (viewY < viewTop) viewTop = viewY;
			// Once its own player has left the start, the camera keeps it in
			// the picture (the player's y is its bottom edge).
			auto own = last.find(local);
			if (local >= 0 && own != last.end() && (own->second.x != start.x || own->second.y != start.y)) {
				movedFrames++;
				Position at = own->second;
				if (at.x < viewX || at.x >= viewX + 320 * PX || at.y <= viewY || at.y > viewY + 200 * PX) outOfView++;
			}
		}

	public:
		int levelFrames = 0;
		bool hasStart = false;
		Position start = {0, 0};
		int local = -1; // the local player's number
		bool seenAllAtStart = false;
		// From the frame on which all three stood at the start: each player's
		// extremes and last place.
		std::map<int, bool> seen;
		std::map<int, Position> lowest, highest, last;
		std::map<int, bool> moving; // on the last frame
		// The camera on the last frame on which all stood at the start, and
		// how far right and up it went from then on.
		long long restViewX = 0, restViewY = 0, viewRight = 0, viewTop = 1LL << 40;
		int movedFrames = 0, outOfView = 0;
		std::string fault;

		explicit SideView(const std::string& file) : path(file), offset(0) {}

		// The dump as it grows: a dump is written to a temporary file beside
		// its name ("NAME.XXXXXX") that takes the name when it is complete.
		std::string growing() const {
			if (access(path.c_str(), F_OK) == 0) return path;
			size_t slash = path.rfind('/');
			std::string folder = path.substr(0, slash), prefix = path.substr(slash + 1) + ".";
			std::string found;
			if (DIR* dir = opendir(folder.c_str())) {
				while (dirent* entry = readdir(dir)) {
					std::string name = entry->d_name;
					if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
						found = folder + "/" + name;
				}
				closedir(dir);
			}
			return found;
		}

		// Reads the complete lines added since the last call.
		void update() {
			std::string current = growing();
			FILE* file = current.empty() ? NULL : fopen(current.c_str(), "rb");
			if (!file) return;
			std::string text;
			if (!fseek(file, (long)offset, SEEK_SET)) {
				char buffer[65536];
				size_t got;
				while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
			}
			fclose(file);
			size_t at = 0;
			while (true) {
				size_t end = text.find('\n', at);
				if (end == std::string::npos) break;
				json::Value line;
				std::string error;
				if (!json::parse(text.substr(at, end - at), line, error)) fault = error;
				else if (line.isObject()) frame(line);
				at = end + 1;
			}
			offset += at;
		}
		long long rise(int number) { return start.y - lowest[number].y; }
		long long run(int number) { return highest[number].x - start.x; }
};

class NetProgram : public ::testing::Test {
	protected:
		std::string dir;
		int port;

		void SetUp() override {
			if (access((demoDataDir() + "/menu.000").c_str(), R_OK) != 0) GTEST_SKIP() << "no demo data";
			dir = makeTempDir();
			port = freeLoopbackPort();
			ASSERT_GT(port, 0);
		}
		std::string portOption() { return "--port=" + std::to_string(port); }
		// Starts the host and waits until it listens (on another free port
		// when something took the first one meanwhile).
		void startHost(GameProcess& host, const std::vector<std::string>& extra = {}) {
			for (int attempt = 0; attempt < 3; attempt++) {
				std::vector<std::string> options = {"--host=LEVEL0.000", "--mode=coop", portOption(),
					"--dump=" + dir + "/host/dump.jsonl"};
				options.insert(options.end(), extra.begin(), extra.end());
				ASSERT_TRUE(host.start(dir + "/host", options));
				bool listening = waitUntil([&] {
					return host.out().find("Hosting LEVEL0.000 on port") != std::string::npos || host.ended();
				},
									 60) &&
					!host.ended();
				if (listening) return;
				port = freeLoopbackPort();
			}
			FAIL() << "the host did not start: " << host.out() << host.err();
		}
};

TEST_F(NetProgram, EveryPlayerStartsAtTheStartAndEachSideSeesEveryoneMoveAsTheirControlsSay) {
	// Both clients stand still long enough for the other to join, then one
	// walks right and the other jumps; the host's player, whose game began
	// before theirs, waits for both and then steps left.
	writeControls(dir + "/walk.txt", 4000, 1000, "0008");
	writeControls(dir + "/jump.txt", 4000, 500, "0010");
	writeControls(dir + "/host.txt", 9000, 300, "0004");
	GameProcess host, walker, jumper;
	startHost(host, {"--controls=" + dir + "/host.txt"});
	ASSERT_TRUE(walker.start(dir + "/walker", {"--join=127.0.0.1", portOption(), "--controls=" + dir + "/walk.txt", "--dump=" + dir + "/walker/dump.jsonl"}));
	ASSERT_TRUE(jumper.start(dir + "/jumper", {"--join=127.0.0.1", portOption(), "--controls=" + dir + "/jump.txt", "--dump=" + dir + "/jumper/dump.jsonl"}));

	SideView hostView(dir + "/host/dump.jsonl"), walkerView(dir + "/walker/dump.jsonl"),
		jumperView(dir + "/jumper/dump.jsonl");
	SideView* sides[3] = {&hostView, &walkerView, &jumperView};
	// Until every side has seen the whole walk and the whole jump.
	bool done = waitUntil([&] {
		for (SideView* side : sides) side->update();
		int walking = walkerView.local, jumping = jumperView.local;
		if (walking < 1 || jumping < 1 || walkerView.moving[walking] || hostView.moving[0]) return false;
		for (SideView* side : sides) {
			if (!side->seenAllAtStart || side->run(walking) < 100 * PX || side->rise(jumping) < 24 * PX) return false;
			if (!side->seen[0] || side->start.x - side->lowest[0].x < 16 * PX) return false;
			if (llabs(side->last[walking].x - walkerView.last[walking].x) > 2 * PX) return false;
			if (llabs(side->last[0].x - hostView.last[0].x) > 2 * PX) return false;
			if (llabs(side->last[jumping].y - side->start.y) > 2 * PX) return false;
		}
		return true;
	},
		120);
	EXPECT_TRUE(done) << "host:\n"
					  << host.out() << host.err() << "walker:\n"
					  << walker.out() << walker.err()
					  << "jumper:\n"
					  << jumper.out() << jumper.err();

	// The host ends its game: the clients are told and end normally.
	host.signal(SIGTERM);
	EXPECT_EQ(host.wait(60), 0) << host.err();
	EXPECT_EQ(walker.wait(60), 0) << walker.err();
	EXPECT_EQ(jumper.wait(60), 0) << jumper.err();
	EXPECT_NE(walker.out().find("The host ended the game."), std::string::npos) << walker.out();
	EXPECT_NE(jumper.out().find("The host ended the game."), std::string::npos) << jumper.out();
	EXPECT_EQ(host.out().find("disconnected"), std::string::npos) << host.out();
	// The downloaded level stayed in memory: nothing was written beside the
	// clients' data.
	EXPECT_EQ(access((dir + "/walker/quillbox.tmp").c_str(), F_OK), -1);
	EXPECT_EQ(access((dir + "/jumper/quillbox.tmp").c_str(), F_OK), -1);

	// The whole dumps, now complete.
	for (SideView* side : sides) side->update();
	int walking = walkerView.local, jumping = jumperView.local;
	ASSERT_TRUE((walking == 1 && jumping == 2) || (walking == 2 && jumping == 1)) << walking << " " << jumping;
	EXPECT_EQ(hostView.local, 0);
	// The level's start, the same on every side.
	EXPECT_EQ(hostView.start.x, 3 * 32 * PX);
	EXPECT_EQ(hostView.start.y, 56 * 32 * PX);
	const char* names[3] = {"host", "walker", "jumper"};
	for (int s = 0; s < 3; s++) {
		SideView& side = *sides[s];
		SCOPED_TRACE(names[s]);
		EXPECT_EQ(side.fault, "");
		EXPECT_TRUE(side.seenAllAtStart);
		EXPECT_TRUE(side.seen[0] && side.seen[walking] && side.seen[jumping]);
		EXPECT_EQ(side.start.x, hostView.start.x);
		EXPECT_EQ(side.start.y, hostView.start.y);
		// The host's player stepped left along the ground; the walker walked
		// right; the jumper went up and came down where it stood.
		EXPECT_LE(side.lowest[0].x, side.start.x - 16 * PX);
		EXPECT_EQ(side.highest[0].x, side.start.x);
		EXPECT_GE(side.lowest[0].y, side.start.y - 2 * PX);
		EXPECT_GE(side.run(walking), 100 * PX);
		EXPECT_LE(side.rise(walking), 8 * PX);
		EXPECT_GE(side.rise(jumping), 24 * PX);
		EXPECT_LE(side.highest[jumping].x - side.start.x, 2 * PX);
		EXPECT_GE(side.lowest[jumping].x - side.start.x, -2 * PX);
		// Every side ends with each mover where the mover's own side has it.
		EXPECT_NEAR((double)side.last[walking].x, (double)walkerView.last[walking].x, 2.0 * PX);
		EXPECT_NEAR((double)side.last[0].x, (double)hostView.last[0].x, 2.0 * PX);
	}
	// Each side's camera follows its own player: the walker's scrolls right,
	// the jumper's up and never right, the host's neither.
	for (SideView* side : sides) {
		EXPECT_GT(side->movedFrames, 10);
		EXPECT_EQ(side->outOfView, 0);
	}
	EXPECT_GE(walkerView.viewRight, walkerView.restViewX + 32 * PX);
	EXPECT_EQ(jumperView.viewRight, jumperView.restViewX);
	EXPECT_GE(jumperView.restViewY - jumperView.viewTop, 16 * PX);
	EXPECT_EQ(hostView.viewRight, hostView.restViewX);
	EXPECT_LT(hostView.restViewY - hostView.viewTop, 4 * PX);
}

TEST_F(NetProgram, AClientWhoseHostVanishesSaysTheConnectionWasLost) {
	GameProcess host, client;
	startHost(host);
	ASSERT_TRUE(client.start(dir + "/client", {"--join=127.0.0.1", portOption()}));
	ASSERT_TRUE(waitUntil([&] { return client.out().find("Player 1 joined the game.") != std::string::npos; }, 60))
		<< client.out() << client.err();
	host.signal(SIGKILL);
	EXPECT_EQ(client.wait(60), 1);
	EXPECT_NE(client.err().find("The connection to the server was lost"), std::string::npos) << client.err();
	EXPECT_EQ(client.out().find("The host ended the game."), std::string::npos) << client.out();
}

} // namespace
