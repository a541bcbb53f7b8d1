#ifndef QUILLBOX_RECORDS_SAVESLOTS_H
#define QUILLBOX_RECORDS_SAVESLOTS_H

// Where saved games live and the slots the menus show: the automatic save
// (slot 0) and the nine slots the player chooses, one file each in
// $XDG_DATA_HOME/quillbox/saves/ (~/.local/share/quillbox/saves/ when that is
// not set): "auto.sav", "slot1.sav" .. "slot9.sav". Every write goes to a new
// file that is flushed and renamed over the old one, so an interrupted save
// leaves the previous one whole.
//
// The menus read the slots through one table. Live, it is read from the
// files whenever a list opens. During a replay it is the table the recording
// says the recorded game began with, and saves change only the table: a
// replay never writes the player's files, and its menus follow the same
// path as the recorded run did.

#include "records/savegame.h"

#include <stddef.h>

#include <vector>

#define SAVE_AUTO_SLOT 0
#define SAVE_SLOTS 9
#define SAVE_TABLE_SIZE (SAVE_SLOTS + 1)
#define SAVE_MAX_PATH 4096

enum SlotState {
	SLOT_EMPTY = 0,
	SLOT_DAMAGED = 1,
	SLOT_SAVED = 2
};

// The saves folder with a final "/"; false (directory empty) when neither
// $XDG_DATA_HOME nor $HOME is an absolute path.
bool saveDirectory(char* directory, size_t size);
// The file of slot 0-9.
bool slotPath(int slot, char* path, size_t size);

// Reads a small file of ours whole: 1 with its bytes, 0 when there is none,
// -1 when it is not a regular file, cannot be read or is longer than max
// bytes. Never blocks on a pipe or a device put in its place.
int readSmallFile(const char* path, size_t max, std::vector<unsigned char>& bytes);

// Reads a save file (at most SAVE_MAX_FILE bytes of a regular file):
// SLOT_EMPTY when there is none, SLOT_DAMAGED (logged, naming the file and
// why) when it is not a save this game can load.
SlotState readSaveFile(const char* path, SavedGame& save);
// Writes a save file safely; false (logged) when it could not be written,
// with the previous file left as it was.
bool writeSaveFile(const char* path, const SavedGame& save);

// The table as SAVE_TABLE_SIZE characters ('-' empty, 'd' damaged, 's'
// saved), checked: false for a text that is not such a table.
bool validSlotStates(const char* states);

// The table; one a program (Runtime::slots), tests make their own.
class SaveSlots {
	public:
		// Read again from the files (not during a replay).
		void refreshSlots();
		SlotState slotState(int slot) const;
		// The save in a slot (for SLOT_SAVED; during a replay it may hold
		// only what the recording told: nothing but the state).
		const SavedGame& slotSave(int slot) const;
		// Saves into a slot: the file (live) and the table. False (logged)
		// when the file could not be written.
		bool storeSlot(int slot, const SavedGame& save);

		// The table as text, for a recording's header; and a replay's table
		// from one (NULL: back to the files).
		void slotStates(char* states) const;
		void replaySlots(const char* states);

	private:
		SlotState states[SAVE_TABLE_SIZE] = {};
		SavedGame saves[SAVE_TABLE_SIZE];
		bool replaying = false;
};

#endif
