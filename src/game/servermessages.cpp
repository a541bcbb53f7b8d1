// What the host takes of its clients' messages: each is decoded once by the
// protocol's dispatch into the typed handlers here, which apply the host's
// rules, hand it on to the level or the sender's player and relay it.

#include "game/servergame.h"

#include "clock.h"
#include "game/gamemode.h"
#include "game/playermessages.h"
#include "game/protocol.h"
#include "io/file.h"
#include "level/level.h"
#include "player/player.h"
#include "util.h"

// A client's word for the level, the next level or a point is taken only
// when the host's own level and rules allow it. Game information, leaves and
// level data are the server's own: dropped.
class ServerGame::ClientMessages : public GameMessageHandler,
								   public LevelMessageHandler,
								   public PlayerMessageHandler {
	public:
		ClientMessages(ServerGame& host, int from, const unsigned char* bytes, int size)
			: game(host), slot(from), data(bytes), length(size) {}

		int receiveJoin(const PlayerJoin& join) override {
			game.handleJoin(slot, join);
			return 0;
		}

		int receiveCheckpoint(unsigned char gridX, unsigned char gridY) override {
			game.Game::setCheckpoint(gridX, gridY);
			game.broadcast(data, length, -1);
			return 0;
		}

		int receiveScore(unsigned char team) override {
			if (!allowedScore(team)) return 0;
			for (int i = 0; i < game.getPlayerCount(); i++)
				if (game.getPlayer(i)->getTeam() == team) game.getPlayer(i)->addTeamScore();
			game.broadcast(data, length, -1);
			return 0;
		}

		void receiveGrid(const LevelGrid& grid) override {
			// Play only ever clears a cell's event (an item taken, an enemy
			// shot): an event put into the host's level (an exit beside the
			// sender's player, say) is not taken.
			if (grid.field == GRID_FIELD_EVENT && grid.value != 0) {
				game.refuse(slot, data, "an event put into the level");
				return;
			}
			BaseLevel* level = game.getCurrentLevel();
			if (level) level->receiveGrid(grid);
			game.broadcast(data, length, slot);
		}

		void receiveStage(unsigned char stage) override {
			if (!allowedStage(stage)) return;
			BaseLevel* level = game.getCurrentLevel();
			if (level) level->receiveStage(stage);
			game.broadcast(data, length, slot);
		}

		void receiveProperty(const LevelProperty& property) override {
			if (property.property == PROPERTY_NEXT && !allowedNext(property.a, property.b)) return;
			BaseLevel* level = game.getCurrentLevel();
			if (level) level->receiveProperty(property);
			game.broadcast(data, length, slot);
		}

		// Player messages reach here only from a client with a player.
		void receiveAnims(const PlayerAnims& anims) override {
			sender().receiveAnims(anims);
			game.broadcast(data, length, slot);
		}

		// A client's own state goes out with everyone's every period: taken,
		// not relayed.
		void receiveState(const PlayerState& state) override {
			sender().receiveState(state);
		}

	private:
		ServerGame& game;
		int slot;
		// Relayed as taken.
		const unsigned char* data;
		int length;

		PlayerMessages sender() { return PlayerMessages(game.clientPlayer[slot], game.getCurrentLevel()); }

		bool allowedNext(unsigned char levelNum, unsigned char worldNum) {
			BaseLevel* level = game.getCurrentLevel();
			if (!level || !level->namesNext(levelNum, worldNum)) {
				game.refuse(slot, data, "a next level this level does not name");
				return false;
			}
			if (levelNum != LEVEL_EPISODE_END && level->levelType() == LT_LEVEL) {
				char* name = createFileName("LEVEL", levelNum, worldNum);
				bool opens = findDataFile(game.getRuntime().searchPath, name);
				delete[] name;
				if (!opens) {
					game.refuse(slot, data, "a next level the host cannot open");
					return false;
				}
			}
			return true;
		}

		bool allowedStage(unsigned char stage) {
			BaseLevel* level = game.getCurrentLevel();
			Player* player = game.clientPlayer[slot];
			GameMode* mode = game.mode;
			// Said again by another player: nothing new, nothing wrong.
			if (level && stage == LS_END && level->getStage() == LS_END) return false;
			if (stage != LS_END || !level || !player || !mode || mode->getMode() == M_RACE ||
				!level->exitWithinReach(player)) {
				game.refuse(slot, data, "the sender's player cannot end the level");
				return false;
			}
			return true;
		}

		bool allowedScore(unsigned char team) {
			Player* player = game.clientPlayer[slot];
			if (!player) return false;
			if (team == player->getTeam()) return true;
			// A kill: the victim's machine gives the killer's team its point,
			// in the modes where kills count, for a team of another player,
			// and not more often than a player can die.
			GameModeType type = game.mode ? game.mode->getMode() : M_SINGLE;
			bool otherTeam = false;
			for (int i = 0; i < game.getPlayerCount(); i++)
				if (game.getPlayer(i) != player && game.getPlayer(i)->getTeam() == team) otherTeam = true;
			unsigned int now = getTicks();
			ClientRecord& record = game.records[slot];
			bool recent = record.killReport && now - record.killReport < SERVER_KILL_REPORT_MS;
			if ((type != M_BATTLE && type != M_TEAMBATTLE) || !otherTeam || recent) {
				game.refuse(slot, data, "a point for another team");
				return false;
			}
			record.killReport = now ? now : 1;
			return true;
		}
};

void ServerGame::handle(int slot, unsigned char* data, int length) {
	if (length < 2) return;
	// A client speaks only for its own player, whatever the message says.
	unsigned char type = messageType(data);
	if (messageClass(type) == MC_PLAYER) {
		Player* player = clientPlayer[slot];
		if (!player || length < 3) return;
		setMessagePlayer(data, (unsigned char)playerNumber(player));
	}
	if (!checkMessage(data, length, limits())) return;
	// Only the defined fields go on.
	length = trimMessage(data, length);
	// States come many times a second and have a rate of their own;
	// everything else is relayed at a bounded rate.
	if (!withinRate(slot, type == MSG_PLAYER_STATE)) return;
	ClientMessages messages(*this, slot, data, length);
	MessageHandlers handlers = {&messages, &messages, &messages};
	dispatchMessage(data, length, handlers);
}
