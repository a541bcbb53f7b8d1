// SOUNDS.000: synthesised sound effects. The game mixes a clip's bytes as
// signed 8-bit samples (0 is silence) at 5512 samples a second.

#include "sounds.h"
#include "demo.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "io/soundfile.h"

#include <math.h>
#include <string.h>

namespace {

// Builds short effect clips from oscillators and noise and writes them out as one sound set.
// Voices are generated as doubles of roughly -1 to 1, layered or strung into runs of notes, and
// turned into signed bytes only at the end, so sums may pass 1 before they are clamped. The order
// in which clips are added is their order in the file, and so decides their effect number.
const double RATE = 5512;

struct Voice {
		double from, to; // frequency sweep in Hz (exponential)
		double noise;    // 0 pure tone .. 1 pure noise
		double square;   // 0 sine .. 1 square
		double vibrato;  // Hz of pitch wobble (0: none)
};

// A clip of `seconds`, with a fast attack and an exponential decay.
std::vector<double> voice(const Voice& v, double seconds, double decay, unsigned int seed) {
	int length = (int)(seconds * RATE);
	std::vector<double> out(length);
	double phase = 0;
	// Xorshift would stay at zero for ever if it started there; the + 1 gives seed 0 a usable
	// state. A fixed seed makes the noise the same on every run.
	unsigned int state = seed * 2654435761u + 1;
	double held = 0;
	for (int i = 0; i < length; i++) {
		double t = i / RATE;
		// Equal times give equal ratios: a sweep from 220 to 660 Hz passes about 381 Hz halfway.
		// Both ends must be above zero.
		double frequency = v.from * pow(v.to / v.from, t / seconds);
		if (v.vibrato > 0) frequency *= 1 + 0.03 * sin(2 * M_PI * v.vibrato * t);
		// Phase is accumulated, not computed from t, so that the wave stays continuous while the
		// frequency moves.
		phase += frequency / RATE;
		double sine = sin(2 * M_PI * phase);
		double tone = (1 - v.square) * sine + v.square * (sine >= 0 ? 0.7 : -0.7);
		// Noise held for one period of the current frequency: pitched noise.
		if (fmod(phase, 1.0) < frequency / RATE || i == 0) {
			// The first sample needs its own test above, because phase then equals one step and is
			// not below it.
			state ^= state << 13;
			state ^= state >> 17;
			state ^= state << 5;
			held = (state % 2001) / 1000.0 - 1;
		}
		double sample = (1 - v.noise) * tone + v.noise * held;
		double envelope = (t < 0.004 ? t / 0.004 : 1) * exp(-t * decay);
		out[i] = sample * envelope;
	}
	return out;
}

void mixInto(std::vector<double>& into, const std::vector<double>& add, double at, double gain) {
	int start = (int)(at * RATE);
	if ((int)into.size() < start + (int)add.size()) into.resize(start + add.size(), 0);
	for (size_t i = 0; i < add.size(); i++) into[start + i] += add[i] * gain;
}

std::vector<unsigned char> toBytes(const std::vector<double>& samples, double volume) {
	std::vector<unsigned char> bytes(samples.size());
	// The last 8 ms fade out, so that no clip ends with a click.
	const size_t fade = 44;
	for (size_t i = 0; i < samples.size(); i++) {
		double gain = volume * 110;
		// With 44 samples to go the gain is still full, and the last sample gets 1/44 of it.
		// Adding fade to i avoids the unsigned wrap that size() - fade would give on a shorter
		// clip.
		if (i + fade > samples.size()) gain *= (double)(samples.size() - i) / fade;
		int v = (int)lround(samples[i] * gain);
		if (v > 127) v = 127;
		if (v < -127) v = -127;
		bytes[i] = (unsigned char)(signed char)v;
	}
	return bytes;
}

std::vector<double> arpeggio(const double* notes, int count, double step, double square, double decay) {
	std::vector<double> out;
	for (int i = 0; i < count; i++) {
		Voice v = {notes[i], notes[i], 0, square, 0};
		// A note lasts two steps, so it rings on under the next one; two notes at 0.05 s make
		// about 0.15 s.
		mixInto(out, voice(v, step * 2, decay, 7 + i), i * step, 1);
	}
	return out;
}

}

std::vector<DemoSound> demoSounds() {
	std::vector<DemoSound> sounds;
	auto add = [&](const char* name, const std::vector<double>& samples, double volume) {
		DemoSound sound;
		sound.name = name;
		sound.samples = toBytes(samples, volume);
		sounds.push_back(sound);
	};
	add("JUMP", voice({220, 660, 0, 0.6, 0}, 0.18, 8, 1), 0.8);
	add("LAND", voice({120, 60, 0.6, 0, 0}, 0.08, 30, 2), 0.8);
	add("SHOOT", voice({1400, 300, 0.35, 0.8, 0}, 0.14, 18, 3), 0.7);
	add("HIT", voice({500, 200, 0.7, 0.5, 0}, 0.09, 25, 4), 0.8);
	add("ENEMYDIE", voice({600, 80, 0.4, 0.7, 12}, 0.35, 7, 5), 0.8);
	const double pickup[] = {880, 1320};
	add("PICKUP", arpeggio(pickup, 2, 0.05, 0.3, 20), 0.7);
	const double gem[] = {1046, 1318, 1568, 2093};
	add("GEM", arpeggio(gem, 4, 0.045, 0.2, 16), 0.7);
	add("HURT", voice({400, 150, 0.2, 0.9, 30}, 0.25, 9, 6), 0.8);
	{
		std::vector<double> die;
		const double notes[] = {523, 494, 466, 440, 415, 392};
		die = arpeggio(notes, 6, 0.09, 0.7, 6);
		add("DIE", die, 0.7);
	}
	add("SPRING", voice({150, 900, 0, 0.3, 25}, 0.3, 6, 7), 0.8);
	{
		// Sound 10 is what every menu plays on a choice.
		const double notes[] = {988, 1480};
		add("MENUSEL", arpeggio(notes, 2, 0.035, 0.5, 30), 0.6);
	}
	{
		const double notes[] = {523, 659, 784, 1046, 784, 1046};
		add("LIFEUP", arpeggio(notes, 6, 0.07, 0.5, 10), 0.7);
	}
	add("SPLASH", voice({900, 200, 0.9, 0, 0}, 0.4, 6, 8), 0.8);
	{
		std::vector<double> boom = voice({90, 30, 0.85, 0, 0}, 0.6, 4, 9);
		// The low tone starts with the rumble and is half as long, so the clip keeps its length.
		mixInto(boom, voice({60, 40, 0, 0, 0}, 0.3, 8, 10), 0, 0.6);
		add("EXPLODE", boom, 0.9);
	}
	{
		const double notes[] = {784, 988, 1175};
		add("CHECKPNT", arpeggio(notes, 3, 0.06, 0.3, 12), 0.7);
	}
	{
		const double notes[] = {523, 659, 784, 659, 784, 1046};
		add("LEVELEND", arpeggio(notes, 6, 0.1, 0.6, 6), 0.7);
	}
	add("SWIM", voice({300, 500, 0.5, 0, 8}, 0.2, 10, 11), 0.6);
	add("BUMP", voice({180, 140, 0.3, 0.5, 0}, 0.07, 35, 12), 0.8);
	return sounds;
}

namespace {

void make(DemoContext& context) {
	SoundFileData data;
	for (const DemoSound& sound : demoSounds()) {
		SoundClip clip;
		// Zeroing first pads short names; the copy below brings no terminator of its own.
		memset(clip.name, 0, sizeof(clip.name));
		memcpy(clip.name, sound.name.c_str(), sound.name.size() < 12 ? sound.name.size() : 12);
		clip.samples = sound.samples;
		data.clips.push_back(clip);
	}
	ByteWriter out;
	std::string error;
	if (!writeSoundFile(data, out, error)) fail("demo SOUNDS.000: %s", error.c_str());
	context.save("SOUNDS.000", out);
}

DemoPiece piece("sounds", 60, make);

}
