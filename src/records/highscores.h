#ifndef QUILLBOX_RECORDS_HIGHSCORES_H
#define QUILLBOX_RECORDS_HIGHSCORES_H

// The high-score table: ten names and scores for each difficulty, best
// first, kept in "highscores.dat" beside the saved games and written the same
// safe way. The one reader and writer of its format (see docs/formats.md).

#include "records/savegame.h"

#include <stddef.h>
#include <stdint.h>
#include <vector>

#define HIGH_SCORE_MAGIC "QBOXHISC"
#define HIGH_SCORE_VERSION 1
#define HIGH_SCORES 10
#define HIGH_SCORE_DIFFICULTIES 4
#define HIGH_SCORE_NAME_MAX 32
#define HIGH_SCORE_FILE "highscores.dat"
#define HIGH_SCORE_MAX_FILE 2048

struct HighScore {
		char name[HIGH_SCORE_NAME_MAX + 1]; // printable text
		int32_t score;
};

struct HighScoreTable {
		int count[HIGH_SCORE_DIFFICULTIES];
		HighScore entries[HIGH_SCORE_DIFFICULTIES][HIGH_SCORES];

		HighScoreTable(); // empty

		// The place (0 = best) a score would take, or -1 when it does not rank
		// (a score of 0 never does). A tie goes below the scores already there.
		int rank(int difficulty, int32_t score) const;
		// Puts the score in its place, the last one dropping out; the place, or -1.
		int insert(int difficulty, const char* name, int32_t score);
};

bool encodeHighScores(const HighScoreTable& table, std::vector<unsigned char>& bytes);
// SAVE_OK with the table filled; any other status leaves it alone.
SaveStatus decodeHighScores(const unsigned char* bytes, size_t size, HighScoreTable& table);

// The file's path (beside the saves); false when there is no such folder.
bool highScorePath(char* path, size_t size);
// The table from its file: a missing file is an empty table, and so is a
// damaged one (with a log line naming the file; it is replaced the next time
// a score is written).
HighScoreTable loadHighScores();
// False (logged) when it could not be written; the old file is then kept.
bool saveHighScores(const HighScoreTable& table);

#endif
