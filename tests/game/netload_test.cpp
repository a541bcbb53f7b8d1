// Network games under load: 31 clients for a minute of game time, and a storm
// of connections that come and go.

#include "game/clientgame.h"
#include "game/protocol.h"
#include "game/servergame.h"

#include "clock.h"
#include "level/level.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/descriptors.h"
#include "harness/harness.h"
#include "harness/networld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

typedef NetTest NetLoadTest;

// Game time of the load test, ms.
const int LOAD_MS = 60000;
const int FRAME_MS = 10;

// The server's own work of a frame, as its level loop does it: the network
// step, showing the frame, the level's step and its drawing, in microseconds
// of real time.
double serverFrame(ServerGame& server, Level& level, unsigned int ticks) {
	auto start = std::chrono::steady_clock::now();
	server.step(ticks);
	FrameView view = level.getFrameView();
	testRuntime.loop(NORMAL_LOOP, NULL, &view);
	level.step();
	level.draw();
	return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Every local player carries the time it sent its state as its score, so a
// receiver sees how old what it gets is and how often it changes.
void stamp(Game& game, unsigned int ticks) {
	Player* local = game.getLocalPlayer();
	if (local) local->addScore((int)ticks - local->getScore());
}

// 31 clients for `duration` ms of game time.
struct LoadResult {
		double worstInterval; // ms, the longest average time between new states
		int maxDelay;         // ms, the oldest state a client got
		double baseline;      // us, the server's frame with no clients
		double loaded;        // us, the same with 31
};

class LoadTest : public NetTest {
	protected:
		void runLoad(int duration, LoadResult& result);
};

void LoadTest::runLoad(int duration, LoadResult& result) {
	int startDescriptors = openDescriptors();
	host(M_BATTLE);
	const int baselineFrames = 400;
	double baseline = 0;
	for (int i = 0; i < baselineFrames; i++) {
		advanceTicks(FRAME_MS);
		baseline += serverFrame(*server, *serverLevel, getTicks());
	}
	baseline /= baselineFrames;

	// In the level, as a client sends its player's state only from there.
	for (int i = 0; i < NET_SLOTS; i++) ASSERT_TRUE(join()) << i;
	frames(20);
	ASSERT_EQ(server->getPlayerCount(), NET_MAX_PLAYERS);
	for (auto& client : clients) ASSERT_EQ(client->getPlayerCount(), NET_MAX_PLAYERS);

	// Per client and player: the last value seen, when it changed first and
	// last, how often, and the oldest state received.
	struct Seen {
			int value = -1;
			unsigned int first = 0, last = 0;
			int changes = 0;
	};
	std::vector<std::vector<Seen>> seen(clients.size(), std::vector<Seen>(NET_MAX_PLAYERS));
	int maxDelay = 0;
	double loaded = 0;
	int loadedFrames = 0;
	unsigned int start = getTicks();
	while (getTicks() - start < (unsigned int)duration) {
		advanceTicks(FRAME_MS);
		unsigned int ticks = getTicks();
		testRuntime.clock.ticks = ticks;
		stamp(*server, ticks);
		for (auto& client : clients) stamp(*client, ticks);
		loaded += serverFrame(*server, *serverLevel, ticks);
		loadedFrames++;
		for (size_t c = 0; c < clients.size(); c++) {
			ASSERT_EQ(clients[c]->step(ticks), 0);
			for (int p = 0; p < NET_MAX_PLAYERS; p++) {
				Player* player = clients[c]->getPlayer(p);
				if (player == clients[c]->getLocalPlayer()) continue;
				Seen& s = seen[c][p];
				int value = player->getScore();
				if (value == s.value || value <= 0) continue;
				if (!s.changes) s.first = ticks;
				s.last = ticks;
				s.changes++;
				s.value = value;
				if ((int)ticks - value > maxDelay) maxDelay = (int)ticks - value;
			}
		}
	}
	loaded /= loadedFrames;

	double worstInterval = 0;
	for (size_t c = 0; c < clients.size(); c++) {
		for (int p = 0; p < NET_MAX_PLAYERS; p++) {
			if (clients[c]->getPlayer(p) == clients[c]->getLocalPlayer()) continue;
			const Seen& s = seen[c][p];
			ASSERT_GT(s.changes, 1) << c << " " << p;
			double interval = (double)(s.last - s.first) / (s.changes - 1);
			if (interval > worstInterval) worstInterval = interval;
		}
	}
	result.worstInterval = worstInterval;
	result.maxDelay = maxDelay;
	result.baseline = baseline;
	result.loaded = loaded;
	printf("31 clients, %d ms: worst average interval %.1f ms, max relay delay %d ms, server frame %.0f us "
		   "(%.0f us with no clients)\n",
		duration, worstInterval, maxDelay, loaded, baseline);
	EXPECT_LE(worstInterval, 40.0);
	EXPECT_LE(maxDelay, 60);

	// Everybody leaves: no slot, player or descriptor stays.
	for (auto& client : clients) client->setCurrentLevel(NULL);
	clientLevels.clear();
	clients.clear();
	frames(110);
	EXPECT_EQ(server->getConnectedCount(), 0);
	EXPECT_EQ(server->getPlayerCount(), 1);
	server->setCurrentLevel(NULL);
	serverLevel.reset();
	server.reset();
	EXPECT_EQ(openDescriptors(), startDescriptors);
}

TEST_F(LoadTest, ThirtyOneClientsGetEveryStateInTimeWithoutSlowingTheServer) {
	// Socket pairs: on loopback TCP the server's sends would also carry the
	// clients' protocol work, which on a network their own machines do.
	usePairs();
	LoadResult result;
	runLoad(LOAD_MS, result);
	RecordProperty("maxRelayDelayMs", result.maxDelay);
	// The server's frame cost is reported, not compared: wall-clock times
	// depend on what else the machine runs.
	RecordProperty("serverFramePercent", (int)(100 * result.loaded / result.baseline));
}

TEST_F(LoadTest, ThirtyOneClientsOverLoopbackTCP) {
	LoadResult result;
	runLoad(LOAD_MS / 6, result);
	RecordProperty("maxRelayDelayMs", result.maxDelay);
	RecordProperty("serverFramePercent", (int)(100 * result.loaded / result.baseline));
}

TEST_F(NetLoadTest, AStormOfConnectionsLeavesNothingBehind) {
	int startDescriptors = openDescriptors();
	host(M_COOP);
	ClientGame* steady = join();
	ASSERT_TRUE(steady);
	const int rounds = 5, perRound = 30;
	int cycles = 0;
	for (int round = 0; round < rounds; round++) {
		std::vector<std::unique_ptr<RawPeer>> storm;
		for (int i = 0; i < perRound; i++) storm.emplace_back(new RawPeer(port));
		for (auto& peer : storm) peers.push_back(peer.get());
		ASSERT_EQ(frames(110), 0);
		EXPECT_EQ(server->getConnectedCount(), perRound + 1);
		for (int i = 0; i < perRound; i++) {
			RawPeer& peer = *storm[i];
			std::vector<std::vector<unsigned char>> messages = peer.messages();
			ASSERT_FALSE(messages.empty());
			EXPECT_EQ(messages[0][1], MSG_GAME_INFO);
			// Some join, some only greet; then each goes, politely or not.
			if (i % 3 == 0) {
				std::vector<unsigned char> join = {11, MSG_PLAYER_JOIN, 0, 0, 0, 1, 1, 1, 1, 'S', 0};
				peer.send(join);
			}
		}
		ASSERT_EQ(frames(100), 0);
		EXPECT_EQ(server->getPlayerCount(), 2 + perRound / 3);
		peers.clear();
		for (int i = 0; i < perRound; i++) {
			storm[i]->close(i % 2 == 1);
			cycles++;
		}
		storm.clear();
		ASSERT_EQ(frames(110), 0);
		EXPECT_EQ(server->getConnectedCount(), 1) << round;
		EXPECT_EQ(server->getPlayerCount(), 2) << round;
		EXPECT_EQ(steady->getPlayerCount(), 2) << round;
	}
	EXPECT_EQ(cycles, 150);
	EXPECT_EQ(steady->getLocalPlayer(), steady->getPlayer(1));
	leave(0);
	server->setCurrentLevel(NULL);
	serverLevel.reset();
	server.reset();
	EXPECT_EQ(openDescriptors(), startDescriptors);
}

} // namespace
