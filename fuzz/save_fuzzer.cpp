// libFuzzer target for the files of saved games: the first input byte picks
// the reader, the rest is the file. 0: a saved game; 1: the high-score
// table; 2: a recording's header (which may carry a save). A file that
// decodes must encode to the same bytes again; none may crash, read outside
// a buffer or leak.

#include "records/highscores.h"
#include "records/savegame.h"
#include "replay/recording.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

std::string recordingPath() {
	static std::string path;
	if (path.empty()) {
		char pattern[] = "/tmp/quillbox-save-fuzz-XXXXXX";
		if (!mkdtemp(pattern)) abort();
		path = std::string(pattern) + "/recording.txt";
	}
	return path;
}

void checkSave(const uint8_t* data, size_t size) {
	SavedGame save;
	if (decodeSave(data, size, save) != SAVE_OK) return;
	std::vector<unsigned char> bytes;
	if (!encodeSave(save, bytes) || bytes.size() != size || memcmp(bytes.data(), data, size)) abort();
}

void checkHighScores(const uint8_t* data, size_t size) {
	HighScoreTable table;
	if (decodeHighScores(data, size, table) != SAVE_OK) return;
	std::vector<unsigned char> bytes;
	if (!encodeHighScores(table, bytes) || bytes.size() != size || memcmp(bytes.data(), data, size)) abort();
	// Inserting keeps the table one the reader takes.
	table.insert(1, "x", 1000);
	HighScoreTable again;
	if (!encodeHighScores(table, bytes) || decodeHighScores(bytes.data(), bytes.size(), again) != SAVE_OK) abort();
}

void checkRecording(const uint8_t* data, size_t size) {
	std::string path = recordingPath();
	FILE* file = fopen(path.c_str(), "wb");
	if (!file) abort();
	if (size && fwrite(data, 1, size, file) != size) abort();
	fclose(file);
	RecordingReader reader;
	RecordingHeader header;
	if (!reader.open(path.c_str(), header)) return;
	if (header.saveSize) checkSave(header.save, (size_t)header.saveSize);
	RecordedFrame frame;
	for (int i = 0; i < 64 && reader.next(frame) == 1; i++) {
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (!size) return 0;
	switch (data[0] % 3) {
		case 0: checkSave(data + 1, size - 1); break;
		case 1: checkHighScores(data + 1, size - 1); break;
		default: checkRecording(data + 1, size - 1); break;
	}
	return 0;
}
