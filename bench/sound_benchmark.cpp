// One audio buffer of music and eight effects against the time the buffer
// takes to play.

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/modwriter.h"
#include "io/sound.h"
#include "io/soundfile.h"

#include "ratio.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Writes a song and eight effects to a temporary directory, opens the game's audio on them, and
// then calls the audio callback by hand to time the mixing of one buffer. The other benchmark does
// no work but reports how long that buffer plays, so the ratio is the share of real time spent
// mixing. Both files and the directory are removed at exit.
const int FRAMES = 2048;
const int BUFFER = FRAMES * 4;

// Four channels busy all the time, two patterns at the usual speed.
std::vector<unsigned char> busySong() {
	ModSong song;
	song.title = "bench";
	ModSample square, sine;
	square.name = "square";
	square.data = squareWave(256, 64, 90);
	square.loopLength = 256;
	sine.name = "sine";
	sine.data = sineWave(512, 128, 110);
	sine.loopLength = 512;
	song.samples = {square, sine};
	for (int p = 0; p < 2; p++) {
		ModPattern pattern;
		for (int row = 0; row < MOD_ROWS; row += 2)
			for (int channel = 0; channel < MOD_CHANNELS; channel++) {
				// Pattern 1, row 2, channel 1 gives 1 + 5 + 3 = 9; the remainder keeps notes
				// within 0 to 35.
				pattern.cells[row][channel].note = (row / 2 + channel * 5 + p * 3) % 36;
				// Samples count from 1: even channels play the square, odd ones the sine.
				pattern.cells[row][channel].sample = 1 + (channel & 1);
			}
		song.patterns.push_back(pattern);
	}
	song.order = {0, 1};
	ByteWriter out;
	std::string error;
	writeModule(song, out, error);
	return out.bytes;
}

struct Audio {
		bool ready;
		std::string dir;
		SearchPath searchPath;
		Audio() : ready(false) {
			// An array and not a pointer to a literal, since mkdtemp() writes the final name into
			// it.
			char pattern[] = "/tmp/quillbox-bench-sound-XXXXXX";
			if (!mkdtemp(pattern)) return;
			dir = pattern;

			SoundFileData sounds;
			for (int i = 0; i < 8; i++) {
				SoundClip clip;
				snprintf((char*)clip.name, sizeof(clip.name), "FX%d", i);
				// The cast wraps at 256, giving each clip a sawtooth of its own steepness.
				for (int k = 0; k < 20000; k++) clip.samples.push_back((unsigned char)(k * (i + 3)));
				sounds.clips.push_back(clip);
			}
			ByteWriter effects;
			std::string error;
			writeSoundFile(sounds, effects, error);
			effects.save(dir + "/sounds.000");
			ByteWriter music;
			music.putBlock(busySong());
			music.save(dir + "/bench.mod");

			char* path = new char[dir.size() + 2];
			// Two bytes more than the name: the slash and the terminating zero.
			snprintf(path, dir.size() + 2, "%s/", dir.c_str());
			searchPath.first = new Path(NULL, path);
			if (SDL_InitSubSystem(SDL_INIT_AUDIO)) return;
			openAudio(searchPath);
			playMusic(searchPath, "BENCH.MOD");
			// The device's own thread stays out of the measurement.
			SDL_PauseAudio(1);
			ready = isAudioOpen() && nSounds == 8 && musicFile.load();
		}
		~Audio() {
			closeAudio();
			searchPath.clear();
			remove((dir + "/sounds.000").c_str());
			remove((dir + "/bench.mod").c_str());
			// Removes only an empty directory, so the files have to go first.
			remove(dir.c_str());
		}
};

Audio& audio() {
	static Audio instance;
	return instance;
}

void BM_AudioCallbackMusicAndEightEffects(benchmark::State& state) {
	if (!audio().ready) {
		state.SkipWithError("no audio");
		return;
	}
	soundsVolume = 100;
	std::vector<unsigned char> stream(BUFFER);
	for (auto _ : state) {
		// Restarts effects that have run out, so all eight are mixed in each buffer.
		for (int i = 0; i < nSounds; i++)
			if (sounds[i].position < 0) playSound(i);
		audioCallback(NULL, stream.data(), BUFFER);
		benchmark::DoNotOptimize(stream.data());
	}
}
BENCHMARK(BM_AudioCallbackMusicAndEightEffects);

// The playing time of one buffer, 2048 frames at 44100 Hz.
void BM_AudioBufferPlayingTime(benchmark::State& state) {
	// 2048 / 44100 is about 46.4 ms.
	for (auto _ : state) state.SetIterationTime(FRAMES / 44100.0);
}
// Manual timing adds "/manual_time" to the reported name, so the pair below must include it.
BENCHMARK(BM_AudioBufferPlayingTime)->UseManualTime();

RatioPair audioPair("BM_AudioCallbackMusicAndEightEffects", "BM_AudioBufferPlayingTime/manual_time", 0.01);

} // namespace
