#ifndef QUILLBOX_DATA_WAV_H
#define QUILLBOX_DATA_WAV_H

// Sound effects as the data tool exports and builds them: 8-bit unsigned mono
// PCM WAV at 5512 Hz, the samples being the clip's bytes unchanged. The
// functions taking a rate do the same at another sample rate (module
// samples).

#include <string>
#include <vector>

#define WAV_RATE 5512

void writeWav(const std::string& path, const std::vector<unsigned char>& samples);
void writeWav(const std::string& path, const std::vector<unsigned char>& samples, int rate);

// Reads a WAV file of exactly that layout (PCM, 8 bits, one channel, 5512 Hz)
// and returns its samples; anything else is refused with a ToolError naming
// the file and what differs.
std::vector<unsigned char> readWav(const std::string& path);
std::vector<unsigned char> readWav(const std::string& path, int rate);

// The same, from bytes in memory (name is used in messages).
std::vector<unsigned char> decodeWav(const std::vector<unsigned char>& bytes, const std::string& name);
std::vector<unsigned char> decodeWav(const std::vector<unsigned char>& bytes, const std::string& name, int rate);
std::vector<unsigned char> encodeWav(const std::vector<unsigned char>& samples);
std::vector<unsigned char> encodeWav(const std::vector<unsigned char>& samples, int rate);

#endif
