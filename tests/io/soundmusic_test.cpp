#include "io/sound.h"
#include "io/soundfile.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/modwriter.h"

#include "harness/damage.h"
#include "harness/harness.h"
#include "harness/testruntime.h"

#include <libmodplug/modplug.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// One pattern at speed 1: 64 rows of 20 ms, so the song ends after 1.28 s.
// A looped square wave starts on every fourth row.
std::vector<unsigned char> shortSong() {
	ModSong song;
	song.title = "test tune";
	ModSample square;
	square.name = "square";
	square.data = squareWave(64, 32, 100);
	square.loopStart = 0;
	square.loopLength = 64;
	song.samples.push_back(square);
	ModPattern pattern;
	pattern.cells[0][0].effect = 0xF;
	pattern.cells[0][0].parameter = 1;
	for (int row = 0; row < MOD_ROWS; row += 4) {
		pattern.cells[row][1].note = 12 + row % 12;
		pattern.cells[row][1].sample = 1;
	}
	song.patterns.push_back(pattern);
	song.order = {0};
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeModule(song, out, error));
	return out.bytes;
}

const int BUFFER = 8192; // 2048 frames of 16-bit stereo: 46 ms

int loudest(const std::vector<unsigned char>& buffer) {
	int peak = 0;
	for (size_t k = 0; k + 1 < buffer.size(); k += 2) peak = std::max(peak, abs((short)(buffer[k] | (buffer[k + 1] << 8))));
	return peak;
}

class MusicTest : public RuntimeDirTest {
	protected:
		void SetUp() override {
			RuntimeDirTest::SetUp();
			ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
			openAudio(runtime.searchPath);
			ASSERT_TRUE(isAudioOpen());
		}
		void TearDown() override {
			closeAudio();
			SDL_QuitSubSystem(SDL_INIT_AUDIO);
			RuntimeDirTest::TearDown();
		}
		std::vector<unsigned char> render() {
			std::vector<unsigned char> buffer(BUFFER, 0);
			audioCallback(NULL, buffer.data(), BUFFER);
			return buffer;
		}
};

TEST_F(MusicTest, ModulePlaysAndLoopsPastTheEndOfTheSong) {
	writeBytes(dir + "/song.mod", shortSong());
	playMusic(runtime.searchPath, "SONG.MOD");
	// Music playing makes the device run; pausing it keeps the callback ours.
	SDL_PauseAudio(1);
	ASSERT_NE(musicFile.load(), nullptr);

	// Four seconds is three times the song; every stretch of 0.2 s has sound.
	int quietStretches = 0;
	for (int stretch = 0; stretch < 20; stretch++) {
		int peak = 0;
		for (int i = 0; i < 4; i++) peak = std::max(peak, loudest(render()));
		if (peak < 1000) quietStretches++;
	}
	EXPECT_EQ(quietStretches, 0);

	stopMusic();
	EXPECT_EQ(musicFile.load(), nullptr);
	EXPECT_EQ(loudest(render()), 0);
}

TEST_F(MusicTest, MissingOrInvalidFilesLeaveTheMusicOff) {
	writeBytes(dir + "/song.mod", shortSong());
	writeBytes(dir + "/bad.mod", {'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c'});
	writeBytes(dir + "/empty.mod", {});

	playMusic(runtime.searchPath, "SONG.MOD");
	ASSERT_NE(musicFile.load(), nullptr);
	// A missing file stops what was playing.
	testing::internal::CaptureStdout();
	playMusic(runtime.searchPath, "MISSING.MOD");
	EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not open file: MISSING.MOD"), std::string::npos);
	EXPECT_EQ(musicFile.load(), nullptr);

	const char* bad[] = {"BAD.MOD", "EMPTY.MOD", "../song.mod"};
	for (const char* name : bad) {
		playMusic(runtime.searchPath, "SONG.MOD");
		testing::internal::CaptureStderr();
		playMusic(runtime.searchPath, name);
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_NE(err.find("Could not play music file"), std::string::npos) << name << ": " << err;
		EXPECT_EQ(musicFile.load(), nullptr) << name;
	}

	// Truncated modules load as far as the library can or fail; nothing crashes.
	std::vector<unsigned char> song = shortSong();
	testing::internal::CaptureStderr();
	for (size_t length = 0; length < song.size(); length += 97) {
		writeBytes(dir + "/cut.mod", cutTo(song, length));
		playMusic(runtime.searchPath, "CUT.MOD");
		SDL_PauseAudio(1);
		if (musicFile.load()) render();
	}
	testing::internal::GetCapturedStderr();
	stopMusic();
}

TEST_F(MusicTest, EffectsMixOverTheMusic) {
	SoundFileData data;
	SoundClip loud;
	loud.name[0] = 'X';
	loud.samples.assign(2000, 0x40);
	data.clips.push_back(loud);
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeSoundFile(data, out, error));
	writeBytes(dir + "/sounds.000", out.bytes);
	ASSERT_EQ(loadSounds(runtime.searchPath, "SOUNDS.000"), 0);

	writeBytes(dir + "/song.mod", shortSong());
	playMusic(runtime.searchPath, "SONG.MOD");
	SDL_PauseAudio(1);
	render();
	ModPlug_Seek(musicFile.load(), 0);
	std::vector<unsigned char> alone = render();
	ModPlug_Seek(musicFile.load(), 0);
	signed char saved = soundsVolume;
	soundsVolume = 50;
	playSound(0);
	std::vector<unsigned char> both = render();
	soundsVolume = saved;
	// Same music from the start, plus the effect at 64 / 128 of 0x4040.
	for (int k = 0; k < BUFFER / 2; k += 101) {
		int m = (short)(alone[2 * k] | (alone[2 * k + 1] << 8));
		int b = (short)(both[2 * k] | (both[2 * k + 1] << 8));
		EXPECT_EQ(b, std::min(32767, m + 0x4040 * 64 / 128)) << k;
	}
}

// The disk driver writes every buffer the callback produced to a file: an
// effect played on the running device reaches it whole.
TEST(SoundDevice, DiskDriverRecordsTheMixedEffect) {
	std::string dir = makeTempDir();
	SearchPath searchPath;
	std::string recording = dir + "/out.raw";
	std::string savedDriver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
	setenv("SDL_AUDIODRIVER", "disk", 1);
	setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
	setenv("SDL_DISKAUDIODELAY", "1", 1);

	SoundFileData data;
	SoundClip clip;
	memcpy(clip.name, "BEEP", 4);
	for (int i = 0; i < 1200; i++) clip.samples.push_back(0x20 + (i / 100) % 8);
	data.clips.push_back(clip);
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeSoundFile(data, out, error));
	writeBytes(dir + "/sounds.000", out.bytes);
	setSearchPaths(searchPath, {dir});

	ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
	testing::internal::CaptureStderr();
	openAudio(searchPath);
	testing::internal::GetCapturedStderr();
	ASSERT_TRUE(isAudioOpen());
	signed char saved = soundsVolume;
	soundsVolume = 100;
	playSound(0);
	// Waits for the audio thread to finish the clip (not for a time).
	for (long spins = 0; sounds[0].position.load() != -1 && spins < 2000000000L; spins++) std::this_thread::yield();
	int finished = sounds[0].position.load();
	closeAudio();
	SDL_Quit();
	soundsVolume = saved;
	setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
	searchPath.clear();
	ASSERT_EQ(finished, -1);

	std::vector<unsigned char> written = readBytes(recording);
	// The clip starts at a buffer boundary: 19200 bytes, each source byte 16 times.
	std::vector<unsigned char> expected;
	for (unsigned char sample : clip.samples) expected.insert(expected.end(), 16, sample);
	auto found = std::search(written.begin(), written.end(), expected.begin(), expected.end());
	ASSERT_NE(found, written.end()) << written.size() << " bytes recorded";
	EXPECT_EQ((found - written.begin()) % BUFFER, 0);
	// And after it the device went quiet again.
	auto after = found + expected.size();
	EXPECT_TRUE(std::all_of(after, std::min(written.end(), after + 1000), [](unsigned char b) { return b == 0; }));
}

} // namespace

namespace {

// Without an audio device the program goes on silent: the effects are still
// loaded for the asked format, and playing effects and music is harmless.
TEST(SoundDevice, NoDeviceRunsSilent) {
	std::string dir = makeTempDir();
	SearchPath searchPath;
	std::string savedDriver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
	setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
	SoundFileData data;
	SoundClip clip;
	clip.samples.assign(10, 7);
	data.clips.push_back(clip);
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeSoundFile(data, out, error));
	writeBytes(dir + "/sounds.000", out.bytes);
	writeBytes(dir + "/song.mod", shortSong());
	setSearchPaths(searchPath, {dir});

	testing::internal::CaptureStderr();
	openAudio(searchPath);
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("Unable to open audio"), std::string::npos) << err;
	EXPECT_FALSE(isAudioOpen());
	ASSERT_EQ(nSounds, 1);
	EXPECT_EQ(sounds[0].length, 160);
	playSound(0);
	playMusic(searchPath, "SONG.MOD");
	stopMusic();
	closeAudio();
	EXPECT_EQ(sounds, nullptr);
	setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
	searchPath.clear();
}

} // namespace

namespace {

TEST(ModuleWriter, LaysOutTheFormatAndRefusesWhatItCannotHold) {
	ModSong song;
	ModSample sample;
	sample.data = sineWave(100, 20, 300);
	EXPECT_EQ(*std::max_element(sample.data.begin(), sample.data.end()), 127);
	song.samples = {sample};
	song.patterns.resize(2);
	song.patterns[1].cells[3][2].note = 24;
	song.patterns[1].cells[3][2].sample = 1;
	song.order = {1, 0, 1};
	ByteWriter out;
	std::string error;
	ASSERT_TRUE(writeModule(song, out, error));
	// Header, two patterns of 64 rows x 4 channels x 4 bytes, the sample.
	ASSERT_EQ(out.size(), 1084u + 2 * 1024 + 100);
	EXPECT_EQ(std::string((const char*)&out.bytes[1080], 4), "M.K.");
	EXPECT_EQ(out.bytes[950], 3);
	EXPECT_EQ(out.bytes[42], 0); // length in words, big-endian
	EXPECT_EQ(out.bytes[43], 50);
	// Pattern 1, row 3, channel 2: period 214 (C-3), sample 1.
	size_t cell = 1084 + 1024 + (3 * 4 + 2) * 4;
	EXPECT_EQ(out.bytes[cell], 0);
	EXPECT_EQ(out.bytes[cell + 1], 214);
	EXPECT_EQ(out.bytes[cell + 2], 0x10);

	struct Case {
			const char* what;
			void (*spoil)(ModSong&);
	} cases[] = {
		{"note out of range", [](ModSong& s) { s.patterns[0].cells[0][0].note = 36; }},
		{"unknown sample", [](ModSong& s) { s.patterns[0].cells[0][0].sample = 2; }},
		{"order names a missing pattern", [](ModSong& s) { s.order.push_back(2); }},
		{"no order", [](ModSong& s) { s.order.clear(); }},
		{"odd sample length", [](ModSong& s) { s.samples[0].data.push_back(0); }},
		{"loop past the end", [](ModSong& s) { s.samples[0].loopLength = 102; }},
		{"volume above 64", [](ModSong& s) { s.samples[0].volume = 65; }},
		{"title too long", [](ModSong& s) { s.title = std::string(21, 'x'); }},
	};
	for (const Case& c : cases) {
		ModSong spoilt = song;
		c.spoil(spoilt);
		ByteWriter refused;
		EXPECT_FALSE(writeModule(spoilt, refused, error)) << c.what;
		EXPECT_EQ(refused.size(), 0u) << c.what;
	}
}

} // namespace
