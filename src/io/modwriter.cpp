#include "io/modwriter.h"

#include "io/bytewriter.h"

#include <math.h>

// Amiga periods of C-1 .. B-3 at finetune 0.
static const unsigned short periods[36] = {
	856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
	428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
	214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113
};

int modNotePeriod(int note) {
	return note >= 0 && note < 36 ? periods[note] : 0;
}

static void putBigShort(ByteWriter& out, int value) {
	out.putChar((value >> 8) & 0xFF);
	out.putChar(value & 0xFF);
}

static void putText(ByteWriter& out, const std::string& text, size_t size) {
	for (size_t i = 0; i < size; i++) out.putChar(i < text.size() ? text[i] : 0);
}

static bool fits(const ModSong& song) {
	if (song.title.size() > 20 || song.samples.size() > MOD_SAMPLES) return false;
	if (song.order.empty() || song.order.size() > 128 || song.patterns.empty() || song.patterns.size() > 64) return false;
	for (int pattern : song.order) {
		if (pattern < 0 || pattern >= (int)song.patterns.size()) return false;
	}
	for (const ModSample& sample : song.samples) {
		if (sample.name.size() > 22 || sample.data.size() > 131070 || (sample.data.size() & 1)) return false;
		if (sample.volume < 0 || sample.volume > 64 || sample.loopStart < 0 || sample.loopLength < 0 ||
			(sample.loopStart & 1) || (sample.loopLength & 1) ||
			(size_t)(sample.loopStart + sample.loopLength) > sample.data.size()) return false;
	}
	for (const ModPattern& pattern : song.patterns) {
		for (int row = 0; row < MOD_ROWS; row++) {
			for (int channel = 0; channel < MOD_CHANNELS; channel++) {
				const ModCell& cell = pattern.cells[row][channel];
				if ((cell.note != -1 && !modNotePeriod(cell.note)) || cell.sample < 0 || cell.sample > (int)song.samples.size() ||
					cell.effect < 0 || cell.effect > 15 || cell.parameter < 0 || cell.parameter > 255) return false;
			}
		}
	}
	return true;
}

bool writeModule(const ModSong& song, ByteWriter& out) {
	if (!fits(song)) return false;

	putText(out, song.title, 20);
	for (int i = 0; i < MOD_SAMPLES; i++) {
		if (i < (int)song.samples.size()) {
			const ModSample& sample = song.samples[i];
			putText(out, sample.name, 22);
			putBigShort(out, (int)sample.data.size() / 2);
			out.putChar(0);
			out.putChar(sample.volume);
			// A loop length of one word means no loop.
			putBigShort(out, sample.loopLength ? sample.loopStart / 2 : 0);
			putBigShort(out, sample.loopLength ? sample.loopLength / 2 : 1);
		} else {
			putText(out, "", 22);
			putBigShort(out, 0);
			out.putChar(0);
			out.putChar(0);
			putBigShort(out, 0);
			putBigShort(out, 1);
		}
	}

	out.putChar((unsigned char)song.order.size());
	out.putChar(127);
	int highest = 0;
	for (int i = 0; i < 128; i++) {
		int pattern = i < (int)song.order.size() ? song.order[i] : 0;
		if (pattern > highest) highest = pattern;
		out.putChar(pattern);
	}
	out.putBlock((const unsigned char*)"M.K.", 4);

	// The loader reads as many patterns as the order table names.
	for (int p = 0; p <= highest; p++) {
		const ModPattern& pattern = song.patterns[p];
		for (int row = 0; row < MOD_ROWS; row++) {
			for (int channel = 0; channel < MOD_CHANNELS; channel++) {
				const ModCell& cell = pattern.cells[row][channel];
				int period = cell.note >= 0 ? modNotePeriod(cell.note) : 0;
				out.putChar((cell.sample & 0xF0) | ((period >> 8) & 0x0F));
				out.putChar(period & 0xFF);
				out.putChar(((cell.sample & 0x0F) << 4) | cell.effect);
				out.putChar(cell.parameter);
			}
		}
	}

	for (const ModSample& sample : song.samples) {
		out.putBlock((const unsigned char*)sample.data.data(), sample.data.size());
	}
	return true;
}

// Samples are signed bytes.
static int clampAmplitude(int amplitude) {
	return amplitude < 0 ? 0 : (amplitude > 127 ? 127 : amplitude);
}

std::vector<signed char> squareWave(int length, int period, int amplitude) {
	amplitude = clampAmplitude(amplitude);
	std::vector<signed char> wave(length > 0 ? length : 0);
	if (period < 2) period = 2;
	for (int i = 0; i < length; i++) wave[i] = (signed char)((i % period) < period / 2 ? amplitude : -amplitude);
	return wave;
}

std::vector<signed char> sineWave(int length, int period, int amplitude) {
	amplitude = clampAmplitude(amplitude);
	std::vector<signed char> wave(length > 0 ? length : 0);
	if (period < 1) period = 1;
	for (int i = 0; i < length; i++) wave[i] = (signed char)lrint(amplitude * sin(2 * M_PI * i / period));
	return wave;
}
