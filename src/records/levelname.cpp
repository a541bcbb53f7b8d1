/*
 * Reads what a level's file name tells: its kind and, for a bonus map, its number and successor.
 * nextBonusMap gets the number from bonusMapNumber, then looks for the next file along the search
 * path.
 */
#include "records/levelname.h"

#include "io/file.h"
#include "util.h"

#include <string.h>
#include <strings.h>

#define BONUS_PREFIX "BONUSMAP"
#define NVX_SUFFIX ".nxl"
#define BONUS_MAX_NUMBER 999

bool isBonusMapName(const char* fileName) {
	return fileName && !strncasecmp(fileName, BONUS_PREFIX, strlen(BONUS_PREFIX));
}

bool isNvxLevelName(const char* fileName) {
	if (!fileName) return false;
	size_t length = strlen(fileName), suffix = strlen(NVX_SUFFIX);
	return length >= suffix && !strcasecmp(fileName + length - suffix, NVX_SUFFIX);
}

int bonusMapNumber(const char* fileName) {
	const char* dot = fileName ? strrchr(fileName, '.') : NULL;
	if (!dot || !dot[1]) return -1;
	int number = 0;
	for (const char* c = dot + 1; *c; c++) {
		if (*c < '0' || *c > '9') return -1;
		// Past the last map: no need to count further.
		number = number * 10 + (*c - '0');
		// Capping after each digit keeps a long run of digits from overflowing: "12345" goes 1,
		// 12, 123, then 1234 becomes 1000 and 10005 becomes 1000 again.
		if (number > BONUS_MAX_NUMBER) number = BONUS_MAX_NUMBER + 1;
	}
	return number;
}

char* nextBonusMap(const SearchPath& searchPath, const char* fileName) {
	int number = bonusMapNumber(fileName);
	if (number < 0 || number >= BONUS_MAX_NUMBER) return NULL;
	char* next = createFileName(BONUS_PREFIX, number + 1);
	if (!findDataFile(searchPath, next)) {
		delete[] next;
		return NULL;
	}
	return next;
}
