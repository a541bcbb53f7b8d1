// SOUNDS.000: the sound effects, read and written with the engine's
// readSoundFile and writeSoundFile.

#include "../format.h"
#include "../output.h"
#include "../wav.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/soundfile.h"

#include <string.h>

#include <memory>

namespace {

// Converts the sound effects file to WAV files plus an info.json and back, and can print a listing
// of it. Both info and exportFile start from readSounds, which loads the whole file into a
// SoundFileData or ends in an error. build goes the other way: it fills a SoundFileData from the
// manifest's list, has it encoded into a ByteWriter and then saves that. The handler object holds
// no state between calls.
SoundFileData readSounds(const Input& input) {
	ByteReader file = input.open();
	std::optional<SoundFileData> sounds = readSoundFile(file);
	// fail must not return here, since the next line dereferences the optional.
	if (!sounds) fail("%s: damaged sound file (its directory or a clip lies outside the file)", input.path.c_str());
	return std::move(*sounds);
}

// The name as text: up to its first zero byte or all 12 bytes.
std::string nameText(const SoundClip& clip) {
	// The length test comes first, so a name that fills all 12 bytes ends the loop without a read
	// past the array.
	size_t length = 0;
	while (length < SOUND_FILE_NAME_LENGTH && clip.name[length]) length++;
	return std::string((const char*)clip.name, length);
}

// Whether the bytes after the name's end are all zero (then the text alone
// gives the name back).
bool plainName(const SoundClip& clip) {
	// Starts at the byte that ended the text. The bytes "DOOR", 0, "X" give the text "DOOR", and
	// the X at index 5 makes the result false. A 12-byte name leaves nothing to check and counts
	// as plain.
	for (size_t i = nameText(clip).size(); i < SOUND_FILE_NAME_LENGTH; i++)
		if (clip.name[i]) return false;
	return true;
}

class SoundsHandler : public FormatHandler {
	public:
		const char* name() const override { return "sounds"; }
		const char* title() const override { return "sound effects"; }
		const char* fileNames() const override { return "SOUNDS.000"; }
		bool matches(const std::string& lowerName) const override { return lowerName == "sounds.000"; }

		void info(const Input& input, std::ostream& out) const override {
			SoundFileData sounds = readSounds(input);
			out << "Sound effects: " << sounds.clips.size() << " clips of 8-bit samples at 5512 Hz\n";
			for (size_t i = 0; i < sounds.clips.size(); i++) {
				const SoundClip& clip = sounds.clips[i];
				// Whole milliseconds, rounded down: at 5512 samples a second, 2756 bytes give 500
				// ms.
				out << "  " << i << ": \"" << nameText(clip) << "\", " << clip.samples.size() << " bytes ("
					<< clip.samples.size() * 1000 / WAV_RATE << " ms)\n";
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			SoundFileData sounds = readSounds(input);
			json::Value manifest = newManifest();
			json::Value list = json::Value::array();
			for (size_t i = 0; i < sounds.clips.size(); i++) {
				const SoundClip& clip = sounds.clips[i];
				std::string fileName = numberedName("sound", (int)i, 3, "wav");
				writeWav(joinPath(outDir, fileName), clip.samples);
				json::Value item = json::Value::object();
				item.set("name", nameText(clip));
				// build prefers nameBytes over name, so in an entry that has both, editing name
				// alone changes nothing in the built file.
				if (!plainName(clip)) item.set("nameBytes", json::Value::bytes(clip.name, SOUND_FILE_NAME_LENGTH));
				item.set("clip", fileName);
				list.push(item);
			}
			manifest.set("sounds", list);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			SoundFileData sounds;
			// The position in this list becomes the clip's number; the digits in the WAV file
			// names play no part.
			for (const Fields& item : fields.objects("sounds", 0, 0xFFFF)) {
				SoundClip clip;
				if (item.has("nameBytes")) {
					std::vector<unsigned char> name = item.bytes("nameBytes", SOUND_FILE_NAME_LENGTH, SOUND_FILE_NAME_LENGTH);
					memcpy(clip.name, name.data(), SOUND_FILE_NAME_LENGTH);
				} else {
					std::string name = item.string("name", SOUND_FILE_NAME_LENGTH);
					memcpy(clip.name, name.data(), name.size());
				}
				clip.samples = item.wav("clip");
				if (clip.samples.size() > 0xFFFF) item.error("clip", "at most 65535 samples");
				sounds.clips.push_back(clip);
			}
			ByteWriter writer(reused);
			std::string error;
			if (!writeSoundFile(sounds, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "sound-NNN.wav: clip NNN, 8-bit mono at 5512 Hz, the stored bytes unchanged\n"
				   "info.json:\n"
				   "  sounds: per clip name (up to 12 characters; what levels and scenes look\n"
				   "    the effect up by), clip, and nameBytes (all 12 stored bytes) when the\n"
				   "    bytes after the name are not all zero\n";
		}
};

SoundsHandler handler;

}
