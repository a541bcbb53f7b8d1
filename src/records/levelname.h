#ifndef QUILLBOX_RECORDS_LEVELNAME_H
#define QUILLBOX_RECORDS_LEVELNAME_H

// What a level file's name says about the level: a bonus map ("BONUSMAP..."),
// a second-format level ("....nxl") or, for anything else, a primary level;
// and which bonus map follows a won one. Case does not matter.

bool isBonusMapName(const char* fileName);
bool isNvxLevelName(const char* fileName);

// The number of a bonus map: all the digits after the name's last '.', or -1
// when there are none (or anything else follows the dot); any number past
// 999 reads as 1000.
int bonusMapNumber(const char* fileName);

struct SearchPath;

// The bonus map after fileName (owned by the caller), or NULL when there is
// none: no number, past 999, or no such file along the search list.
char* nextBonusMap(const SearchPath& searchPath, const char* fileName);

#endif
