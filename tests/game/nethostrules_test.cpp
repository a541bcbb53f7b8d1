// What a host takes from its clients: a level's end, its next level and
// points only as its own level and rules allow; other messages at bounded
// rates; and connections that break the rules, flood, never join or never
// read lose their slot, while honest clients play on.

#include "game/clientgame.h"
#include "game/protocol.h"
#include "game/servergame.h"

#include "clock.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"

#include "harness/avatars.h"
#include "harness/harness.h"
#include "harness/networld.h"

#include <gtest/gtest.h>

#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

std::vector<Bytes> ofType(const RawPeer& peer, unsigned char type) {
	std::vector<Bytes> out;
	for (const Bytes& m : peer.messages())
		if (m.size() >= 2 && m[1] == type) out.push_back(m);
	return out;
}

Bytes joinRequest(const char* name, bool terminated = true) {
	size_t length = strlen(name);
	Bytes bytes(9 + length + (terminated ? 1 : 0), 0);
	const unsigned char head[9] = {(unsigned char)bytes.size(), MSG_PLAYER_JOIN, 0, 0, 0, 1, 2, 3, 4};
	memcpy(bytes.data(), head, 9);
	memcpy(bytes.data() + 9, name, length);
	return bytes;
}

// A state that puts the sender's player at pixel (x, y) with energy.
Bytes stateAt(int x, int y) {
	Bytes bytes(PLAYER_STATE_LENGTH, 0);
	bytes[0] = PLAYER_STATE_LENGTH;
	bytes[1] = MSG_PLAYER_STATE;
	bytes[23] = 3;
	fixed fx = ITOF(x), fy = ITOF(y);
	for (int i = 0; i < 4; i++) {
		bytes[37 + i] = (unsigned char)((unsigned int)fx >> (24 - 8 * i));
		bytes[41 + i] = (unsigned char)((unsigned int)fy >> (24 - 8 * i));
	}
	return bytes;
}

const Bytes STAGE_END = {3, MSG_LEVEL_STAGE, LS_END};

class HostRulesTest : public NetTest {
	protected:
		// The exit sign's cell, and the event sets that name next levels.
		static const int EXIT_X = 30, EXIT_Y = 20;

		void SetUp() override {
			NetTest::SetUp();
			LevelFile& level = *world->level;
			level.eventSet[1][E_MODIFIER] = EVENT_EXIT;
			level.setEvent(EXIT_X, EXIT_Y, 1);
			// A warp to level 1 of the world, which is there, and to level 6,
			// which is not.
			level.eventSet[2][E_MODIFIER] = EVENT_NEXT_LEVEL;
			level.eventSet[2][E_MULTIPURPOSE] = 1;
			level.eventSet[2][E_YAXIS] = (signed char)world->world;
			level.eventSet[3][E_MODIFIER] = EVENT_NEXT_LEVEL;
			level.eventSet[3][E_MULTIPURPOSE] = 6;
			level.eventSet[3][E_YAXIS] = (signed char)world->world;
			level.nextLevel = 99;
			world->write(1);
		}
		void TearDown() override {
			for (RawPeer* peer : peers) delete peer;
			peers.clear();
			NetTest::TearDown();
		}
		// A raw peer that has downloaded the level and joined as `name`.
		RawPeer* joinedPeer(const char* name) {
			RawPeer* peer = new RawPeer(port);
			peers.push_back(peer);
			frames(120);
			peer->send(joinRequest(name));
			frames(3);
			return peer;
		}
		int refused(int slot) { return server->getRecord(slot).refused; }
};

TEST_F(HostRulesTest, TheNextLevelAndTheLevelsEndAreTheHostsLevelsToAllow) {
	host(M_COOP);
	RawPeer* peer = joinedPeer("Raw");
	ClientGame* client = join();
	ASSERT_TRUE(client);
	frames(5);
	Level* levels[] = {serverLevel.get(), clientLevels[0].get()};
	int world5 = world->world;

	struct Case {
			const char* what;
			Bytes message;
			bool taken;
			int next; // the hosts's next level after it
	} cases[] = {
		{"a level nowhere to be found", {5, MSG_LEVEL_PROPERTY, 0, 4, 111}, false, 99},
		{"a level this level does not name", {5, MSG_LEVEL_PROPERTY, 0, 0, (unsigned char)world5}, false, 99},
		{"a named level the host cannot open", {5, MSG_LEVEL_PROPERTY, 0, 6, (unsigned char)world5}, false, 99},
		{"a named level the host has", {5, MSG_LEVEL_PROPERTY, 0, 1, (unsigned char)world5}, true, 1},
		{"the file's own next", {5, MSG_LEVEL_PROPERTY, 0, 99, 0}, true, 99},
	};
	int refusals = 0;
	for (const Case& c : cases) {
		peer->received.clear();
		peer->send(c.message);
		frames(3);
		EXPECT_EQ(serverLevel->getNextLevel(), c.next) << c.what;
		EXPECT_EQ(clientLevels[0]->getNextLevel(), c.next) << c.what;
		if (!c.taken) refusals++;
		EXPECT_EQ(refused(0), refusals) << c.what;
	}

	// The end from a player far from any exit: nothing ends.
	peer->send(stateAt(EXIT_X * 32 + 20 * 32, EXIT_Y * 32));
	peer->send(STAGE_END);
	frames(3);
	for (Level* level : levels) EXPECT_EQ(level->getStage(), LS_NORMAL);
	EXPECT_EQ(refused(0), ++refusals);
	// Nor after writing an exit into the host's level beside the player:
	// play only ever clears a cell's event, so nothing else is taken.
	int farX = EXIT_X + 20, farY = EXIT_Y;
	peer->send({6, MSG_LEVEL_GRID, (unsigned char)farX, (unsigned char)farY, 2, 1});
	peer->send(STAGE_END);
	frames(3);
	for (Level* level : levels) {
		EXPECT_EQ(level->getStage(), LS_NORMAL);
		EXPECT_EQ(level->getCell(farX, farY)->event, 0);
	}
	refusals += 2;
	EXPECT_EQ(refused(0), refusals);
	// At the exit it ends the level on every machine.
	peer->send(stateAt(EXIT_X * 32 + 8, EXIT_Y * 32 + 16));
	peer->send(STAGE_END);
	frames(5);
	for (Level* level : levels) EXPECT_EQ(level->getStage(), LS_END) << (level == levels[0] ? "host" : "client");
	EXPECT_EQ(refused(0), refusals);
	// Said again, it is nothing new and nothing wrong.
	peer->send(STAGE_END);
	frames(3);
	EXPECT_EQ(refused(0), refusals);
}

// A next level the host cannot open or send ends the game as the episode's
// last level does: the clients' games end normally, nobody's with an error.
TEST_F(HostRulesTest, ANextLevelTheHostCannotOpenEndsTheGameNormally) {
	host(M_COOP);
	ClientGame* client = join();
	ASSERT_TRUE(client);
	frames(5);
	testing::internal::CaptureStdout();
	EXPECT_EQ(server->setLevel((char*)"LEVEL4.111"), 0);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Could not open file: LEVEL4.111"), std::string::npos) << out;
	EXPECT_NE(out.find("the game ends as after the episode's last level: LEVEL4.111"), std::string::npos) << out;
	EXPECT_EQ(server->getLevelFile(), (const char*)NULL);
	frames(3);
	EXPECT_EQ(client->setLevel(NULL), 0);
	EXPECT_EQ(client->getLevelFile(), (const char*)NULL);
}

TEST_F(HostRulesTest, AClientThatKeepsBreakingTheRulesIsDisconnectedAndTheOthersPlayOn) {
	host(M_COOP);
	RawPeer* peer = joinedPeer("Raw");
	ClientGame* client = join();
	ASSERT_TRUE(client);
	ASSERT_EQ(client->getPlayerCount(), 3);
	testing::internal::CaptureStdout();
	for (int i = 0; i < SERVER_REFUSED_MAX; i++) {
		peer->send(STAGE_END);
		peer->send({5, MSG_LEVEL_PROPERTY, 0, 4, 111});
	}
	EXPECT_EQ(frames(120), 0);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Client 0 disconnected (too many messages against the rules)."), std::string::npos) << out;
	EXPECT_EQ(server->getConnectedCount(), 1);
	EXPECT_EQ(client->getPlayerCount(), 2);
	EXPECT_EQ(serverLevel->getStage(), LS_NORMAL);
	EXPECT_EQ(clientLevels[0]->getStage(), LS_NORMAL);
	EXPECT_EQ(serverLevel->getNextLevel(), 99);
}

TEST_F(HostRulesTest, AClientsPointsGoToItsOwnTeamOrAreAKillReport) {
	host(M_BATTLE);
	RawPeer* peer = joinedPeer("Raw"); // player 1, team 1
	ClientGame* client = join();       // player 2, team 2
	ASSERT_TRUE(client);
	frames(5);
	ASSERT_EQ(server->getPlayer(1)->getTeam(), 1);
	ASSERT_EQ(server->getPlayer(2)->getTeam(), 2);
	peer->send({3, MSG_SCORE, 1});
	frames(3);
	// Killed by player 2: its team's point, once; a second report at once,
	// and a point for a team nobody plays in, are refused.
	peer->send({3, MSG_SCORE, 2});
	peer->send({3, MSG_SCORE, 2});
	peer->send({3, MSG_SCORE, 77});
	frames(3);
	Game* games[] = {server.get(), client};
	for (Game* game : games) {
		EXPECT_EQ(game->getPlayer(0)->getTeamScore(), 0);
		EXPECT_EQ(game->getPlayer(1)->getTeamScore(), 1);
		EXPECT_EQ(game->getPlayer(2)->getTeamScore(), 1);
	}
	EXPECT_EQ(refused(0), 2);
	// A second later a new kill counts.
	frames(110);
	peer->send({3, MSG_SCORE, 2});
	frames(3);
	EXPECT_EQ(server->getPlayer(2)->getTeamScore(), 2);
}

TEST_F(HostRulesTest, AJoinsNameIsOnlyWhatItsMessageHolds) {
	host(M_COOP);
	ClientGame* client = join();
	ASSERT_TRUE(client);
	RawPeer* peer = new RawPeer(port);
	peers.push_back(peer);
	frames(120);
	// A message of Zs (of no known type) before a join whose name runs to
	// the end of its message without a zero.
	Bytes bytes(90, 'Z');
	Bytes join = joinRequest("HOSTILE", false);
	bytes.insert(bytes.end(), join.begin(), join.end());
	peer->send(bytes);
	frames(5);
	ASSERT_EQ(server->getPlayerCount(), 3);
	EXPECT_STREQ(server->getPlayer(2)->getName(), "HOSTILE");
	ASSERT_EQ(client->getPlayerCount(), 3);
	EXPECT_STREQ(client->getPlayer(2)->getName(), "HOSTILE");
	std::vector<Bytes> joins = ofType(*peer, MSG_PLAYER_JOIN);
	ASSERT_FALSE(joins.empty());
	Bytes expected = {17, MSG_PLAYER_JOIN, 1, 2, 0, 1, 2, 3, 4, 'H', 'O', 'S', 'T', 'I', 'L', 'E', 0};
	EXPECT_EQ(joins.back(), expected);
}

// Connections over socket pairs: buffers small enough that a client that
// falls behind shows within a few hundred frames.
class HostLimitsTest : public HostRulesTest {
	protected:
		std::vector<int> ends;
		void SetUp() override {
			HostRulesTest::SetUp();
			usePairs();
		}
		void TearDown() override {
			for (int fd : ends) ::close(fd);
			HostRulesTest::TearDown();
		}
		// The peer's end of a new connection, accepted at the next check.
		int connectPair() {
			int fd = pairs.startJoin(NULL, 0)->poll(0);
			ends.push_back(fd);
			return fd;
		}
		static void drain(int fd) {
			unsigned char buffer[65536];
			while (recv(fd, buffer, sizeof(buffer), 0) > 0) {
			}
		}
		static bool sendAll(int fd, const Bytes& bytes) {
			return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == (ssize_t)bytes.size();
		}
};

TEST_F(HostLimitsTest, FloodingClientsAreDisconnectedAndNeverCostAnHonestClientItsGame) {
	host(M_COOP);
	int flooders[2];
	for (int& fd : flooders) {
		fd = connectPair();
		for (int i = 0; i < 120; i++) {
			frame();
			drain(fd);
		}
		ASSERT_TRUE(sendAll(fd, joinRequest("Flood")));
	}
	ClientGame* honest = join();
	ASSERT_TRUE(honest);
	ASSERT_EQ(honest->getPlayerCount(), 4);
	// As many valid states as the host reads each frame, from both.
	Bytes burst;
	for (int i = 0; i < CONNECTION_INPUT / PLAYER_STATE_LENGTH; i++) {
		Bytes state = stateAt(100 + i, 100);
		burst.insert(burst.end(), state.begin(), state.end());
	}
	testing::internal::CaptureStdout();
	int result = 0;
	for (int i = 0; i < 1000 && !result; i++) {
		for (int fd : flooders) {
			sendAll(fd, burst);
			drain(fd);
		}
		result = frame();
	}
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(result, 0) << "the honest client lost its game";
	EXPECT_NE(out.find("Client 0 disconnected (flooding)."), std::string::npos) << out;
	EXPECT_NE(out.find("Client 1 disconnected (flooding)."), std::string::npos) << out;
	EXPECT_EQ(server->getConnectedCount(), 1);
	EXPECT_EQ(server->getClientStatus(2), SLOT_PLAYING);
	EXPECT_EQ(honest->getPlayerCount(), 2);
	// And it still plays: its moves reach the host.
	levelAvatarOf(*honest, honest->getLocalPlayer())->setPosition(ITOF(456), ITOF(300));
	EXPECT_EQ(frames(5), 0);
	EXPECT_EQ(levelAvatarOf(*server, server->getPlayer(1))->getX(), ITOF(456));
}

TEST_F(HostLimitsTest, ConnectionsThatNeverJoinOrNeverReadLoseTheirSlots) {
	host(M_COOP);
	// Every slot taken by a connection that never says a word.
	for (int i = 0; i < NET_SLOTS; i++) connectPair();
	frames(120);
	EXPECT_EQ(server->getConnectedCount(), NET_SLOTS);
	testing::internal::CaptureStdout();
	unsigned int start = getTicks();
	while (server->getConnectedCount() && getTicks() - start < SERVER_JOIN_MS + 3000) frame(20);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(server->getConnectedCount(), 0);
	EXPECT_GE(getTicks() - start, (unsigned int)SERVER_JOIN_MS - 2000);
	EXPECT_NE(out.find("disconnected (no join in time)"), std::string::npos) << out;
	// A player joins now.
	ClientGame* client = join();
	ASSERT_TRUE(client);

	// A joined client that stops reading: closed once its queue has not
	// moved for the time allowed, long before its queue overflows.
	leave(0);
	frames(120);
	int fd = connectPair();
	for (int i = 0; i < 120; i++) {
		frame();
		drain(fd);
	}
	ASSERT_TRUE(sendAll(fd, joinRequest("Stops")));
	frames(5);
	ASSERT_EQ(server->getPlayerCount(), 2);
	int slot = -1;
	for (int i = 0; i < NET_SLOTS; i++)
		if (server->getClientStatus(i) == SLOT_PLAYING) slot = i;
	ASSERT_GE(slot, 0);
	testing::internal::CaptureStdout();
	start = getTicks();
	// It goes on sending its state (a silent one would be gone after five
	// seconds for that alone).
	unsigned char state[MESSAGE_MAX];
	int stateLength = encodePlayerState(state, 0, PlayerState());
	std::vector<unsigned char> stateBytes(state, state + stateLength);
	while (server->getConnectedCount() && getTicks() - start < 120000) {
		frame(20);
		sendAll(fd, stateBytes);
	}
	out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("disconnected (not reading)"), std::string::npos) << out;
	EXPECT_EQ(server->getPlayerCount(), 1);
}

} // namespace
