#ifndef QUILLBOX_IO_MODWRITER_H
#define QUILLBOX_IO_MODWRITER_H

// Writes small four-channel tracker modules ("M.K." format) from notes and
// synthesized samples: test music and the demo tune of the data tool.

#include <string>
#include <vector>

class ByteWriter;

#define MOD_CHANNELS 4
#define MOD_ROWS 64
#define MOD_SAMPLES 31

struct ModSample {
	std::string name;               // at most 22 characters
	std::vector<signed char> data;  // signed 8-bit, even length, at most 131070
	int volume = 64;                // 0..64
	int loopStart = 0;              // in samples (even); loopLength 0: no loop
	int loopLength = 0;
};

// One cell of a pattern. note: semitones from C of octave 1 (0..35, the
// three octaves the format knows), or -1 for none; sample: 1-based, 0 for
// none; effect and parameter as the format defines them.
struct ModCell {
	int note = -1;
	int sample = 0;
	int effect = 0;
	int parameter = 0;
};

struct ModPattern {
	ModCell cells[MOD_ROWS][MOD_CHANNELS];
};

struct ModSong {
	std::string title;              // at most 20 characters
	std::vector<ModSample> samples; // at most 31
	std::vector<ModPattern> patterns;
	std::vector<int> order;         // pattern numbers, 1..128 entries
};

// The period of a note (see ModCell), 0 when it is outside the range.
int modNotePeriod(int note);

// False (nothing written) when the song does not fit the format.
bool writeModule(const ModSong& song, ByteWriter& out);

// Synthesized waveforms of length samples, one cycle every period samples,
// amplitude up to 127.
std::vector<signed char> squareWave(int length, int period, int amplitude);
std::vector<signed char> sineWave(int length, int period, int amplitude);

#endif
