#ifndef QUILLBOX_CONFIG_H
#define QUILLBOX_CONFIG_H

#define CONFIG_FILE "quillbox.cfg"
#define CONFIG_VERSION 3
#define CONFIG_SIZE 251

class Controls;
class SettingsFolder;
struct CharacterSettings;
struct DisplayChoices;

// What the configuration is read into and written from, all of it the
// caller's: the controls, the character and the display mode (the last in
// the settings file beside it, settings.h). The volume is the audio's
// (io/sound.h).
struct ConfiguredState {
		Controls& controls;
		CharacterSettings& character;
		DisplayChoices& display;
		SettingsFolder& settingsFolder;
};

// Reads "quillbox.cfg" from the settings folder (settings.h) into the
// controls, the character, the volume and the screen size, then the settings
// file beside it. A missing, short or foreign file
// leaves every default in place and returns false (after logging
// "Valid configuration file not found."). The size is as stored: whether the
// display can hold it is the display's question (fitScreenSize).
bool loadConfig(const ConfiguredState& state, int* screenW, int* screenH);

// Writes the configuration with that screen size (creating the settings
// folder when needed), then the settings file beside it, each through a
// temporary file that replaces the old one only once complete, so a failed
// write never leaves a damaged file behind. Returns false (after logging)
// when it cannot be written.
bool saveConfig(const ConfiguredState& state, int screenW, int screenH);

#define CONFIG_STORED_KEYS 10

// Everything the file holds, as stored. Keys are stored for controls 0..9
// only; the other controls keep their defaults.
struct ConfigData {
		int screenW, screenH;
		int keys[CONFIG_STORED_KEYS];
		int buttons[14];
		int axes[14];
		bool directions[14];
		char name[33];
		unsigned char colours[4];
		signed char volume;
};

// The one reader and writer of the 251 stored bytes. decodeConfig fails (and
// leaves data alone) for a short file or another version.
void encodeConfig(const ConfigData& data, unsigned char* bytes);
bool decodeConfig(const unsigned char* bytes, int length, ConfigData& data);

// Between the stored fields and the program's settings (the controls, the
// character, the volume; the screen size is the caller's). Applying clamps
// the volume to 0..100.
ConfigData currentConfig(Controls& controls, const CharacterSettings& character, int screenW, int screenH);
void applyConfig(const ConfigData& data, Controls& controls, CharacterSettings& character);

#endif
