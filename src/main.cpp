/*
 * Passes the arguments to runMain and returns its exit code.
 */
#include "startup.h"

int main(int argc, char** argv) {
	return runMain(argc, argv);
}
