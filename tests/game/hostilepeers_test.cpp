// The game as separate programs on this machine: a headless host and an
// honest client (both the real program, on the demo data) and hostile peers
// written here. What the peers send must never end the host's game nor cost
// the honest client its place in it.

#include "game/protocol.h"
#include "io/network.h"

#include "harness/harness.h"
#include "harness/networld.h"
#include "harness/programrun.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

int freePort() {
	Network network;
	network.setPort(0);
	int sock = network.host();
	int port = network.boundPort(sock);
	network.close(sock);
	return port;
}

// Milliseconds of the system's monotonic clock: the programs run in real time.
long long now() {
	timespec t;
	clock_gettime(CLOCK_MONOTONIC, &t);
	return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

std::string fileText(const std::string& path) {
	std::vector<unsigned char> bytes = readBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

size_t count(const std::string& text, const std::string& what) {
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
	return n;
}

Bytes joinRequest(const char* name) {
	size_t length = strlen(name);
	Bytes bytes(10 + length, 0);
	const unsigned char head[9] = {(unsigned char)(10 + length), MSG_PLAYER_JOIN, 0, 0, 0, 1, 2, 3, 4};
	memcpy(bytes.data(), head, 9);
	memcpy(bytes.data() + 9, name, length);
	return bytes;
}

class HostilePeers : public ::testing::Test {
	protected:
		std::string dir;
		int port = 0;
		std::vector<pid_t> programs;

		void SetUp() override {
			if (access((demoDataDir() + "/level0.000").c_str(), R_OK) != 0) GTEST_SKIP() << "no demo data";
			dir = makeTempDir();
			port = freePort();
		}
		void TearDown() override {
			for (pid_t pid : programs) {
				kill(pid, SIGKILL);
				waitpid(pid, NULL, 0);
			}
		}
		// The game with these options, its output in dir/<log>.
		pid_t start(const std::vector<std::string>& options, const std::string& log) {
			pid_t pid = fork();
			if (pid == 0) {
				if (chdir(dir.c_str())) _exit(127);
				setenv("SDL_VIDEODRIVER", "dummy", 1);
				setenv("SDL_AUDIODRIVER", "dummy", 1);
				setenv("HOME", dir.c_str(), 1);
				setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
				int out = open((dir + "/" + log).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
				dup2(out, 1);
				dup2(out, 2);
				std::vector<std::string> args = {QUILLBOX_GAME_BINARY, demoDataDir()};
				args.insert(args.end(), options.begin(), options.end());
				std::vector<char*> argv;
				for (std::string& arg : args) argv.push_back(&arg[0]);
				argv.push_back(NULL);
				execv(argv[0], argv.data());
				_exit(127);
			}
			programs.push_back(pid);
			return pid;
		}
		// Waits (at most `seconds`) until the log holds `text` `times` times.
		bool waitFor(const std::string& log, const std::string& text, size_t times = 1, int seconds = 30) {
			long long end = now() + seconds * 1000LL;
			while (now() < end) {
				if (count(fileText(dir + "/" + log), text) >= times) return true;
				usleep(20000);
			}
			return false;
		}
		static bool running(pid_t pid) { return waitpid(pid, NULL, WNOHANG) == 0; }
		// A peer that has downloaded the level and joined as `name` (player
		// `number`).
		RawPeer* joinedPeer(const char* name, int number) {
			RawPeer* peer = new RawPeer(port);
			long long end = now() + 30000;
			bool downloaded = false;
			while (!downloaded && now() < end) {
				peer->read();
				for (const Bytes& m : peer->messages())
					if (m.size() == 4 && m[1] == MSG_LEVEL_DATA && m[2] | m[3]) downloaded = true;
				usleep(10000);
			}
			EXPECT_TRUE(downloaded) << name;
			peer->send(joinRequest(name));
			EXPECT_TRUE(waitFor("host.log", "Player " + std::to_string(number) + " (client")) << fileText(dir + "/host.log");
			return peer;
		}
};

TEST_F(HostilePeers, NoPeerEndsOrFloodsTheHostsGame) {
	std::string portOption = "--port=" + std::to_string(port);
	pid_t host = start({"--host=LEVEL0.000", "--mode=coop", portOption}, "host.log");
	ASSERT_TRUE(waitFor("host.log", "Hosting LEVEL0.000")) << fileText(dir + "/host.log");
	pid_t client = start({"--join=127.0.0.1", portOption}, "client.log");
	ASSERT_TRUE(waitFor("host.log", "Player 1 (client 0) joined the game.")) << fileText(dir + "/host.log");

	// A next level that does not exist, then the end of the level.
	std::unique_ptr<RawPeer> hostile(joinedPeer("Hostile", 2));
	hostile->send({5, MSG_LEVEL_PROPERTY, 0, 4, 0x6F});
	hostile->send({3, MSG_LEVEL_STAGE, 2});
	ASSERT_TRUE(waitFor("host.log", "message refused", 2)) << fileText(dir + "/host.log");
	// Again and again: disconnected.
	for (int i = 0; i < 20; i++) hostile->send({3, MSG_LEVEL_STAGE, 2});
	ASSERT_TRUE(waitFor("host.log", "disconnected (too many messages against the rules)")) << fileText(dir + "/host.log");

	// Two peers sending valid states as fast as the host takes them.
	std::unique_ptr<RawPeer> flooders[2];
	flooders[0].reset(joinedPeer("Flood", 2));
	flooders[1].reset(joinedPeer("Flood", 3));
	Bytes burst;
	for (int i = 0; i < 4096 / PLAYER_STATE_LENGTH; i++) {
		Bytes state(PLAYER_STATE_LENGTH, 0);
		state[0] = PLAYER_STATE_LENGTH;
		state[1] = MSG_PLAYER_STATE;
		state[23] = 3;
		burst.insert(burst.end(), state.begin(), state.end());
	}
	long long end = now() + 30000;
	while (now() < end && count(fileText(dir + "/host.log"), "disconnected (flooding)") < 2) {
		for (auto& flooder : flooders) {
			if (flooder->sock < 0) continue;
			::send(flooder->sock, burst.data(), burst.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
			unsigned char drain[65536];
			while (recv(flooder->sock, drain, sizeof(drain), MSG_DONTWAIT) > 0) {
			}
		}
		usleep(1000);
	}
	std::string log = fileText(dir + "/host.log");
	EXPECT_EQ(count(log, "disconnected (flooding)"), 2u) << log;

	// The host's game goes on, and the honest client is still in it.
	EXPECT_TRUE(running(host)) << log;
	EXPECT_TRUE(running(client)) << fileText(dir + "/client.log");
	EXPECT_EQ(log.find("Could not open file: LEVEL4.111"), std::string::npos) << log;
	EXPECT_EQ(log.find("Client 0 disconnected"), std::string::npos) << log;
	EXPECT_EQ(log.find("Player 1 (client 0) left"), std::string::npos) << log;
	std::string clientLog = fileText(dir + "/client.log");
	EXPECT_EQ(clientLog.find("lost"), std::string::npos) << clientLog;

	// The host ends cleanly when asked to.
	kill(host, SIGTERM);
	int status = -1;
	waitpid(host, &status, 0);
	programs.erase(programs.begin());
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
