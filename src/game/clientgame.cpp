#include "game/clientgame.h"

#include "clock.h"
#include "game/connectingscreen.h"
#include "game/playermessages.h"
#include "game/protocol.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/network.h"
#include "level/level.h"
#include "nvxlevel/nvxlevelfile.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

ClientGame::ClientGame(Runtime& context)
	: Game(context), network(context.network.net), server(network ? new Connection(*network, CLIENT_QUEUE) : NULL),
	  modeType(M_COOP), clientID(0), maxPlayers(0), self(NULL), joinSent(false),
	  download(new unsigned char[LEVEL_RECEIVE_MAX]), covered(new unsigned char[LEVEL_RECEIVE_MAX]), downloadSize(0),
	  downloading(false), downloaded(false), folder(NULL), finished(false), lastHeard(context.clock.ticks), waiting(false),
	  joining(true), waitStart(0) {
	multiplayer = true;
	setLocalPlayer(NULL);
}

int ClientGame::join(char* address) {
	int result = connect(address);
	joining = false;
	if (result < 0 && server) server->close();
	return result < 0 ? result : 0;
}

ClientGame::ClientGame(Runtime& context, const GameInfo& info)
	: Game(context), network(context.network.net), server(network ? new Connection(*network, CLIENT_QUEUE) : NULL),
	  modeType((GameModeType)info.mode), clientID(info.slot),
	  maxPlayers(info.maxPlayers), self(NULL), joinSent(true), download(new unsigned char[LEVEL_RECEIVE_MAX]),
	  covered(new unsigned char[LEVEL_RECEIVE_MAX]), downloadSize(0), downloading(false), downloaded(false),
	  folder(NULL), finished(false), lastHeard(context.clock.ticks), waiting(false), joining(false),
	  waitStart(0) {
	multiplayer = true;
	difficulty = info.difficulty;
	mode = createMode(modeType);
	setLocalPlayer(NULL);
}

ClientGame::~ClientGame() {
	if (server) {
		server->flush();
		server->close();
	}
	if (!folder) return;
	// Out of the search list, wherever it is in it by now.
	for (Path** link = &runtime.searchPath.first; *link; link = &(*link)->next) {
		if (*link != folder) continue;
		*link = folder->next;
		break;
	}
	folder->next = NULL;
	delete folder;
}

const std::vector<unsigned char>* ClientGame::getLevelBytes() const {
	return folder ? folder->findFile(DOWNLOADED_LEVEL) : NULL;
}

int ClientGame::waitFrame(const char* text) {
	if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
	if (runtime.controls.release(CTRL_ESCAPE)) return ERR_BACK;
	// Silence, garbage or a server that never answers: the wait has an end.
	if (runtime.clock.ticks - waitStart > CLIENT_WAIT_TIMEOUT) {
		log("No answer from the server within seconds", CLIENT_WAIT_TIMEOUT / 1000);
		return ERR_TIMEOUT;
	}
	delayTicks(20);
	runtime.display.video.clearScreen(0);
	const Canvas& canvas = runtime.display.canvas;
	Font* font = runtime.fonts.fontmn2;
	if (font) font->showString(canvas, text, canvas.width >> 2, (canvas.height >> 1) - 16);
	return 0;
}

int ClientGame::waitGreeting() {
	while (true) {
		int result = waitFrame("WAITING FOR REPLY");
		if (result < 0) return result;
		server->fill();
		const unsigned char* data;
		int length = server->next(data);
		if (length) {
			GameInfo info;
			if (length != GAME_INFO_LENGTH || !decodeGameInfo(data, length, info)) return ERR_DATA;
			if (info.version != PROTOCOL_VERSION) return ERR_VERSION;
			printf("Connected to server (version %d).\n", info.version);
			printf("Game mode %d, difficulty %d, %d of %d players.\n", info.mode, info.difficulty, info.players,
				info.maxPlayers);
			fflush(stdout);
			// No room at all, or more than a game can hold, is not a game to
			// wait in.
			if (!info.maxPlayers || info.maxPlayers > NET_MAX_PLAYERS || info.maxPlayers < info.players ||
				info.slot >= NET_SLOTS)
				return ERR_DATA;
			mode = createMode((GameModeType)info.mode);
			if (!mode) return ERR_DATA;
			maxPlayers = info.maxPlayers;
			difficulty = info.difficulty;
			clientID = info.slot;
			modeType = (GameModeType)info.mode;
			return 0;
		}
		if (server->isLost()) return ERR_DISCONNECTED;
	}
}

int ClientGame::connect(const char* address) {
	int sock = network ? connectToServer(runtime, *network, address) : ERR_SOCKET;
	if (sock < 0) return sock;
	server->open(sock);
	lastHeard = runtime.clock.ticks;

	waitStart = runtime.clock.ticks;
	int result = waitGreeting();
	if (result < 0) return result;

	result = setLevel(NULL);
	if (result < 0) return result;
	// A server without a level has no game to join.
	if (finished) return ERR_DATA;

	PlayerJoin join;
	join.slot = (unsigned char)clientID;
	join.player = 0;
	join.team = 0;
	const CharacterSettings& character = runtime.character;
	memcpy(join.cols, character.colours, 4);
	copyString(join.name, character.name ? character.name : "", sizeof(join.name));
	int length = encodePlayerJoin(message, join);
	server->queue(message, length);
	server->flush();
	joinSent = true;

	while (!self) {
		result = waitFrame("JOINING GAME");
		if (result < 0) return result;
		result = step(runtime.clock.ticks);
		if (result < 0) return result;
	}
	return 0;
}

int ClientGame::setLevel(char*) {
	runtime.display.video.setPalette(runtime.menuPalette);
	if (!joining) waitStart = runtime.clock.ticks;
	waiting = true;
	int result = 0;
	while (!downloaded && !finished) {
		result = waitFrame(downloading ? "downloaded" : "WAITING FOR SERVER");
		if (result < 0) break;
		Font* font = runtime.fonts.fontmn2;
		if (downloading && font) {
			const Canvas& canvas = runtime.display.canvas;
			font->showNumber(canvas, downloadSize, (canvas.width >> 2) + 56, canvas.height >> 1);
			font->showString(canvas, "bytes", (canvas.width >> 2) + 64, canvas.height >> 1);
		}
		result = step(runtime.clock.ticks);
		if (result < 0) break;
	}
	waiting = false;
	// In the game again: the silence counts from now.
	lastHeard = runtime.clock.ticks;
	if (result < 0) return result;
	if (downloaded) downloaded = false;
	return 0;
}

void ClientGame::send(const unsigned char* data, int length) {
	if (data && length >= 2) server->queue(data, length);
}

void ClientGame::score(unsigned char team) {
	// Counted when the server's relay comes back.
	int length = encodeScore(message, team);
	server->queue(message, length);
}

void ClientGame::takeLevelStart(unsigned char, unsigned char) {
	// Every player starts at the server's checkpoint, which came before the
	// level: the level's own start would put them elsewhere than the host
	// (and, sent, move the host's checkpoint back to the start).
}

void ClientGame::setCheckpoint(unsigned char gridX, unsigned char gridY) {
	// Taken when the server's relay comes back.
	int length = encodeCheckpoint(message, gridX, gridY);
	server->queue(message, length);
}

LevelType ClientGame::levelTypeOf(const char* fileName) {
	if (!fileName || strcmp(fileName, DOWNLOADED_LEVEL)) return Game::levelTypeOf(fileName);
	return isNvxLevelData(download.get(), downloadSize) ? LT_NVXLEVEL : LT_LEVEL;
}

MessageLimits ClientGame::limits() {
	MessageLimits limits = messageLimits(maxPlayers);
	if (!limits.gridWidth) {
		// Between levels the server's checkpoint for the next one arrives
		// ahead of its download, which is always played as a primary level.
		limits.gridWidth = LEVEL_COLUMNS;
		limits.gridHeight = LEVEL_ROWS;
	}
	return limits;
}

void ClientGame::storeDownload() {
	// Kept in memory: a download never touches a file, so no link or file
	// of that name can make it write anywhere. Found before any directory.
	if (!folder) {
		folder = new Path(runtime.searchPath.first);
		runtime.searchPath.first = folder;
	}
	folder->putFile(DOWNLOADED_LEVEL, std::vector<unsigned char>(download.get(), download.get() + downloadSize));
}

int ClientGame::receiveChunk(const LevelChunk& chunk) {
	if (!chunk.size) {
		if (!downloading) {
			// The server has no level: the game is over.
			Game::setLevel(NULL);
			finished = true;
			return 0;
		}
		downloading = false;
		// Never a partial file: every byte up to the end must have come.
		for (int i = 0; i < downloadSize; i++) {
			if (!covered[i]) {
				log("The downloaded level is incomplete", downloadSize);
				return ERR_DATA;
			}
		}
		storeDownload();
		char name[] = DOWNLOADED_LEVEL;
		Game::setLevel(name);
		downloaded = true;
		return 0;
	}
	int end = chunk.offset + chunk.size;
	if (end > LEVEL_RECEIVE_MAX) return 0;
	// A first chunk unlike the one held is another level: the server has
	// started over.
	if (downloading && !chunk.offset && covered[0] && memcmp(download.get(), chunk.data, chunk.size))
		downloading = false;
	if (!downloading) {
		downloading = true;
		downloadSize = 0;
		memset(covered.get(), 0, LEVEL_RECEIVE_MAX);
	}
	memcpy(download.get() + chunk.offset, chunk.data, chunk.size);
	memset(covered.get() + chunk.offset, 1, chunk.size);
	if (end > downloadSize) downloadSize = end;
	return 0;
}

int ClientGame::receiveJoin(const PlayerJoin& join) {
	printf("Player %d joined the game.\n", join.player);
	while (getPlayerCount() <= join.player) {
		Player* player = addPlayer();
		if (!player) break;
		player->init(join.name, join.cols, join.team);
		resetPlayer(player, getCurrentLevel(), currentLevelType(), NULL);
		printf("Player %d joined team %d.\n", getPlayerCount() - 1, join.team);
	}
	fflush(stdout);
	// The joins of the players already present carry this client's slot too;
	// only the answer to its own request names its player.
	if (joinSent && !self && join.slot == clientID) self = getPlayer(join.player);
	setLocalPlayer(self);
	return 0;
}

int ClientGame::receiveLeave(unsigned char number) {
	Player* player = getPlayer(number);
	if (!player) return 0;
	printf("Player %d left the game.\n", number);
	fflush(stdout);
	if (player == self) self = NULL;
	removePlayer(number);
	setLocalPlayer(self);
	return 0;
}

int ClientGame::receiveCheckpoint(unsigned char gridX, unsigned char gridY) {
	Game::setCheckpoint(gridX, gridY);
	return 0;
}

int ClientGame::receiveScore(unsigned char team) {
	for (int i = 0; i < getPlayerCount(); i++)
		if (getPlayer(i)->getTeam() == team) getPlayer(i)->addTeamScore();
	return 0;
}

int ClientGame::handle(unsigned char* data, int length) {
	if (!checkMessage(data, length, limits())) return 0;
	length = trimMessage(data, length);
	// The local player is this machine's to say; game information comes
	// only as the greeting (the handler takes none).
	Player* player = getPlayer(messagePlayer(data, length));
	if (player == self) player = NULL;
	PlayerMessages toPlayer(player, getCurrentLevel());
	MessageHandlers handlers = {this, getCurrentLevel(), player ? &toPlayer : NULL};
	return dispatchMessage(data, length, handlers);
}

int ClientGame::step(unsigned int ticks) {
	server->fill();
	const unsigned char* data;
	int length;
	while ((length = server->next(data))) {
		if (length < 2) continue;
		unsigned char copy[MESSAGE_MAX];
		memcpy(copy, data, length);
		lastHeard = runtime.clock.ticks;
		int result = handle(copy, length);
		if (result < 0) return result;
	}
	// The host has ended the game: the level being played ends (the waits
	// between levels see it themselves), whatever becomes of the connection.
	if (finished) return getCurrentLevel() ? ERR_BACK : 0;

	if (ticks >= checkTime) {
		// In the game; joining and waiting for a level have deadlines of
		// their own.
		bool silent = !joining && !waiting && (int)(runtime.clock.ticks - lastHeard) > NET_SILENCE_MS;
		if (silent) printf("Nothing heard from the server for %u ms.\n", runtime.clock.ticks - lastHeard);
		if (silent || server->isLost() || !network->isConnected(server->getSocket())) {
			// Whatever part of a level had come is never played.
			downloading = false;
			return ERR_DISCONNECTED;
		}
		checkTime = ticks + NET_CHECK_MS;
	}

	// Only a player in the level has a place to tell: before it, the host
	// would take an empty state for its own (a player at the map's corner).
	if (self && getCurrentLevel() && ticks >= sendTime) {
		int length = encodePlayerState(message, 0, playerStateOf(self));
		server->queue(message, length);
		sendTime = ticks + CLIENT_STATE_MS;
	}
	server->flush();
	return 0;
}
