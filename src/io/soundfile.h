#ifndef QUILLBOX_IO_SOUNDFILE_H
#define QUILLBOX_IO_SOUNDFILE_H

// "SOUNDS.000" as plain data, with its reader and writer. The file holds the
// clips, a directory of 18-byte entries (12-byte name, 32-bit offset of the
// clip from the start of the file, 16-bit length) and, in its last 4 bytes,
// the directory's offset. Clips are 8-bit samples at 5512 per second, kept
// as raw bytes.

#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define SOUND_FILE_NAME_LENGTH 12
#define SOUND_FILE_ENTRY_SIZE 18

struct SoundClip {
		unsigned char name[SOUND_FILE_NAME_LENGTH] = {};
		std::vector<unsigned char> samples;
};

struct SoundFileData {
		std::vector<SoundClip> clips;
};

// Empty when the directory offset or an entry points outside the file, or
// the clips add up to more than the file holds.
std::optional<SoundFileData> readSoundFile(ByteReader& file);
// Clips first, then the directory and its offset. False (with the reason in
// error) when a clip is longer than 65535 bytes.
bool writeSoundFile(const SoundFileData& sounds, ByteWriter& out, std::string& error);

#endif
