/*
 * Ranks scores in memory and moves the table to and from a checksummed file. insert relies on rank
 * for the place, and both rely on each list being sorted best first, which decodeHighScores
 * verifies on reading. The file is a header, a payload with a count and entries for each
 * difficulty, and a CRC over everything before it. Loading falls back to an empty table, while
 * saving reports failure to the caller.
 */
#include "records/highscores.h"

#include "io/atomicfile.h"
#include "records/saveslots.h"
#include "settings.h"
#include "util.h"

#include <stdio.h>
#include <string.h>
#include <zlib.h>

HighScoreTable::HighScoreTable() {
	memset(count, 0, sizeof(count));
	memset(entries, 0, sizeof(entries));
}

int HighScoreTable::rank(int difficulty, int32_t score) const {
	if (difficulty < 0 || difficulty >= HIGH_SCORE_DIFFICULTIES || score <= 0) return -1;
	int n = count[difficulty];
	for (int i = 0; i < n; i++) {
		// Strictly greater, so a tie moves on: against 500, 300, 200 a score of 300 gets place 2.
		if (score > entries[difficulty][i].score) return i;
	}
	return n < HIGH_SCORES ? n : -1;
}

int HighScoreTable::insert(int difficulty, const char* name, int32_t score) {
	int place = rank(difficulty, score);
	if (place < 0) return -1;
	HighScore* list = entries[difficulty];
	int n = count[difficulty] < HIGH_SCORES ? count[difficulty] + 1 : HIGH_SCORES;
	// Runs from the bottom up so that no entry is overwritten before it has been moved. In a full
	// list the first step overwrites the last entry.
	for (int i = n - 1; i > place; i--) list[i] = list[i - 1];
	copyString(list[place].name, name ? name : "", sizeof(list[place].name));
	// Only printable text is kept.
	for (char* c = list[place].name; *c; c++) {
		// decodeHighScores rejects the whole file over one byte outside 32 .. 126, so such bytes
		// must not get into the table here.
		if ((unsigned char)*c < 32 || (unsigned char)*c > 126) *c = '?';
	}
	list[place].score = score;
	count[difficulty] = n;
	return place;
}

// Lowest byte first, whatever the machine's own byte order: 0x1234 in two bytes is stored as 34
// 12. getValue reverses it.
static void putValue(std::vector<unsigned char>& out, uint32_t value, int bytes) {
	for (int i = 0; i < bytes; i++) out.push_back((unsigned char)(value >> (8 * i)));
}

static uint32_t getValue(const unsigned char* at, int bytes) {
	uint32_t value = 0;
	for (int i = bytes - 1; i >= 0; i--) value = value << 8 | at[i];
	return value;
}

bool encodeHighScores(const HighScoreTable& table, std::vector<unsigned char>& bytes) {
	bytes.clear();
	std::vector<unsigned char> payload;
	for (int d = 0; d < HIGH_SCORE_DIFFICULTIES; d++) {
		int n = table.count[d];
		if (n < 0 || n > HIGH_SCORES) return false;
		payload.push_back((unsigned char)n);
		for (int i = 0; i < n; i++) {
			const HighScore& entry = table.entries[d][i];
			size_t length = strnlen(entry.name, sizeof(entry.name));
			// A length of 33 means the name has no terminating zero within its array.
			if (length > HIGH_SCORE_NAME_MAX) return false;
			payload.push_back((unsigned char)length);
			payload.insert(payload.end(), entry.name, entry.name + length);
			putValue(payload, (uint32_t)entry.score, 4);
		}
	}
	bytes.insert(bytes.end(), HIGH_SCORE_MAGIC, HIGH_SCORE_MAGIC + SAVE_MAGIC_SIZE);
	putValue(bytes, HIGH_SCORE_VERSION, 2);
	// Two bytes are enough: a full table takes 4 * (1 + 10 * (1 + 32 + 4)) = 1484 bytes.
	putValue(bytes, (uint32_t)payload.size(), 2);
	bytes.insert(bytes.end(), payload.begin(), payload.end());
	// Has to come last, because the sum covers the header as well as the payload.
	putValue(bytes, (uint32_t)crc32(0, bytes.data(), (uInt)bytes.size()), 4);
	return true;
}

SaveStatus decodeHighScores(const unsigned char* bytes, size_t size, HighScoreTable& table) {
	if (!bytes) size = 0;
	// Compares as much of the magic as there is, so a file cut off inside it counts as short
	// rather than foreign.
	size_t magic = size < SAVE_MAGIC_SIZE ? size : SAVE_MAGIC_SIZE;
	if (magic && memcmp(bytes, HIGH_SCORE_MAGIC, magic)) return SAVE_FOREIGN;
	if (size < SAVE_HEADER_SIZE) return SAVE_SHORT;
	uint32_t version = getValue(bytes + 8, 2);
	// Checked before the length and the sum, so a file of a later version is reported as newer
	// even if its layout differs.
	if (version > HIGH_SCORE_VERSION) return SAVE_NEWER;
	if (version < 1) return SAVE_BAD_DATA;
	size_t length = getValue(bytes + 10, 2);
	if (size < SAVE_HEADER_SIZE + length + SAVE_CRC_SIZE) return SAVE_SHORT;
	if (size > SAVE_HEADER_SIZE + length + SAVE_CRC_SIZE) return SAVE_BAD_DATA;
	if (getValue(bytes + SAVE_HEADER_SIZE + length, 4) != (uint32_t)crc32(0, bytes, (uInt)(SAVE_HEADER_SIZE + length)))
		return SAVE_BAD_SUM;

	// Filled separately and copied to the caller only after the last check, which keeps table
	// unchanged on failure.
	HighScoreTable read;
	const unsigned char* at = bytes + SAVE_HEADER_SIZE;
	const unsigned char* end = at + length;
	for (int d = 0; d < HIGH_SCORE_DIFFICULTIES; d++) {
		if (at >= end || *at > HIGH_SCORES) return SAVE_BAD_DATA;
		int n = *at++;
		for (int i = 0; i < n; i++) {
			if (at >= end) return SAVE_BAD_DATA;
			size_t nameLength = *at++;
			// The 4 covers the score behind the name, so one test guards both reads.
			if (nameLength > HIGH_SCORE_NAME_MAX || (size_t)(end - at) < nameLength + 4) return SAVE_BAD_DATA;
			HighScore& entry = read.entries[d][i];
			for (size_t c = 0; c < nameLength; c++) {
				if (at[c] < 32 || at[c] > 126) return SAVE_BAD_DATA;
			}
			memcpy(entry.name, at, nameLength);
			entry.name[nameLength] = 0;
			at += nameLength;
			entry.score = (int32_t)getValue(at, 4);
			at += 4;
			// Best first, as the table is kept.
			if (entry.score <= 0 || (i && entry.score > read.entries[d][i - 1].score)) return SAVE_BAD_DATA;
		}
		read.count[d] = n;
	}
	// Bytes left over inside the payload mean that its length and its counts disagree.
	if (at != end) return SAVE_BAD_DATA;
	table = read;
	return SAVE_OK;
}

bool highScorePath(char* path, size_t size) {
	char directory[SAVE_MAX_PATH];
	if (!saveDirectory(directory, sizeof(directory))) return false;
	// No separator is added, so the directory has to end with one. snprintf returns the length it
	// needed, which exposes a path that was cut short.
	int length = snprintf(path, size, "%s%s", directory, HIGH_SCORE_FILE);
	return length > 0 && (size_t)length < size;
}

HighScoreTable loadHighScores() {
	HighScoreTable table;
	char path[SAVE_MAX_PATH];
	if (!highScorePath(path, sizeof(path))) return table;
	std::vector<unsigned char> bytes;
	int found = readSmallFile(path, HIGH_SCORE_MAX_FILE, bytes);
	// Zero is the missing file and passes without a log line; a negative result is handled as
	// damage.
	if (found == 0) return table;
	SaveStatus status = found > 0 ? decodeHighScores(bytes.data(), bytes.size(), table) : SAVE_BAD_DATA;
	if (status != SAVE_OK) {
		char line[SAVE_MAX_PATH + 64];
		snprintf(line, sizeof(line), "%s: %s", path, saveStatusText(status));
		logError("Damaged high-score table, starting an empty one", line);
		table = HighScoreTable();
	}
	return table;
}

bool saveHighScores(const HighScoreTable& table) {
	char directory[SAVE_MAX_PATH], path[SAVE_MAX_PATH];
	std::vector<unsigned char> bytes;
	// Each step runs only if the ones before it succeeded, so a table that cannot be encoded
	// creates no folder and leaves the old file alone.
	bool written = saveDirectory(directory, sizeof(directory)) && highScorePath(path, sizeof(path)) &&
		encodeHighScores(table, bytes) && makeDirectories(directory) &&
		writeFileAtomically(path, bytes.data(), bytes.size());
	if (!written) logError("Could not write the high-score table", directory[0] ? directory : "(no folder)");
	return written;
}
