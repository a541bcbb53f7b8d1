/*
 * Lets the player pick a slot to save into or a saved game to load, each from a scrolling list
 * with its own frame loop. Both save and load refresh the slot table once, fill an array with slot
 * numbers, then loop over quit, keys and redraw. The text of a row comes from describeSlot by way
 * of drawList, while moveSelection keeps the chosen row and the first visible row in step. A
 * closed window is passed up as ERR_QUIT from every level, including ask and message.
 */
#include "menu/savemenu.h"

#include "clock.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "records/saveslots.h"
#include "runtime.h"
#include "util.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <algorithm>

#define LINE_SIZE 96

// Both buffers must hold size bytes. The second is emptied before the state is looked at, so the
// early returns leave it blank, and drawList then draws no detail line.
void describeSlot(const SaveSlots& slots, int slot, char* first, char* second, int size) {
	char label[8];
	if (slot == SAVE_AUTO_SLOT) copyString(label, "auto", sizeof(label));
	else snprintf(label, sizeof(label), "%d", slot);
	second[0] = 0;
	SlotState state = slots.slotState(slot);
	if (state == SLOT_EMPTY) {
		snprintf(first, size, "%s empty", label);
		return;
	}
	if (state == SLOT_DAMAGED) {
		snprintf(first, size, "%s damaged", label);
		return;
	}
	const SavedGame& save = slots.slotSave(slot);
	// During a replay the table knows only that the slot was saved.
	if (!save.levelFile[0]) {
		snprintf(first, size, "%s saved game", label);
		return;
	}
	// The space goes in only with a planet, so a title alone has no trailing blank.
	snprintf(first, size, "%s %s%s%s", label, save.title, save.planet[0] ? " " : "", save.planet);
	char when[32] = "";
	time_t at = (time_t)save.savedAt;
	struct tm local;
	// If the time cannot be converted, when stays empty and the line shows no date.
	if (localtime_r(&at, &local)) strftime(when, sizeof(when), "%Y-%m-%d %H:%M", &local);
	snprintf(second, size, "%s %d lives %d %s", difficultyName(save.difficulty), save.lives, (int)save.score, when);
}

// One list screen: the heading and the rows, the chosen one lit. Rows are
// slots 0-9, or -1 for the extra entry.
static void drawList(Runtime& runtime, const char* heading, const int* rows, int count, int chosen, int first, const char* extra) {
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	Font* fontmn1 = runtime.fonts.fontmn1;
	runtime.display.video.clearScreen(0);
	fontmn2->showString(canvas, heading, canvas.width >> 3, 8);
	// Only whole rows count: on a canvas 200 high, (200 - 28) / 32 gives 5, at y 28 to 156.
	// moveSelection must use the same sum, or the chosen row could scroll out of view.
	int visible = (canvas.height - SAVE_LIST_TOP) / SAVE_ROW_HEIGHT;
	for (int i = first; i < count && i < first + visible; i++) {
		int y = SAVE_LIST_TOP + (i - first) * SAVE_ROW_HEIGHT;
		char line[LINE_SIZE], detail[LINE_SIZE];
		if (rows[i] < 0) {
			copyString(line, extra ? extra : "", sizeof(line));
			detail[0] = 0;
		} else {
			describeSlot(runtime.slots, rows[i], line, detail, sizeof(line));
		}
		if (i == chosen) highlightMenuFont(*fontmn2);
		fontmn2->showString(canvas, line, canvas.width >> 3, y);
		if (i == chosen) fontmn2->restorePalette(runtime.display.video);
		if (detail[0] && fontmn1) fontmn1->showString(canvas, detail, (canvas.width >> 3) + 16, y + SAVE_DETAIL_OFFSET);
	}
}

// Moves the selection with up and down, keeping it on screen.
static void moveSelection(Controls& controls, const Canvas& canvas, int count, int& chosen, int& first) {
	// count must not be 0, as it is the divisor. Adding count - 1 steps back without going
	// negative: with 9 rows, 0 becomes 8.
	if (controls.release(CTRL_UP)) chosen = (chosen + count - 1) % count;
	if (controls.release(CTRL_DOWN)) chosen = (chosen + 1) % count;
	int visible = (canvas.height - SAVE_LIST_TOP) / SAVE_ROW_HEIGHT;
	// With visible at 0 the last test below would put first beyond chosen.
	if (visible < 1) visible = 1;
	if (chosen < first) first = chosen;
	// With 5 rows visible, going up from row 0 to row 8 gives first = 8 - 5 + 1 = 4, so rows 4 to
	// 8 show.
	if (chosen >= first + visible) first = chosen - visible + 1;
}

// Callers must test for ERR_QUIT before reading the answer as yes or no, or a closed window could
// pass for a yes.
int SaveMenu::ask(const char* question) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	video.setPalette(runtime.menuPalette);
	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_YES)) return 1;
		if (controls.release(CTRL_NO) || controls.release(CTRL_ESCAPE)) return 0;

		delayTicks(20);
		video.clearScreen(15);
		fontmn2->showString(canvas, question, canvas.width >> 3, (canvas.height >> 1) - 16);
		fontmn2->showString(canvas, "y or n", canvas.width >> 3, canvas.height >> 1);
	}
}

int SaveMenu::save(const SavedGame& game) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	video.setPalette(runtime.menuPalette);
	runtime.slots.refreshSlots();
	int rows[SAVE_SLOTS];
	// Row 0 is slot 1, so slot 0 is never offered here.
	for (int i = 0; i < SAVE_SLOTS; i++) rows[i] = i + 1;
	int chosen = 0, first = 0;

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return 0;
		moveSelection(controls, canvas, SAVE_SLOTS, chosen, first);

		if (controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			int slot = rows[chosen];
			// A damaged slot is not empty either, so it too needs a yes before it is overwritten.
			if (runtime.slots.slotState(slot) != SLOT_EMPTY) {
				char question[LINE_SIZE];
				snprintf(question, sizeof(question), "overwrite slot %d?", slot);
				int answer = ask(question);
				if (answer == ERR_QUIT) return ERR_QUIT;
				if (!answer) continue;
			}
			bool saved = runtime.slots.storeSlot(slot, game);
			// The result is 0 whether or not the slot was written; only the message tells the two
			// apart.
			return message(saved ? "GAME SAVED" : "COULD NOT SAVE") == ERR_QUIT ? ERR_QUIT : 0;
		}

		delayTicks(20);
		drawList(runtime, "save game", rows, SAVE_SLOTS, chosen, first, NULL);
	}
}

int SaveMenu::load(SavedGame& chosenSave, bool askAbandon, const char* extra) {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	const Canvas& canvas = runtime.display.canvas;
	Font* fontmn2 = runtime.fonts.fontmn2;
	video.setPalette(runtime.menuPalette);
	runtime.slots.refreshSlots();
	// Saves newest first, then the damaged slots, then the extra entry.
	int rows[SAVE_TABLE_SIZE + 1];
	int count = 0;
	for (int slot = 0; slot < SAVE_TABLE_SIZE; slot++) {
		if (runtime.slots.slotState(slot) == SLOT_SAVED) rows[count++] = slot;
	}
	// Saves with equal times keep their slot order. Sorting comes before the damaged slots are
	// added, so slotSave is asked only about saved ones.
	std::stable_sort(rows, rows + count, [&](int a, int b) { return runtime.slots.slotSave(a).savedAt > runtime.slots.slotSave(b).savedAt; });
	for (int slot = 0; slot < SAVE_TABLE_SIZE; slot++) {
		if (runtime.slots.slotState(slot) == SLOT_DAMAGED) rows[count++] = slot;
	}
	// A slot has one state and takes at most one row, which leaves the last element of rows for
	// this entry.
	if (extra) rows[count++] = -1;
	int chosen = 0, first = 0;

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;
		if (controls.release(CTRL_ESCAPE)) return SAVE_MENU_BACK;
		// An empty list must skip this, because moveSelection divides by count.
		if (count) moveSelection(controls, canvas, count, chosen, first);

		if (count && controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			int slot = rows[chosen];
			// Tested before the slot calls below, as -1 is not a slot number.
			if (slot < 0) return SAVE_MENU_EXTRA;
			// A damaged row can be selected, but Enter on it only plays the sound and stays in the
			// list.
			if (runtime.slots.slotState(slot) != SLOT_SAVED) continue;
			const SavedGame& save = runtime.slots.slotSave(slot);
			// A save with no level name, as during a replay, skips the file search and can still
			// be chosen.
			if (save.levelFile[0] && !findDataFile(runtime.searchPath, save.levelFile)) {
				log("The saved game's level cannot be found", save.levelFile);
				if (message("FILE NOT FOUND") == ERR_QUIT) return ERR_QUIT;
				video.setPalette(runtime.menuPalette);
				continue;
			}
			if (askAbandon) {
				int answer = ask("abandon this game?");
				if (answer == ERR_QUIT) return ERR_QUIT;
				if (!answer) continue;
			}
			// Written only after the checks above have passed, so with any other result the
			// caller's chosenSave is unchanged.
			chosenSave = save;
			return SAVE_MENU_CHOSEN;
		}

		delayTicks(20);
		if (count) {
			drawList(runtime, "load game", rows, count, chosen, first, extra);
		} else {
			video.clearScreen(0);
			fontmn2->showString(canvas, "load game", canvas.width >> 3, 8);
			fontmn2->showString(canvas, "no saved games", canvas.width >> 3, SAVE_LIST_TOP);
		}
	}
}
