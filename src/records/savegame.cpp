/*
 * Turns a SavedGame into the bytes of a save file and back. encodeSave checks the fields with
 * validSave, builds the payload, then puts the header before it and the checksum after it.
 * decodeSave checks that wrapping first, then fills a local copy and runs the same validSave, so
 * both directions accept the same ranges. The two must agree on the order and width of the fields,
 * and SAVE_FIXED_SIZE on their total.
 */
#include "records/savegame.h"

#include "records/levelname.h"
#include "util.h"

#include <string.h>
#include <zlib.h>

// Not yet storable: validSave refuses the empty level name until the caller fills it in.
SavedGame::SavedGame()
	: kind(SAVE_PRIMARY), difficulty(1), flags(0), checkX(0), checkY(0), lives(3), score(0), ammoType(-1), fireSpeed(0),
	  bird(false), planetId(-1), savedAt(0) {
	levelFile[0] = title[0] = planet[0] = 0;
	memset(ammo, 0, sizeof(ammo));
}

int saveKindOf(const char* levelFile) {
	// The prefix is tested first, so "BONUSMAP.nxl", which fits both tests, counts as a bonus map.
	if (isBonusMapName(levelFile)) return SAVE_BONUS_MAP;
	if (isNvxLevelName(levelFile)) return SAVE_SECOND_FORMAT;
	return SAVE_PRIMARY;
}

const char* difficultyName(int difficulty) {
	static const char* const names[4] = {"easy", "medium", "hard", "turbo"};
	return difficulty >= 0 && difficulty < 4 ? names[difficulty] : "?";
}

const char* saveStatusText(SaveStatus status) {
	switch (status) {
		case SAVE_OK: return "a saved game";
		case SAVE_SHORT: return "cut short";
		case SAVE_FOREIGN: return "not a saved game";
		case SAVE_NEWER: return "made by a newer version of the game";
		case SAVE_BAD_SUM: return "damaged (wrong checksum)";
		default: return "damaged (a value out of range)";
	}
}

static void putValue(std::vector<unsigned char>& out, uint64_t value, int bytes) {
	// Low byte first, whatever the machine's own order: 0x1234 in two bytes is stored as 34 12.
	// getValue starts at the last byte to undo it.
	for (int i = 0; i < bytes; i++) out.push_back((unsigned char)(value >> (8 * i)));
}

static uint64_t getValue(const unsigned char* at, int bytes) {
	uint64_t value = 0;
	for (int i = bytes - 1; i >= 0; i--) value = value << 8 | at[i];
	return value;
}

// Text a save may hold: printable ASCII only, at most `max` bytes.
static bool validText(const char* text, size_t max) {
	size_t length = strlen(text);
	if (length > max) return false;
	for (size_t i = 0; i < length; i++) {
		if ((unsigned char)text[i] < 32 || (unsigned char)text[i] > 126) return false;
	}
	return true;
}

static bool validSave(const SavedGame& save) {
	if (!save.levelFile[0] || !isPlainFileName(save.levelFile) || !validText(save.levelFile, SAVE_NAME_MAX)) return false;
	// The kind is stored although the name gives it, so a file in which the two disagree is
	// refused.
	if (save.kind != saveKindOf(save.levelFile)) return false;
	if (save.difficulty < 0 || save.difficulty > 3 || save.flags < 0 || save.flags > SAVE_FLAG_FROM_START) return false;
	if (save.checkX < 0 || save.checkX > 255 || save.checkY < 0 || save.checkY > 255) return false;
	if (save.lives < 1 || save.lives > 99) return false;
	for (int i = 0; i < 4; i++) {
		if (save.ammo[i] < 0 || save.ammo[i] > 65535) return false;
	}
	if (save.ammoType < -1 || save.ammoType > 3 || save.fireSpeed < 0 || save.fireSpeed > 255) return false;
	if (save.planetId < -1 || save.planetId > 32767) return false;
	return validText(save.title, SAVE_TEXT_MAX) && validText(save.planet, SAVE_TEXT_MAX);
}

bool encodeSave(const SavedGame& save, std::vector<unsigned char>& bytes) {
	bytes.clear();
	if (!validSave(save)) return false;
	std::vector<unsigned char> payload;
	payload.push_back((unsigned char)save.kind);
	payload.push_back((unsigned char)save.difficulty);
	payload.push_back((unsigned char)save.flags);
	payload.push_back((unsigned char)save.checkX);
	payload.push_back((unsigned char)save.checkY);
	payload.push_back((unsigned char)save.lives);
	// The score has no range check. A negative one is stored as its 32-bit pattern, -1 as four FF
	// bytes, and the casts in decodeSave bring the sign back.
	putValue(payload, (uint32_t)save.score, 4);
	for (int i = 0; i < 4; i++) putValue(payload, (uint64_t)save.ammo[i], 2);
	// Shifted by one so that -1 fits an unsigned byte: -1 to 3 is stored as 0 to 4.
	payload.push_back((unsigned char)(save.ammoType + 1));
	payload.push_back((unsigned char)save.fireSpeed);
	payload.push_back(save.bird ? 1 : 0);
	putValue(payload, (uint16_t)(int16_t)save.planetId, 2);
	putValue(payload, (uint64_t)save.savedAt, 8);
	for (const char* text : {save.levelFile, save.title, save.planet}) {
		size_t length = strlen(text);
		// One byte is enough, as validSave has limited the texts to 64 bytes.
		payload.push_back((unsigned char)length);
		payload.insert(payload.end(), text, text + length);
	}

	bytes.insert(bytes.end(), SAVE_MAGIC, SAVE_MAGIC + SAVE_MAGIC_SIZE);
	putValue(bytes, SAVE_VERSION, 2);
	// At most 31 + 3 * (1 + 64) = 226, so two bytes hold it and the whole file stays within 12 +
	// 226 + 4 = 242 bytes.
	putValue(bytes, payload.size(), 2);
	bytes.insert(bytes.end(), payload.begin(), payload.end());
	// Computed before its own four bytes are added, so it covers the header as well as the
	// payload.
	putValue(bytes, crc32(0, bytes.data(), (uInt)bytes.size()), 4);
	return true;
}

// A length byte and that many bytes of text (at most max), moving `at`.
static bool readText(const unsigned char*& at, const unsigned char* end, char* text, size_t max) {
	if (at >= end) return false;
	size_t length = *at++;
	// Compared with the bytes left, so `at` never has to move past the end to find out. The
	// caller's buffer needs max + 1 bytes for the final zero.
	if (length > max || length > (size_t)(end - at)) return false;
	memcpy(text, at, length);
	text[length] = 0;
	at += length;
	// A zero byte inside would hide the rest of the text.
	return strlen(text) == length;
}

SaveStatus decodeSave(const unsigned char* bytes, size_t size, SavedGame& save) {
	if (!bytes) size = 0;
	// A foreign file is told as such however short it is.
	size_t magic = size < SAVE_MAGIC_SIZE ? size : SAVE_MAGIC_SIZE;
	// Only the bytes present are compared: "QBOX" alone passes here and is then reported as short,
	// as is an empty file.
	if (memcmp(bytes ? (const void*)bytes : (const void*)"", SAVE_MAGIC, magic)) return SAVE_FOREIGN;
	if (size < SAVE_HEADER_SIZE) return SAVE_SHORT;
	int version = (int)getValue(bytes + 8, 2);
	// Tested before the length and the checksum, so a newer file is named as such even if the rest
	// of its layout differs.
	if (version > SAVE_VERSION) return SAVE_NEWER;
	if (version < 1) return SAVE_BAD_DATA;
	size_t length = (size_t)getValue(bytes + 10, 2);
	if (size < SAVE_HEADER_SIZE + length + SAVE_CRC_SIZE) return SAVE_SHORT;
	if (size > SAVE_HEADER_SIZE + length + SAVE_CRC_SIZE) return SAVE_BAD_DATA;
	uint32_t stored = (uint32_t)getValue(bytes + SAVE_HEADER_SIZE + length, 4);
	if (stored != (uint32_t)crc32(0, bytes, (uInt)(SAVE_HEADER_SIZE + length))) return SAVE_BAD_SUM;
	// The fixed fields below are read at offsets up to 30 without further checks, so 31 bytes must
	// be there.
	if (length < SAVE_FIXED_SIZE) return SAVE_BAD_DATA;

	SavedGame read;
	const unsigned char* at = bytes + SAVE_HEADER_SIZE;
	const unsigned char* end = at + length;
	read.kind = at[0];
	read.difficulty = at[1];
	read.flags = at[2];
	read.checkX = at[3];
	read.checkY = at[4];
	read.lives = at[5];
	read.score = (int32_t)(uint32_t)getValue(at + 6, 4);
	for (int i = 0; i < 4; i++) read.ammo[i] = (int)getValue(at + 10 + 2 * i, 2);
	read.ammoType = at[18] - 1;
	read.fireSpeed = at[19];
	// Checked before the conversion, because a bool could no longer show validSave that the byte
	// was, say, 7.
	if (at[20] > 1) return SAVE_BAD_DATA;
	read.bird = at[20] == 1;
	read.planetId = (int16_t)(uint16_t)getValue(at + 21, 2);
	read.savedAt = (int64_t)getValue(at + 23, 8);
	at += SAVE_FIXED_SIZE;
	if (!readText(at, end, read.levelFile, SAVE_NAME_MAX) || !readText(at, end, read.title, SAVE_TEXT_MAX) ||
		!readText(at, end, read.planet, SAVE_TEXT_MAX) || at != end || !validSave(read))
		return SAVE_BAD_DATA;
	save = read;
	return SAVE_OK;
}
