#ifndef QUILLBOX_IO_SOUND_H
#define QUILLBOX_IO_SOUND_H

#include <SDL.h>

#include <atomic>

// libmodplug's module handle, without pulling its header in here.
struct _ModPlugFile;
typedef struct _ModPlugFile ModPlugFile;
struct SearchPath;

// Clips are 8-bit samples at this rate; loadSounds stretches them to the
// device's byte rate.
#define SOUND_CLIP_RATE 5512
#define SOUND_NAME_LENGTH 12

// One sound effect. position is shared with the audio callback, which
// advances it; the main thread only sets it to 0 (playSound).
struct SoundEffect {
		unsigned char* data;       // owned: the clip at the device's byte rate
		char* name;                // owned: 12 raw bytes, not terminated
		int length;                // bytes of data
		std::atomic<int> position; // next byte to mix, -1 when not playing

		SoundEffect();
		~SoundEffect();
		SoundEffect(const SoundEffect&) = delete;
		SoundEffect& operator=(const SoundEffect&) = delete;
};

// Process-wide, as the one audio device is: the effect table (swapped
// under the audio lock) and the effects' volume (0 to 100, written by the
// menu, read by the callback on its own thread).
extern SoundEffect* sounds;
extern int nSounds;
extern std::atomic<signed char> soundsVolume;
// The module being played (NULL when no music) and the format SDL opened.
extern std::atomic<ModPlugFile*> musicFile;
extern SDL_AudioSpec audioSpec;

// Opens the device (44100 Hz, 16-bit stereo, 2048 frames) and loads
// "SOUNDS.000" from the search list; without a device the program runs
// silent.
void openAudio(const SearchPath& searchPath);
// Stops the music, closes the device and frees the effects.
void closeAudio();
// True while an audio device is open.
bool isAudioOpen();
// 0, or ERR_FILE when the file is missing or damaged (no effects then).
int loadSounds(const SearchPath& searchPath, const char* fileName);
void freeSounds();
// (Re)starts an effect from its beginning; indices outside the table are ignored.
void playSound(int index);
// Replaces the music by the module in fileName, found along the search list;
// a missing or unreadable file leaves the music off.
void playMusic(const SearchPath& searchPath, const char* fileName);
void stopMusic();
// The SDL audio callback: renders the music, then mixes the playing effects.
void audioCallback(void* userdata, unsigned char* stream, int len);

// Index of the effect with this name (exact, case-sensitive; a stored name
// ends at its first zero byte or after 12 bytes), or -1.
int findSound(const char* name);

#endif
