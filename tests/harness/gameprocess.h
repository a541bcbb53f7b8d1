#ifndef QUILLBOX_TESTS_GAMEPROCESS_H
#define QUILLBOX_TESTS_GAMEPROCESS_H

// The built game as a process of its own, for tests of what separate
// programs do together (a host and its clients): started headless in a
// directory of its own (its settings there too), its standard output and
// error kept in that directory, and waited for on conditions with a deadline
// rather than for a fixed time.

#include "harness/programrun.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A TCP port on the loopback interface that nothing listens on just now.
int freeLoopbackPort();

// Calls `ready` every few milliseconds until it returns true (true) or
// `seconds` have passed (false).
bool waitUntil(const std::function<bool()>& ready, double seconds);

// The whole text of a file ("" when there is none).
std::string fileText(const std::string& path);

class GameProcess {
	private:
		pid_t pid;
		int status; // once it has ended
		std::string dir;

		GameProcess(const GameProcess&);
		GameProcess& operator=(const GameProcess&);

	public:
		GameProcess() : pid(-1), status(-1) {}
		// Ends the process (SIGKILL) when it still runs.
		~GameProcess();

		// Starts the game in `directory` (made when missing) with the demo
		// data and these options; false when it could not be started.
		bool start(const std::string& directory, const std::vector<std::string>& options);
		void signal(int number);
		// True once it has ended (its status is then known).
		bool ended();
		// Waits at most `seconds` for the end: the exit status, or -1 when it
		// did not end by itself (or was ended by a signal).
		int wait(double seconds);
		const std::string& getDir() const { return dir; }
		std::string out() const { return fileText(dir + "/out.txt"); }
		std::string err() const { return fileText(dir + "/err.txt"); }
};

#endif
