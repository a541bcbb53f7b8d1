// The demo set's tunes (see music.h): four-channel tracker modules (lead,
// bass, arpeggio, drums) with synthesised instruments, each with its own
// key, chords, melody, speed and instruments. The player recognises a
// module by its contents, whatever the file is called.

#include "music.h"
#include "demo.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "io/modwriter.h"

#include <math.h>
#include <sstream>
#include <string.h>

namespace {

enum { LEAD = 1,
	BASS,
	ARP,
	KICK,
	SNARE,
	HAT };

// "C-2"-style names: note name, optional "#", octave 1-3.
int parseNote(const std::string& token) {
	static const char* const NAMES = "C D EF G A B";
	if (token.size() < 2) return -1;
	const char* at = strchr(NAMES, token[0]);
	if (!at || token[0] == ' ') return -1;
	int semitone = (int)(at - NAMES);
	size_t position = 1;
	if (token[position] == '#') {
		semitone++;
		position++;
	}
	int octave = token[position] - '0';
	return (octave - 1) * 12 + semitone;
}

// 64 rows, one token a row ("." for none).
void melody(ModPattern& pattern, int channel, const char* text, int sample, int decay) {
	std::istringstream in(text);
	std::string token;
	int row = 0;
	while (in >> token && row < MOD_ROWS) {
		ModCell& cell = pattern.cells[row][channel];
		int note = parseNote(token);
		if (note >= 0) {
			cell.note = note;
			cell.sample = sample;
		} else if (decay) {
			// Let the held note fade: volume slide down.
			cell.effect = 0xA;
			cell.parameter = decay;
		}
		row++;
	}
}

// What makes one tune: the melody of each pattern (64 rows of "C-2"-style
// tokens), four bars of chords, where the bass and the drums play within a
// bar, how often the arpeggio steps, the speed and the lead's sound.
enum LeadSound { SQUARE,
	SINE,
	SAW };

struct Tune {
		const char* name;
		const char* title;
		std::vector<const char*> leads;
		int roots[4];      // the bass note of each bar (semitones from C of octave 1)
		int tones[4][3];   // the chord of each bar
		const char* bass;  // 16 rows of a bar: 'r' root, 'f' fifth, 'o' root an octave up, '.' hold
		const char* drums; // 16 rows: 'k' kick, 's' snare, 'h' hat, '.' none
		int arpEvery;      // rows between arpeggio notes
		int speed;         // ticks per row (6 is the format's default)
		LeadSound lead;
		int leadVolume;
		std::vector<int> order;
};

const Tune TUNES[] = {
	{DEMO_MENU_MUSIC, "quillbox title",
		{"G2 . C3 . E3 . . . D3 . C3 . D3 . E3 . C3 . . . A2 . . . . . . . . . . . "
		 "A2 . C3 . F3 . . . E3 . D3 . C3 . A2 . B2 . . . D3 . . . G2 . . . . . . .",
			"E3 . . . G3 . E3 . C3 . . . E3 . G3 . A3 . . . G3 . E3 . C3 . . . . . . . "
			"F3 . E3 . D3 . C3 . A2 . C3 . D3 . . . G3 . . . F3 . D3 . B2 . . . C3 . . ."},
		{0, 9, 5, 7}, {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}},
		"r.....r.f...o...", "k.h.s.h.k.k.s.h.", 2, 6, SQUARE, 44, {0, 1, 0, 1}},
	{DEMO_STARTUP_MUSIC, "quillbox fanfare",
		{"C3 . . . C3 . E3 . G3 . . . . . E3 . F3 . . . A3 . . . G3 . . . . . . . "
		 "E3 . G3 . C3 . E3 . D3 . . . B2 . D3 . C3 . . . . . . . . . . . . . . ."},
		{0, 5, 7, 0}, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7}},
		"r.......f.......", "k.......s...k.s.", 1, 5, SQUARE, 48, {0}},
	{DEMO_LEVEL_MUSIC, "quillbox meadow",
		{"G2 . B2 . D3 . B2 . G2 . . . D3 . E3 . G3 . . . E3 . D3 . B2 . . . . . . . "
		 "C3 . E3 . G3 . E3 . C3 . D3 . E3 . G3 . F#3 . . . E3 . D3 . A2 . . . . . . .",
			"B2 . B2 . D3 . G3 . F#3 . G3 . A3 . G3 . E3 . . . . . B2 . E3 . G3 . B3 . . . "
			"A3 . G3 . E3 . C3 . E3 . G3 . A3 . . . F#3 . A3 . D3 . F#3 . G3 . . . . . . ."},
		{7, 4, 0, 2}, {{7, 11, 14}, {4, 7, 11}, {0, 4, 7}, {2, 6, 9}},
		"r...o...r...o...", "k.h.s.h.k.h.s.hh", 2, 5, SAW, 36, {0, 1, 0, 1, 1}},
	{DEMO_BONUS_MUSIC, "quillbox bonus",
		{"D2 F2 A2 D3 . A2 D3 F3 . . E3 . D3 . A2 . A#2 . D3 . F3 . D3 . A#2 . . . C3 . D3 . "
		 "C3 . E3 . G3 . E3 . C3 . D3 . E3 . G3 . A2 . C#3 . E3 . . . A3 . G3 . E3 . C#3 .",
			"F3 . E3 . D3 . A2 . D3 . E3 . F3 . A3 . A#3 . . . A3 . F3 . D3 . . . F3 . . . "
			"G3 . E3 . C3 . E3 . G3 . A3 . G3 . E3 . A3 . . . . . E3 . C#3 . . . A2 . . ."},
		{2, 10, 0, 9}, {{2, 5, 9}, {10, 14, 17}, {0, 4, 7}, {9, 13, 16}},
		"r.r.o.r.f.r.o.f.", "k.h.s.h.k.h.s.h.", 1, 4, SQUARE, 40, {0, 1, 0, 1}},
	{DEMO_CASTLE_MUSIC, "quillbox castle",
		{"A2 . . . C3 . . . E3 . . . D3 . C3 . C3 . . . A2 . . . . . . . . . . . "
		 "D3 . . . F3 . . . A3 . . . G3 . F3 . E3 . . . G#2 . . . B2 . . . . . . .",
			"E3 . . . A3 . . . G3 . E3 . C3 . . . F3 . . . E3 . C3 . A2 . . . . . . . "
			"D3 . F3 . A3 . . . G3 . F3 . D3 . . . E3 . . . . . G#2 . B2 . D3 . E3 . . ."},
		{9, 5, 2, 4}, {{9, 12, 16}, {5, 9, 12}, {2, 5, 9}, {4, 8, 11}},
		"r.......f.......", "k.........k.s...", 4, 8, SINE, 50, {0, 1, 0, 1}},
};

void accompaniment(ModPattern& pattern, const Tune& tune) {
	for (int bar = 0; bar < 4; bar++) {
		int base = bar * 16;
		for (int row = 0; row < 16; row++) {
			ModCell& bass = pattern.cells[base + row][1];
			char step = tune.bass[row];
			if (step == 'r' || step == 'f' || step == 'o') {
				bass.note = tune.roots[bar] + (step == 'f' ? 7 : step == 'o' ? 12
																			 : 0);
				bass.sample = BASS;
			} else {
				bass.effect = 0xA;
				bass.parameter = 0x01;
			}
			// Arpeggio: the chord's tones one octave up.
			ModCell& arp = pattern.cells[base + row][2];
			if (row % tune.arpEvery == 0) {
				const int order[4] = {0, 1, 2, 1};
				arp.note = 12 + tune.tones[bar][order[(row / tune.arpEvery) % 4]];
				arp.sample = ARP;
			} else {
				arp.effect = 0xA;
				arp.parameter = 0x06;
			}
			ModCell& drum = pattern.cells[base + row][3];
			char hit = tune.drums[row];
			drum.sample = hit == 'k' ? KICK : hit == 's' ? SNARE
				: hit == 'h'                             ? HAT
														 : 0;
			if (drum.sample) drum.note = 12;
		}
	}
	// The speed, on the drums' first row.
	pattern.cells[0][3].effect = 0xF;
	pattern.cells[0][3].parameter = tune.speed;
}

std::vector<signed char> synth(int length, double (*shape)(int i, unsigned int& state)) {
	std::vector<signed char> data(length + (length & 1));
	unsigned int state = 12345;
	for (int i = 0; i < length; i++) {
		double v = shape(i, state) * 120;
		if (v > 127) v = 127;
		if (v < -127) v = -127;
		data[i] = (signed char)lround(v);
	}
	return data;
}

double noise(unsigned int& state) {
	state ^= state << 13;
	state ^= state >> 17;
	state ^= state << 5;
	return (state % 2001) / 1000.0 - 1;
}

double kick(int i, unsigned int&) {
	double t = i / 8363.0;
	double phase = 2 * M_PI * (40 * t + 30 * (1 - exp(-t * 30)));
	return sin(phase) * exp(-t * 9);
}

double snare(int i, unsigned int& state) {
	double t = i / 8363.0;
	return (0.7 * noise(state) + 0.3 * sin(2 * M_PI * 180 * t)) * exp(-t * 18);
}

double hat(int i, unsigned int& state) {
	double t = i / 8363.0;
	return noise(state) * 0.6 * exp(-t * 60);
}

ModSample looped(const char* name, std::vector<signed char> data, int volume) {
	ModSample sample;
	sample.name = name;
	sample.data = data;
	sample.volume = volume;
	sample.loopStart = 0;
	sample.loopLength = (int)data.size();
	return sample;
}

std::vector<signed char> sawWave(int length, int period, int amplitude) {
	std::vector<signed char> data(length);
	for (int i = 0; i < length; i++) data[i] = (signed char)(-amplitude + 2 * amplitude * (i % period) / period);
	return data;
}

void makeTune(DemoContext& context, const Tune& tune) {
	ModSong song;
	song.title = tune.title;
	std::vector<signed char> lead = tune.lead == SINE ? sineWave(64, 32, 110)
		: tune.lead == SAW                            ? sawWave(64, 32, 70)
													  : squareWave(64, 32, 60);
	song.samples.push_back(looped("lead", lead, tune.leadVolume));
	song.samples.push_back(looped("bass", sineWave(128, 64, 120), 64));
	song.samples.push_back(looped("arpeggio", squareWave(32, 16, 40), 22));
	ModSample sample;
	sample.name = "kick";
	sample.data = synth(3000, kick);
	song.samples.push_back(sample);
	sample.name = "snare";
	sample.data = synth(2400, snare);
	sample.volume = 40;
	song.samples.push_back(sample);
	sample.name = "hat";
	sample.data = synth(600, hat);
	sample.volume = 24;
	song.samples.push_back(sample);

	for (const char* melodyText : tune.leads) {
		ModPattern pattern;
		melody(pattern, 0, melodyText, LEAD, 0x02);
		accompaniment(pattern, tune);
		song.patterns.push_back(pattern);
	}
	song.order = tune.order;
	ByteWriter out;
	std::string error;
	if (!writeModule(song, out, error)) fail("demo %s: %s", tune.name, error.c_str());
	context.save(tune.name, out);
}

void make(DemoContext& context) {
	for (const Tune& tune : TUNES) makeTune(context, tune);
}

DemoPiece piece("music", 70, make);

}
