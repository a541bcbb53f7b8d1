/*
 * Runs the game as a child process and follows it by its pid until its exit status is known.
 * start() prepares arguments and environment in the parent, and the child only redirects its
 * streams and replaces itself. Later calls go through ended(), which collects the child without
 * blocking and then forgets the pid, so signal() and the destructor do not act on a process that
 * is already gone.
 */
#include "harness/gameprocess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

int freeLoopbackPort() {
	int sock = socket(AF_INET, SOCK_STREAM, 0);
	if (sock < 0) return -1;
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t length = sizeof(address);
	int port = -1;
	// Port 0 lets bind pick a free port and getsockname tells which one; if either fails the
	// result stays -1.
	if (!bind(sock, (sockaddr*)&address, sizeof(address)) && !getsockname(sock, (sockaddr*)&address, &length))
		port = ntohs(address.sin_port);
	close(sock);
	return port;
}

bool waitUntil(const std::function<bool()>& ready, double seconds) {
	auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (true) {
		// Tested before the deadline, so `ready` is called at least once even when `seconds` is 0.
		if (ready()) return true;
		if (std::chrono::steady_clock::now() > deadline) return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
}

std::string fileText(const std::string& path) {
	std::string text;
	FILE* file = fopen(path.c_str(), "rb");
	if (!file) return text;
	char buffer[65536];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, got);
	fclose(file);
	return text;
}

GameProcess::~GameProcess() {
	if (pid > 0 && !ended()) {
		// The waitpid after the kill collects the child, which would otherwise stay behind as a
		// zombie.
		kill(pid, SIGKILL);
		waitpid(pid, NULL, 0);
	}
}

bool GameProcess::start(const std::string& directory, const std::vector<std::string>& options) {
	dir = directory;
	mkdir(dir.c_str(), 0700);
	std::vector<std::string> args = {QUILLBOX_GAME_BINARY, demoDataDir()};
	args.insert(args.end(), options.begin(), options.end());
	// Headless, with settings of its own, and sanitizer builds keep quiet
	// about the libraries' own allocations.
	std::vector<std::string> env = {"HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config", "SDL_VIDEODRIVER=dummy",
		"SDL_AUDIODRIVER=dummy", "LSAN_OPTIONS=suppressions=" QUILLBOX_SOURCE_DIR "/tests/lsan.supp"};
	for (char** entry = environ; *entry; entry++) {
		std::string variable = *entry;
		std::string name = variable.substr(0, variable.find('='));
		// Inherited values of the variables set above are dropped, so that the child finds one
		// entry for each; DISPLAY is left out altogether.
		if (name != "HOME" && name != "XDG_CONFIG_HOME" && name.compare(0, 4, "SDL_") && name != "LSAN_OPTIONS" &&
			name != "DISPLAY")
			env.push_back(variable);
	}
	std::vector<char*> argv, envp;
	// The pointers lead into the strings of `args` and `env`, so neither vector may change before
	// execve.
	for (std::string& arg : args) argv.push_back(&arg[0]);
	argv.push_back(NULL);
	for (std::string& entry : env) envp.push_back(&entry[0]);
	envp.push_back(NULL);
	std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";

	fflush(stdout);
	fflush(stderr);
	pid = fork();
	if (pid < 0) return false;
	if (pid == 0) {
		int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		int in = open("/dev/null", O_RDONLY);
		// _exit skips the static destructors of this copy of the test program, which would delete
		// the test directories. start() has returned true by then, so the failure shows as exit
		// status 127.
		if (out < 0 || err < 0 || in < 0 || chdir(dir.c_str())) _exit(127);
		dup2(in, 0);
		dup2(out, 1);
		dup2(err, 2);
		execve(argv[0], argv.data(), envp.data());
		_exit(127);
	}
	status = -1;
	return true;
}

void GameProcess::signal(int number) {
	if (pid > 0 && !ended()) kill(pid, number);
}

bool GameProcess::ended() {
	if (pid <= 0) return true;
	int raw = 0;
	pid_t result = waitpid(pid, &raw, WNOHANG);
	if (result == 0) return false;
	// An exit code of 3 gives 3; an end by signal or a failed waitpid gives -1. With pid at -1,
	// later calls return true at once and the status stays.
	status = result == pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
	pid = -1;
	return true;
}

int GameProcess::wait(double seconds) {
	if (!waitUntil([this] { return ended(); }, seconds)) return -1;
	return status;
}
