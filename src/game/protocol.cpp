/*
 * Packs and unpacks the network messages, checks them and passes them to handlers. Byte 0 of a
 * message is its length and byte 1 its type; the fields follow at fixed offsets that each encoder
 * and its decoder must share. Decoders test type and length but mostly leave value ranges to
 * checkMessage(), which needs the limits of the level in play. dispatchMessage() picks the handler
 * by message class, decodes into a struct and calls it. Nothing here keeps state between calls.
 */
#include "game/protocol.h"

#include "io/playerlimits.h"
#include "util.h"

#include <string.h>

namespace {

// One row per message type. `length` is the least a message of the type must hold, not always its
// full size.
struct TypeEntry {
		unsigned char type;
		unsigned char length; // of the defined fields
		const char* name;
};

// A type without a row here is refused by checkMessage(). Three types vary in size: a join has 9
// fixed bytes and at least one more for the name or its zero, level data has a 4-byte header
// before its payload, and animations are listed with their shorter form.
const TypeEntry messageTypes[] = {
	{MSG_GAME_INFO, GAME_INFO_LENGTH, "game information"},
	{MSG_PLAYER_JOIN, 10, "player join"},
	{MSG_PLAYER_LEAVE, 3, "player leave"},
	{MSG_LEVEL_DATA, 4, "level data"},
	{MSG_CHECKPOINT, 4, "checkpoint"},
	{MSG_SCORE, 3, "score"},
	{MSG_LEVEL_PROPERTY, 5, "level property"},
	{MSG_LEVEL_GRID, 6, "level grid"},
	{MSG_LEVEL_STAGE, 3, "level stage"},
	{MSG_PLAYER_ANIMS, PLAYER_ANIMS_SET_LENGTH, "player animations"},
	{MSG_PLAYER_STATE, PLAYER_STATE_LENGTH, "player state"},
};

const TypeEntry* findType(unsigned char type) {
	for (const TypeEntry& entry : messageTypes)
		if (entry.type == type) return &entry;
	return NULL;
}

// The length of a message to use: byte 0, never more than arrived.
int ownLength(const unsigned char* message, int length) {
	// With 46 bytes arrived, a byte 0 of 200 gives 46 and a byte 0 of 3 gives 3. Reads byte 0, so
	// at least one byte must be there.
	return message[0] < length ? message[0] : length;
}

// The name's end within a join message of `length` bytes.
int joinNameLength(const unsigned char* message, int length) {
	int n = 0;
	while (9 + n < length && message[9 + n] && n < JOIN_NAME_MAX) n++;
	return n;
}

} // namespace

// 0 stands for an unknown type, as no known message is that short.
int messageLength(unsigned char type) {
	const TypeEntry* entry = findType(type);
	return entry ? entry->length : 0;
}

const char* messageName(unsigned char type) {
	const TypeEntry* entry = findType(type);
	return entry ? entry->name : "unknown";
}

// The zeros describe the time before a level is known: no grid position, tile, event or animation
// is below 0, so checkpoint, level and animation messages are refused until the counts are filled
// in. Player numbers and energy have usable limits from the start.
MessageLimits::MessageLimits()
	: players(NET_MAX_PLAYERS), gridWidth(0), gridHeight(0), tiles(0), events(0), anims(0), animSets(0),
	  energy(ENERGY_MAX) {}

// Tells whether a message may be acted on: known type, all defined fields present, and values
// within the limits that later serve as indexes or states. Bytes beyond the defined fields do not
// make it fail; usedLength() tells how many count.
bool checkMessage(const unsigned char* message, int length, const MessageLimits& limits) {
	if (!message || length < 2) return false;
	length = ownLength(message, length);
	const TypeEntry* entry = findType(message[1]);
	if (!entry || length < entry->length) return false;
	const unsigned char* m = message;
	// Worked out for every type but used just by those with a grid position in bytes 2 and 3. The
	// length test keeps three-byte messages such as a score from being read past their end.
	bool inGrid = m[2] < limits.gridWidth && length > 3 && m[3] < limits.gridHeight;
	switch (m[1]) {
		case MSG_GAME_INFO:
			return true;
		case MSG_PLAYER_JOIN:
			// Teams index nothing: any byte is a team.
			if (m[2] >= NET_SLOTS || m[3] >= limits.players) return false;
			for (int i = 5; i < 9; i++)
				if (m[i] >= PLAYER_COLOURS) return false;
			return true;
		case MSG_PLAYER_LEAVE:
			return m[2] < limits.players;
		case MSG_LEVEL_DATA:
			// The payload is what follows the four header bytes; an empty one passes.
			return length - 4 <= LEVEL_CHUNK_MAX;
		case MSG_CHECKPOINT:
			return inGrid;
		case MSG_SCORE:
			return true;
		case MSG_LEVEL_PROPERTY:
			// A width of 0 means no level is known, so there is nothing to change. The water line
			// must be a row of the grid; for the other two properties the values are not limited
			// here.
			if (!limits.gridWidth) return false;
			if (m[2] == PROPERTY_WATER) return m[3] < limits.gridHeight;
			return m[2] == PROPERTY_NEXT || m[2] == PROPERTY_TIME;
		case MSG_LEVEL_GRID:
			if (!inGrid) return false;
			if (m[4] == GRID_FIELD_TILE) return m[5] < limits.tiles;
			if (m[4] == GRID_FIELD_EVENT) return m[5] < limits.events;
			// Tiles and events are checked against the level's counts, while a hit count may be
			// any byte.
			return m[4] == GRID_FIELD_HITS;
		case MSG_LEVEL_STAGE:
			return limits.gridWidth && m[2] <= LS_END;
		case MSG_PLAYER_ANIMS:
			if (m[2] >= limits.players) return false;
			// The long form lists one animation per entry, and a single number outside the level's
			// range refuses the whole message.
			if (length >= PLAYER_ANIMS_LENGTH && limits.anims) {
				for (int i = 0; i < PLAYER_ANIMS; i++)
					if (m[3 + i] >= limits.anims) return false;
				return true;
			}
			// The short form: byte 3 is the number of a player set.
			return m[3] < limits.animSets;
		case MSG_PLAYER_STATE:
			// The offsets are those of encodePlayerState(): 9 flags, 18 ammo type, 23 energy, 25
			// shield. Moving a field there means moving it here.
			return m[2] < limits.players && m[9] <= 1 && m[18] <= PLAYER_WEAPONS && m[23] <= limits.energy &&
				m[25] <= SHIELD_MAX;
		default:
			return false;
	}
}

// How many bytes of a message carry meaning, so that trailing ones can be dropped. A message of
// unknown type, or one too short for its type, keeps its own length, since nothing is known about
// its fields.
int usedLength(const unsigned char* message, int length) {
	length = ownLength(message, length);
	if (length < 2) return length;
	const TypeEntry* entry = findType(message[1]);
	if (!entry || length < entry->length) return length;
	switch (message[1]) {
		case MSG_PLAYER_JOIN: {
			// With the name's terminating zero when the message holds one; a
			// name that runs to the message's end takes nothing beyond it.
			int used = 10 + joinNameLength(message, length);
			// For the name "AB" this is 9 + 2 + 1 = 12. If the message stops after the B, its
			// length of 11 is the result instead.
			return used < length ? used : length;
		}
		// The payload runs to the end of the message, so every byte counts.
		case MSG_LEVEL_DATA:
			return length;
		case MSG_PLAYER_ANIMS:
			// The result must be exactly one of the two forms, because decodePlayerAnims() tells
			// them apart by length alone.
			return length >= PLAYER_ANIMS_LENGTH ? PLAYER_ANIMS_LENGTH : PLAYER_ANIMS_SET_LENGTH;
		default:
			return entry->length;
	}
}

// Byte 0 is rewritten along with the returned length, since readers take the smaller of the two as
// the message's size.
int trimMessage(unsigned char* message, int length) {
	length = usedLength(message, length);
	message[0] = (unsigned char)length;
	return length;
}

// The player a message speaks for, or -1 when it is too short or not of the player class. Join and
// leave messages are handled with the game's messages, so they give -1 too.
int messagePlayer(const unsigned char* message, int length) {
	if (!message || length < 3 || messageClass(message[1]) != MC_PLAYER) return -1;
	return message[2];
}

// Checks nothing: the caller must know that this is a player message of at least three bytes.
void setMessagePlayer(unsigned char* message, unsigned char player) {
	message[2] = player;
}

// Like the other encoders it writes the length and type first and returns the number of bytes to
// send. The buffer must have room for the whole message.
int encodeGameInfo(unsigned char* buffer, const GameInfo& info) {
	buffer[0] = GAME_INFO_LENGTH;
	buffer[1] = MSG_GAME_INFO;
	buffer[2] = info.version;
	buffer[3] = info.mode;
	buffer[4] = info.difficulty;
	buffer[5] = info.maxPlayers;
	buffer[6] = info.players;
	buffer[7] = info.slot;
	return GAME_INFO_LENGTH;
}

bool decodeGameInfo(const unsigned char* message, int length, GameInfo& info) {
	// Both counts must cover the fields: the bytes that arrived, and the length the message claims
	// in byte 0.
	if (!message || length < GAME_INFO_LENGTH || message[0] < GAME_INFO_LENGTH || message[1] != MSG_GAME_INFO)
		return false;
	info.version = message[2];
	info.mode = message[3];
	info.difficulty = message[4];
	info.maxPlayers = message[5];
	info.players = message[6];
	info.slot = message[7];
	return true;
}

int encodePlayerJoin(unsigned char* buffer, const PlayerJoin& join) {
	// The name is cut at JOIN_NAME_MAX and need not end in a zero within that range. "AB" makes a
	// message of 12 bytes, with the closing zero at offset 11.
	size_t name = strnlen(join.name, JOIN_NAME_MAX);
	buffer[0] = (unsigned char)(10 + name);
	buffer[1] = MSG_PLAYER_JOIN;
	buffer[2] = join.slot;
	buffer[3] = join.player;
	buffer[4] = join.team;
	// Colours outside the tables (a hand-edited configuration) would get the
	// join refused: the defaults go instead.
	static const unsigned char defaultCols[4] = {4, 3, 2, 8};
	for (int i = 0; i < 4; i++) buffer[5 + i] = join.cols[i] < PLAYER_COLOURS ? join.cols[i] : defaultCols[i];
	memcpy(buffer + 9, join.name, name);
	buffer[9 + name] = 0;
	return (int)(10 + name);
}

bool decodePlayerJoin(const unsigned char* message, int length, PlayerJoin& join) {
	if (!message || length < 2) return false;
	length = ownLength(message, length);
	if (length < 10 || message[1] != MSG_PLAYER_JOIN) return false;
	join.slot = message[2];
	join.player = message[3];
	join.team = message[4];
	memcpy(join.cols, message + 5, 4);
	// The name ends at its zero or at the end of the message, whichever
	// comes first.
	int name = joinNameLength(message, length);
	memcpy(join.name, message + 9, name);
	// The message may lack the zero, so it is written here; join.name needs room for JOIN_NAME_MAX
	// characters and this one.
	join.name[name] = 0;
	return true;
}

int encodePlayerLeave(unsigned char* buffer, unsigned char player) {
	buffer[0] = 3;
	buffer[1] = MSG_PLAYER_LEAVE;
	buffer[2] = player;
	return 3;
}

bool decodePlayerLeave(const unsigned char* message, int length, unsigned char& player) {
	if (!message || length < 3 || message[0] < 3 || message[1] != MSG_PLAYER_LEAVE) return false;
	player = message[2];
	return true;
}

// Sends at most LEVEL_CHUNK_MAX bytes per call. A caller with more data must go by the return
// value, which is the accepted size plus 4, to find where the next chunk starts.
int encodeLevelChunk(unsigned char* buffer, int offset, const unsigned char* data, int size) {
	if (size < 0) size = 0;
	if (size > LEVEL_CHUNK_MAX) size = LEVEL_CHUNK_MAX;
	buffer[0] = (unsigned char)(4 + size);
	buffer[1] = MSG_LEVEL_DATA;
	// The offset travels as two bytes, high one first: 0x1234 becomes 0x12, 0x34. It must
	// therefore lie within 0 to 65535.
	buffer[2] = (unsigned char)(offset >> 8);
	buffer[3] = (unsigned char)offset;
	if (size) memcpy(buffer + 4, data, size);
	return 4 + size;
}

bool decodeLevelChunk(const unsigned char* message, int length, LevelChunk& chunk) {
	if (!message || length < 2) return false;
	length = ownLength(message, length);
	if (length < 4 || message[1] != MSG_LEVEL_DATA) return false;
	chunk.offset = (message[2] << 8) | message[3];
	// Points into the message instead of copying, so the chunk is good just as long as the message
	// buffer is left alone.
	chunk.data = message + 4;
	chunk.size = length - 4;
	return true;
}

int encodeCheckpoint(unsigned char* buffer, unsigned char gridX, unsigned char gridY) {
	buffer[0] = 4;
	buffer[1] = MSG_CHECKPOINT;
	buffer[2] = gridX;
	buffer[3] = gridY;
	return 4;
}

bool decodeCheckpoint(const unsigned char* message, int length, unsigned char& gridX, unsigned char& gridY) {
	if (!message || length < 4 || message[0] < 4 || message[1] != MSG_CHECKPOINT) return false;
	gridX = message[2];
	gridY = message[3];
	return true;
}

int encodeScore(unsigned char* buffer, unsigned char team) {
	buffer[0] = 3;
	buffer[1] = MSG_SCORE;
	buffer[2] = team;
	return 3;
}

bool decodeScore(const unsigned char* message, int length, unsigned char& team) {
	if (!message || length < 3 || message[0] < 3 || message[1] != MSG_SCORE) return false;
	team = message[2];
	return true;
}

int encodeLevelProperty(unsigned char* buffer, unsigned char property, unsigned char a, unsigned char b) {
	buffer[0] = 5;
	buffer[1] = MSG_LEVEL_PROPERTY;
	buffer[2] = property;
	buffer[3] = a;
	buffer[4] = b;
	return 5;
}

int encodeLevelGrid(unsigned char* buffer, unsigned char gridX, unsigned char gridY, unsigned char field,
	unsigned char value) {
	buffer[0] = 6;
	buffer[1] = MSG_LEVEL_GRID;
	buffer[2] = gridX;
	buffer[3] = gridY;
	buffer[4] = field;
	buffer[5] = value;
	return 6;
}

int encodeLevelStage(unsigned char* buffer, unsigned char stage) {
	buffer[0] = 3;
	buffer[1] = MSG_LEVEL_STAGE;
	buffer[2] = stage;
	return 3;
}

// Writes one of two forms under the same type: a single set number, or the full list of
// PLAYER_ANIMS animations. In the set form only the first entry of the list is read.
int encodePlayerAnims(unsigned char* buffer, const PlayerAnims& anims) {
	buffer[1] = MSG_PLAYER_ANIMS;
	buffer[2] = anims.player;
	if (anims.set) {
		buffer[0] = PLAYER_ANIMS_SET_LENGTH;
		buffer[3] = anims.anims[0];
		return PLAYER_ANIMS_SET_LENGTH;
	}
	buffer[0] = PLAYER_ANIMS_LENGTH;
	memcpy(buffer + 3, anims.anims, PLAYER_ANIMS);
	return PLAYER_ANIMS_LENGTH;
}

bool decodePlayerAnims(const unsigned char* message, int length, PlayerAnims& anims) {
	if (!message || length < 2) return false;
	length = ownLength(message, length);
	if (length < PLAYER_ANIMS_SET_LENGTH || message[1] != MSG_PLAYER_ANIMS) return false;
	anims.player = message[2];
	// There is no flag for the form in the message: anything shorter than the full list is taken
	// as a set number.
	anims.set = length < PLAYER_ANIMS_LENGTH;
	if (anims.set) anims.anims[0] = message[3];
	else memcpy(anims.anims, message + 3, PLAYER_ANIMS);
	return true;
}

// The number in byte 2 comes from the parameter; state.player is not read, so a caller may leave
// it unset.
int encodePlayerState(unsigned char* buffer, unsigned char number, const PlayerState& state) {
	unsigned char* m = buffer;
	m[0] = PLAYER_STATE_LENGTH;
	m[1] = MSG_PLAYER_STATE;
	m[2] = number;
	m[3] = state.up;
	m[4] = state.down;
	m[5] = state.left;
	m[6] = state.right;
	m[7] = state.jump;
	m[8] = state.fire;
	m[9] = state.flags;
	// Four two-byte counts at offsets 10, 12, 14 and 16, which puts the next field at 18. The
	// four-byte values below likewise set the gaps between offsets.
	for (int i = 0; i < 4; i++) storeBigShort(m + 10 + 2 * i, state.ammo[i]);
	m[18] = state.ammoType;
	storeBigInt(m + 19, state.score);
	m[23] = state.energy;
	m[24] = state.lives;
	m[25] = state.shield;
	m[26] = state.floating;
	m[27] = state.facing;
	m[28] = state.fireSpeed;
	storeBigInt(m + 29, state.jumpHeight);
	storeBigInt(m + 33, state.jumpY);
	storeBigInt(m + 37, state.x);
	storeBigInt(m + 41, state.y);
	m[45] = state.swim;
	return PLAYER_STATE_LENGTH;
}

namespace {

// The message's own length when it is of the type and holds its defined
// fields, else 0.
int typedLength(const unsigned char* message, int length, unsigned char type) {
	// The type is compared before the length is looked up, so the table is asked about the
	// expected type and not about whatever arrived.
	if (!message || length < 2 || message[1] != type) return 0;
	length = ownLength(message, length);
	return length >= messageLength(type) ? length : 0;
}

} // namespace

bool decodeLevelProperty(const unsigned char* message, int length, LevelProperty& property) {
	if (!typedLength(message, length, MSG_LEVEL_PROPERTY)) return false;
	property.property = message[2];
	property.a = message[3];
	property.b = message[4];
	return true;
}

bool decodeLevelGrid(const unsigned char* message, int length, LevelGrid& grid) {
	if (!typedLength(message, length, MSG_LEVEL_GRID)) return false;
	grid.gridX = message[2];
	grid.gridY = message[3];
	grid.field = message[4];
	grid.value = message[5];
	return true;
}

bool decodeLevelStage(const unsigned char* message, int length, unsigned char& stage) {
	// The stage is the one value these level decoders limit themselves, so a handler gets nothing
	// above LS_END even when checkMessage() was not called.
	if (!typedLength(message, length, MSG_LEVEL_STAGE) || message[2] > LS_END) return false;
	stage = message[2];
	return true;
}

bool decodePlayerState(const unsigned char* message, int length, PlayerState& state) {
	// The reads below mirror encodePlayerState() offset by offset. Values are copied as they are;
	// their ranges are the business of checkMessage().
	if (!typedLength(message, length, MSG_PLAYER_STATE)) return false;
	const unsigned char* m = message;
	state.player = m[2];
	state.up = m[3];
	state.down = m[4];
	state.left = m[5];
	state.right = m[6];
	state.jump = m[7];
	state.fire = m[8];
	state.flags = m[9];
	for (int i = 0; i < 4; i++) state.ammo[i] = loadBigShort(m + 10 + 2 * i);
	state.ammoType = m[18];
	state.score = loadBigInt(m + 19);
	state.energy = m[23];
	state.lives = m[24];
	state.shield = m[25];
	state.floating = m[26];
	state.facing = m[27];
	state.fireSpeed = m[28];
	state.jumpHeight = loadBigInt(m + 29);
	state.jumpY = loadBigInt(m + 33);
	state.x = loadBigInt(m + 37);
	state.y = loadBigInt(m + 41);
	state.swim = m[45];
	return true;
}

// A message that does not decode, or is of another class, is dropped without a sign to the caller.
void dispatchLevelMessage(const unsigned char* message, int length, LevelMessageHandler& handler) {
	if (!message || length < 2) return;
	switch (message[1]) {
		case MSG_LEVEL_GRID: {
			LevelGrid grid;
			if (decodeLevelGrid(message, length, grid)) handler.receiveGrid(grid);
			return;
		}
		case MSG_LEVEL_STAGE: {
			unsigned char stage;
			if (decodeLevelStage(message, length, stage)) handler.receiveStage(stage);
			return;
		}
		case MSG_LEVEL_PROPERTY: {
			LevelProperty property;
			if (decodeLevelProperty(message, length, property)) handler.receiveProperty(property);
			return;
		}
		default:
			return;
	}
}

// Decodes the number of the player too, but does not choose a player by it: the caller must pass
// the handler that belongs to that player.
void dispatchPlayerMessage(const unsigned char* message, int length, PlayerMessageHandler& handler) {
	if (!message || length < 2) return;
	switch (message[1]) {
		case MSG_PLAYER_ANIMS: {
			PlayerAnims anims;
			if (decodePlayerAnims(message, length, anims)) handler.receiveAnims(anims);
			return;
		}
		case MSG_PLAYER_STATE: {
			PlayerState state;
			if (decodePlayerState(message, length, state)) handler.receiveState(state);
			return;
		}
		default:
			return;
	}
}

// Passes on what the handler returns, so it can report a result to whoever received the message. A
// message that is dropped gives 0, which a caller cannot tell from a handler's own 0.
int dispatchGameMessage(const unsigned char* message, int length, GameMessageHandler& handler) {
	if (!message || length < 2) return 0;
	switch (message[1]) {
		case MSG_GAME_INFO: {
			GameInfo info;
			return decodeGameInfo(message, length, info) ? handler.receiveInfo(info) : 0;
		}
		case MSG_PLAYER_JOIN: {
			PlayerJoin join;
			return decodePlayerJoin(message, length, join) ? handler.receiveJoin(join) : 0;
		}
		case MSG_PLAYER_LEAVE: {
			unsigned char player;
			return decodePlayerLeave(message, length, player) ? handler.receiveLeave(player) : 0;
		}
		case MSG_LEVEL_DATA: {
			LevelChunk chunk;
			return decodeLevelChunk(message, length, chunk) ? handler.receiveChunk(chunk) : 0;
		}
		case MSG_CHECKPOINT: {
			unsigned char gridX, gridY;
			return decodeCheckpoint(message, length, gridX, gridY) ? handler.receiveCheckpoint(gridX, gridY) : 0;
		}
		case MSG_SCORE: {
			unsigned char team;
			return decodeScore(message, length, team) ? handler.receiveScore(team) : 0;
		}
		default:
			return 0;
	}
}

int dispatchMessage(const unsigned char* message, int length, const MessageHandlers& handlers) {
	if (!message || length < 2) return 0;
	switch (messageClass(message[1])) {
		case MC_GAME:
			// A handler may be NULL, for instance when no level is being played; messages of its
			// class are then ignored. Only game messages can give a result other than 0.
			return handlers.game ? dispatchGameMessage(message, length, *handlers.game) : 0;
		case MC_LEVEL:
			if (handlers.level) dispatchLevelMessage(message, length, *handlers.level);
			return 0;
		case MC_PLAYER:
			if (handlers.player) dispatchPlayerMessage(message, length, *handlers.player);
			return 0;
		default:
			return 0;
	}
}
