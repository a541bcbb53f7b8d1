#ifndef QUILLBOX_GAME_CLIENTGAME_H
#define QUILLBOX_GAME_CLIENTGAME_H

// The joining side of a network game: connects to a server, takes its game
// information, downloads each level it sends (kept in memory as the file
// "quillbox.tmp" of a folder in memory at the front of the search list, and
// played as a primary-format level; nothing is written to disk), joins with the configured name and
// colours, applies what the server relays and sends its own player's state
// every 10 ms. A lost server ends the game with ERR_DISCONNECTED.

#include "game/game.h"
#include "game/protocol.h"
#include "io/connection.h"

#include <memory>

class Path;

#define CLIENT_QUEUE 16384
#define CLIENT_STATE_MS 10
// How long a client waits for the server (ms): for the whole of joining
// (the greeting, the level and its own join), and each time for the next
// level; then it gives up with ERR_TIMEOUT.
#define GREETING_TIMEOUT 31000
#define CLIENT_WAIT_TIMEOUT GREETING_TIMEOUT
// The name a downloaded level is found and played under.
#define DOWNLOADED_LEVEL "quillbox.tmp"

class ClientGame : public Game, private GameMessageHandler {
	private:
		Network* network;                   // the runtime's; NULL: none, and joining fails
		std::unique_ptr<Connection> server; // on the network (none without one)
		GameModeType modeType;
		int clientID;
		int maxPlayers;
		Player* self; // the local player, once its own join has come back
		bool joinSent;
		// The level being received: each chunk at its offset, and which bytes
		// have arrived, so that only a whole file is ever played.
		std::unique_ptr<unsigned char[]> download;
		std::unique_ptr<unsigned char[]> covered;
		int downloadSize;
		bool downloading;
		bool downloaded;        // a whole level waits in DOWNLOADED_LEVEL
		Path* folder;           // owned; holds DOWNLOADED_LEVEL, at the front of the search list
		bool finished;          // the server has no further level
		unsigned int lastHeard; // frame time of the server's last message
		bool waiting;           // for a level: the wait's own deadline applies, not the silence
		bool joining;           // in the constructor: one deadline for all of it
		unsigned int waitStart; // frame time when the current wait began
		unsigned char message[MESSAGE_MAX];

		int connect(const char* address);
		int waitGreeting();
		// One frame of a waiting screen showing text: 0, ERR_QUIT, ERR_BACK or
		// ERR_TIMEOUT once the wait has lasted CLIENT_WAIT_TIMEOUT.
		int waitFrame(const char* text);
		MessageLimits limits();
		int receiveJoin(const PlayerJoin& join) override;
		int receiveLeave(unsigned char number) override;
		int receiveChunk(const LevelChunk& chunk) override;
		int receiveCheckpoint(unsigned char gridX, unsigned char gridY) override;
		int receiveScore(unsigned char team) override;
		void storeDownload();

	protected:
		// A client of a server that greeted with `info`, not connected (for
		// tests and the fuzz target, which hand it messages through handle).
		ClientGame(Runtime& runtime, const GameInfo& info);
		// One complete message from the server: 0, or the code that ends the
		// game (an incomplete download).
		int handle(unsigned char* data, int length);

	public:
		// A game not yet connected: join() connects it on the runtime's
		// network, which outlives the game (start-up makes it before any game
		// and deletes it after the last).
		explicit ClientGame(Runtime& runtime);
		~ClientGame() override;

		// Connects, greets, downloads the current level and joins: 0, or the
		// code when any of it fails (ERR_BACK when the user pressed Escape).
		int join(char* address);

		// Waits for the server's next level (the argument is not used): 0 with
		// the level stored (or the game over when the server has none), or
		// an error code.
		int setLevel(char* fileName) override;
		bool hasLevel(const char*) override { return true; }
		void send(const unsigned char* data, int length) override;
		// The downloaded level is known by its content.
		LevelType levelTypeOf(const char* fileName) override;
		int step(unsigned int ticks) override;
		void score(unsigned char team) override;
		void setCheckpoint(unsigned char gridX, unsigned char gridY) override;
		void takeLevelStart(unsigned char gridX, unsigned char gridY) override;

		GameModeType getModeType() const { return modeType; }
		int getClientID() const { return clientID; }
		// The host has ended the game (it has no further level).
		bool hasEnded() const { return finished; }
		// The level received last (or being received): its bytes so far.
		int getDownloadedBytes() const { return downloadSize; }
		const unsigned char* getDownload() const { return download.get(); }
		// The whole level received last, as it is played (NULL before the
		// first): whatever the level's kind, its bytes.
		const std::vector<unsigned char>* getLevelBytes() const;
};

#endif
