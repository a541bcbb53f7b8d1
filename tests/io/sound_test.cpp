/*
 * Tests loading the sound effect file and mixing its clips into the audio buffer. Clips are
 * written with writeSoundFile, loaded into the global table sounds and nSounds, stretched to the
 * device's format, started with playSound and mixed by audioCallback. The fixture opens the device
 * and pauses it, so that the tests can call the callback by hand and read or set positions without
 * another thread interfering. Further tests feed damaged files to the loader, which must report
 * ERR_FILE or leave a table that can be played.
 */
#include "io/sound.h"
#include "io/soundfile.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "types.h"

#include "harness/damage.h"
#include "harness/harness.h"
#include "harness/testruntime.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

SoundClip clip(const char* name, std::vector<unsigned char> samples) {
	SoundClip c;
	// The name field has no room for a terminator after 12 characters, so the copy is bounded by
	// the field and brings none along.
	memcpy(c.name, name, strnlen(name, SOUND_FILE_NAME_LENGTH));
	c.samples = samples;
	return c;
}

std::vector<unsigned char> soundFileBytes(const SoundFileData& data) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeSoundFile(data, out, error));
	return out.bytes;
}

// 16-bit little-endian sample k of a buffer.
int sampleAt(const std::vector<unsigned char>& buffer, int k) {
	// The cast to short restores the sign: bytes F0 F0 give -3856.
	return (short)(buffer[2 * k] | (buffer[2 * k + 1] << 8));
}

// The dummy audio device is opened and paused at once, so the test calls
// the callback itself and nothing else mixes meanwhile.
class SoundTest : public RuntimeDirTest {
	protected:
		signed char savedVolume;

		void SetUp() override {
			RuntimeDirTest::SetUp();
			ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
			savedVolume = soundsVolume;
		}
		void TearDown() override {
			// The device is closed before the audio subsystem it depends on is shut down.
			closeAudio();
			soundsVolume = savedVolume;
			SDL_QuitSubSystem(SDL_INIT_AUDIO);
			RuntimeDirTest::TearDown();
		}
		// Writes the table, then opens the device, since opening is what loads the effects. A
		// failed assertion here leaves this helper, not the test that called it.
		void open(const SoundFileData& data) {
			writeBytes(dir + "/sounds.000", soundFileBytes(data));
			openAudio(runtime.searchPath);
			ASSERT_TRUE(isAudioOpen());
			SDL_PauseAudio(1);
		}
		std::vector<unsigned char> mix(int length) {
			// The buffer starts at zero, so whatever the callback does not touch reads as silence.
			std::vector<unsigned char> buffer(length, 0);
			audioCallback(NULL, buffer.data(), length);
			return buffer;
		}
};

TEST_F(SoundTest, ClipsAreStretchedToTheDeviceRate) {
	std::vector<unsigned char> samples(1000);
	// The values wrap at 256, and neighbouring samples differ, so a shift by one sample would be
	// noticed.
	for (int i = 0; i < 1000; i++) samples[i] = i * 7;
	SoundFileData data;
	data.clips = {clip("JUMP", samples), clip("TWELVE_CHARS", {1, 2})};
	open(data);

	EXPECT_EQ(audioSpec.freq, 44100);
	EXPECT_EQ(audioSpec.format, AUDIO_S16LSB);
	EXPECT_EQ(audioSpec.channels, 2);
	ASSERT_EQ(nSounds, 2);
	// 44100 / 5512 = 8, doubled for 16 bits: about 91 ms at 44100 x 4 bytes.
	EXPECT_EQ(sounds[0].length, 16000);
	// Each source byte fills 16 output bytes, so byte k comes from sample k / 16: byte 37 from
	// sample 2, value 14. The odd step reaches low and high bytes alike.
	for (int k = 0; k < 16000; k += 37) ASSERT_EQ(sounds[0].data[k], (unsigned char)(k / 16 * 7)) << k;
	// Position -1 means that the effect is not playing.
	EXPECT_EQ(sounds[0].position, -1);
	EXPECT_EQ(memcmp(sounds[1].name, "TWELVE_CHARS", 12), 0);

	// An 8-bit device repeats each byte freq / 5512 times.
	SDL_AudioSpec saved = audioSpec;
	// Only the description is changed, to make loadSounds convert for another device. 22050 / 5512
	// = 4, so two samples become 8 bytes and the second begins at byte 4.
	audioSpec.freq = 22050;
	audioSpec.format = AUDIO_U8;
	EXPECT_EQ(loadSounds(runtime.searchPath, "SOUNDS.000"), 0);
	audioSpec = saved;
	EXPECT_EQ(sounds[1].length, 8);
	EXPECT_EQ(sounds[1].data[3], 1);
	EXPECT_EQ(sounds[1].data[4], 2);
}

TEST_F(SoundTest, NamesMatchExactlyUpToTwelveBytes) {
	SoundFileData data;
	// Of the two clips named SPLASH the first is found. The 13-letter name must not match the
	// 12-letter one by being cut down to it.
	data.clips = {clip("SPLASH", {1, 2}), clip("splash", {3}), clip("EXACTLYTWELV", {4}), clip("SPLASH", {5})};
	open(data);
	struct Case {
			const char* name;
			int index;
	} cases[] = {{"SPLASH", 0}, {"splash", 1}, {"Splash", -1}, {"SPLAS", -1}, {"SPLASH1", -1},
		{"EXACTLYTWELV", 2}, {"EXACTLYTWELVE", -1}, {"", -1}};
	for (const Case& c : cases) EXPECT_EQ(findSound(c.name), c.index) << c.name;
}

TEST_F(SoundTest, CallbackMixesPlayingEffectsAtTheEffectVolume) {
	SoundFileData data;
	data.clips = {clip("A", std::vector<unsigned char>(512, 0x10)), clip("B", std::vector<unsigned char>(1024, 0xF0))};
	open(data);
	// 512 samples * 16 bytes = 8192, enough for the two mixes of 2048 bytes in each case.
	ASSERT_EQ(sounds[0].length, 8192);

	// Nothing playing: silence.
	std::vector<unsigned char> quiet = mix(4096);
	EXPECT_EQ(std::count(quiet.begin(), quiet.end(), 0), 4096);

	// Sample 0x1010 = 4112, 0xF0F0 = -3856; SDL scales by volume / 128.
	struct Case {
			// Volume runs to 100 here and to 128 in SDL: 25 becomes 32, a quarter. So 4112 gives
			// 1028, -3856 gives -964, and both together 64.
			int volume, a, both;
	} cases[] = {{100, 4112, 4112 - 3856}, {25, 4112 * 32 / 128, (4112 * 32) / 128 + (-3856 * 32) / 128}, {0, 0, 0}};
	for (const Case& c : cases) {
		soundsVolume = c.volume;
		playSound(0);
		std::vector<unsigned char> one = mix(2048);
		EXPECT_EQ(sampleAt(one, 0), c.a) << c.volume;
		EXPECT_EQ(sampleAt(one, 1023), c.a) << c.volume;
		playSound(1);
		// A goes on from byte 2048 while B starts, so this buffer holds the sum of the two.
		std::vector<unsigned char> two = mix(2048);
		EXPECT_EQ(sampleAt(two, 5), c.both) << c.volume;
		playSound(0);
		playSound(1);
		// Stops both by hand, so that the next case begins in silence.
		sounds[0].position = -1;
		sounds[1].position = -1;
	}
}

TEST_F(SoundTest, EffectsRunToTheirEndAndRestartFromTheBeginning) {
	SoundFileData data;
	std::vector<unsigned char> ramp(512);
	// Rises from 0 to 255, two samples a step, so the start and the end of the clip can be told by
	// value.
	for (int i = 0; i < 512; i++) ramp[i] = i / 2;
	data.clips = {clip("RAMP", ramp)};
	open(data);
	soundsVolume = 100;

	playSound(0);
	EXPECT_EQ(sounds[0].position, 0);
	mix(3000);
	// Positions count bytes of the stretched clip, not source samples.
	EXPECT_EQ(sounds[0].position, 3000);

	// Restarting while it plays goes back to the start.
	playSound(0);
	EXPECT_EQ(sounds[0].position, 0);
	std::vector<unsigned char> buffer = mix(16);
	EXPECT_EQ(sampleAt(buffer, 0), 0);

	// Exactly the rest of the clip: mixed completely in that buffer, then over.
	sounds[0].position = 8192 - 4096;
	buffer = mix(4096);
	EXPECT_EQ(sounds[0].position, -1);
	// 255 * 257 is 0xFFFF, which as a short is -1: the clip's last value, distinct from the
	// silence of 0.
	EXPECT_EQ(sampleAt(buffer, 2047), (short)(255 * 257));
	// Less than a buffer left: the rest of the buffer stays quiet.
	sounds[0].position = 8192 - 100;
	buffer = mix(4096);
	EXPECT_EQ(sounds[0].position, -1);
	// 100 bytes are 50 samples, so sample 49 is the clip's last and sample 50 is already quiet.
	EXPECT_EQ(sampleAt(buffer, 49), (short)(255 * 257));
	EXPECT_EQ(sampleAt(buffer, 50), 0);

	// Indices outside the table are ignored.
	playSound(-1);
	// The table has one effect, so 1 is the first index outside it.
	playSound(1);
	playSound(1 << 30);
	EXPECT_EQ(sounds[0].position, -1);
}

TEST_F(SoundTest, DirectoryIsCheckedAgainstTheFile) {
	SoundFileData data;
	data.clips = {clip("ONE", {1, 2, 3, 4}), clip("TWO", {5, 6})};
	std::vector<unsigned char> good = soundFileBytes(data);
	// The samples come first, 4 + 2 = 6 bytes, then a record of 18 bytes per clip: name at 0,
	// offset at 12, length at 16. The last four bytes of the file give the directory's offset.
	int directory = 6;
	auto withInt = [](std::vector<unsigned char> bytes, size_t at, long value) {
		for (int i = 0; i < 4; i++) bytes[at + i] = (value >> (8 * i)) & 0xFF;
		return bytes;
	};
	auto withShort = [](std::vector<unsigned char> bytes, size_t at, int value) {
		bytes[at] = value & 0xFF;
		bytes[at + 1] = value >> 8;
		return bytes;
	};
	// 6 + 2 * 18 = 42. A directory starting here has no records, which is valid; one byte further
	// is damage. In the case of the clip past the end, offset 43 and length 4 reach 47 in a file
	// of 46 bytes.
	size_t tail = good.size() - 4;
	struct Case {
			const char* what;
			std::vector<unsigned char> bytes;
			int result, count;
	} cases[] = {
		{"well formed", good, 0, 2},
		{"directory at the tail: no effects", withInt(good, tail, (long)tail), 0, 0},
		{"directory past the tail", withInt(good, tail, (long)tail + 1), ERR_FILE, 0},
		{"negative directory", withInt(good, tail, -18), ERR_FILE, 0},
		{"clip past the end", withInt(good, directory + 12, (long)good.size() - 3), ERR_FILE, 0},
		{"negative clip offset", withInt(good, directory + 12, -1), ERR_FILE, 0},
		{"clip longer than the file", withShort(good, directory + 16, 60000), ERR_FILE, 0},
		{"shorter than the tail", {1, 2, 3}, ERR_FILE, 0},
		{"empty", {}, ERR_FILE, 0},
	};
	// Clips that overlap so that together they would be longer than the file.
	SoundFileData many;
	for (int i = 0; i < 40; i++) many.clips.push_back(clip("X", {}));
	many.clips[0].samples.assign(400, 9);
	std::vector<unsigned char> overlapping = soundFileBytes(many);
	// The file has 400 + 40 * 18 + 4 = 1124 bytes. A clip of 400 fits by itself, but 40 of them
	// claim 16000, so checking clips singly would not catch this.
	for (int i = 1; i < 40; i++) overlapping = withShort(overlapping, 400 + i * 18 + 16, 400);

	for (const Case& c : cases) {
		writeBytes(dir + "/sounds.000", c.bytes);
		testing::internal::CaptureStdout();
		EXPECT_EQ(loadSounds(runtime.searchPath, "SOUNDS.000"), c.result) << c.what;
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(nSounds, c.count) << c.what;
		if (c.result) {
			EXPECT_NE(out.find("Damaged file: "), std::string::npos) << c.what << ": " << out;
		}
		if (!c.count) {
			EXPECT_EQ(sounds, nullptr) << c.what;
		}
		// Playing has to be harmless on an empty table too, as after a failed load.
		playSound(0);
		freeSounds();
	}
	writeBytes(dir + "/sounds.000", overlapping);
	testing::internal::CaptureStdout();
	EXPECT_EQ(loadSounds(runtime.searchPath, "SOUNDS.000"), ERR_FILE);
	testing::internal::GetCapturedStdout();

	testing::internal::CaptureStdout();
	EXPECT_EQ(loadSounds(runtime.searchPath, "NOSUCH.000"), ERR_FILE);
	// A missing file gives the same code as a damaged one, so the printed message is what tells
	// them apart.
	EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not open file: NOSUCH.000"), std::string::npos);
}

// Truncated and scrambled tables load or fail cleanly; what loads mixes
// inside its clips (the sanitizer build checks the memory side).
TEST_F(SoundTest, TruncatedAndRandomFilesNeverCrash) {
	SoundFileData data;
	for (int i = 0; i < 6; i++) data.clips.push_back(clip("CLIP", std::vector<unsigned char>(20 + i * 9, i)));
	std::vector<unsigned char> source = soundFileBytes(data);
	// Opened once with the intact file, because loading needs the device's format to stretch the
	// clips.
	open(data);
	ByteDamage damage(777);
	auto tryLoad = [&](const std::vector<unsigned char>& bytes) {
		writeBytes(dir + "/sounds.000", bytes);
		testing::internal::CaptureStdout();
		int result = loadSounds(runtime.searchPath, "SOUNDS.000");
		testing::internal::GetCapturedStdout();
		EXPECT_TRUE(result == 0 || result == ERR_FILE);
		for (int i = 0; i < nSounds; i++) playSound(i);
		// A clip inside this file of 367 bytes stretches to at most 367 * 16 = 5872 bytes, so 8192
		// bytes play it past its end.
		for (int round = 0; round < 4; round++) mix(2048);
		freeSounds();
	};
	// Every length, the whole file included.
	for (size_t length : cutLengths(source.size() + 1, source.size() + 1)) tryLoad(cutTo(source, length));
	// Damage in the last 120 bytes: the table and the clips' ends.
	ASSERT_GT(source.size(), 120u);
	// Directory and tail take 6 * 18 + 4 = 112 bytes, so the last 120 also include 8 bytes of
	// samples.
	for (int round = 0; round < 200; round++) tryLoad(damage.flipped(source, 4, source.size() - 120));
}

// A missing effect file must not break the audio: the callback still runs, with an empty table,
// and yields silence.
TEST_F(SoundTest, WithoutAnEffectFileNothingPlays) {
	openAudio(runtime.searchPath);
	SDL_PauseAudio(1);
	EXPECT_EQ(sounds, nullptr);
	EXPECT_EQ(nSounds, 0);
	playSound(0);
	std::vector<unsigned char> buffer = mix(1024);
	EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 1024);
}

} // namespace
