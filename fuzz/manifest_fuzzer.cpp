// libFuzzer target for what the data tool reads from its users: the first
// input byte picks a reader, the rest is its input. 0: a JSON text; 1: a PNG
// picture; 2: a WAV clip (at the sound effects' or the module samples' rate);
// 3: a whole build manifest, built into a file. Each must refuse a damaged
// input with a ToolError, never crash, read outside a buffer or leak.

#include "quillbox-data/error.h"
#include "quillbox-data/json.h"
#include "quillbox-data/png.h"
#include "quillbox-data/tool.h"
#include "quillbox-data/wav.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

std::string directory;

void setUp() {
	char pattern[] = "/tmp/quillbox-manifest-fuzz-XXXXXX";
	if (!mkdtemp(pattern)) abort();
	directory = std::string(pattern) + "/";
	// The tool reports every refused manifest; libFuzzer's own output is
	// enough. Standard error itself stays open for the sanitizers' reports.
	if (!freopen("/dev/null", "w", stdout)) abort();
	std::cerr.setstate(std::ios_base::badbit);
}

void build(const std::vector<unsigned char>& manifest) {
	std::string path = directory + "info.json";
	std::string out = directory + "built.000";
	FILE* stream = fopen(path.c_str(), "wb");
	if (!stream) abort();
	if (!manifest.empty() && fwrite(manifest.data(), 1, manifest.size(), stream) != manifest.size()) abort();
	fclose(stream);
	std::string arguments[] = {"quillbox-data", "build", path, out};
	char* argv[] = {&arguments[0][0], &arguments[1][0], &arguments[2][0], &arguments[3][0]};
	runTool(4, argv);
	remove(out.c_str());
	remove(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (directory.empty()) setUp();
	if (size < 1) return 0;
	std::vector<unsigned char> bytes(data + 1, data + size);
	try {
		switch (data[0] % 4) {
			case 0: {
				json::Value value;
				std::string error;
				if (json::parse(std::string(bytes.begin(), bytes.end()), value, error)) json::write(value);
				break;
			}
			case 1: decodePng(bytes, "fuzz.png"); break;
			case 2: decodeWav(bytes, "fuzz.wav", data[0] / 4 % 2 ? 8363 : WAV_RATE); break;
			case 3: build(bytes); break;
		}
	} catch (const ToolError&) {
		// A refused input is the expected outcome for most inputs.
	}
	return 0;
}
