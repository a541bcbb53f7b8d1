#include "config.h"

#include "globals.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/video.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

// Field offsets of the stored file.
enum {
	CFG_VERSION = 0,
	CFG_WIDTH = 1,
	CFG_HEIGHT = 3,
	CFG_SCALE = 5,
	CFG_KEYS = 6,
	CFG_BUTTONS = 46,
	CFG_AXES = 102,
	CFG_NAME = 214,
	CFG_COLOURS = 246,
	CFG_VOLUME = 250
};

static void putInt(unsigned char* at, int value) {
	uint32_t v = (uint32_t)value;
	at[0] = v & 0xFF;
	at[1] = (v >> 8) & 0xFF;
	at[2] = (v >> 16) & 0xFF;
	at[3] = v >> 24;
}

void encodeConfig(unsigned char* bytes) {
	memset(bytes, 0, CONFIG_SIZE);
	bytes[CFG_VERSION] = CONFIG_VERSION;
	bytes[CFG_WIDTH] = video.getWidth() & 0xFF;
	bytes[CFG_WIDTH + 1] = (video.getWidth() >> 8) & 0xFF;
	bytes[CFG_HEIGHT] = video.getHeight() & 0xFF;
	bytes[CFG_HEIGHT + 1] = (video.getHeight() >> 8) & 0xFF;
	bytes[CFG_SCALE] = 2;
	for (int i = 0; i < 10; i++) putInt(bytes + CFG_KEYS + i * 4, controls.getKey(i));
	for (int i = 0; i < CTRL_COUNT; i++) putInt(bytes + CFG_BUTTONS + i * 4, controls.getButton(i));
	for (int i = 0; i < CTRL_COUNT; i++) {
		putInt(bytes + CFG_AXES + i * 8, controls.getAxis(i));
		putInt(bytes + CFG_AXES + i * 8 + 4, controls.getAxisDirection(i));
	}
	if (characterName) {
		// The name, its terminator, then zeros; a 32-character name fills the field.
		size_t length = strnlen(characterName, 32);
		memcpy(bytes + CFG_NAME, characterName, length);
	}
	memcpy(bytes + CFG_COLOURS, characterCols, 4);
	bytes[CFG_VOLUME] = (unsigned char)soundsVolume;
}

bool decodeConfig(const unsigned char* bytes, int length, int* screenW, int* screenH) {
	// A short file is as good as none: nothing of it is used.
	if (length < CONFIG_SIZE || bytes[CFG_VERSION] != CONFIG_VERSION) return false;

	*screenW = createShort(bytes + CFG_WIDTH);
	*screenH = createShort(bytes + CFG_HEIGHT);
	for (int i = 0; i < 10; i++) controls.setKey(i, createInt(bytes + CFG_KEYS + i * 4));
	for (int i = 0; i < CTRL_COUNT; i++) controls.setButton(i, createInt(bytes + CFG_BUTTONS + i * 4));
	for (int i = 0; i < CTRL_COUNT; i++) {
		controls.setAxis(i, createInt(bytes + CFG_AXES + i * 8), createInt(bytes + CFG_AXES + i * 8 + 4) != 0);
	}
	if (characterName) {
		memcpy(characterName, bytes + CFG_NAME, 32);
		characterName[32] = 0;
	}
	memcpy(characterCols, bytes + CFG_COLOURS, 4);
	soundsVolume = (signed char)bytes[CFG_VOLUME];
	// Only the setup menu's range means anything; a negative byte is treated
	// as silence rather than carried around as a negative volume.
	if (soundsVolume > 100) soundsVolume = 100;
	if (soundsVolume < 0) soundsVolume = 0;
	return true;
}

bool loadConfig(int* screenW, int* screenH) {
	bool valid = false;
	try {
		File file(CONFIG_FILE, false);
		unsigned char* bytes = file.loadBlock(file.getSize() < CONFIG_SIZE ? file.getSize() : CONFIG_SIZE);
		if (bytes) {
			int width = 320, height = 200;
			valid = decodeConfig(bytes, file.getSize() < CONFIG_SIZE ? file.getSize() : CONFIG_SIZE, &width, &height);
			if (valid) {
				*screenW = width;
				*screenH = height;
			}
			delete[] bytes;
		}
	} catch (int e) {
		valid = false;
	}
	if (!valid) {
		log("Valid configuration file not found.");
		*screenW = 320;
		*screenH = 200;
	}
	return valid;
}

bool saveConfig() {
	unsigned char bytes[CONFIG_SIZE];
	encodeConfig(bytes);

	static const char* temporaryName = CONFIG_FILE ".new";
	char* temporaryPath = NULL;
	bool written = false;
	try {
		File file(temporaryName, true);
		temporaryPath = createString(file.getPath());
		file.storeBlock(bytes, CONFIG_SIZE);
		written = file.finishWrite();
	} catch (int e) {
		logError("Could not write configuration file", "File could not be opened.");
		return false;
	}

	if (written) {
		// The final file sits beside the temporary one.
		size_t length = strlen(temporaryPath) - strlen(".new");
		char* finalPath = createString(temporaryPath);
		finalPath[length] = 0;
		written = rename(temporaryPath, finalPath) == 0;
		delete[] finalPath;
	}
	if (!written) {
		remove(temporaryPath);
		logError("Could not write configuration file", "File could not be written.");
	}
	delete[] temporaryPath;
	return written;
}
