/*
 * Passes the command line unchanged to runTool and returns its result as the exit status of the
 * process.
 */
#include "tool.h"

int main(int argc, char** argv) {
	return runTool(argc, argv);
}
