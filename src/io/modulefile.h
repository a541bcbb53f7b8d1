#ifndef QUILLBOX_IO_MODULEFILE_H
#define QUILLBOX_IO_MODULEFILE_H

// Tracker modules of the 31-sample kind ("M.K." and the tags that name 1 to
// 32 channels) as plain data, with their reader and writer. The game hands
// music files to libmodplug as they are; this model serves the data tool,
// the demo tune and the test music.
//
// Layout (16-bit values big-endian): the title (20 bytes); 31 sample records
// of 30 bytes: name (22), length in words, finetune (low four bits, signed),
// volume (0..64), loop start and loop length in words (a length of one word
// or less: no loop); the song length (1..128), a restart byte, 128 order
// entries, a 4-byte tag naming the channel count; as many patterns as the
// highest order entry (of all 128) names, each 64 rows of one 4-byte cell
// per channel (sample high bits and 12-bit period, sample low bits and
// effect, parameter); then the samples' signed 8-bit data in turn.

#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define MOD_CHANNELS 4 // what "M.K." holds
#define MOD_MAX_CHANNELS 32
#define MOD_ROWS 64
#define MOD_SAMPLES 31
#define MOD_ORDERS 128
#define MOD_NOTES 36 // C-1 .. B-3
#define MOD_HEADER_SIZE 1084

struct ModSample {
		std::string name;              // at most 22 bytes; trailing zero bytes are not kept
		std::vector<signed char> data; // signed 8-bit, even length, at most 131070
		int finetune = 0;              // -8..7, in eighths of a semitone
		int volume = 64;               // 0..64
		int loopStart = 0;             // in samples (even); loopLength 0: no loop
		int loopLength = 0;

		bool operator==(const ModSample& other) const;
};

// One cell of a pattern. note: semitones from C of octave 1 (0..35, the
// three octaves the format knows), or -1 for none; period: a raw period
// (1..4095) that no note stands for, used only when note is -1, 0 for none;
// sample: 1-based, 0 for none; effect and parameter as the format defines
// them.
struct ModCell {
		int note = -1;
		int sample = 0;
		int effect = 0;
		int parameter = 0;
		int period = 0;

		bool operator==(const ModCell& other) const;
};

// Cells of channels beyond the song's channel count are not stored.
struct ModPattern {
		ModCell cells[MOD_ROWS][MOD_MAX_CHANNELS];

		bool operator==(const ModPattern& other) const;
};

struct ModSong {
		std::string title;              // at most 20 bytes; trailing zero bytes are not kept
		std::string tag = "M.K.";       // 4 bytes naming the channel count (modTagChannels)
		int restart = 127;              // the byte after the song length, 0..255
		std::vector<ModSample> samples; // at most 31; the slots after them are stored empty
		// Exactly as many patterns as the highest order entry below 128 (in order
		// and unusedOrder) names: the format stores no other.
		std::vector<ModPattern> patterns;
		std::vector<int> order; // pattern numbers, 1..128 entries
		// The order entries stored after the song's end (0..255 each; the rest
		// are zero). They are not played but count for the stored patterns.
		std::vector<int> unusedOrder;

		int channels() const;
		bool operator==(const ModSong& other) const;
};

// The channel count a tag names, 0 for a tag this reader does not know.
int modTagChannels(const std::string& tag);

// The period of a note (see ModCell), 0 when it is outside the range; and
// the note of a period, -1 when none has it.
int modNotePeriod(int note);
int modPeriodNote(int period);

// Reads a whole module from the file's start; the file's position is then
// the end of the last sample (anything after it is not part of the module).
// What players make of odd values is kept in the model the same way: a
// volume above 64 is 64, a loop is cut to the sample, the finetune byte's
// high bits are dropped. Sample slots after the last one that is used (not
// empty, or named by a cell) are left out. A module read is always one
// writeModule takes. Empty when the bytes hold no such module: the file is
// left undamaged when they are too short for the header or carry a tag of
// another kind, and is marked damaged (error says what is wrong) otherwise.
std::optional<ModSong> readModule(ByteReader& file, std::string* error = nullptr);

// Why writeModule refuses the song (naming the item), or "" when it fits.
std::string moduleProblem(const ModSong& song);
// False (nothing written, the reason in error) when the song does not fit
// the format.
bool writeModule(const ModSong& song, ByteWriter& out, std::string& error);

#endif
