#ifndef QUILLBOX_RECORDS_SAVEGAME_H
#define QUILLBOX_RECORDS_SAVEGAME_H

// A saved game: what a single-player game needs to go on as a retry from
// the level's last checkpoint would, without the life lost, and what the
// slot list shows. The one reader and writer of the save file format (see
// docs/formats.md): an 8-byte magic, a version, the payload's length, the
// payload and a CRC-32 of everything before it.

#include <stdint.h>
#include <string>
#include <vector>

#define SAVE_MAGIC "QBOXSAVE"
#define SAVE_MAGIC_SIZE 8
#define SAVE_VERSION 1
// Magic, version, payload length; then the CRC after the payload.
#define SAVE_HEADER_SIZE 12
#define SAVE_CRC_SIZE 4
// The payload's fixed fields, before the three strings.
#define SAVE_FIXED_SIZE 31
#define SAVE_NAME_MAX 64
#define SAVE_TEXT_MAX 64
// No save is larger than this; bigger files are not even read.
#define SAVE_MAX_FILE 1024

enum SaveLevelKind {
	SAVE_PRIMARY = 0,
	SAVE_SECOND_FORMAT = 1,
	SAVE_BONUS_MAP = 2
};

// Why a file is not a save the game can load.
enum SaveStatus {
	SAVE_OK = 0,
	SAVE_SHORT,   // ends before its header, payload or checksum
	SAVE_FOREIGN, // not a save (wrong magic)
	SAVE_NEWER,   // made by a newer version of the game
	SAVE_BAD_SUM, // the checksum does not match: damaged on the way
	SAVE_BAD_DATA // a field out of its range, or bytes left over
};

#define SAVE_FLAG_FROM_START 1 // the level starts from its beginning, not the checkpoint

struct SavedGame {
		char levelFile[SAVE_NAME_MAX + 1]; // a plain file name
		int kind;                          // SaveLevelKind; agrees with the name
		int difficulty;                    // 0-3
		int flags;                         // SAVE_FLAG_*
		int checkX, checkY;                // the checkpoint's grid cell
		int lives;                         // 1-99
		int32_t score;
		int ammo[4];   // 0-65535 each
		int ammoType;  // -1 the blaster, 0-3
		int fireSpeed; // 0-255
		bool bird;
		int planetId;                   // the planet shown last, -1 none
		int64_t savedAt;                // seconds since 1970 (UTC)
		char title[SAVE_TEXT_MAX + 1];  // the level's title, for people
		char planet[SAVE_TEXT_MAX + 1]; // its planet's name, for people

		SavedGame();
};

// The level kind a file name gives (as the game plays it).
int saveKindOf(const char* levelFile);

// The file's bytes, or false when a field cannot be stored (a name that is
// not a plain file name, a value out of range): nothing is then written.
bool encodeSave(const SavedGame& save, std::vector<unsigned char>& bytes);
// The status of `size` bytes; `save` is filled only for SAVE_OK.
SaveStatus decodeSave(const unsigned char* bytes, size_t size, SavedGame& save);

// What a status means, for log lines and the data tool.
const char* saveStatusText(SaveStatus status);

// "easy", "medium", "hard", "turbo" ("?" outside 0-3).
const char* difficultyName(int difficulty);

#endif
