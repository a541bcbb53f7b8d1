// Network games in one process: a real server and real clients over
// loopback on the test clock.

#include "game/clientgame.h"
#include "game/gamestart.h"
#include "game/protocol.h"
#include "game/servergame.h"

#include "clock.h"
#include "io/controls.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/avatars.h"
#include "harness/harness.h"
#include "harness/networld.h"
#include "harness/scoped.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <string.h>
#include <sys/socket.h>

#include <string>
#include <vector>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

typedef std::vector<unsigned char> Bytes;

Bytes levelBytes(const ServerGame& server) {
	return Bytes(server.getLevelData(), server.getLevelData() + server.getLevelSize());
}

Bytes downloaded(const ClientGame& client) {
	return Bytes(client.getDownload(), client.getDownload() + client.getDownloadedBytes());
}

// The messages of one type.
std::vector<Bytes> ofType(const std::vector<Bytes>& messages, unsigned char type) {
	std::vector<Bytes> out;
	for (const Bytes& m : messages)
		if (m.size() >= 2 && m[1] == type) out.push_back(m);
	return out;
}

typedef NetTest NetGameTest;

TEST_F(NetGameTest, ANewClientGetsTheGameThePlayersThenTheLevelInChunks) {
	// A level of 1000 bytes goes out exactly as the file holds it (also the
	// bytes after a 3 near its end, which once got the file name's end).
	Bytes file(1000, 7);
	file[990] = 3;
	file[996] = 3;
	writeBytes(dir + "/custom.lev", file);
	ScopedGlobal<char*> name(testRuntime.character.name, (char*)"Host");
	server.reset(new ServerGame(testRuntime, M_BATTLE, 2));
	ASSERT_EQ(server->host((char*)"custom.lev"), 0);
	network.setPort(network.boundPort(server->getListeningSocket()));
	EXPECT_EQ(levelBytes(*server), file);

	RawPeer peer(network.getPort());
	peers.push_back(&peer);
	frames(120);
	std::vector<Bytes> messages = peer.messages();
	// Player states come every 20 ms; everything else in this order.
	std::vector<Bytes> rest;
	for (const Bytes& m : messages)
		if (m[1] != MSG_PLAYER_STATE) rest.push_back(m);
	ASSERT_EQ(rest.size(), 8u);
	EXPECT_EQ(rest[0], (Bytes{8, MSG_GAME_INFO, 1, M_BATTLE, 2, 32, 1, 0}));
	EXPECT_EQ(rest[1][1], MSG_CHECKPOINT);
	EXPECT_EQ(rest[2], (Bytes{14, MSG_PLAYER_JOIN, 0, 0, 0, 4, 3, 2, 8, 'H', 'o', 's', 't', 0}));
	int sizes[] = {251, 251, 251, 247, 0};
	Bytes assembled;
	for (int i = 0; i < 5; i++) {
		const Bytes& chunk = rest[3 + i];
		ASSERT_EQ(chunk[1], MSG_LEVEL_DATA);
		ASSERT_EQ((int)chunk.size(), 4 + sizes[i]);
		EXPECT_EQ((chunk[2] << 8) | chunk[3], i < 4 ? 251 * i : 1000);
		assembled.insert(assembled.end(), chunk.begin() + 4, chunk.end());
	}
	EXPECT_EQ(assembled, file);
	EXPECT_EQ(server->getClientStatus(0), SLOT_PLAYING);
	EXPECT_FALSE(ofType(messages, MSG_PLAYER_STATE).empty());
	peers.clear();
}

TEST_F(NetGameTest, ALevelTooLargeForTheChunkOffsetsIsNotHosted) {
	writeBytes(dir + "/huge.lev", Bytes(LEVEL_SEND_MAX + 1, 1));
	writeBytes(dir + "/large.lev", Bytes(LEVEL_SEND_MAX, 1));
	int code = ServerGame(testRuntime, M_COOP, 0).host((char*)"huge.lev");
	EXPECT_EQ(code, ERR_LEVEL_SIZE);
	EXPECT_STREQ(hostFailureText(code), "LEVEL TOO LARGE FOR\nA NETWORK GAME");
	ServerGame game(testRuntime, M_COOP, 0);
	ASSERT_EQ(game.host((char*)"large.lev"), 0);
	EXPECT_EQ(game.getLevelSize(), LEVEL_SEND_MAX);
}

TEST_F(NetGameTest, WhyALevelCannotBeHostedOrPlayedIsTold) {
	writeBytes(dir + "/bonusmap.000", Bytes(100, 1));
	writeBytes(dir + "/damaged.nxl", Bytes(10, 1));
	struct Case {
			const char* level;
			int code;
	} cases[] = {{"BONUSMAP.000", ERR_LEVEL_KIND}, {"missing.nxl", ERR_FILE}};
	for (const Case& c : cases) {
		EXPECT_EQ(ServerGame(testRuntime, M_COOP, 0).host((char*)c.level), c.code) << c.level;
	}
	EXPECT_STREQ(hostFailureText(ERR_FILE), "FILE NOT FOUND");
	EXPECT_STREQ(hostFailureText(ERR_LEVEL_KIND), "BONUS STAGES ARE FOR\nONE PLAYER ONLY");
	// A level that is there but does not load: not "not found" in a network
	// game (single player keeps its message).
	EXPECT_STREQ(gameFailureText(testRuntime.searchPath, ERR_FILE, "damaged.nxl", true), "LEVEL COULD NOT\nBE LOADED");
	EXPECT_STREQ(gameFailureText(testRuntime.searchPath, ERR_FILE, "missing.nxl", true), "FILE NOT FOUND");
	EXPECT_STREQ(gameFailureText(testRuntime.searchPath, ERR_FILE, "damaged.nxl", false), "FILE NOT FOUND");
	EXPECT_EQ(gameFailureText(testRuntime.searchPath, 0, "damaged.nxl", true), nullptr);
	// Hosted, a damaged second-format level ends the game with the file
	// error the menu turns into that message.
	ServerGame game(testRuntime, M_COOP, 0);
	ASSERT_EQ(game.host((char*)"damaged.nxl"), 0);
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	EXPECT_EQ(game.play(), ERR_FILE);
	testing::internal::GetCapturedStdout();
	testing::internal::GetCapturedStderr();
}

TEST_F(NetGameTest, ClientsJoinDownloadTheLevelAndSeeEachOthersMoves) {
	host(M_COOP);
	ClientGame* first;
	ClientGame* second;
	{
		ScopedGlobal<char*> name(testRuntime.character.name, (char*)"First");
		first = join();
	}
	{
		ScopedGlobal<char*> name(testRuntime.character.name, (char*)"Second");
		second = join();
	}
	ASSERT_TRUE(first && second);
	EXPECT_EQ(downloaded(*first), levelBytes(*server));
	// Kept in memory: nothing is written to disk.
	ASSERT_TRUE(first->getLevelBytes());
	EXPECT_EQ(*first->getLevelBytes(), levelBytes(*server));
	EXPECT_TRUE(readBytes(dir + "/" DOWNLOADED_LEVEL).empty());
	EXPECT_EQ(first->getClientID(), 0);
	EXPECT_EQ(second->getClientID(), 1);
	frames(10);

	ServerGame* host = server.get();
	for (Game* game : {(Game*)host, (Game*)first, (Game*)second}) {
		ASSERT_EQ(game->getPlayerCount(), 3);
		EXPECT_STREQ(game->getPlayer(1)->getName(), "First");
		EXPECT_STREQ(game->getPlayer(2)->getName(), "Second");
		for (int i = 0; i < 3; i++) EXPECT_TRUE(levelAvatarOf(*game, game->getPlayer(i))) << i;
	}
	EXPECT_EQ(first->getLocalPlayer(), first->getPlayer(1));
	EXPECT_EQ(second->getLocalPlayer(), second->getPlayer(2));

	// Each machine moves its own player; the others follow.
	Game* games[3] = {host, first, second};
	for (int mover = 0; mover < 3; mover++) {
		fixed x = ITOF(100 + 40 * mover), y = ITOF(200 + mover);
		levelAvatarOf(*games[mover], games[mover]->getLocalPlayer())->setPosition(x, y);
		games[mover]->getLocalPlayer()->setControl(CTRL_RIGHT, true);
		frames(3);
		for (Game* game : games) {
			LevelPlayer* avatar = levelAvatarOf(*game, game->getPlayer(mover));
			EXPECT_EQ(avatar->getX(), x) << mover;
			EXPECT_EQ(avatar->getY(), y) << mover;
			EXPECT_TRUE(game->getPlayer(mover)->getControl(CTRL_RIGHT)) << mover;
		}
	}
}

TEST_F(NetGameTest, TeamsFollowTheMode) {
	struct Case {
			GameModeType mode;
			int teams[4];
	} cases[] = {
		{M_COOP, {0, 0, 0, 0}},
		{M_BATTLE, {0, 1, 2, 3}},
		{M_RACE, {0, 1, 2, 3}},
		{M_TEAMBATTLE, {0, 1, 0, 1}},
	};
	for (const Case& c : cases) {
		host(c.mode);
		for (int i = 0; i < 3; i++) ASSERT_TRUE(join(false));
		frames(5);
		for (int i = 0; i < 4; i++) {
			EXPECT_EQ(server->getPlayer(i)->getTeam(), c.teams[i]) << c.mode << " " << i;
			EXPECT_EQ(clients[2]->getPlayer(i)->getTeam(), c.teams[i]) << c.mode << " " << i;
		}
		EXPECT_EQ(clients[0]->getModeType(), c.mode);
		clients.clear();
		clientLevels.clear();
		server->setCurrentLevel(NULL);
		serverLevel.reset();
		server.reset();
	}
}

TEST_F(NetGameTest, ALeaveRenumbersThePlayersOnEveryMachine) {
	host(M_BATTLE);
	const char* names[] = {"One", "Two", "Three"};
	for (const char* n : names) {
		ScopedGlobal<char*> name(testRuntime.character.name, (char*)n);
		ASSERT_TRUE(join());
	}
	frames(5);
	Player* three = clients[2]->getLocalPlayer();
	leave(0);
	// Noticed at the next check, within a second.
	frames(110);
	Game* games[] = {server.get(), clients[1].get(), clients[2].get()};
	for (Game* game : games) {
		ASSERT_EQ(game->getPlayerCount(), 3);
		EXPECT_STREQ(game->getPlayer(1)->getName(), "Two");
		EXPECT_STREQ(game->getPlayer(2)->getName(), "Three");
		EXPECT_EQ(game->getPlayer(2)->getTeam(), 3);
	}
	EXPECT_EQ(server->getConnectedCount(), 2);
	// The record itself did not move, and its owner still drives it.
	EXPECT_EQ(clients[2]->getLocalPlayer(), three);
	EXPECT_EQ(clients[2]->getPlayer(2), three);
	levelAvatarOf(*clients[2], three)->setPosition(ITOF(321), ITOF(123));
	frames(3);
	EXPECT_EQ(levelAvatarOf(*server, server->getPlayer(2))->getX(), ITOF(321));
	EXPECT_EQ(levelAvatarOf(*clients[1], clients[1]->getPlayer(2))->getX(), ITOF(321));
}

TEST_F(NetGameTest, ScoresAndCheckpointsReachEverybodyOnce) {
	host(M_TEAMBATTLE);
	for (int i = 0; i < 3; i++) ASSERT_TRUE(join());
	frames(5);
	Game* games[] = {server.get(), clients[0].get(), clients[1].get(), clients[2].get()};

	// Player 1 (team 1) scores on its own machine: counted when the server's
	// relay comes back, like everywhere else.
	clients[0]->score(1);
	EXPECT_EQ(clients[0]->getPlayer(1)->getTeamScore(), 0);
	frames(5);
	server->score(0);
	frames(5);
	for (Game* game : games) {
		for (int i = 0; i < 4; i++) EXPECT_EQ(game->getPlayer(i)->getTeamScore(), 1) << i;
	}

	clients[1]->setCheckpoint(40, 20);
	EXPECT_NE(clients[1]->getCheckX(), 40);
	frames(5);
	for (Game* game : games) {
		EXPECT_EQ(game->getCheckX(), 40);
		EXPECT_EQ(game->getCheckY(), 20);
	}
	server->setCheckpoint(41, 21);
	frames(5);
	for (Game* game : games) EXPECT_EQ(game->getCheckX(), 41);
}

// A joining client's players stand where the host's checkpoint is, which it
// learns before its level has come: at the level's start, or further on
// once the host has moved it; loading the level moves nobody's checkpoint.
TEST_F(NetGameTest, AJoiningClientStartsItsPlayersAtTheHostsCheckpoint) {
	host(M_COOP);
	unsigned char startX = server->getCheckX(), startY = server->getCheckY();
	ASSERT_TRUE(startX || startY);
	ClientGame* first = join();
	ASSERT_TRUE(first);
	frames(5);
	server->setCheckpoint(startX + 7, startY);
	frames(5);
	ClientGame* second = join();
	ASSERT_TRUE(second);
	frames(5);
	struct Case {
			Game* game;
			int x; // the column its players were placed at
	} cases[] = {{first, startX}, {second, startX + 7}};
	for (const Case& c : cases) {
		EXPECT_EQ(c.game->getCheckX(), startX + 7);
		EXPECT_EQ(c.game->getCheckY(), startY);
		LevelPlayer* own = levelAvatarOf(*c.game, c.game->getLocalPlayer());
		ASSERT_TRUE(own);
		EXPECT_EQ(own->getX(), ITOF(c.x * 32)) << c.x;
		EXPECT_EQ(own->getY(), ITOF(startY * 32)) << c.x;
	}
	// Nobody's level start moved the host's checkpoint back.
	EXPECT_EQ(server->getCheckX(), startX + 7);
	// And the host sees each client's player where that client has it.
	for (int i = 1; i < 3; i++) {
		EXPECT_EQ(levelAvatarOf(*server, server->getPlayer(i))->getX(), ITOF(cases[i - 1].x * 32)) << i;
		EXPECT_EQ(levelAvatarOf(*server, server->getPlayer(i))->getY(), ITOF(startY * 32)) << i;
	}
}

TEST_F(NetGameTest, LevelChangesReachTheOthersOnce) {
	host(M_COOP);
	ASSERT_TRUE(join());
	ASSERT_TRUE(join());
	frames(5);
	Level* levels[] = {serverLevel.get(), clientLevels[0].get(), clientLevels[1].get()};
	unsigned int ends[3];
	for (int i = 0; i < 3; i++) ends[i] = levels[i]->getEndTime();
	// Two more minutes from one client: once on every machine, the sender
	// included.
	clientLevels[0]->addTimer();
	frames(5);
	clientLevels[1]->setTile(10, 20, 2);
	serverLevel->setStage(LS_END);
	frames(5);
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(levels[i]->getEndTime(), ends[i] + LEVEL_EXTRA_TIME) << i;
		EXPECT_EQ(levels[i]->getCell(10, 20)->tile, 2) << i;
		EXPECT_EQ(levels[i]->getStage(), LS_END) << i;
	}
}

TEST_F(NetGameTest, TheNextLevelReachesEveryClientAndTheEndEndsTheirGames) {
	host(M_COOP);
	ASSERT_TRUE(join());
	ASSERT_TRUE(join());
	frames(5);
	world->level->startColumn = 9;
	std::string next = world->write(1);
	ASSERT_EQ(server->setLevel((char*)next.c_str()), 0);
	Bytes nextBytes = levelBytes(*server);
	ASSERT_NE(nextBytes, downloaded(*clients[0]));
	frames(200);
	for (auto& client : clients) {
		EXPECT_EQ(client->setLevel(NULL), 0);
		EXPECT_EQ(downloaded(*client), nextBytes);
		EXPECT_STREQ(client->getLevelFile(), DOWNLOADED_LEVEL);
	}
	// No further level: the clients' games end normally.
	ASSERT_EQ(server->setLevel(NULL), 0);
	frames(3);
	for (auto& client : clients) {
		EXPECT_EQ(client->setLevel(NULL), 0);
		EXPECT_EQ(client->getLevelFile(), (const char*)NULL);
	}
}

TEST_F(NetGameTest, AServerWhoseGameEndsEndsTheClientsGameAndSaysSo) {
	host(M_COOP);
	ClientGame* client = join();
	ASSERT_TRUE(client);
	frames(5);
	EXPECT_FALSE(client->hasEnded());
	server->setCurrentLevel(NULL);
	serverLevel.reset();
	server.reset();
	// The level being played ends (as the menu's "quit game" would end it).
	int result = 0, frameCount = 0;
	while (!result && frameCount < 300) {
		result = frame(10);
		frameCount++;
	}
	EXPECT_EQ(result, ERR_BACK);
	EXPECT_LE(frameCount, 5);
	EXPECT_TRUE(client->hasEnded());
	// Between levels the wait for the next one ends at once, with no level.
	client->setCurrentLevel(NULL);
	EXPECT_EQ(client->step(getTicks() + 5000), 0);
	EXPECT_EQ(client->setLevel(NULL), 0);
	EXPECT_EQ(client->getLevelFile(), (const char*)NULL);
}

TEST_F(NetGameTest, ALostServerEndsTheClientsGameWithinTwoSeconds) {
	host(M_COOP);
	ClientGame* client = join();
	ASSERT_TRUE(client);
	frames(5);
	// The connection breaks before the server could say anything.
	ASSERT_EQ(shutdown(server->getClientSocket(0), SHUT_RDWR), 0);
	server->setCurrentLevel(NULL);
	serverLevel.reset();
	server.reset();
	int result = 0, frameCount = 0;
	while (!result && frameCount < 300) {
		result = frame(10);
		frameCount++;
	}
	EXPECT_EQ(result, ERR_DISCONNECTED);
	EXPECT_LE(frameCount, 200);
	EXPECT_FALSE(client->hasEnded());
}

} // namespace

namespace {

TEST_F(NetGameTest, APeerHeardNothingFromForSixSecondsIsGone) {
	host(M_COOP);
	ClientGame* client = join();
	ASSERT_TRUE(client);
	frames(20);
	ASSERT_EQ(server->getPlayerCount(), 2);
	auto tick = [] {
		advanceTicks(10);
		testRuntime.clock.ticks = getTicks();
	};
	// The server stops (a broken link says nothing): the client gives up
	// at the first check after six seconds of silence.
	unsigned int start = testRuntime.clock.ticks;
	int result = 0;
	for (int i = 0; i < 1000 && !result; i++) {
		tick();
		result = client->step(testRuntime.clock.ticks);
	}
	EXPECT_EQ(result, ERR_DISCONNECTED);
	EXPECT_GE(testRuntime.clock.ticks - start, (unsigned int)NET_SILENCE_MS);
	EXPECT_LE(testRuntime.clock.ticks - start, (unsigned int)(NET_SILENCE_MS + NET_CHECK_MS + 20));

	// Now the client is silent: the server reads what it had sent, then
	// drops its player six seconds later.
	start = testRuntime.clock.ticks;
	for (int i = 0; i < 1000 && server->getPlayerCount() == 2; i++) {
		tick();
		server->step(testRuntime.clock.ticks);
	}
	EXPECT_EQ(server->getPlayerCount(), 1);
	EXPECT_GE(testRuntime.clock.ticks - start, (unsigned int)NET_SILENCE_MS);
	EXPECT_LE(testRuntime.clock.ticks - start, (unsigned int)(NET_SILENCE_MS + NET_CHECK_MS + 20));
}

} // namespace
