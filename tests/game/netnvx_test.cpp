// Second-format levels in network games, in one process: a host and two
// clients over loopback; the download is known by its content, and frame
// changes, water, the stage, player states and animation sets reach every
// machine; a player who joins during the level gets an avatar everywhere.

#include "game/clientgame.h"
#include "game/protocol.h"
#include "game/servergame.h"

#include "clock.h"
#include "io/controls.h"
#include "nvxlevel/nvxlayer.h"
#include "nvxlevel/nvxlevel.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "player/player.h"
#include "runtime.h"

#include "harness/avatars.h"
#include "harness/harness.h"
#include "harness/networld.h"
#include "harness/nvxworld.h"
#include "harness/screenruntime.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The games here are made on the runtime the harness's screens run on.
Runtime& testRuntime = screenTestRuntime();

class NetNvxTest : public NetTest {
	protected:
		std::unique_ptr<NvxWorld> nvx;
		std::unique_ptr<NVXLevel> serverNvx;
		std::vector<std::unique_ptr<NVXLevel>> clientNvx;

		void TearDown() override {
			for (auto& client : clients)
				if (client) client->setCurrentLevel(NULL);
			clientNvx.clear();
			if (server) server->setCurrentLevel(NULL);
			serverNvx.reset();
			NetTest::TearDown();
		}

		void hostNvx(GameModeType mode) {
			nvx.reset(new NvxWorld(dir, 30, 12));
			// The level's end, at the right.
			nvx->event(26, 10, 17);
			levelName = nvx->write();
			server.reset(new ServerGame(testRuntime, mode, 1));
			int code = server->host((char*)levelName.c_str());
			ASSERT_EQ(code, 0) << "hosting failed: " << code;
			port = network.boundPort(server->getListeningSocket());
			network.setPort(port);
			ASSERT_EQ(server->loadNvxLevel((char*)levelName.c_str(), false, serverNvx), 0);
			server->setCurrentLevel(serverNvx.get());
		}

		// A client joins and loads what it downloaded as the level sequence
		// would: by the kind its content shows.
		ClientGame* joinNvx() {
			ClientGame* client = join(false);
			if (!client) return NULL;
			char name[] = DOWNLOADED_LEVEL;
			EXPECT_EQ(client->levelTypeOf(name), LT_NVXLEVEL);
			clientNvx.emplace_back();
			EXPECT_EQ(client->loadNvxLevel(name, false, clientNvx.back()), 0);
			client->setCurrentLevel(clientNvx.back().get());
			return client;
		}

		NVXLevelPlayer* avatar(Game* game, int player) {
			return nvxAvatarOf(*game, game->getPlayer(player));
		}
};

TEST_F(NetNvxTest, TheDownloadIsTheHostsFileUnpatchedAndKnownByItsContent) {
	hostNvx(M_COOP);
	std::vector<unsigned char> file = readBytes(dir + "/" + levelName);
	ASSERT_EQ(server->getLevelSize(), (int)file.size());
	// The compressed streams are sent as they are.
	EXPECT_EQ(0, memcmp(server->getLevelData(), file.data(), file.size()));
	EXPECT_TRUE(isNvxLevelData(file.data(), file.size()));
	ClientGame* client = joinNvx();
	ASSERT_TRUE(client);
	ASSERT_EQ(client->getDownloadedBytes(), (int)file.size());
	EXPECT_EQ(0, memcmp(client->getDownload(), file.data(), file.size()));

	// Not by name: a primary level stays one, also named like this.
	std::vector<unsigned char> primary(2000, 3);
	EXPECT_FALSE(isNvxLevelData(primary.data(), primary.size()));
	std::vector<unsigned char> cut(file.begin(), file.begin() + 300);
	EXPECT_FALSE(isNvxLevelData(cut.data(), cut.size()));
	EXPECT_FALSE(isNvxLevelData(file.data(), NVX_DATA_AT));
}

TEST_F(NetNvxTest, ChangesAndPlayerStatesReachEveryMachine) {
	hostNvx(M_COOP);
	ClientGame* first = joinNvx();
	ClientGame* second = joinNvx();
	ASSERT_TRUE(first && second);
	frames(20);
	std::vector<Game*> machines = {server.get(), first, second};
	std::vector<NVXLevel*> levels = {serverNvx.get(), clientNvx[0].get(), clientNvx[1].get()};
	for (Game* game : machines) {
		ASSERT_EQ(game->getPlayerCount(), 3);
		for (int p = 0; p < 3; p++) EXPECT_TRUE(avatar(game, p)) << p;
	}

	// A frame change and the water target made by any machine.
	serverNvx->setFrame(4, 5, 7);
	clientNvx[0]->setWaterLevel(6, false);
	clientNvx[1]->setFrame(8, 2, 3);
	frames(10);
	for (NVXLevel* level : levels) {
		EXPECT_EQ(level->getLayer(NVX_MAIN_LAYER)->getCell(4, 5)->frame, 7);
		EXPECT_EQ(level->getLayer(NVX_MAIN_LAYER)->getCell(8, 2)->frame, 3);
		EXPECT_EQ(level->getWaterLevelTarget(), ITOF(6 * 32));
	}

	// The first client's player moves and faces left: the host and the
	// other client see it where its machine put it, with its controls.
	Player* mine = first->getLocalPlayer();
	ASSERT_EQ(mine, first->getPlayer(1));
	nvxAvatarOf(*first, mine)->setPosition(ITOF(200), ITOF(150));
	mine->setControl(CTRL_LEFT, true);
	frames(10);
	for (Game* game : {(Game*)server.get(), (Game*)second}) {
		EXPECT_EQ(avatar(game, 1)->getX(), ITOF(200));
		EXPECT_EQ(avatar(game, 1)->getY(), ITOF(150));
		EXPECT_TRUE(game->getPlayer(1)->getControl(CTRL_LEFT));
	}
	// And the host's own player on the clients.
	avatar(server.get(), 0)->setPosition(ITOF(64), ITOF(96));
	frames(10);
	EXPECT_EQ(avatar(first, 0)->getX(), ITOF(64));
	EXPECT_EQ(avatar(second, 0)->getY(), ITOF(96));

	// An animation set named by a client is drawn with on the others.
	PlayerAnims anims;
	anims.player = 0;
	anims.set = true;
	anims.anims[0] = 12;
	unsigned char message[MESSAGE_MAX];
	second->send(message, encodePlayerAnims(message, anims));
	frames(10);
	EXPECT_EQ(avatar(server.get(), 2)->getAnim(), serverNvx->getAnim(12, avatar(server.get(), 2)->getAnimType(), false));
	EXPECT_EQ(avatar(first, 2)->getAnim(), clientNvx[0]->getAnim(12, avatar(first, 2)->getAnimType(), false));

	// The end of the level, from a client whose player has reached it.
	nvxAvatarOf(*second, second->getLocalPlayer())->setPosition(ITOF(25 * 32), ITOF(11 * 32 - 6));
	frames(10);
	clientNvx[1]->setStage(LS_END);
	frames(10);
	for (NVXLevel* level : levels) EXPECT_EQ(level->getStage(), LS_END);
}

TEST_F(NetNvxTest, APlayerJoiningDuringTheLevelGetsAnAvatarOnEveryMachine) {
	hostNvx(M_BATTLE);
	ClientGame* first = joinNvx();
	ASSERT_TRUE(first);
	frames(20);
	// The second joins while the level runs everywhere: until its own
	// animations message comes, its avatar is drawn with the player set.
	ClientGame* late = join(false);
	ASSERT_TRUE(late);
	frames(5);
	for (Game* game : {(Game*)server.get(), (Game*)first}) {
		ASSERT_EQ(game->getPlayerCount(), 3);
		NVXLevelPlayer* joined = avatar(game, 2);
		ASSERT_TRUE(joined);
		NVXLevel* level = game == server.get() ? serverNvx.get() : clientNvx[0].get();
		EXPECT_EQ(joined->getAnim(), level->getAnim(NVXA_PLAYER_SET, joined->getAnimType(), !joined->getFacing()));
	}
	// It plays once it has loaded the level too.
	char name[] = DOWNLOADED_LEVEL;
	clientNvx.emplace_back();
	ASSERT_EQ(late->loadNvxLevel(name, false, clientNvx.back()), 0);
	late->setCurrentLevel(clientNvx.back().get());
	nvxAvatarOf(*late, late->getLocalPlayer())->setPosition(ITOF(300), ITOF(100));
	frames(10);
	EXPECT_EQ(avatar(server.get(), 2)->getX(), ITOF(300));
	EXPECT_EQ(avatar(first, 2)->getX(), ITOF(300));
}

} // namespace
