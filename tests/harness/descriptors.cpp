#include "harness/descriptors.h"

#include <dirent.h>

int openDescriptors() {
	DIR* dir = opendir("/proc/self/fd");
	if (!dir) return -1;
	int count = 0;
	while (readdir(dir)) count++;
	closedir(dir);
	// ".", ".." and the directory's own descriptor.
	return count - 3;
}
