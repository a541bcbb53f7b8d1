/*
 * Turns a sound file into clips in memory and back. Reading starts from the last four bytes, which
 * lead to the directory, whose entries lead to the clips; writing goes the other way and notes
 * each clip's offset as it goes. Reading gives all the clips or none.
 */
#include "io/soundfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <string.h>

std::optional<SoundFileData> readSoundFile(ByteReader& file) {
	SoundFileData sounds;
	int size = file.getSize();
	if (size < 4) {
		file.markDamaged();
		return std::nullopt;
	}
	file.seek(size - 4, true);
	long directory = file.loadInt();
	// A directory at size - 4 is accepted: 4 / 18 gives 0 entries, so the file is an empty table,
	// not a damaged one.
	if (directory < 0 || directory > size - 4) {
		file.markDamaged();
		return std::nullopt;
	}

	// The 4-byte tail falls away in the division.
	int entries = (int)((size - directory) / SOUND_FILE_ENTRY_SIZE);
	long total = 0;
	for (int i = 0; i < entries; i++) {
		file.seek((int)directory + i * SOUND_FILE_ENTRY_SIZE, true);
		SoundClip clip;
		for (int c = 0; c < SOUND_FILE_NAME_LENGTH; c++) clip.name[c] = file.loadChar();
		long offset = file.loadInt();
		int length = file.loadShort();
		// Real files hold each clip once, so together they fit in the file;
		// this also bounds what the stretched table can take.
		total += length;
		if (file.isDamaged() || offset < 0 || offset + length > size || total > size) {
			file.markDamaged();
			return std::nullopt;
		}
		file.seek((int)offset, true);
		clip.samples = file.loadBlock(length);
		if (file.isDamaged()) return std::nullopt;
		sounds.clips.push_back(clip);
	}
	if (file.isDamaged()) return std::nullopt;
	return sounds;
}

bool writeSoundFile(const SoundFileData& sounds, ByteWriter& out, std::string& error) {
	size_t start = out.size();
	std::vector<long> offsets;
	for (const SoundClip& clip : sounds.clips) {
		// Tested before the cast to 16 bits below, which would turn 65536 into 0. On failure the
		// clips already put stay in out.
		if (clip.samples.size() > 0xFFFF) {
			error = "a sound clip is longer than 65535 bytes";
			return false;
		}
		// Counted from start, so that out may already hold other bytes.
		offsets.push_back((long)(out.size() - start));
		out.putBlock(clip.samples);
	}
	long directory = (long)(out.size() - start);
	for (size_t i = 0; i < sounds.clips.size(); i++) {
		out.putBlock(sounds.clips[i].name, SOUND_FILE_NAME_LENGTH);
		out.putInt(offsets[i]);
		out.putShort((unsigned short)sounds.clips[i].samples.size());
	}
	out.putInt(directory);
	return true;
}
