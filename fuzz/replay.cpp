// Runs a fuzz target's entry function over every file of the given folders
// (recursively) or over the given files, as libFuzzer would replay them, in a
// plain executable without libFuzzer: the checked-in corpus then runs as a
// test in any build, the sanitizer build among them. Fails when it finds no
// input at all, so that a moved corpus is noticed.

#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as for libFuzzer: only some targets set themselves up there.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

static void collect(const std::string& path, std::vector<std::string>& inputs) {
	struct stat info;
	if (stat(path.c_str(), &info) != 0) return;
	if (S_ISREG(info.st_mode)) {
		inputs.push_back(path);
		return;
	}
	if (!S_ISDIR(info.st_mode)) return;
	DIR* dir = opendir(path.c_str());
	if (!dir) return;
	while (dirent* entry = readdir(dir)) {
		std::string name = entry->d_name;
		// Dot files (and the folder entries) are notes, not inputs.
		if (name[0] != '.') collect(path + "/" + name, inputs);
	}
	closedir(dir);
}

static bool readInput(const std::string& path, std::vector<uint8_t>& bytes) {
	FILE* stream = fopen(path.c_str(), "rb");
	if (!stream) return false;
	bytes.clear();
	uint8_t buffer[65536];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), stream)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
	bool ok = !ferror(stream);
	fclose(stream);
	return ok;
}

int main(int argc, char** argv) {
	std::vector<std::string> inputs;
	for (int i = 1; i < argc; i++) collect(argv[i], inputs);
	std::sort(inputs.begin(), inputs.end());
	if (inputs.empty()) {
		fprintf(stderr, "No fuzz inputs found\n");
		return 1;
	}
	// Targets silence the loaders' output; the report goes to the original
	// standard error all the same.
	FILE* report = fdopen(dup(2), "w");
	if (!report) return 1;
	setvbuf(report, NULL, _IONBF, 0);
	fprintf(report, "Replaying %zu inputs\n", inputs.size());
	if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

	std::vector<uint8_t> bytes;
	for (const std::string& input : inputs) {
		if (!readInput(input, bytes)) {
			fprintf(report, "Cannot read %s\n", input.c_str());
			return 1;
		}
		// A crash names the input it happened on.
		fprintf(report, "%s\n", input.c_str());
		LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
	}
	fclose(report);
	return 0;
}
