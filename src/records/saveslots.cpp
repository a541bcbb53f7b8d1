/*
 * Keeps saved games as files and as the table the menus read. Live, refreshSlots finds each slot's
 * path, reads the file up to a size limit and decodes it, while storeSlot writes the file first
 * and the table second. While `replaying` is set, neither touches the files and the table starts
 * from the text given to replaySlots.
 */
#include "records/saveslots.h"

#include "io/atomicfile.h"
#include "settings.h"
#include "util.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

bool saveDirectory(char* directory, size_t size) {
	const char* data = getenv("XDG_DATA_HOME");
	const char* home = getenv("HOME");
	int length;
	// Relative values are ignored, as the desktop's own tools do.
	if (data && data[0] == '/') length = snprintf(directory, size, "%s/quillbox/saves/", data);
	else if (home && home[0] == '/') length = snprintf(directory, size, "%s/.local/share/quillbox/saves/", home);
	else length = -1;
	// snprintf returns the length the whole text needs without its final zero, so a length equal
	// to size already means it was cut.
	if (length < 0 || (size_t)length >= size) {
		if (size) directory[0] = 0;
		return false;
	}
	return true;
}

bool slotPath(int slot, char* path, size_t size) {
	char directory[SAVE_MAX_PATH];
	// Slot 0 is the automatic save, so SAVE_SLOTS itself is still a valid number here.
	if (slot < 0 || slot > SAVE_SLOTS || !saveDirectory(directory, sizeof(directory))) return false;
	int length = slot == SAVE_AUTO_SLOT ? snprintf(path, size, "%sauto.sav", directory)
										: snprintf(path, size, "%sslot%d.sav", directory, slot);
	return length > 0 && (size_t)length < size;
}

int readSmallFile(const char* path, size_t max, std::vector<unsigned char>& bytes) {
	bytes.clear();
	// Without O_NONBLOCK, opening a pipe that has no writer would wait here, before fstat can tell
	// that it is no regular file.
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) return errno == ENOENT ? 0 : -1;
	struct stat info;
	bool readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
	unsigned char buffer[512];
	// Stops as soon as the limit is passed: with max 1024 and full reads the size goes 512, 1024,
	// 1536, and the result is -1.
	while (readable && bytes.size() <= max) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR) continue;
		if (got < 0) readable = false;
		if (got <= 0) break;
		bytes.insert(bytes.end(), buffer, buffer + got);
	}
	close(fd);
	return readable && bytes.size() <= max ? 1 : -1;
}

SlotState readSaveFile(const char* path, SavedGame& save) {
	std::vector<unsigned char> bytes;
	int found = readSmallFile(path, SAVE_MAX_FILE, bytes);
	if (found == 0) return SLOT_EMPTY;
	if (found < 0) {
		logError("Not a saved game (not a readable file of at most 1024 bytes)", path);
		return SLOT_DAMAGED;
	}
	SaveStatus status = decodeSave(bytes.data(), bytes.size(), save);
	if (status != SAVE_OK) {
		char line[SAVE_MAX_PATH + 64];
		snprintf(line, sizeof(line), "%s: %s", path, saveStatusText(status));
		logError("Damaged saved game", line);
		return SLOT_DAMAGED;
	}
	return SLOT_SAVED;
}

bool writeSaveFile(const char* path, const SavedGame& save) {
	std::vector<unsigned char> bytes;
	if (!encodeSave(save, bytes)) {
		logError("Could not save the game (a value cannot be stored)", path);
		return false;
	}
	// The folder is made on the first save.
	char directory[SAVE_MAX_PATH];
	copyString(directory, path, sizeof(directory));
	char* slash = strrchr(directory, '/');
	// Cut after the last slash to leave the folder; a bare file name has none to make.
	if (slash) slash[1] = 0;
	if ((slash && !makeDirectories(directory)) || !writeFileAtomically(path, bytes.data(), bytes.size())) {
		logError("Could not save the game", path);
		return false;
	}
	return true;
}

void SaveSlots::refreshSlots() {
	if (replaying) return;
	for (int slot = 0; slot < SAVE_TABLE_SIZE; slot++) {
		char path[SAVE_MAX_PATH];
		// Cleared first, since a missing or damaged file leaves the save as it was and the slot
		// would keep its earlier contents.
		saves[slot] = SavedGame();
		states[slot] = slotPath(slot, path, sizeof(path)) ? readSaveFile(path, saves[slot]) : SLOT_EMPTY;
	}
}

SlotState SaveSlots::slotState(int slot) const {
	return slot >= 0 && slot < SAVE_TABLE_SIZE ? states[slot] : SLOT_EMPTY;
}

const SavedGame& SaveSlots::slotSave(int slot) const {
	// The result is a reference, so a slot out of range needs an object that outlives the call.
	static const SavedGame none;
	return slot >= 0 && slot < SAVE_TABLE_SIZE ? saves[slot] : none;
}

bool SaveSlots::storeSlot(int slot, const SavedGame& save) {
	if (slot < 0 || slot >= SAVE_TABLE_SIZE) return false;
	if (!replaying) {
		char path[SAVE_MAX_PATH];
		if (!slotPath(slot, path, sizeof(path))) {
			logError("Could not save the game", "no folder for saved games ($XDG_DATA_HOME and $HOME are not set)");
			return false;
		}
		// Returning before the table changes keeps the slot showing what it held before the failed
		// write.
		if (!writeSaveFile(path, save)) return false;
	}
	states[slot] = SLOT_SAVED;
	saves[slot] = save;
	return true;
}

// Indexed by SlotState, so the order must follow the enum; replaySlots turns a character's
// position back into the state.
static const char STATE_CHARACTERS[] = "-ds";

void SaveSlots::slotStates(char* text) const {
	for (int slot = 0; slot < SAVE_TABLE_SIZE; slot++) text[slot] = STATE_CHARACTERS[states[slot]];
	text[SAVE_TABLE_SIZE] = 0;
}

bool validSlotStates(const char* text) {
	if (!text || strlen(text) != SAVE_TABLE_SIZE) return false;
	for (int slot = 0; slot < SAVE_TABLE_SIZE; slot++) {
		if (!strchr(STATE_CHARACTERS, text[slot]) || !text[slot]) return false;
	}
	return true;
}

void SaveSlots::replaySlots(const char* text) {
	replaying = text != NULL;
	// Back to the files: the next list reads them again.
	if (!replaying) return;
	for (int slot = 0; slot < SAVE_TABLE_SIZE; slot++) {
		saves[slot] = SavedGame();
		// The text is judged as a whole: a single wrong character leaves every slot empty, though
		// the replay still keeps off the files.
		const char* at = validSlotStates(text) ? strchr(STATE_CHARACTERS, text[slot]) : NULL;
		states[slot] = at ? (SlotState)(at - STATE_CHARACTERS) : SLOT_EMPTY;
	}
}
