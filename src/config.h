#ifndef QUILLBOX_CONFIG_H
#define QUILLBOX_CONFIG_H

#define CONFIG_FILE "quillbox.cfg"
#define CONFIG_VERSION 3
#define CONFIG_SIZE 251

// Reads "quillbox.cfg" along the search paths into the controls, the
// character, the volume and the screen size. A missing, short or foreign file
// leaves every default in place and returns false (after logging
// "Valid configuration file not found.").
bool loadConfig(int* screenW, int* screenH);

// Writes the configuration through a temporary file beside it that replaces
// the old one only once it is complete, so a failed write never leaves a
// damaged file behind. Returns false (after logging) when it cannot be written.
bool saveConfig();

// The 251 bytes as they are stored; the reader and writer share this layout.
void encodeConfig(unsigned char* bytes);
bool decodeConfig(const unsigned char* bytes, int length, int* screenW, int* screenH);

#endif
