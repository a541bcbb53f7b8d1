/*
 * Pins the format of the game's messages byte by byte and checks encoders, decoders, dispatch,
 * range checks and trimming against handwritten bytes. In every message byte 0 is the length and
 * byte 1 the type, whose class picks the handler. The number of bytes that arrived is passed
 * separately from byte 0, so many cases make the two disagree. Player states come from a real
 * Player record through stateOf, handler calls are turned into text by Recorder, and the input of
 * the later tests is padded by message. Each test builds its own data, so their order does not
 * matter.
 */
#include "game/protocol.h"

#include "io/controls.h"
#include "level/baselevel.h"
#include "level/levelplayer.h"
#include "menu/gamemodetype.h"
#include "player/player.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// What the record alone puts in a player-state message.
static PlayerState stateOf(Player& record) {
	// Value-initialized because send fills in only part of the state. The pinned bytes below
	// expect zero for whatever the record leaves alone.
	PlayerState state = PlayerState();
	record.send(state);
	return state;
}

TEST(Protocol, TheTableGivesEveryTypeItsLength) {
	// These are the shortest valid lengths, not the full ones: a join is 10 bytes with an empty
	// name but 15 with "Quill". An undefined type has length 0, tried here with the first free
	// number after each class's last type.
	struct Case {
			unsigned char type;
			int length;
	} cases[] = {
		{MSG_GAME_INFO, 8},
		{MSG_PLAYER_JOIN, 10},
		{MSG_PLAYER_LEAVE, 3},
		{MSG_LEVEL_DATA, 4},
		{MSG_CHECKPOINT, 4},
		{MSG_SCORE, 3},
		{MSG_LEVEL_PROPERTY, 5},
		{MSG_LEVEL_GRID, 6},
		{MSG_LEVEL_STAGE, 3},
		{MSG_PLAYER_ANIMS, 4},
		{MSG_PLAYER_STATE, 46},
		{0x06, 0},
		{0x13, 0},
		{0x22, 0},
		{0x30, 0},
		{0xFF, 0},
	};
	for (const Case& c : cases) EXPECT_EQ(messageLength(c.type), c.length) << (int)c.type;
	// The class is known even for a number that has no message: 0x1F counts as a level type
	// although the level types end at 0x12.
	EXPECT_EQ(messageClass(0x05), MC_GAME);
	EXPECT_EQ(messageClass(0x1F), MC_LEVEL);
	EXPECT_EQ(messageClass(0x21), MC_PLAYER);
	EXPECT_EQ(messageClass(0x35), MC_UNKNOWN);
}

TEST(Protocol, EncodersAndDecodersAgree) {
	// The buffer is reused without being cleared, so bytes of earlier messages remain behind a
	// shorter one. Compare only as many bytes as the encoder returned.
	unsigned char buffer[MESSAGE_MAX];

	GameInfo info = {1, M_TEAMBATTLE, 2, 32, 5, 30}, info2;
	ASSERT_EQ(encodeGameInfo(buffer, info), 8);
	EXPECT_EQ(Bytes(buffer, buffer + 8), (Bytes{8, 0, 1, 3, 2, 32, 5, 30}));
	ASSERT_TRUE(decodeGameInfo(buffer, 8, info2));
	// Comparing the structs as raw memory works only while GameInfo has no padding. A wider member
	// could make this fail although all the fields agree.
	EXPECT_EQ(0, memcmp(&info, &info2, sizeof(info)));

	PlayerJoin join = {4, 7, 1, {1, 2, 3, 4}, "Quill"}, join2;
	// Nine bytes come before the name: length, type, slot, player, team and four colours. With the
	// five letters of "Quill" and the closing zero that makes 15.
	ASSERT_EQ(encodePlayerJoin(buffer, join), 15);
	EXPECT_EQ(Bytes(buffer, buffer + 15), (Bytes{15, 1, 4, 7, 1, 1, 2, 3, 4, 'Q', 'u', 'i', 'l', 'l', 0}));
	ASSERT_TRUE(decodePlayerJoin(buffer, 15, join2));
	EXPECT_EQ(join2.slot, 4);
	EXPECT_EQ(join2.player, 7);
	EXPECT_EQ(join2.team, 1);
	EXPECT_EQ(0, memcmp(join2.cols, join.cols, 4));
	EXPECT_STREQ(join2.name, "Quill");

	// Colours outside the tables go out as the defaults.
	PlayerJoin odd = {0, 0, 0, {14, 2, 255, 13}, ""};
	ASSERT_EQ(encodePlayerJoin(buffer, odd), 10);
	// The default depends on the position: 14 in the first place becomes 4, 255 in the third
	// becomes 2. The 2 and the 13 are valid and stay, 13 being the highest colour allowed.
	EXPECT_EQ(Bytes(buffer + 5, buffer + 9), (Bytes{4, 2, 2, 13}));

	unsigned char player = 0;
	ASSERT_EQ(encodePlayerLeave(buffer, 9), 3);
	ASSERT_TRUE(decodePlayerLeave(buffer, 3, player));
	EXPECT_EQ(player, 9);

	// Ten bytes more than a chunk can hold, yet fewer than the 300 asked for below. The encoder
	// has to cut the size before it copies, or it would read past this array.
	unsigned char data[LEVEL_CHUNK_MAX + 10];
	for (int i = 0; i < (int)sizeof(data); i++) data[i] = (unsigned char)i;
	ASSERT_EQ(encodeLevelChunk(buffer, 0x1234, data, 300), 255); // at most one chunk's worth
	LevelChunk chunk;
	ASSERT_TRUE(decodeLevelChunk(buffer, 255, chunk));
	EXPECT_EQ(chunk.offset, 0x1234);
	// The length has to fit in byte 0, so a message ends at 255 bytes. Four go to length, type and
	// offset, which leaves 251 for data.
	EXPECT_EQ(chunk.size, LEVEL_CHUNK_MAX);
	EXPECT_EQ(0, memcmp(chunk.data, data, LEVEL_CHUNK_MAX));
	// An empty chunk is a valid message of its four header bytes, and its data pointer may be
	// NULL.
	ASSERT_EQ(encodeLevelChunk(buffer, 1000, NULL, 0), 4);
	ASSERT_TRUE(decodeLevelChunk(buffer, 4, chunk));
	EXPECT_EQ(chunk.size, 0);

	unsigned char x = 0, y = 0, team = 0;
	ASSERT_EQ(encodeCheckpoint(buffer, 200, 60), 4);
	ASSERT_TRUE(decodeCheckpoint(buffer, 4, x, y));
	EXPECT_EQ(x, 200);
	EXPECT_EQ(y, 60);
	ASSERT_EQ(encodeScore(buffer, 3), 3);
	ASSERT_TRUE(decodeScore(buffer, 3, team));
	EXPECT_EQ(team, 3);

	// The level messages are only encoded here; their decoding is covered by the dispatch test.
	EXPECT_EQ(encodeLevelProperty(buffer, 1, 20, 0), 5);
	EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{5, 0x10, 1, 20, 0}));
	EXPECT_EQ(encodeLevelGrid(buffer, 1, 2, 3, 4), 6);
	EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{6, 0x11, 1, 2, 3, 4}));
	EXPECT_EQ(encodeLevelStage(buffer, LS_END), 3);
	EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{3, 0x12, 2}));

	// No byte says whether a message holds the whole table or a single animation set. The decoder
	// tells by the length: 41 bytes are three of header and one for each of the 38 animations, 4
	// bytes are the header and one set number.
	PlayerAnims anims, anims2;
	anims.player = 2;
	anims.set = false;
	for (int i = 0; i < PLAYER_ANIMS; i++) anims.anims[i] = (unsigned char)(i + 50);
	ASSERT_EQ(encodePlayerAnims(buffer, anims), 41);
	ASSERT_TRUE(decodePlayerAnims(buffer, 41, anims2));
	EXPECT_FALSE(anims2.set);
	EXPECT_EQ(0, memcmp(anims2.anims, anims.anims, PLAYER_ANIMS));
	// With set true only anims[0] goes out; the rest of the table stays filled in but is ignored.
	anims.set = true;
	anims.anims[0] = 54;
	ASSERT_EQ(encodePlayerAnims(buffer, anims), 4);
	ASSERT_TRUE(decodePlayerAnims(buffer, 4, anims2));
	EXPECT_TRUE(anims2.set);
	EXPECT_EQ(anims2.anims[0], 54);

	Player record;
	record.init("P", NULL, 0);
	record.addScore(70000);
	ASSERT_EQ(encodePlayerState(buffer, 5, stateOf(record)), 46);
	EXPECT_EQ(buffer[0], 46);
	EXPECT_EQ(buffer[1], MSG_PLAYER_STATE);
	EXPECT_EQ(buffer[2], 5);
	// 70000 is 0x00011170, so the score's four bytes from 19 on are 0, 1, 0x11 and 0x70, highest
	// first.
	EXPECT_EQ(Bytes(buffer + 19, buffer + 23), (Bytes{0, 1, 0x11, 0x70}));
}

// The bytes every type goes out as: peers of other builds read exactly these.
TEST(Protocol, EveryTypeGoesOutAsItsPinnedBytes) {
	// Three bytes behind an offset of 0xFEDC, whose two bytes differ so that a swapped order would
	// show.
	unsigned char data[3] = {0xAA, 0xBB, 0xCC};
	PlayerJoin join = {30, 31, 200, {13, 0, 7, 1}, "Ab"};
	GameInfo info = {PROTOCOL_VERSION, M_RACE, 3, 16, 9, 2};
	PlayerAnims anims;
	anims.player = 7;
	anims.set = false;
	for (int i = 0; i < PLAYER_ANIMS; i++) anims.anims[i] = (unsigned char)(100 + i);
	PlayerAnims set = anims;
	set.set = true;
	set.anims[0] = 42;
	Player record;
	record.init("P", NULL, 1);
	// Each byte of this score differs, so the expected 0, 1, 2, 3 at bytes 19 to 22 also pins
	// their order.
	record.addScore(0x010203);
	record.setControl(CTRL_LEFT, true);
	record.setControl(CTRL_SWIM, true);

	Bytes animBytes = {41, 0x20, 7};
	for (int i = 0; i < PLAYER_ANIMS; i++) animBytes.push_back((unsigned char)(100 + i));
	// Starts as zeros and names only the bytes that differ. Every other field of the record, such
	// as ammunition and position, is thereby expected to go out as zero.
	Bytes state(46, 0);
	state[0] = 46;
	state[1] = 0x21;
	state[2] = 12;
	state[5] = 1;  // left
	// The swim control is the last byte of the message, far from the other controls, which begin
	// at byte 3.
	state[45] = 1; // swim
	state[20] = 1; // score, big-endian
	state[21] = 2;
	state[22] = 3;
	state[24] = 3; // lives

	// The lambdas give encoders with different parameters one signature. Those that capture do so
	// by reference, so the values above must outlive the loop.
	struct Case {
			const char* what;
			std::function<int(unsigned char*)> encode;
			Bytes bytes;
	} cases[] = {
		{"game information", [&](unsigned char* b) { return encodeGameInfo(b, info); }, {8, 0x00, 1, 4, 3, 16, 9, 2}},
		{"player join", [&](unsigned char* b) { return encodePlayerJoin(b, join); },
			{12, 0x01, 30, 31, 200, 13, 0, 7, 1, 'A', 'b', 0}},
		{"player leave", [](unsigned char* b) { return encodePlayerLeave(b, 17); }, {3, 0x02, 17}},
		{"level data", [&](unsigned char* b) { return encodeLevelChunk(b, 0xFEDC, data, 3); },
			{7, 0x03, 0xFE, 0xDC, 0xAA, 0xBB, 0xCC}},
		{"checkpoint", [](unsigned char* b) { return encodeCheckpoint(b, 250, 63); }, {4, 0x04, 250, 63}},
		{"score", [](unsigned char* b) { return encodeScore(b, 201); }, {3, 0x05, 201}},
		{"level property", [](unsigned char* b) { return encodeLevelProperty(b, 0, 4, 2); }, {5, 0x10, 0, 4, 2}},
		{"level grid", [](unsigned char* b) { return encodeLevelGrid(b, 255, 64, 2, 0); }, {6, 0x11, 255, 64, 2, 0}},
		{"level stage", [](unsigned char* b) { return encodeLevelStage(b, LS_SUDDENDEATH); }, {3, 0x12, 1}},
		{"player animations", [&](unsigned char* b) { return encodePlayerAnims(b, anims); }, animBytes},
		{"player animation set", [&](unsigned char* b) { return encodePlayerAnims(b, set); }, {4, 0x20, 7, 42}},
		{"player state", [&](unsigned char* b) { return encodePlayerState(b, 12, stateOf(record)); }, state},
	};
	for (const Case& c : cases) {
		unsigned char buffer[MESSAGE_MAX];
		// Filled with a value other than zero, so that a byte the encoder forgets to write shows
		// up as 0x5A instead of passing for an expected zero.
		memset(buffer, 0x5A, sizeof(buffer));
		int length = c.encode(buffer);
		EXPECT_EQ(Bytes(buffer, buffer + length), c.bytes) << c.what;
	}
}

// Records what the dispatch hands over, as text.
class Recorder : public GameMessageHandler, public LevelMessageHandler, public PlayerMessageHandler {
	public:
		// Calls are appended in the order they arrive, so a message handled twice, or by two
		// handlers, shows as extra text.
		std::string seen;
		int receiveInfo(const GameInfo& i) override { return add("info", {i.version, i.mode, i.slot}); }
		int receiveJoin(const PlayerJoin& j) override { return add("join", {j.slot, j.player, j.team, j.name[0]}); }
		int receiveLeave(unsigned char player) override { return add("leave", {player}); }
		int receiveChunk(const LevelChunk& c) override { return add("chunk", {c.offset, c.size, c.data[0]}); }
		int receiveCheckpoint(unsigned char x, unsigned char y) override { return add("checkpoint", {x, y}); }
		// add returns 0, so this gives -7. A dropped message gives 0 too, and only a result of its
		// own proves that the dispatch passes the handler's value back.
		int receiveScore(unsigned char team) override { return add("score", {team}) - 7; }
		void receiveGrid(const LevelGrid& g) override { add("grid", {g.gridX, g.gridY, g.field, g.value}); }
		void receiveStage(unsigned char stage) override { add("stage", {stage}); }
		void receiveProperty(const LevelProperty& p) override { add("property", {p.property, p.a, p.b}); }
		void receiveAnims(const PlayerAnims& a) override { add(a.set ? "set" : "anims", {a.player, a.anims[0]}); }
		void receiveState(const PlayerState& s) override {
			// One field from each part of the message is enough, since the test's bytes reveal the
			// offset each was read from.
			add("state", {s.player, s.up, s.swim, s.flags, s.ammo[3], s.ammoType, s.score, s.energy, s.lives, s.shield, s.floating, s.facing, s.fireSpeed, s.jumpHeight, s.jumpY, s.x, s.y});
		}

	private:
		// Taking the values as int makes bytes print as numbers: the name's first letter 'N'
		// appears as 78.
		int add(const char* what, std::initializer_list<int> values) {
			seen += what;
			for (int v : values) seen += " " + std::to_string(v);
			seen += ";";
			return 0;
		}
};

TEST(Protocol, TheDispatchDecodesEveryMessageAndDropsTheRest) {
	Bytes state(46, 0);
	state[0] = 46;
	state[1] = MSG_PLAYER_STATE;
	// Every byte from 2 on holds its own index, so a decoded value tells where it came from. The
	// last ammunition count reads 4113, which is 0x1011, from bytes 16 and 17; x reads 623257384,
	// which is 0x25262728, from bytes 37 to 40.
	for (int i = 2; i < 46; i++) state[i] = (unsigned char)i;
	struct Case {
			Bytes bytes;
			// How many bytes arrived, apart from byte 0. A message is dropped when either of the
			// two is below the least its type needs.
			int length;
			const char* seen;
	} cases[] = {
		{{6, MSG_LEVEL_GRID, 7, 8, 2, 9}, 6, "grid 7 8 2 9;"},
		{{6, MSG_LEVEL_GRID, 7, 8, 2, 9}, 5, ""}, // cut short
		{{5, MSG_LEVEL_GRID, 7, 8, 2, 9}, 6, ""}, // its own length too short
		{{3, MSG_LEVEL_STAGE, 2}, 3, "stage 2;"},
		{{3, MSG_LEVEL_STAGE, 3}, 3, ""}, // past the end
		{{5, MSG_LEVEL_PROPERTY, 0, 4, 1}, 5, "property 0 4 1;"},
		{{5, MSG_LEVEL_PROPERTY, 0, 4, 1}, 4, ""},
		{{4, MSG_PLAYER_ANIMS, 3, 77}, 4, "set 3 77;"},
		{{3, MSG_PLAYER_ANIMS, 3}, 3, ""},
		{state, 46, "state 2 3 45 9 4113 18 320083222 23 24 25 26 27 28 488513312 555885348 623257384 690629420;"},
		{state, 45, ""},
		{{8, MSG_GAME_INFO, 1, 2, 3, 4, 5, 6}, 8, "info 1 2 6;"},
		{{8, MSG_GAME_INFO, 1, 2, 3, 4, 5, 6}, 7, ""},
		{{11, MSG_PLAYER_JOIN, 1, 2, 3, 0, 0, 0, 0, 'N', 0}, 11, "join 1 2 3 78;"},
		{{11, MSG_PLAYER_JOIN, 1, 2, 3, 0, 0, 0, 0, 'N', 0}, 9, ""},
		{{3, MSG_PLAYER_LEAVE, 4}, 3, "leave 4;"},
		{{5, MSG_LEVEL_DATA, 1, 2, 9}, 5, "chunk 258 1 9;"},
		{{4, MSG_CHECKPOINT, 5, 6}, 4, "checkpoint 5 6;"},
		{{4, MSG_CHECKPOINT, 5, 6}, 3, ""},
		{{3, MSG_SCORE, 1}, 3, "score 1;"},
		{{3, 0x13, 1}, 3, ""}, // no such type
	};
	for (const Case& c : cases) {
		// The same recorder goes through all three class dispatches. The text can match only if
		// the two that the message does not belong to ignore it.
		Recorder recorder;
		int result = dispatchGameMessage(c.bytes.data(), c.length, recorder);
		// The handler's result comes back.
		EXPECT_EQ(result, c.bytes[1] == MSG_SCORE && c.length == 3 ? -7 : 0);
		dispatchLevelMessage(c.bytes.data(), c.length, recorder);
		dispatchPlayerMessage(c.bytes.data(), c.length, recorder);
		EXPECT_EQ(recorder.seen, c.seen) << (int)c.bytes[1] << " of " << c.length;

		// The one dispatch hands it to the handler of its class alone, and
		// drops it when there is none.
		Recorder game, level, player;
		MessageHandlers handlers = {&game, &level, &player};
		EXPECT_EQ(dispatchMessage(c.bytes.data(), c.length, handlers), result);
		MessageClass kind = messageClass(c.bytes[1]);
		// Whatever is neither a level nor a player message is looked up in the game recorder.
		const Recorder& own = kind == MC_LEVEL ? level : kind == MC_PLAYER ? player
																		   : game;
		EXPECT_EQ(own.seen, c.seen) << (int)c.bytes[1] << " of " << c.length;
		// Joining the three texts catches a message that also reached a handler of another class.
		EXPECT_EQ(game.seen + level.seen + player.seen, c.seen) << (int)c.bytes[1] << " of " << c.length;
		// A score gives 0 here and not -7, since no handler was there to return anything.
		MessageHandlers nobody = {NULL, NULL, NULL};
		EXPECT_EQ(dispatchMessage(c.bytes.data(), c.length, nobody), 0);
	}
	Recorder recorder;
	// With no bytes at all the length has to be tested before the type is read from the NULL
	// pointer.
	dispatchLevelMessage(NULL, 0, recorder);
	EXPECT_EQ(dispatchGameMessage(NULL, 0, recorder), 0);
	EXPECT_EQ(messagePlayer(state.data(), 46), 2);
	// Two bytes end before byte 2, where the player stands, so there is no player to name.
	EXPECT_EQ(messagePlayer(state.data(), 2), -1);
	EXPECT_EQ(messagePlayer(cases[0].bytes.data(), 6), -1); // a level message names no player
	dispatchPlayerMessage(NULL, 0, recorder);
	MessageHandlers handlers = {&recorder, &recorder, &recorder};
	EXPECT_EQ(dispatchMessage(NULL, 0, handlers), 0);
	EXPECT_EQ(recorder.seen, "");
}

TEST(Protocol, DecodersReadOnlyWhatTheMessageHolds) {
	// A join whose name runs to the end of the message without its zero, with
	// bytes after it that are not the message's.
	unsigned char buffer[32] = {12, MSG_PLAYER_JOIN, 0, 0, 0, 1, 1, 1, 1, 'A', 'B', 'C', 'D', 'E', 0};
	PlayerJoin join;
	// The smaller of the two lengths counts. Fourteen bytes arrived but byte 0 says 12, so the
	// name is bytes 9 to 11, "ABC", and the decoder adds the closing zero itself.
	ASSERT_TRUE(decodePlayerJoin(buffer, 14, join));
	EXPECT_STREQ(join.name, "ABC");
	// Fewer bytes arrived than byte 0 says: only those.
	ASSERT_TRUE(decodePlayerJoin(buffer, 11, join));
	EXPECT_STREQ(join.name, "AB");
	// Nine bytes end right before the name, one short of the least a join needs.
	EXPECT_FALSE(decodePlayerJoin(buffer, 9, join));
	unsigned char x, y;
	// All four bytes arrived, but the message itself claims only three, so the second coordinate
	// is not part of it.
	unsigned char shortCheckpoint[4] = {3, MSG_CHECKPOINT, 1, 1};
	EXPECT_FALSE(decodeCheckpoint(shortCheckpoint, 4, x, y));
	LevelChunk chunk;
	unsigned char chunkBytes[8] = {6, MSG_LEVEL_DATA, 0, 4, 'a', 'b', 'c', 'd'};
	ASSERT_TRUE(decodeLevelChunk(chunkBytes, 8, chunk));
	// Byte 0 says 6, less the four of the header: only 'a' and 'b' are data, though 'c' and 'd'
	// arrived as well.
	EXPECT_EQ(chunk.size, 2);
	GameInfo info;
	// The length fits a game information message, but the type does not: a decoder checks both.
	unsigned char notInfo[8] = {8, MSG_SCORE, 1, 1, 1, 1, 1, 1};
	EXPECT_FALSE(decodeGameInfo(notInfo, 8, info));
}

// A message of the given bytes, padded with zeros to `length`.
Bytes message(std::initializer_list<unsigned char> head, int length) {
	Bytes bytes(head);
	// Pads but never cuts: a head longer than `length` keeps all its bytes.
	bytes.resize(length > (int)bytes.size() ? length : bytes.size(), 0);
	// Replaces the head's first byte, so the head must not be empty and `length` has to fit in a
	// byte.
	bytes[0] = (unsigned char)length;
	return bytes;
}

TEST(Protocol, EveryFieldIsRangeCheckedBeforeUse) {
	// Limits are counts, so the highest valid value is one less: players 0 to 3, tiles 0 to 9,
	// events 0 to 126. A width of 256 admits every column a byte can hold, which leaves only the
	// row to be out of range.
	MessageLimits limits;
	limits.players = 4;
	limits.gridWidth = 256;
	limits.gridHeight = 64;
	limits.tiles = 10;
	limits.events = 127;
	limits.anims = 128;
	Bytes state = message({46, MSG_PLAYER_STATE, 3}, 46);
	Bytes anims = message({41, MSG_PLAYER_ANIMS, 1}, 41);
	Bytes badAnims = anims;
	// Byte 40 is the last of the 38 animations, so the check has to go through the whole table to
	// find it.
	badAnims[40] = 128;
	// Takes the message by value, so each case changes a copy and the valid original stays as it
	// is.
	auto with = [](Bytes bytes, int index, unsigned char value) {
		bytes[index] = value;
		return bytes;
	};
	// Many cases come in pairs on both sides of a limit, such as row 63 and row 64. Where a byte
	// has no limit, as with hits, the largest value has to pass.
	struct Case {
			const char* what;
			Bytes bytes;
			bool accepted;
	} cases[] = {
		{"grid tile", message({6, MSG_LEVEL_GRID, 255, 63, 0, 9}, 6), true},
		{"grid column outside", message({6, MSG_LEVEL_GRID, 0, 64, 0, 1}, 6), false},
		{"tile outside the set", message({6, MSG_LEVEL_GRID, 1, 1, 0, 10}, 6), false},
		{"event", message({6, MSG_LEVEL_GRID, 1, 1, 2, 126}, 6), true},
		{"event outside the table", message({6, MSG_LEVEL_GRID, 1, 1, 2, 127}, 6), false},
		{"hits", message({6, MSG_LEVEL_GRID, 1, 1, 3, 255}, 6), true},
		{"unknown grid field", message({6, MSG_LEVEL_GRID, 1, 1, 1, 0}, 6), false},
		{"grid too short", message({5, MSG_LEVEL_GRID, 1, 1, 0}, 5), false},
		{"stage", message({3, MSG_LEVEL_STAGE, 2}, 3), true},
		{"unknown stage", message({3, MSG_LEVEL_STAGE, 3}, 3), false},
		{"next level", message({5, MSG_LEVEL_PROPERTY, 0, 9, 200}, 5), true},
		{"water", message({5, MSG_LEVEL_PROPERTY, 1, 63, 0}, 5), true},
		{"water below the level", message({5, MSG_LEVEL_PROPERTY, 1, 64, 0}, 5), false},
		{"extra time", message({5, MSG_LEVEL_PROPERTY, 2, 0, 0}, 5), true},
		{"unknown property", message({5, MSG_LEVEL_PROPERTY, 3, 0, 0}, 5), false},
		{"checkpoint", message({4, MSG_CHECKPOINT, 255, 63}, 4), true},
		{"checkpoint outside", message({4, MSG_CHECKPOINT, 0, 64}, 4), false},
		{"score", message({3, MSG_SCORE, 31}, 3), true},
		{"score of any team", message({3, MSG_SCORE, 255}, 3), true},
		{"join", message({10, MSG_PLAYER_JOIN, 30, 3, 31, 13, 13, 0, 0}, 10), true},
		{"join of a player beyond the game", message({10, MSG_PLAYER_JOIN, 0, 4}, 10), false},
		{"join from no slot", message({10, MSG_PLAYER_JOIN, 31, 0}, 10), false},
		{"join colour outside the table", message({10, MSG_PLAYER_JOIN, 0, 0, 0, 0, 0, 14, 0}, 10), false},
		{"leave", message({3, MSG_PLAYER_LEAVE, 3}, 3), true},
		{"leave of no player", message({3, MSG_PLAYER_LEAVE, 4}, 3), false},
		{"chunk", message({255, MSG_LEVEL_DATA, 255, 255}, 255), true},
		{"state", state, true},
		{"state of a player beyond the game", with(state, 2, 4), false},
		{"state too short", message({45, MSG_PLAYER_STATE, 0}, 45), false},
		{"energy", with(state, 23, ENERGY_MAX), true},
		{"too much energy", with(state, 23, ENERGY_MAX + 1), false},
		{"shield outside", with(state, 25, SHIELD_MAX + 1), false},
		{"weapon outside", with(state, 18, PLAYER_WEAPONS + 1), false},
		{"bird byte", with(state, 9, 2), false},
		{"animations", anims, true},
		{"animation outside the level's", badAnims, false},
		{"animation set without such a level", message({4, MSG_PLAYER_ANIMS, 0, 54}, 4), false},
		{"game information", message({8, MSG_GAME_INFO}, 8), true},
		{"unknown type", message({5, 0x06}, 5), false},
		{"unknown level type", message({5, 0x15}, 5), false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(checkMessage(c.bytes.data(), (int)c.bytes.size(), limits), c.accepted) << c.what;

	// Without a level no level message applies.
	MessageLimits none;
	// Stage 0 is valid in itself, so only the missing level can be the reason for refusing it.
	Bytes stage = message({3, MSG_LEVEL_STAGE, 0}, 3);
	EXPECT_FALSE(checkMessage(stage.data(), 3, none));
	// A message that arrived shorter than its length byte says is checked by
	// what arrived.
	EXPECT_FALSE(checkMessage(state.data(), 40, limits));
}

TEST(Protocol, OverlongMessagesAreUsedWithTheirDefinedFieldsOnly) {
	Bytes grid = message({20, MSG_LEVEL_GRID, 1, 1, 0, 1}, 20);
	// A type of fixed size is cut to that size, whatever length the message claims.
	EXPECT_EQ(usedLength(grid.data(), 20), 6);
	Bytes join = message({40, MSG_PLAYER_JOIN, 0, 0, 0, 0, 0, 0, 0, 'N', 'a', 'm', 'e'}, 40);
	// Nine bytes, the four letters of "Name" and their zero make 14; the padding behind that zero
	// is not used.
	EXPECT_EQ(usedLength(join.data(), 40), 14);
	Bytes anims = message({60, MSG_PLAYER_ANIMS, 0}, 60);
	EXPECT_EQ(usedLength(anims.data(), 60), 41);
	Bytes chunk = message({100, MSG_LEVEL_DATA, 0, 0}, 100);
	// A chunk's data runs to the end of the message, so nothing in it is surplus.
	EXPECT_EQ(usedLength(chunk.data(), 100), 100);

	EXPECT_EQ(trimMessage(grid.data(), 20), 6);
	// Trimming also rewrites byte 0, so that the message's own length agrees with the returned
	// one. The vector keeps its 20 bytes.
	EXPECT_EQ(grid[0], 6);

	// A name that runs to the message's end without its zero: the message's
	// own bytes only, never the byte after it, and read back without it.
	Bytes hostile = {16, MSG_PLAYER_JOIN, 0, 0, 0, 0, 0, 0, 0, 'H', 'O', 'S', 'T', 'I', 'L', 'E', 'Z', 'Z'};
	// Eighteen bytes arrived but the message claims 16: nine before the name and the seven letters
	// of "HOSTILE". Both 'Z's lie outside.
	EXPECT_EQ(usedLength(hostile.data(), (int)hostile.size()), 16);
	PlayerJoin join2;
	ASSERT_TRUE(decodePlayerJoin(hostile.data(), usedLength(hostile.data(), (int)hostile.size()), join2));
	EXPECT_STREQ(join2.name, "HOSTILE");
}

} // namespace
