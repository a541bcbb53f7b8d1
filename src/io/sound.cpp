#include "io/sound.h"

#include "io/file.h"
#include "io/soundfile.h"
#include "types.h"
#include "util.h"

#include <libmodplug/modplug.h>
#include <string.h>

std::atomic<ModPlugFile*> musicFile(nullptr);
SDL_AudioSpec audioSpec;
SoundEffect* sounds = NULL;
int nSounds = 0;
std::atomic<signed char> soundsVolume(25);

static bool audioOpen = false;

SoundEffect::SoundEffect() : data(NULL), name(NULL), length(0), position(-1) {}

SoundEffect::~SoundEffect() {
	delete[] data;
	delete[] name;
}

static void askedFormat(SDL_AudioSpec* wanted) {
	memset(wanted, 0, sizeof(*wanted));
	wanted->freq = 44100;
	wanted->format = AUDIO_S16LSB;
	wanted->channels = 2;
	wanted->samples = 2048;
	wanted->callback = audioCallback;
	wanted->userdata = NULL;
}

static bool eightBit() {
	return audioSpec.format == AUDIO_U8 || audioSpec.format == AUDIO_S8;
}

void openAudio(const SearchPath& searchPath) {
	musicFile = NULL;

	SDL_AudioSpec asked;
	askedFormat(&asked);
	if (SDL_OpenAudio(&asked, &audioSpec) < 0) {
		logError("Unable to open audio", SDL_GetError());
		// Nothing will play, but the effects are still prepared (levels look
		// them up by name) for the format that was asked for.
		audioSpec = asked;
		audioOpen = false;
	} else {
		audioOpen = true;
	}

	loadSounds(searchPath, "SOUNDS.000");

	if (audioOpen) SDL_PauseAudio(0);
}

void closeAudio() {
	stopMusic();
	if (audioOpen) SDL_CloseAudio();
	audioOpen = false;
	freeSounds();
}

bool isAudioOpen() {
	return audioOpen;
}

// Hands a new table to the audio callback and returns the old one; the
// audio lock keeps the callback from seeing half of the change.
static SoundEffect* swapSounds(SoundEffect* table, int count, int* oldCount) {
	SDL_LockAudio();
	SoundEffect* old = sounds;
	*oldCount = nSounds;
	sounds = table;
	nSounds = count;
	SDL_UnlockAudio();
	return old;
}

int loadSounds(const SearchPath& searchPath, const char* fileName) {
	SoundFileData file;
	{
		std::optional<ByteReader> input = openFile(searchPath, fileName);
		if (!input) return ERR_FILE;
		std::optional<SoundFileData> read = readSoundFile(*input);
		if (!read) return input->damaged();
		file = std::move(*read);
	}

	// Each source byte is repeated r times, unchanged, to reach the device's
	// byte rate.
	int r = audioSpec.freq / SOUND_CLIP_RATE;
	if (!eightBit()) r *= 2;
	if (r < 1) r = 1;

	int count = (int)file.clips.size();
	SoundEffect* table = count ? new SoundEffect[count] : NULL;
	for (int i = 0; i < count; i++) {
		const SoundClip& clip = file.clips[i];
		SoundEffect& effect = table[i];
		effect.name = new char[SOUND_NAME_LENGTH];
		memcpy(effect.name, clip.name, SOUND_NAME_LENGTH);
		effect.length = (int)clip.samples.size() * r;
		effect.data = new unsigned char[effect.length ? effect.length : 1];
		unsigned char* out = effect.data;
		for (unsigned char sample : clip.samples) {
			memset(out, sample, r);
			out += r;
		}
		effect.position = -1;
	}

	int oldCount;
	delete[] swapSounds(table, count, &oldCount);
	return 0;
}

void freeSounds() {
	int oldCount;
	delete[] swapSounds(NULL, 0, &oldCount);
}

void playSound(int index) {
	if (!sounds || index < 0 || index >= nSounds) return;
	sounds[index].position = 0;
}

int findSound(const char* name) {
	if (!name) return -1;
	size_t length = strlen(name);
	if (length > SOUND_NAME_LENGTH) return -1;
	for (int i = 0; i < nSounds; i++) {
		const char* stored = sounds[i].name;
		size_t storedLength = 0;
		while (storedLength < SOUND_NAME_LENGTH && stored[storedLength]) storedLength++;
		if (storedLength == length && !memcmp(stored, name, length)) return i;
	}
	return -1;
}

// Takes the module away from the audio callback and frees it.
static void unloadMusic() {
	if (audioOpen) SDL_PauseAudio(1);
	// The lock waits for a callback that may still be running.
	SDL_LockAudio();
	ModPlugFile* old = musicFile.exchange(nullptr);
	SDL_UnlockAudio();
	if (old) ModPlug_Unload(old);
	if (audioOpen) SDL_PauseAudio(0);
}

void playMusic(const SearchPath& searchPath, const char* fileName) {
	unloadMusic();

	if (!fileName || !isPlainFileName(fileName)) {
		logError("Could not play music file", fileName ? fileName : "(none)");
		return;
	}

	// The file layer has already said what is missing.
	std::optional<ByteReader> file = openFile(searchPath, fileName);
	if (!file) return;

	ModPlug_Settings settings;
	ModPlug_GetSettings(&settings);
	settings.mFlags = 0;
	settings.mChannels = audioSpec.channels;
	settings.mBits = eightBit() ? 8 : 16;
	settings.mFrequency = audioSpec.freq;
	settings.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
	settings.mReverbDepth = 25;
	settings.mReverbDelay = 40;
	settings.mBassAmount = 50;
	settings.mBassRange = 10;
	settings.mSurroundDepth = 50;
	settings.mSurroundDelay = 40;
	settings.mLoopCount = -1;
	ModPlug_SetSettings(&settings);

	int size = file->getSize();
	ModPlugFile* module = ModPlug_Load(file->viewBlock(size), size);
	if (!module) {
		logError("Could not play music file", fileName);
		return;
	}
	musicFile = module;
	if (audioOpen) SDL_PauseAudio(0);
}

void stopMusic() {
	unloadMusic();
}

// Renders len bytes of music. The library ignores the endless loop count and
// stops at the end of the song, so the song is restarted from the top.
static void renderMusic(ModPlugFile* music, unsigned char* stream, int len) {
	int done = 0;
	for (int attempt = 0; done < len && attempt < 2; attempt++) {
		int got = ModPlug_Read(music, stream + done, len - done);
		if (got > 0) {
			done += got;
			attempt = -1;
			continue;
		}
		ModPlug_Seek(music, 0);
	}
	// A module that renders nothing even from its start.
	if (done < len) memset(stream + done, audioSpec.silence, len - done);
}

void audioCallback(void*, unsigned char* stream, int len) {
	ModPlugFile* music = musicFile.load();
	if (music) renderMusic(music, stream, len);
	else memset(stream, audioSpec.silence, len);

	int volume = soundsVolume * SDL_MIX_MAXVOLUME / 100;
	if (volume < 0) volume = 0;
	if (volume > SDL_MIX_MAXVOLUME) volume = SDL_MIX_MAXVOLUME;

	for (int i = 0; i < nSounds; i++) {
		SoundEffect& effect = sounds[i];
		int position = effect.position.load();
		if (position < 0) continue;
		int remaining = effect.length - position;
		int next;
		if (len < remaining) {
			SDL_MixAudio(stream, effect.data + position, len, volume);
			next = position + len;
		} else {
			if (remaining > 0) SDL_MixAudio(stream, effect.data + position, remaining, volume);
			next = -1;
		}
		// A restart from the main thread meanwhile wins; it plays from the
		// next buffer.
		effect.position.compare_exchange_strong(position, next);
	}
}
