// What a network game does with peers that break the rules: lost
// connections, bad greetings, messages too short or too long, messages that
// claim another identity or indices outside the tables, incomplete or
// reordered downloads.

#include "game/clientgame.h"
#include "game/gamestart.h"
#include "game/protocol.h"
#include "game/servergame.h"

#include "clock.h"
#include "io/file.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/avatars.h"
#include "harness/descriptors.h"
#include "harness/harness.h"
#include "harness/inputscript.h"
#include "harness/networld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

typedef std::vector<unsigned char> Bytes;

// Picks, in order of arrival, the messages whose second byte is `type`. The size check comes first
// because a length byte of 0 or 1 stands alone as a message and has no type byte to read.
std::vector<Bytes> ofType(const RawPeer& peer, unsigned char type) {
	std::vector<Bytes> out;
	for (const Bytes& m : peer.messages())
		if (m.size() >= 2 && m[1] == type) out.push_back(m);
	return out;
}

// The length is 9 bytes of head, the name and a closing zero that the zero fill supplies: "First"
// makes 9 + 5 + 1 = 15. The length must fit in one byte, so a name may have at most 245
// characters. `slot` is only what the sender claims.
Bytes joinRequest(unsigned char slot, const char* name) {
	size_t length = strlen(name);
	Bytes bytes(10 + length, 0);
	const unsigned char head[9] = {(unsigned char)(10 + length), MSG_PLAYER_JOIN, slot, 0, 0, 1, 2, 3, 4};
	memcpy(bytes.data(), head, 9);
	memcpy(bytes.data() + 9, name, length);
	return bytes;
}

// `player` is likewise only a claim. The x position goes into bytes 37 to 40, highest byte first,
// by shifts of 24, 16, 8 and 0. The cast to unsigned keeps the shift well defined for a negative
// x.
Bytes state(unsigned char player, fixed x) {
	Bytes bytes(PLAYER_STATE_LENGTH, 0);
	bytes[0] = PLAYER_STATE_LENGTH;
	bytes[1] = MSG_PLAYER_STATE;
	bytes[2] = player;
	bytes[23] = 3;
	for (int i = 0; i < 4; i++) bytes[37 + i] = (unsigned char)((unsigned int)x >> (24 - 8 * i));
	bytes[41] = 0;
	bytes[42] = 1;
	return bytes;
}

// Runs raw peers beside the real server and client games of NetTest. Nothing moves between them
// until frames() steps them, so each test sends, steps some frames and then looks at both sides.
class NetFaultTest : public NetTest {
	protected:
		// A raw peer that has downloaded the level and, with a name, joined.
		RawPeer* connectPeer(const char* name) {
			RawPeer* peer = new RawPeer(port);
			// Listed at once, so that TearDown deletes the peer even if the test stops early at a
			// failed assertion.
			peers.push_back(peer);
			// Frames enough for the whole level to reach the peer; the join request goes out only
			// after that.
			frames(120);
			if (name) {
				// Slot 7 is deliberately not the slot the server gave the peer, so every join made
				// here also carries a wrong claim.
				peer->send(joinRequest(7, name));
				frames(3);
			}
			return peer;
		}
		void TearDown() override {
			for (RawPeer* peer : peers) delete peer;
			// Leaves no pointer to a deleted peer behind when the base class tears down.
			peers.clear();
			NetTest::TearDown();
		}
};

// The order of joining fixes the player numbers: 0 is the host, 1 the raw peer and 2 the real
// client.
TEST_F(NetFaultTest, PlayerMessagesAreTheSendersOwnPlayersAndNeverComeBack) {
	host(M_BATTLE);
	RawPeer* peer = connectPeer("Raw");
	ClientGame* client = join();
	ASSERT_TRUE(client);
	ASSERT_EQ(server->getPlayerCount(), 3);
	// The completed join names the slot the peer really has, not the 7 it
	// claimed.
	std::vector<Bytes> joins = ofType(*peer, MSG_PLAYER_JOIN);
	ASSERT_GE(joins.size(), 2u);
	// In a join the server sends, byte 2 is the slot and byte 3 the player number: the raw peer
	// has slot 0 and is player 1.
	EXPECT_EQ(joins[1][2], 0);
	EXPECT_EQ(joins[1][3], 1);

	fixed hostX = levelAvatarOf(*server, server->getPlayer(0))->getX();
	// Forgets what came before, so that the check for returned states sees only answers to the
	// next message.
	peer->received.clear();
	// Claims to be player 0, the host, but must move player 1, the sender's own. Comparing with
	// hostX shows that the host's player stayed where it was.
	peer->send(state(0, ITOF(777)));
	frames(5);
	EXPECT_EQ(levelAvatarOf(*server, server->getPlayer(1))->getX(), ITOF(777));
	EXPECT_EQ(levelAvatarOf(*client, client->getPlayer(1))->getX(), ITOF(777));
	EXPECT_EQ(levelAvatarOf(*server, server->getPlayer(0))->getX(), hostX);
	for (const Bytes& m : ofType(*peer, MSG_PLAYER_STATE)) EXPECT_NE(m[2], 1) << "own state sent back";
	// Also a number beyond every table.
	peer->send(state(200, ITOF(888)));
	frames(5);
	EXPECT_EQ(levelAvatarOf(*server, server->getPlayer(1))->getX(), ITOF(888));
	EXPECT_EQ(levelAvatarOf(*client, client->getPlayer(1))->getX(), ITOF(888));

	// A connection that has not joined speaks for nobody.
	RawPeer* stranger = connectPeer(NULL);
	stranger->send(state(0, ITOF(555)));
	// Both claimed numbers belong to players in the game. No other state here uses 555, so finding
	// it on any player, on either side, would mean that a message was taken.
	stranger->send(state(2, ITOF(555)));
	frames(5);
	for (int i = 0; i < 3; i++) {
		EXPECT_NE(levelAvatarOf(*server, server->getPlayer(i))->getX(), ITOF(555)) << i;
		EXPECT_NE(levelAvatarOf(*client, client->getPlayer(i))->getX(), ITOF(555)) << i;
	}
}

TEST_F(NetFaultTest, ARepeatedJoinOnlyRepeatsTheJoinTheSlotAlreadyHas) {
	host(M_BATTLE);
	RawPeer* peer = connectPeer("First");
	ClientGame* client = join();
	ASSERT_TRUE(client);
	peer->received.clear();
	peer->send(joinRequest(0, "Again"));
	frames(5);
	EXPECT_EQ(server->getPlayerCount(), 3);
	EXPECT_EQ(client->getPlayerCount(), 3);
	EXPECT_STREQ(server->getPlayer(1)->getName(), "First");
	std::vector<Bytes> joins = ofType(*peer, MSG_PLAYER_JOIN);
	ASSERT_EQ(joins.size(), 1u);
	// Length 15 for "First", slot 0 and player number 1. The refused name "Again" is just as long,
	// so it is the letters that show which join was repeated.
	EXPECT_EQ(joins[0], (Bytes{15, MSG_PLAYER_JOIN, 0, 1, 1, 1, 2, 3, 4, 'F', 'i', 'r', 's', 't', 0}));
}

TEST_F(NetFaultTest, ServerMessagesFromAClientAreDropped) {
	host(M_COOP);
	RawPeer* peer = connectPeer("Raw");
	ClientGame* client = join();
	ASSERT_TRUE(client);
	// The forged level data below would raise this count if the server passed it on to the client.
	unsigned int downloadedBefore = client->getDownloadedBytes();
	peer->send({3, MSG_PLAYER_LEAVE, 0});
	peer->send({3, MSG_PLAYER_LEAVE, 1});
	peer->send({8, MSG_GAME_INFO, 1, 1, 1, 32, 1, 0});
	peer->send({8, MSG_LEVEL_DATA, 0, 0, 1, 2, 3, 4});
	peer->send({4, MSG_LEVEL_DATA, 0, 0});
	frames(5);
	EXPECT_EQ(server->getPlayerCount(), 3);
	EXPECT_EQ(client->getPlayerCount(), 3);
	EXPECT_EQ((unsigned int)client->getDownloadedBytes(), downloadedBefore);
	// Still waiting: no new level came (the script's end closes the window).
	InputScript script;
	script.frames(5);
	EXPECT_EQ(client->setLevel(NULL), ERR_QUIT);
}

TEST_F(NetFaultTest, WaitingForTheNextLevelEndsInTime) {
	host(M_COOP);
	ClientGame* client = join();
	ASSERT_TRUE(client);
	// The server sends no next level (nor anything else: it is not stepped).
	InputScript script;
	// The script has to outlast CLIENT_WAIT_TIMEOUT: when it ends the window closes, and setLevel
	// would return ERR_QUIT instead of ERR_TIMEOUT.
	script.frames(3000);
	unsigned int start = getTicks();
	testing::internal::CaptureStdout();
	EXPECT_EQ(client->setLevel(NULL), ERR_TIMEOUT);
	testing::internal::GetCapturedStdout();
	EXPECT_GE(getTicks() - start, (unsigned int)CLIENT_WAIT_TIMEOUT);
	EXPECT_LE(getTicks() - start, (unsigned int)CLIENT_WAIT_TIMEOUT + 100);
}

TEST_F(NetFaultTest, ShortLongAndOutOfRangeMessages) {
	host(M_COOP);
	RawPeer* sender = connectPeer("Sender");
	RawPeer* other = connectPeer("Other");
	ClientGame* client = join();
	ASSERT_TRUE(client);
	// The server's copy and the client's copy of the level: a change must reach both or neither.
	Level* levels[] = {serverLevel.get(), clientLevels[0].get()};
	sender->received.clear();
	other->received.clear();

	// Length bytes of 0 and 1 stand alone; a grid change too short for its
	// type, and ones outside the grid or the tables, change nothing.
	sender->send({0, 1});
	// A grid change has 6 bytes: length, type, x, y, what to change (0 the tile, 2 the event) and
	// the new value. This one stops before the value.
	sender->send({5, MSG_LEVEL_GRID, 4, 4, 0});
	sender->send({6, MSG_LEVEL_GRID, 4, 64, 0, 1});
	sender->send({6, MSG_LEVEL_GRID, 4, 5, 0, 4}); // the world has 4 tiles
	sender->send({6, MSG_LEVEL_GRID, 4, 5, 2, 127});
	sender->send({3, MSG_LEVEL_STAGE, 3});
	sender->send({5, MSG_LEVEL_PROPERTY, 1, 64, 0});
	sender->send({4, MSG_CHECKPOINT, 1, 70});
	frames(5);
	for (Level* level : levels) {
		EXPECT_EQ(level->getCell(4, 4)->tile, 0);
		EXPECT_EQ(level->getCell(4, 5)->tile, 0);
		EXPECT_EQ(level->getCell(4, 5)->event, 0);
		EXPECT_EQ(level->getStage(), LS_NORMAL);
	}
	EXPECT_NE(server->getCheckY(), 70);
	// A refused message must not be relayed either, or each client would have to refuse it again.
	EXPECT_TRUE(ofType(*other, MSG_LEVEL_GRID).empty());
	EXPECT_TRUE(ofType(*other, MSG_LEVEL_STAGE).empty());

	// An over-long change is applied with its defined fields and goes on
	// with just those, to the others only.
	Bytes longGrid = {20, MSG_LEVEL_GRID, 4, 4, 0, 3};
	// Fills the message up to its stated length of 20 with 0xEE. Only the first 6 bytes mean
	// anything, and any filler that was relayed would show in the comparison with the 6-byte
	// message below.
	longGrid.resize(20, 0xEE);
	sender->send(longGrid);
	frames(5);
	for (Level* level : levels) EXPECT_EQ(level->getCell(4, 4)->tile, 3);
	std::vector<Bytes> relayed = ofType(*other, MSG_LEVEL_GRID);
	ASSERT_EQ(relayed.size(), 1u);
	EXPECT_EQ(relayed[0], (Bytes{6, MSG_LEVEL_GRID, 4, 4, 0, 3}));
	EXPECT_TRUE(ofType(*sender, MSG_LEVEL_GRID).empty());
	// The checkpoint of the stand-alone bytes' neighbour came through whole.
	sender->send({0, 4, MSG_CHECKPOINT, 9, 10, 1});
	frames(5);
	EXPECT_EQ(server->getCheckX(), 9);
	EXPECT_EQ(client->getCheckX(), 9);
}

TEST_F(NetFaultTest, VanishedClientsAreDroppedAndTheirPlayersLeave) {
	host(M_BATTLE);
	RawPeer* closing = connectPeer("Closing");
	RawPeer* resetting = connectPeer("Resetting");
	ClientGame* client = join();
	ASSERT_TRUE(client);
	ASSERT_EQ(client->getPlayerCount(), 4);
	closing->close(false);
	resetting->close(true);
	// Time for the server to notice both lost connections and to tell the remaining client that
	// two players left.
	frames(110);
	EXPECT_EQ(server->getConnectedCount(), 1);
	EXPECT_EQ(server->getPlayerCount(), 2);
	ASSERT_EQ(client->getPlayerCount(), 2);
	// The client joined last, as player 3. With players 1 and 2 gone it moves down to 1, and its
	// local player must still be the same one.
	EXPECT_EQ(client->getLocalPlayer(), client->getPlayer(1));
}

// A client with its messages handed over directly.
class DirectClient : public ClientGame {
	public:
		explicit DirectClient(const GameInfo& info) : ClientGame(testRuntime, info) {}
		// Returns the handler's code: 0 to go on, or the error that ends the game. The message is
		// a copy, so the handler gets bytes it may write to.
		int take(Bytes bytes) { return handle(bytes.data(), (int)bytes.size()); }
};

// A piece of `file` as the server sends it, with the offset in two bytes, high one first: 502
// becomes 1 and 246, as 256 + 246 = 502. `size` may be at most 251, since 4 + 251 = 255 fills the
// length byte, and must not be 0, because a message of 4 bytes ends the download.
Bytes chunk(int offset, const Bytes& file, int size) {
	Bytes bytes(4 + size);
	bytes[0] = (unsigned char)(4 + size);
	bytes[1] = MSG_LEVEL_DATA;
	bytes[2] = (unsigned char)(offset >> 8);
	bytes[3] = (unsigned char)offset;
	memcpy(bytes.data() + 4, file.data() + offset, size);
	return bytes;
}

TEST_F(NetFaultTest, ChunksGoWhereTheirOffsetsSayAndOnlyWholeLevelsAreStored) {
	GameInfo info = {1, M_COOP, 1, 32, 1, 0};
	Bytes file(600);
	// The chunks start with different values (0 at offset 0, 221 at 251, 186 at 502), so a chunk
	// put in the wrong place changes the result.
	for (size_t i = 0; i < file.size(); i++) file[i] = (unsigned char)(i * 7);
	// A link of the download's name beside the data: a download never
	// writes through it (nor anywhere on disk).
	std::string victim = makeTempDir() + "/precious.txt";
	writeBytes(victim, {'m', 'i', 'n', 'e'});
	ASSERT_EQ(symlink(victim.c_str(), (dir + "/" DOWNLOADED_LEVEL).c_str()), 0);
	DirectClient client(info);
	// Reordered and duplicated.
	EXPECT_EQ(client.take(chunk(251, file, 251)), 0);
	EXPECT_EQ(client.take(chunk(502, file, 98)), 0);
	EXPECT_EQ(client.take(chunk(0, file, 251)), 0);
	EXPECT_EQ(client.take(chunk(251, file, 251)), 0);
	// The end of the download carries the full size where a chunk has its offset: 2 * 256 + 88 =
	// 600.
	EXPECT_EQ(client.take({4, MSG_LEVEL_DATA, 2, 88}), 0);
	EXPECT_STREQ(client.getLevelFile(), DOWNLOADED_LEVEL);
	ASSERT_TRUE(client.getLevelBytes());
	EXPECT_EQ(*client.getLevelBytes(), file);
	// The level is found under its name ahead of every directory.
	std::optional<ByteReader> found = openFile(testRuntime.searchPath, DOWNLOADED_LEVEL);
	ASSERT_TRUE(found);
	EXPECT_EQ(found->getSize(), 600);
	EXPECT_EQ(found->loadChar(), file[0]);
	EXPECT_EQ(readBytes(victim), (Bytes{'m', 'i', 'n', 'e'}));

	// A gap: nothing is stored, the game ends with ERR_DATA.
	DirectClient gaps(info);
	EXPECT_EQ(gaps.take(chunk(0, file, 251)), 0);
	EXPECT_EQ(gaps.take(chunk(502, file, 98)), 0);
	// The last chunk ends at 600, just as announced, so the size alone looks right. Only the
	// missing bytes 251 to 501 give the gap away.
	EXPECT_EQ(gaps.take({4, MSG_LEVEL_DATA, 2, 88}), ERR_DATA);
	EXPECT_EQ(gaps.getLevelBytes(), (const std::vector<unsigned char>*)NULL);
	EXPECT_EQ(readBytes(victim), (Bytes{'m', 'i', 'n', 'e'}));

	// An empty download with none begun: the server has no level.
	DirectClient over(info);
	EXPECT_EQ(over.take({4, MSG_LEVEL_DATA, 0, 0}), 0);
	EXPECT_EQ(over.setLevel(NULL), 0);
	EXPECT_EQ(over.getLevelFile(), (const char*)NULL);
}

// A listening socket that plays the server's part by hand.
class GreetingTest : public ScreenDirTest {
	protected:
		Network network;
		// The runtime is shared by all tests here, so its own network is kept and put back in
		// TearDown.
		Network* saved;
		int listener;
		// -1 while no connection is held. A test that joins more than once must close it and set
		// it back to -1, or answer() would go on writing to the old connection.
		int accepted;

		void SetUp() override {
			ScreenDirTest::SetUp();
			saved = testRuntime.network.net;
			testRuntime.network.net = &network;
			// Port 0 lets the system choose a free port. The number is known only after host(),
			// and is then set on the same network so that the client connects to it.
			network.setPort(0);
			listener = network.host();
			ASSERT_GE(listener, 0);
			network.setPort(network.boundPort(listener));
			accepted = -1;
		}
		void TearDown() override {
			if (accepted >= 0) close(accepted);
			network.close(listener);
			testRuntime.network.net = saved;
			ScreenDirTest::TearDown();
		}
		// Takes the waiting connection, unless one is held already, and sends the bytes. Empty
		// `bytes` means accept and stay silent. It is called from an input script, while the
		// client is waiting inside join().
		void answer(const Bytes& bytes) {
			for (int i = 0; i < 100 && accepted < 0; i++) accepted = network.accept(listener);
			ASSERT_GE(accepted, 0);
			if (!bytes.empty()) {
				ASSERT_EQ(::send(accepted, bytes.data(), bytes.size(), 0), (ssize_t)bytes.size());
			}
		}
		// The client is gone when this returns, and with it its socket; the descriptor counts in
		// the tests rely on that.
		int joinCode() {
			ClientGame client(testRuntime);
			return client.join((char*)"127.0.0.1");
		}
};

TEST_F(GreetingTest, BadGreetingsAreRefused) {
	struct Case {
			const char* what;
			// A good greeting is {8, MSG_GAME_INFO, 1, 1, 1, 32, 1, 0}: byte 2 is the version, 3
			// the mode, 5 the room, 6 the players present and 7 the slot given. Each case departs
			// from it.
			Bytes greeting;
			bool closes;
			int code;
	} cases[] = {
		{"version 2", {8, MSG_GAME_INFO, 2, 1, 1, 32, 1, 0}, false, ERR_VERSION},
		{"another type", {8, MSG_SCORE, 1, 1, 1, 32, 1, 0}, false, ERR_DATA},
		{"another length", {9, MSG_GAME_INFO, 1, 1, 1, 32, 1, 0, 0}, false, ERR_DATA},
		{"room for nobody", {8, MSG_GAME_INFO, 1, 1, 1, 0, 0, 0}, false, ERR_DATA},
		{"more players than room", {8, MSG_GAME_INFO, 1, 1, 1, 4, 5, 0}, false, ERR_DATA},
		{"more room than a game has", {8, MSG_GAME_INFO, 1, 1, 1, 200, 1, 0}, false, ERR_DATA},
		{"unknown mode", {8, MSG_GAME_INFO, 1, 9, 1, 32, 1, 0}, false, ERR_DATA},
		{"no slot", {8, MSG_GAME_INFO, 1, 1, 1, 32, 1, 31}, false, ERR_DATA},
		{"closed without a word", {}, true, ERR_DISCONNECTED},
	};
	int before = openDescriptors();
	for (const Case& c : cases) {
		InputScript script;
		script.frames(2).then([&] {
			answer(c.greeting);
			if (c.closes) {
				close(accepted);
				// Marks the connection as closed, so that the loop does not close the same
				// descriptor again.
				accepted = -1;
			}
		});
		EXPECT_EQ(joinCode(), c.code) << c.what;
		if (accepted >= 0) close(accepted);
		accepted = -1;
	}
	EXPECT_EQ(openDescriptors(), before);
	// What the menu and the command line say to the codes.
	EXPECT_STREQ(joinFailureText(ERR_DISCONNECTED), "COULD NOT COMPLETE CONNECTION");
	EXPECT_STREQ(joinFailureText(ERR_VERSION), "WRONG SERVER VERSION");
	EXPECT_STREQ(joinFailureText(ERR_DATA), "INCORRECT DATA\nRECEIVED");
	// Leaving by Escape is the player's own choice, so there is nothing to report.
	EXPECT_EQ(joinFailureText(ERR_BACK), (const char*)NULL);
}

TEST_F(GreetingTest, NoReplyTimesOutAfterThirtyOneSeconds) {
	unsigned int start = getTicks();
	// Nobody accepts here, yet the system completes the connection for a listening socket. What
	// times out is the wait for the greeting, not the connecting.
	EXPECT_EQ(joinCode(), ERR_TIMEOUT);
	EXPECT_GE(getTicks() - start, (unsigned int)GREETING_TIMEOUT);
	EXPECT_LT(getTicks() - start, (unsigned int)GREETING_TIMEOUT + 100);
}

// Whatever the server does after its greeting, the client gives up in time.
TEST_F(GreetingTest, EveryWaitEndsInTime) {
	Bytes greeting = {8, MSG_GAME_INFO, 1, 1, 1, 32, 1, 0};
	Bytes level = {8, MSG_LEVEL_DATA, 0, 0, 'a', 'b', 'c', 'd'};
	// Offset 4 is the size of the level sent above, so together they make a complete download.
	Bytes end = {4, MSG_LEVEL_DATA, 0, 4};
	Bytes garbage = greeting;
	for (int i = 0; i < 200; i++) {
		Bytes junk(200, 0x77);
		// The first byte gives the true length, so these are well-formed messages of an unknown
		// type, 40,000 bytes in all, and not a broken stream.
		junk[0] = 200;
		garbage.insert(garbage.end(), junk.begin(), junk.end());
	}
	Bytes unanswered = greeting;
	unanswered.insert(unanswered.end(), level.begin(), level.end());
	unanswered.insert(unanswered.end(), end.begin(), end.end());
	struct Case {
			const char* what;
			Bytes answer;
	} cases[] = {
		{"silence after the greeting", greeting},
		{"garbage after the greeting", garbage},
		{"half a level", [&] {
			 Bytes b = greeting;
			 b.insert(b.end(), level.begin(), level.end());
			 return b;
		 }()},
		{"no answer to the join", unanswered},
	};
	for (const Case& c : cases) {
		InputScript script;
		// The 2000 frames after the answer keep the window open until the client gives up by
		// itself.
		script.frames(2).then([&] { answer(c.answer); }).frames(2000);
		unsigned int start = getTicks();
		testing::internal::CaptureStdout();
		EXPECT_EQ(joinCode(), ERR_TIMEOUT) << c.what;
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_NE(out.find("No answer from the server within seconds: 31"), std::string::npos) << out;
		EXPECT_LE(getTicks() - start, (unsigned int)CLIENT_WAIT_TIMEOUT + 100) << c.what;
		if (accepted >= 0) close(accepted);
		accepted = -1;
	}
}

TEST_F(GreetingTest, EscapeLeavesEveryWaitingScreen) {
	Bytes greeting = {8, MSG_GAME_INFO, 1, 1, 1, 32, 1, 0};
	Bytes level = {8, MSG_LEVEL_DATA, 0, 0, 'a', 'b', 'c', 'd'};
	Bytes end = {4, MSG_LEVEL_DATA, 0, 4};
	struct Case {
			// Only names the case in a failure message; the screen itself is not checked. Each
			// answer takes the client one step further into joining before Escape is pressed.
			const char* screen;
			Bytes answer;
	} cases[] = {
		{"WAITING FOR REPLY", {}},
		{"WAITING FOR SERVER", greeting},
		{"downloaded", [&] {
			 Bytes b = greeting;
			 b.insert(b.end(), level.begin(), level.end());
			 return b;
		 }()},
		{"JOINING GAME", [&] {
			 Bytes b = greeting;
			 b.insert(b.end(), level.begin(), level.end());
			 b.insert(b.end(), end.begin(), end.end());
			 return b;
		 }()},
	};
	int before = openDescriptors();
	for (const Case& c : cases) {
		InputScript script;
		// The 3 frames let the client read the answer and reach the next wait before the key
		// arrives.
		script.frames(2).then([&] { answer(c.answer); }).frames(3).key(SDLK_ESCAPE);
		EXPECT_EQ(joinCode(), ERR_BACK) << c.screen;
		if (accepted >= 0) close(accepted);
		accepted = -1;
	}
	EXPECT_EQ(openDescriptors(), before);
}

} // namespace
