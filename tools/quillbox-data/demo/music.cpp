// menusng.psm: the title tune, a four-channel tracker module (lead, bass,
// arpeggio, drums) over C - Am - F - G, with synthesised instruments. The
// name is the one the menu asks for; the player recognises the module by
// its contents.

#include "demo.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "io/modwriter.h"

#include <math.h>
#include <sstream>
#include <string.h>

namespace {

enum { LEAD = 1, BASS, ARP, KICK, SNARE, HAT };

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

const char* const LEAD_A =
	"G2 . C3 . E3 . . . D3 . C3 . D3 . E3 . "
	"C3 . . . A2 . . . . . . . . . . . "
	"A2 . C3 . F3 . . . E3 . D3 . C3 . A2 . "
	"B2 . . . D3 . . . G2 . . . . . . .";
const char* const LEAD_B =
	"E3 . . . G3 . E3 . C3 . . . E3 . G3 . "
	"A3 . . . G3 . E3 . C3 . . . . . . . "
	"F3 . E3 . D3 . C3 . A2 . C3 . D3 . . . "
	"G3 . . . F3 . D3 . B2 . . . C3 . . .";

// Chord roots and tones per bar: C, Am, F, G.
const int ROOTS[4] = {0, 9, 5, 7};
const int TONES[4][3] = {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}};

void accompaniment(ModPattern& pattern) {
	for (int bar = 0; bar < 4; bar++) {
		int base = bar * 16;
		// Bass: root, root, fifth, root an octave up.
		const int bass[4][2] = {{0, 0}, {6, 0}, {8, 7}, {12, 12}};
		for (const auto& step : bass) {
			ModCell& cell = pattern.cells[base + step[0]][1];
			cell.note = ROOTS[bar] + step[1];
			cell.sample = BASS;
		}
		for (int row = 0; row < 16; row++) {
			ModCell& bassCell = pattern.cells[base + row][1];
			if (bassCell.note < 0) {
				bassCell.effect = 0xA;
				bassCell.parameter = 0x01;
			}
			// Arpeggio: the chord's tones every second row, one octave up.
			ModCell& arp = pattern.cells[base + row][2];
			if (row % 2 == 0) {
				const int order[4] = {0, 1, 2, 1};
				arp.note = 12 + TONES[bar][order[(row / 2) % 4]];
				arp.sample = ARP;
			} else {
				arp.effect = 0xA;
				arp.parameter = 0x06;
			}
			// Drums: kick on the beat, snare on the back beat, hats between.
			ModCell& drum = pattern.cells[base + row][3];
			if (row == 0 || row == 8 || row == 10) drum.sample = KICK;
			else if (row == 4 || row == 12) drum.sample = SNARE;
			else if (row % 2 == 0) drum.sample = HAT;
			if (drum.sample) drum.note = 12;
		}
	}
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

void make(DemoContext& context) {
	ModSong song;
	song.title = "quillbox title";
	song.samples.push_back(looped("lead", squareWave(64, 32, 60), 44));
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

	for (const char* lead : {LEAD_A, LEAD_B}) {
		ModPattern pattern;
		melody(pattern, 0, lead, LEAD, 0x02);
		accompaniment(pattern);
		song.patterns.push_back(pattern);
	}
	song.order = {0, 1, 0, 1};
	ByteWriter out;
	std::string error;
	if (!writeModule(song, out, error)) fail("demo menusng.psm: %s", error.c_str());
	context.save("menusng.psm", out);
}

DemoPiece piece("music", 70, make);

}
