/*
 * Runs the host's side of a network game: it accepts clients, sends each the level file in chunks,
 * takes their messages and queues game events and player states for them. Each slot moves from
 * SLOT_FREE through download offsets (0 and up) to SLOT_PLAYING, and a new level puts the occupied
 * slots back to offset 0. host() must succeed before step() drives the slots; step() then sends
 * chunks or reads input, checks connections about once a second, and flushes the queues at
 * intervals. Messages are mostly encoded into the shared buffer message, so each is queued before
 * the next encode overwrites it. Per-slot records hold the times and budgets by which a client is
 * dropped.
 */
#include "game/servergame.h"

#include "clock.h"
#include "game/gamemode.h"
#include "game/protocol.h"
#include "io/file.h"
#include "io/network.h"
#include "level/level.h"
#include "nvxlevel/nvxlevelfile.h"
#include "player/player.h"
#include "records/levelname.h"
#include "runtime.h"
#include "util.h"

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// Sets up every slot as free with full message budgets. The Connection objects are made once and
// reused by later clients of the slot; without a network they stay empty, host() fails with
// ERR_SOCKET and no slot leaves SLOT_FREE.
ServerGame::ServerGame(Runtime& context, GameModeType newMode, int gameDifficulty)
	: Game(context), network(context.network.net), sock(-1), modeType(newMode), lastStep(0), levelData(NULL),
	  levelSize(0) {
	multiplayer = true;
	for (int i = 0; i < NET_SLOTS; i++) {
		clientStatus[i] = SLOT_FREE;
		clientPlayer[i] = NULL;
		flushTicks[i] = 0;
		records[i] = ClientRecord();
		// Budgets count thousandths of a message, so a full burst is the message count times 1000.
		records[i].stateBudget = SERVER_STATE_BURST * 1000;
		records[i].relayBudget = SERVER_RELAY_BURST * 1000;
		if (network) clients[i].reset(new Connection(*network, SERVER_QUEUE));
	}
	difficulty = gameDifficulty;
}

// Opens the listening socket and discovery, then adds the host's own player and starts the first
// level. Returns 0 or a negative error; when the level cannot start, closeAll() also gives back
// the socket and the responder.
int ServerGame::host(char* firstLevel) {
	sock = network ? network->host() : ERR_SOCKET;
	if (sock < 0) return sock;
	int port = network->boundPort(sock);
	// Without it the game is only found by its address.
	if (port > 0 && !responder.open(port)) log("Could not answer game discovery on UDP port", port);
	announcement.port = (unsigned short)(port > 0 ? port : 0);
	// Process, time and port are mixed so that two hosts on one machine, or one started again, are
	// unlikely to announce the same instance.
	announcement.instance = ((unsigned int)getpid() * 2654435761u) ^ (unsigned int)time(NULL) ^ (unsigned int)port;
	// The zeroed array and the length one short of its size keep the name terminated even where
	// gethostname cuts it off.
	char hostName[256] = "";
	if (gethostname(hostName, sizeof(hostName) - 1)) hostName[0] = 0;
	copyString(announcement.hostName, hostName, sizeof(announcement.hostName));
	addPlayer()->init(runtime.character.name, runtime.character.colours, 0);
	mode = createMode(modeType);
	int result = startLevel(firstLevel);
	if (result < 0) closeAll();
	return result < 0 ? result : 0;
}

// levelData is NULL once startLevel(NULL) has told the clients of the end, so the ending chunk is
// not queued a second time here.
ServerGame::~ServerGame() {
	// The host's game is over: the clients in the game are told so, not left
	// to find the connection gone (one still downloading cannot be told).
	if (levelData) {
		unsigned char chunk[4];
		int length = encodeLevelChunk(chunk, 0, NULL, 0);
		for (int i = 0; i < NET_SLOTS; i++)
			if (clientStatus[i] == SLOT_PLAYING) clients[i]->queue(chunk, length);
	}
	closeAll();
}

// Can run twice, as when host() fails and the destructor follows: sock at -1 and levelData at NULL
// keep the second run from closing or freeing them again.
void ServerGame::closeAll() {
	for (int i = 0; i < NET_SLOTS; i++) {
		// What is still queued (the end of the game) goes out if it can.
		if (clients[i]) {
			clients[i]->flush();
			clients[i]->close();
		}
		clientStatus[i] = SLOT_FREE;
		clientPlayer[i] = NULL;
	}
	if (sock >= 0) network->close(sock);
	sock = -1;
	responder.close();
	delete[] levelData;
	levelData = NULL;
	levelSize = 0;
}

// Counts every occupied slot, including clients still downloading or not yet joined, so it can
// differ from the number of players.
int ServerGame::getConnectedCount() const {
	int count = 0;
	for (int i = 0; i < NET_SLOTS; i++)
		if (clientStatus[i] != SLOT_FREE) count++;
	return count;
}

// A player's number is its present position in the player list, looked up when needed; the slots
// keep pointers instead. Gives -1 for a player not in the list.
int ServerGame::playerNumber(const Player* player) {
	for (int i = 0; i < getPlayerCount(); i++)
		if (getPlayer(i) == player) return i;
	return -1;
}

MessageLimits ServerGame::limits() {
	return messageLimits(NET_MAX_PLAYERS);
}

// A negative result from startLevel() has already cleared the level data and set the occupied
// slots to 0; the second call with NULL then ends the clients' games. A NULL name goes through
// once.
int ServerGame::setLevel(char* fileName) {
	int result = startLevel(fileName);
	if (result >= 0 || !fileName) return result;
	// Whatever a level names next, a level that is not there never ends
	// everyone's game with an error.
	log("The next level cannot be played; the game ends as after the episode's last level", fileName);
	return startLevel(NULL);
}

// Replaces the bytes to send and restarts each occupied slot's download. NULL ends the game for
// all clients. On an error the game's level is set to NULL and a code is returned, with no message
// sent: the caller decides what follows.
int ServerGame::startLevel(char* fileName) {
	delete[] levelData;
	levelData = NULL;
	levelSize = 0;
	// Every client, also one still downloading, starts on the new level.
	unsigned int now = getTicks();
	for (int i = 0; i < NET_SLOTS; i++) {
		if (clientStatus[i] == SLOT_FREE) continue;
		// Offset 0 makes step() send chunks to this client instead of reading from it until the
		// download is complete.
		clientStatus[i] = 0;
		records[i].levelStart = now;
		records[i].levelTaken = false;
	}

	if (!fileName) {
		Game::setLevel(NULL);
		// The empty download: the clients' games end.
		unsigned char chunk[4];
		int length = encodeLevelChunk(chunk, 0, NULL, 0);
		for (int i = 0; i < NET_SLOTS; i++) {
			if (clientStatus[i] == SLOT_FREE) continue;
			clients[i]->queue(chunk, length);
			clients[i]->flush();
			// No download follows, so the slot skips the offsets. levelData stays NULL, which also
			// keeps step() from accepting new clients.
			clientStatus[i] = SLOT_PLAYING;
		}
		return 0;
	}

	if (isBonusMapName(fileName)) {
		log("Bonus stages cannot be played in a network game", fileName);
		Game::setLevel(NULL);
		return ERR_LEVEL_KIND;
	}
	std::optional<ByteReader> file = openFile(fileName);
	if (!file) {
		Game::setLevel(NULL);
		return ERR_FILE;
	}
	int size = file->getSize();
	if (size > LEVEL_SEND_MAX) {
		// Chunk offsets cannot reach past this: the clients would get a
		// corrupt file.
		log("Level file too large to send to clients", fileName);
		Game::setLevel(NULL);
		return ERR_LEVEL_SIZE;
	}
	const unsigned char* bytes = size ? file->viewBlock(size) : NULL;
	if (size && !bytes) {
		Game::setLevel(NULL);
		return file->damaged();
	}
	// The bytes are copied because file ends with this call while chunks go out over many later
	// frames. At least one byte is allocated, so that even an empty file leaves levelData
	// non-NULL, the sign that a level is up.
	levelData = new unsigned char[size ? size : 1];
	if (size) memcpy(levelData, bytes, size);
	levelSize = size;
	Game::setLevel(fileName);
	// Sent as it is: the clients play exactly the host's level (its header
	// names its tile set whatever the file is called).
	return 0;
}

// Reaches every occupied slot but one, downloading clients included. An except of -1 matches no
// slot.
void ServerGame::broadcast(const unsigned char* data, int length, int except) {
	for (int i = 0; i < NET_SLOTS; i++)
		if (i != except && clientStatus[i] != SLOT_FREE) clients[i]->queue(data, length);
}

// Queues a message for the clients, leaving out the slot that owns the player it names. The host's
// own player belongs to no slot, so its messages go to everyone. Messages shorter than the two
// header bytes are ignored.
void ServerGame::send(const unsigned char* data, int length) {
	if (!data || length < 2) return;
	int except = -1;
	// A player's own machine does not get its player back.
	int number = messagePlayer(data, length);
	if (number >= 0) {
		Player* owner = getPlayer(number);
		for (int i = 0; owner && i < NET_SLOTS; i++)
			if (clientPlayer[i] == owner) except = i;
	}
	broadcast(data, length, except);
}

// Clients learn of the score by message; the host credits each of its own player records on that
// team directly.
void ServerGame::score(unsigned char team) {
	int length = encodeScore(message, team);
	broadcast(message, length, -1);
	for (int i = 0; i < getPlayerCount(); i++)
		if (getPlayer(i)->getTeam() == team) getPlayer(i)->addTeamScore();
}

// Clients connected now get the message; one accepted later gets checkX and checkY from
// acceptClient().
void ServerGame::setCheckpoint(unsigned char gridX, unsigned char gridY) {
	int length = encodeCheckpoint(message, gridX, gridY);
	broadcast(message, length, -1);
	Game::setCheckpoint(gridX, gridY);
}

// Sends the chunk at the slot's offset and moves the offset on. An empty chunk marks the end: a
// level of 600 bytes goes out as 251, 251 and 98 bytes from offsets 0, 251 and 502, then as 0
// bytes from offset 600, which turns the slot to SLOT_PLAYING. If the queue refuses the chunk, the
// offset stays and the same chunk is tried next frame.
void ServerGame::sendChunk(int slot) {
	Connection& client = *clients[slot];
	// One chunk a frame, and only when it can go out whole.
	if (client.queueSpace() < MESSAGE_MAX) return;
	int offset = clientStatus[slot];
	int size = levelSize - offset;
	if (size > LEVEL_CHUNK_MAX) size = LEVEL_CHUNK_MAX;
	if (size < 0) size = 0;
	int length = encodeLevelChunk(message, offset, levelData ? levelData + offset : NULL, size);
	if (!client.queue(message, length)) return;
	clientStatus[slot] = size ? offset + size : SLOT_PLAYING;
	if (!size) {
		// The sent count this connection will show once everything queued, the empty chunk
		// included, has gone out. checkDeadlines() compares against it to learn that the level was
		// taken.
		records[slot].levelEnd = client.getSent() + (unsigned long)client.queued();
		// Nothing is read during a download: the silence counts from its end.
		records[slot].heard = lastStep;
	}
}

// Creates the player on a slot's first join and answers with the number and team the host chose.
// When addPlayer() gives none, the request gets no answer and the slot stays without a player.
void ServerGame::handleJoin(int slot, const PlayerJoin& join) {
	Player* player = clientPlayer[slot];
	bool repeated = player != NULL;
	if (!player) {
		unsigned char team = mode ? mode->chooseTeam() : 0;
		player = addPlayer();
		if (!player) return;
		int number = getPlayerCount() - 1;
		printf("Player %d (client %d) joined the game.\n", number, slot);
		player->init(join.name, join.cols, team);
		resetPlayer(player, getCurrentLevel(), currentLevelType(), NULL);
		printf("Player %d joined team %d.\n", number, team);
		fflush(stdout);
		clientPlayer[slot] = player;
	}
	// A repeated request only repeats the completed join of the slot's
	// player.
	PlayerJoin answer;
	answer.slot = (unsigned char)slot;
	answer.player = (unsigned char)playerNumber(player);
	answer.team = player->getTeam();
	memcpy(answer.cols, player->getCols(), 4);
	copyString(answer.name, player->getName() ? player->getName() : "", sizeof(answer.name));
	int out = encodePlayerJoin(message, answer);
	// The others know a player that has joined already.
	if (repeated) clients[slot]->queue(message, out);
	else broadcast(message, out, -1);
}

// Charges one message to the state or the relay budget and tells whether it may pass. Elapsed
// milliseconds times a rate per second gives thousandths of a message: at 20 a second, 50 ms add
// 1000, the price of one message. Both budgets refill on every call, though only one is charged.
bool ServerGame::withinRate(int slot, bool state) {
	ClientRecord& record = records[slot];
	unsigned int now = getTicks();
	unsigned int elapsed = now - record.budgetTime;
	// Bounds the products below so that a long quiet time does not overflow an int; the burst
	// limit cuts the result anyway.
	if (elapsed > 100000) elapsed = 100000;
	record.budgetTime = now;
	record.stateBudget += (int)elapsed * SERVER_STATE_RATE;
	if (record.stateBudget > SERVER_STATE_BURST * 1000) record.stateBudget = SERVER_STATE_BURST * 1000;
	record.relayBudget += (int)elapsed * SERVER_RELAY_RATE;
	if (record.relayBudget > SERVER_RELAY_BURST * 1000) record.relayBudget = SERVER_RELAY_BURST * 1000;
	int& budget = state ? record.stateBudget : record.relayBudget;
	if (budget < 1000) {
		record.dropped++;
		return false;
	}
	budget -= 1000;
	return true;
}

// Only counts and logs; enforceLimits() does the disconnecting. The data must hold at least two
// bytes, as the type is read from byte 1.
void ServerGame::refuse(int slot, const unsigned char* data, const char* why) {
	records[slot].refused++;
	printf("Client %d: %s message refused (%s).\n", slot, messageName(messageType(data)), why);
	fflush(stdout);
}

// True means the slot has been dropped and its connection closed, so the caller must stop using
// it. The counts run from the moment the client was accepted.
bool ServerGame::enforceLimits(int slot) {
	const ClientRecord& record = records[slot];
	if (record.refused >= SERVER_REFUSED_MAX) {
		dropClient(slot, "too many messages against the rules");
		return true;
	}
	if (record.dropped >= SERVER_DROPPED_MAX) {
		dropClient(slot, "flooding");
		return true;
	}
	return false;
}

// Handles the complete messages waiting on a playing client, until next() gives 0 or the client is
// dropped for breaking the limits.
void ServerGame::receiveFrom(int slot) {
	Connection& client = *clients[slot];
	client.fill();
	const unsigned char* data;
	int length;
	while ((length = client.next(data))) {
		if (length < 2) continue;
		// The message is copied before anything may queue more input.
		unsigned char copy[MESSAGE_MAX];
		memcpy(copy, data, length);
		// The step's own time, never later than what the check compares.
		records[slot].heard = lastStep;
		handle(slot, copy, length);
		if (enforceLimits(slot)) return;
	}
}

// Takes one waiting connection into a free slot and queues what it needs first: game info, the
// checkpoint, then a join for each present player. Level chunks start with the next step, behind
// these. The client's own player does not exist until handleJoin().
void ServerGame::acceptClient(int slot, unsigned int ticks) {
	int client = network->accept(sock);
	if (client < 0) return;
	printf("Client %d connected.\n", slot);
	fflush(stdout);
	clients[slot]->open(client);
	// The slots' sends are spread over the flush period.
	flushTicks[slot] = ticks - (unsigned int)(slot * SERVER_FLUSH_MS / NET_SLOTS);
	clientPlayer[slot] = NULL;
	clientStatus[slot] = 0;
	unsigned int now = getTicks();
	ClientRecord& record = records[slot];
	record = ClientRecord();
	record.connected = record.levelStart = record.moved = record.budgetTime = record.heard = now;
	record.stateBudget = SERVER_STATE_BURST * 1000;
	record.relayBudget = SERVER_RELAY_BURST * 1000;

	GameInfo info;
	info.version = PROTOCOL_VERSION;
	info.mode = (unsigned char)modeType;
	info.difficulty = (unsigned char)difficulty;
	info.maxPlayers = NET_MAX_PLAYERS;
	info.players = (unsigned char)getPlayerCount();
	info.slot = (unsigned char)slot;
	int length = encodeGameInfo(message, info);
	clients[slot]->queue(message, length);
	length = encodeCheckpoint(message, checkX, checkY);
	clients[slot]->queue(message, length);
	for (int i = 0; i < getPlayerCount(); i++) {
		Player* player = getPlayer(i);
		PlayerJoin join;
		join.slot = (unsigned char)slot;
		join.player = (unsigned char)i;
		join.team = player->getTeam();
		memcpy(join.cols, player->getCols(), 4);
		copyString(join.name, player->getName() ? player->getName() : "", sizeof(join.name));
		length = encodePlayerJoin(message, join);
		clients[slot]->queue(message, length);
	}
}

// Closes the connection, frees the slot and removes its player, if it had one. Without a reason
// the log shows the error code, which is read before close().
void ServerGame::dropClient(int slot, const char* reason) {
	Connection& client = *clients[slot];
	int code = client.isLost() ? client.getLostCode() : network->getError();
	if (reason) printf("Client %d disconnected (%s).\n", slot, reason);
	else printf("Client %d disconnected (code: %d).\n", slot, code);
	client.close();
	// Freed before the broadcast below, so the leave message is not queued on the closed
	// connection.
	clientStatus[slot] = SLOT_FREE;
	Player* player = clientPlayer[slot];
	clientPlayer[slot] = NULL;
	if (player) {
		// The number must be found before removePlayer(), since it is the player's place in the
		// list.
		int number = playerNumber(player);
		printf("Player %d (client %d) left the game.\n", number, slot);
		removePlayer(number);
		int length = encodePlayerLeave(message, (unsigned char)number);
		broadcast(message, length, -1);
	}
	fflush(stdout);
}

// Refreshes the fields that change during a game; port, instance and host name were set once by
// host().
void ServerGame::announce() {
	if (!responder.isOpen()) return;
	announcement.mode = (unsigned char)modeType;
	announcement.players = (unsigned char)getPlayerCount();
	announcement.maxPlayers = NET_MAX_PLAYERS;
	copyString(announcement.level, levelFile ? levelFile : "", sizeof(announcement.level));
	// The program's clock: the level's restarts with every level.
	responder.poll(runtime.clock.ticks, announcement);
}

// Drops the client at the first deadline it misses: joining, taking the level, draining its queue,
// or being heard from. Silence counts only for a joined client that is playing, as nothing is read
// during a download.
void ServerGame::checkDeadlines(int slot, unsigned int now) {
	ClientRecord& record = records[slot];
	Connection& client = *clients[slot];
	// An empty queue or any change in the sent count restarts the stall time, so only a client
	// with data waiting and none going out counts as not reading.
	if (!client.queued() || client.getSent() != record.sent) {
		record.moved = now;
		record.sent = client.getSent();
	}
	if (clientStatus[slot] == SLOT_PLAYING && client.getSent() >= record.levelEnd) record.levelTaken = true;
	if (!clientPlayer[slot] && now - record.connected > SERVER_JOIN_MS) {
		dropClient(slot, "no join in time");
	} else if (!record.levelTaken && now - record.levelStart > SERVER_LEVEL_MS) {
		dropClient(slot, "the level not taken in time");
	} else if (now - record.moved > SERVER_STALL_MS) {
		dropClient(slot, "not reading");
	} else if (clientPlayer[slot] && clientStatus[slot] == SLOT_PLAYING && (int)(now - record.heard) > NET_SILENCE_MS) {
		// A player's machine sends its state many times a second: a link
		// that broke without a word.
		dropClient(slot, "nothing heard for 6 s");
	}
}

// One frame of the host. The loop serves each slot before its check, so input already waiting is
// read before the silence is judged.
int ServerGame::step(unsigned int ticks) {
	announce();
	bool check = ticks >= checkTime;
	unsigned int now = getTicks();
	// While the host itself was away (loading, a scene) nobody's time ran.
	if (lastStep && now - lastStep > NET_CHECK_MS) {
		unsigned int away = now - lastStep;
		// Moving the times on by the gap keeps their ages: a queue stalled for 200 ms at the last
		// step is still 200 ms old after a load of 5 s.
		for (ClientRecord& record : records) {
			record.connected += away;
			record.levelStart += away;
			record.moved += away;
			record.heard += away;
		}
	}
	// Set before the slots are served, because receiveFrom() stamps heard with it and
	// checkDeadlines() compares against the same now.
	lastStep = now;
	for (int i = 0; i < NET_SLOTS; i++) {
		if (clientStatus[i] >= 0) sendChunk(i);
		else if (clientStatus[i] == SLOT_PLAYING) receiveFrom(i);

		if (!check) continue;
		if (clientStatus[i] == SLOT_FREE) {
			if (levelData) acceptClient(i, ticks);
		} else if (clients[i]->isLost() || !network->isConnected(clients[i]->getSocket())) {
			dropClient(i);
		} else {
			checkDeadlines(i, now);
		}
	}
	if (check) checkTime = ticks + NET_CHECK_MS;

	// Each player's state goes through send(), so a client gets the others' states but not that of
	// its own player.
	if (ticks >= sendTime) {
		for (int i = 0; i < getPlayerCount(); i++) {
			int length = encodePlayerState(message, (unsigned char)i, playerStateOf(getPlayer(i)));
			send(message, length);
		}
		sendTime = ticks + SERVER_STATE_MS;
	}
	// The difference is unsigned: with ticks at 5 and the last flush at 90000 it is 4294877301,
	// past the period, so the queue goes out at once.
	for (int i = 0; i < NET_SLOTS; i++) {
		// Also when the level clock has started again (ticks below the last).
		if (clientStatus[i] == SLOT_FREE || ticks - flushTicks[i] < SERVER_FLUSH_MS) continue;
		clients[i]->flush();
		flushTicks[i] = ticks;
	}
	return 0;
}
