#ifndef QUILLBOX_GAME_PROTOCOL_H
#define QUILLBOX_GAME_PROTOCOL_H

// The messages of network games: one table of the types with their lengths,
// one encoder and one decoder per type, the range check that every received
// message passes before anything uses it, and the dispatch that hands each
// decoded message to the game, the level kind or the player that takes it.
// Byte 0 of a message is its total length, byte 1 its type; the high four
// bits of the type give its class (game control, level, player); byte 2 of a
// player message is the player number. Multi-byte numbers are big-endian.

#include "io/connection.h"
#include "io/playerlimits.h"


#define PROTOCOL_VERSION 1
// Client slots of a server, and the players a game announces.
#define NET_SLOTS 31
#define NET_MAX_PLAYERS 32
#define LEVEL_CHUNK_MAX 251
// Both sides check their connections once a second.
#define NET_CHECK_MS 1000
// Both sides send several times a second: a peer heard nothing from for
// this long (ms of globalTicks) is gone, also where the network broke
// without a word (no reset, no end of stream reaches either side).
#define NET_SILENCE_MS 6000
// Chunk offsets are 16 bits and chunks start at multiples of the chunk size:
// the largest level that can be sent.
#define LEVEL_SEND_MAX ((65535 / LEVEL_CHUNK_MAX) * LEVEL_CHUNK_MAX + LEVEL_CHUNK_MAX)
// The end of any chunk a client takes.
#define LEVEL_RECEIVE_MAX (65535 + LEVEL_CHUNK_MAX)
// A join message's name (without its terminating zero).
#define JOIN_NAME_MAX (MESSAGE_MAX - 10)

// A level's stage, as a level stage message carries it.
enum LevelStage {
	LS_NORMAL = 0,
	LS_SUDDENDEATH = 1,
	LS_END = 2
};

// Every message type there is; the table in protocol.cpp gives each its
// length and name.
enum MessageType : unsigned char {
	MSG_GAME_INFO = 0x00,
	MSG_PLAYER_JOIN = 0x01,
	MSG_PLAYER_LEAVE = 0x02,
	MSG_LEVEL_DATA = 0x03,
	MSG_CHECKPOINT = 0x04,
	MSG_SCORE = 0x05,
	MSG_LEVEL_PROPERTY = 0x10,
	MSG_LEVEL_GRID = 0x11,
	MSG_LEVEL_STAGE = 0x12,
	MSG_PLAYER_ANIMS = 0x20,
	MSG_PLAYER_STATE = 0x21
};

// What a level property message sets: the next level (bytes 3 and 4: its
// level and world numbers), the water's target row (byte 3), or extra time.
enum LevelPropertyKind : unsigned char { PROPERTY_NEXT = 0,
	PROPERTY_WATER = 1,
	PROPERTY_TIME = 2 };
// The field of a cell a level grid message sets (a second-format level's
// frame is its tile field).
enum GridField : unsigned char { GRID_FIELD_TILE = 0,
	GRID_FIELD_EVENT = 2,
	GRID_FIELD_HITS = 3 };

#define GAME_INFO_LENGTH 8
#define PLAYER_ANIMS_LENGTH (3 + PLAYER_ANIMS)
#define PLAYER_ANIMS_SET_LENGTH 4
// Byte 0 its length, byte 1 its type, byte 2 the player number; the rest is
// the player record's fields and its avatar's (see Game::playerStateOf).
#define PLAYER_STATE_LENGTH 46

enum MessageClass {
	MC_GAME = 0x00,
	MC_LEVEL = 0x10,
	MC_PLAYER = 0x20,
	MC_UNKNOWN = 0xF0
};

inline MessageClass messageClass(unsigned char type) {
	int c = type & 0xF0;
	return c == MC_GAME || c == MC_LEVEL || c == MC_PLAYER ? (MessageClass)c : MC_UNKNOWN;
}

// The length of the type's defined fields (the shortest message of the type:
// a join without its name, an empty chunk, the 4-byte animation form), or 0
// for a type that does not exist.
int messageLength(unsigned char type);
// The type's name for logs ("unknown" for none).
const char* messageName(unsigned char type);

// What the receiving machine's tables hold: every field that indexes
// something must lie below these.
struct MessageLimits {
		int players;   // player numbers
		int gridWidth; // grid cells (0: no level, so no level message applies)
		int gridHeight;
		int tiles;
		int events;
		int anims;    // animation numbers of a primary level
		int animSets; // animation sets of a second-format level (0: none)
		int energy;   // the most a player's avatar has

		MessageLimits();
};

// True when the message is long enough for its type, of a known type, and
// every field lies in its range. Longer messages than their type needs pass;
// only the defined fields are used.
bool checkMessage(const unsigned char* message, int length, const MessageLimits& limits);

struct GameInfo {
		unsigned char version, mode, difficulty, maxPlayers, players, slot;
};

struct PlayerJoin {
		unsigned char slot, player, team;
		unsigned char cols[4];
		char name[JOIN_NAME_MAX + 1];
};

struct LevelChunk {
		int offset;
		const unsigned char* data; // into the message
		int size;
};

struct PlayerAnims {
		unsigned char player;
		bool set;                          // the second format's form
		unsigned char anims[PLAYER_ANIMS]; // the set number in anims[0] for that form
};

struct LevelProperty {
		unsigned char property; // a LevelPropertyKind
		unsigned char a, b;
};

struct LevelGrid {
		unsigned char gridX, gridY;
		unsigned char field; // a GridField
		unsigned char value;
};

// A player-state message's fields, as sent (range checks belong to the
// receiver: checkMessage bounds only what indexes tables).
struct PlayerState {
		unsigned char player;
		unsigned char up, down, left, right, jump, fire, swim; // control states
		unsigned char flags;                                   // bit 0: the bird comes along
		int ammo[4];                                           // 16 bits each
		unsigned char ammoType;                                // 0 the blaster, 1-4 a collected weapon
		int score;
		unsigned char energy, lives, shield, floating, facing, fireSpeed;
		int jumpHeight;
		int jumpY; // a second-format avatar's throw height
		int x, y;
};

// What the level kinds take from the network.
class LevelMessageHandler {
	public:
		virtual ~LevelMessageHandler() {}
		virtual void receiveGrid(const LevelGrid& grid) = 0;
		// A stage no later than the level's end.
		virtual void receiveStage(unsigned char stage) = 0;
		virtual void receiveProperty(const LevelProperty& property) = 0;
};

// What players and their avatars take from the network.
class PlayerMessageHandler {
	public:
		virtual ~PlayerMessageHandler() {}
		virtual void receiveAnims(const PlayerAnims& anims) = 0;
		virtual void receiveState(const PlayerState& state) = 0;
};

// What the host and clients take of the game-control messages: 0 to go
// on, or the code that ends the game. What a side does not take is
// dropped.
class GameMessageHandler {
	public:
		virtual ~GameMessageHandler() {}
		virtual int receiveInfo(const GameInfo&) { return 0; }
		virtual int receiveJoin(const PlayerJoin&) { return 0; }
		virtual int receiveLeave(unsigned char) { return 0; }
		virtual int receiveChunk(const LevelChunk&) { return 0; }
		virtual int receiveCheckpoint(unsigned char, unsigned char) { return 0; }
		virtual int receiveScore(unsigned char) { return 0; }
};

// Who takes the messages that reach one side: the game, the level being
// played and the player that a player message speaks for. NULL: nobody, and
// messages of that class are dropped.
struct MessageHandlers {
		GameMessageHandler* game;
		LevelMessageHandler* level;
		PlayerMessageHandler* player;
};

// The one dispatch of a received message: decoded and handed to the typed
// handler of its class. Meant for a message that passed checkMessage (the
// decoders read only within `length` whatever comes, but only the check
// keeps fields in range). The game handler's result, else 0.
int dispatchMessage(const unsigned char* message, int length, const MessageHandlers& handlers);

// The same for a message of one class: messages of another class or too
// short for their type (a stage past the end too) are dropped. The game
// dispatch returns the handler's result (0 for a dropped message).
int dispatchGameMessage(const unsigned char* message, int length, GameMessageHandler& handler);
void dispatchLevelMessage(const unsigned char* message, int length, LevelMessageHandler& handler);
void dispatchPlayerMessage(const unsigned char* message, int length, PlayerMessageHandler& handler);

// Encoders write into a buffer of MESSAGE_MAX bytes and return the length.
int encodeGameInfo(unsigned char* buffer, const GameInfo& info);
int encodePlayerJoin(unsigned char* buffer, const PlayerJoin& join);
int encodePlayerLeave(unsigned char* buffer, unsigned char player);
int encodeLevelChunk(unsigned char* buffer, int offset, const unsigned char* data, int size);
int encodeCheckpoint(unsigned char* buffer, unsigned char gridX, unsigned char gridY);
int encodeScore(unsigned char* buffer, unsigned char team);
int encodeLevelProperty(unsigned char* buffer, unsigned char property, unsigned char a, unsigned char b);
int encodeLevelGrid(unsigned char* buffer, unsigned char gridX, unsigned char gridY, unsigned char field,
	unsigned char value);
int encodeLevelStage(unsigned char* buffer, unsigned char stage);
int encodePlayerAnims(unsigned char* buffer, const PlayerAnims& anims);
// A player's state.
int encodePlayerState(unsigned char* buffer, unsigned char number, const PlayerState& state);

// Decoders read only within `length` (and byte 0); false when the message is
// not of the type or too short for it.
bool decodeGameInfo(const unsigned char* message, int length, GameInfo& info);
bool decodePlayerJoin(const unsigned char* message, int length, PlayerJoin& join);
bool decodePlayerLeave(const unsigned char* message, int length, unsigned char& player);
bool decodeLevelChunk(const unsigned char* message, int length, LevelChunk& chunk);
bool decodeCheckpoint(const unsigned char* message, int length, unsigned char& gridX, unsigned char& gridY);
bool decodeScore(const unsigned char* message, int length, unsigned char& team);
bool decodePlayerAnims(const unsigned char* message, int length, PlayerAnims& anims);
bool decodeLevelProperty(const unsigned char* message, int length, LevelProperty& property);
bool decodeLevelGrid(const unsigned char* message, int length, LevelGrid& grid);
bool decodeLevelStage(const unsigned char* message, int length, unsigned char& stage);
bool decodePlayerState(const unsigned char* message, int length, PlayerState& state);

// The length a received message is used and relayed with: its defined
// fields (a join with its name), never more than it has.
int usedLength(const unsigned char* message, int length);
// The message cut to that length, its byte 0 saying so; the new length.
int trimMessage(unsigned char* message, int length);

// The header of a message of at least 2 bytes: its type; and the player a
// player message of at least 3 bytes names (-1 for any other).
inline unsigned char messageType(const unsigned char* message) { return message[1]; }
int messagePlayer(const unsigned char* message, int length);
// The player a player message of at least 3 bytes speaks for.
void setMessagePlayer(unsigned char* message, unsigned char player);

#endif
