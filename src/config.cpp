/*
 * Carries the controls, character, volume and screen size to and from a fixed 251-byte record.
 * Saving goes through currentConfig and encodeConfig to an atomic write; loading reads the bytes,
 * then runs decodeConfig and applyConfig. ConfigData is the form in between: the encoder and
 * decoder touch nothing but it and the bytes, while the other two exchange it with the live
 * settings and the shared soundsVolume. The encoder and decoder rely on the same offsets, so a
 * layout change has to reach both.
 */
#include "config.h"

#include "io/atomicfile.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/sound.h"
#include "settings.h"
#include "util.h"

#include <stdio.h>
#include <string.h>

// Field offsets of the stored file.
enum {
	// Each field begins where the one before ends: 10 keys of 4 bytes lead from 6 to 46, 14
	// buttons to 102, and 14 axis and direction pairs of 8 bytes to 214. Resizing a field shifts
	// all that follow, and CONFIG_SIZE with them.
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
	// Stored lowest byte first, through an unsigned value so that the shifts bring in zeros for
	// negative numbers too: -1 becomes four 0xFF bytes.
	uint32_t v = (uint32_t)value;
	at[0] = v & 0xFF;
	at[1] = (v >> 8) & 0xFF;
	at[2] = (v >> 16) & 0xFF;
	at[3] = v >> 24;
}

void encodeConfig(const ConfigData& data, unsigned char* bytes) {
	memset(bytes, 0, CONFIG_SIZE);
	bytes[CFG_VERSION] = CONFIG_VERSION;
	bytes[CFG_WIDTH] = data.screenW & 0xFF;
	bytes[CFG_WIDTH + 1] = (data.screenW >> 8) & 0xFF;
	bytes[CFG_HEIGHT] = data.screenH & 0xFF;
	bytes[CFG_HEIGHT + 1] = (data.screenH >> 8) & 0xFF;
	bytes[CFG_SCALE] = 2;
	for (int i = 0; i < CONFIG_STORED_KEYS; i++) putInt(bytes + CFG_KEYS + i * 4, data.keys[i]);
	for (int i = 0; i < CTRL_COUNT; i++) {
		putInt(bytes + CFG_BUTTONS + i * 4, data.buttons[i]);
		putInt(bytes + CFG_AXES + i * 8, data.axes[i]);
		putInt(bytes + CFG_AXES + i * 8 + 4, data.directions[i] ? 1 : 0);
	}
	// The name, its terminator, then zeros; a 32-character name fills the field.
	memcpy(bytes + CFG_NAME, data.name, strnlen(data.name, 32));
	memcpy(bytes + CFG_COLOURS, data.colours, 4);
	bytes[CFG_VOLUME] = (unsigned char)data.volume;
}

bool decodeConfig(const unsigned char* bytes, int length, ConfigData& data) {
	// A short file is as good as none: nothing of it is used.
	if (length < CONFIG_SIZE || bytes[CFG_VERSION] != CONFIG_VERSION) return false;

	data.screenW = createShort(bytes + CFG_WIDTH);
	data.screenH = createShort(bytes + CFG_HEIGHT);
	for (int i = 0; i < CONFIG_STORED_KEYS; i++) data.keys[i] = createInt(bytes + CFG_KEYS + i * 4);
	for (int i = 0; i < CTRL_COUNT; i++) {
		data.buttons[i] = createInt(bytes + CFG_BUTTONS + i * 4);
		data.axes[i] = createInt(bytes + CFG_AXES + i * 8);
		data.directions[i] = createInt(bytes + CFG_AXES + i * 8 + 4) != 0;
	}
	memcpy(data.name, bytes + CFG_NAME, 32);
	// A 32-character name is stored without a terminator, so it gets one here.
	data.name[32] = 0;
	memcpy(data.colours, bytes + CFG_COLOURS, 4);
	// Bytes above 127 turn negative: 200 becomes -56, which applyConfig then makes 0.
	data.volume = (signed char)bytes[CFG_VOLUME];
	return true;
}

ConfigData currentConfig(Controls& controls, const CharacterSettings& character, int screenW, int screenH) {
	ConfigData data;
	data.screenW = screenW;
	data.screenH = screenH;
	for (int i = 0; i < CONFIG_STORED_KEYS; i++) data.keys[i] = controls.getKey(i);
	for (int i = 0; i < CTRL_COUNT; i++) {
		data.buttons[i] = controls.getButton(i);
		data.axes[i] = controls.getAxis(i);
		data.directions[i] = controls.getAxisDirection(i) != 0;
	}
	// With no character name the field must still be an empty string, because encodeConfig
	// measures it.
	memset(data.name, 0, sizeof(data.name));
	if (character.name) copyString(data.name, character.name, sizeof(data.name));
	memcpy(data.colours, character.colours, 4);
	data.volume = soundsVolume;
	return data;
}

void applyConfig(const ConfigData& data, Controls& controls, CharacterSettings& character) {
	for (int i = 0; i < CONFIG_STORED_KEYS; i++) controls.setKey(i, data.keys[i]);
	for (int i = 0; i < CTRL_COUNT; i++) {
		controls.setButton(i, data.buttons[i]);
		controls.setAxis(i, data.axes[i], data.directions[i]);
	}
	// The destination needs room for 32 characters and the terminator.
	if (character.name) copyString(character.name, data.name, 33);
	memcpy(character.colours, data.colours, 4);
	soundsVolume = data.volume;
	// Only the setup menu's range means anything; a negative byte is treated
	// as silence rather than carried around as a negative volume.
	if (soundsVolume > 100) soundsVolume = 100;
	if (soundsVolume < 0) soundsVolume = 0;
}

// Where quillbox.cfg is, or is to be written, in the settings folder: the
// file found there (in any case), else its lower-case name.
static bool configPath(SettingsFolder& folder, char* path, size_t size, bool* present) {
	const char* directory = folder.settingsDirectory();
	std::string found;
	*present = locateFile(directory, CONFIG_FILE, found);
	// Joined without a separator, so the directory has to end with its own.
	if (!*present) found = std::string(directory) + CONFIG_FILE;
	// snprintf returns the length the whole path needs, so a result of size or more means the path
	// was cut short.
	int length = snprintf(path, size, "%s", found.c_str());
	return length > 0 && (size_t)length < size;
}

bool loadConfig(const ConfiguredState& state, int* screenW, int* screenH) {
	bool valid = false, present = false;
	char path[SETTINGS_MAX_PATH];
	if (configPath(state.settingsFolder, path, sizeof(path), &present) && present) {
		// One byte more than the format holds tells a longer file apart.
		unsigned char bytes[CONFIG_SIZE + 1];
		FILE* file = openRegularFile(path);
		if (file) {
			int length = (int)fread(bytes, 1, sizeof(bytes), file);
			fclose(file);
			ConfigData data;
			if (length >= CONFIG_SIZE && decodeConfig(bytes, CONFIG_SIZE, data)) {
				valid = true;
				applyConfig(data, state.controls, state.character);
				*screenW = data.screenW;
				*screenH = data.screenH;
			}
		}
	}
	if (!valid) {
		log("Valid configuration file not found.");
		*screenW = 320;
		*screenH = 200;
	}
	// Runs even when the configuration was rejected, and after applyConfig, so that nothing it
	// sets in the controls is overwritten.
	loadExtraSettings(state.settingsFolder, state.controls, state.display);
	return valid;
}

bool saveConfig(const ConfiguredState& state, int screenW, int screenH) {
	unsigned char bytes[CONFIG_SIZE];
	encodeConfig(currentConfig(state.controls, state.character, screenW, screenH), bytes);

	char path[SETTINGS_MAX_PATH];
	bool present = false;
	// The order matters: a path that fits, then the folder, then the file in it. The first failure
	// skips the rest.
	bool written = configPath(state.settingsFolder, path, sizeof(path), &present) &&
		makeDirectories(state.settingsFolder.settingsDirectory()) &&
		writeFileAtomically(path, bytes, CONFIG_SIZE);
	if (!written) {
		logError("Could not write configuration file", path);
		return false;
	}
	saveExtraSettings(state.settingsFolder, state.controls, state.display);
	return true;
}
