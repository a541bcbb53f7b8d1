#ifndef QUILLBOX_NVXLEVEL_NVXANIMFILE_H
#define QUILLBOX_NVXLEVEL_NVXANIMFILE_H

// The animation library ("ANIMS.NXA") as plain data, with its reader and
// writer.
//
// Layout: the number of sets (32-bit at 24), then one absolute 32-bit offset
// per set. A set: its animation count (8-bit at +4), its frame count (16-bit
// at +6), a stream table at +12 and streams from +44. A: 8 bytes per
// animation, the first two its frame count (224 is read as 1). B: 24 bytes
// per frame: width, height (16-bit at +0, +2), x and y offset (+8, +10),
// the image's offset in C (32-bit at +16). C: the images, each a run of
// control bytes c: above 128, c - 128 pixels follow; 128, on to the start of
// the next row (unless at one already); below 128, c see-through pixels. D:
// not read.

#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define NVXA_SETS_AT 24
#define NVXA_MAX_SETS 1024
#define NVXA_MAX_FRAMES 255
#define NVXA_MAX_FRAME_PIXELS (1 << 22)
// All frames of the library together.
#define NVXA_MAX_PIXELS (1 << 26)

struct NvxFrame {
		int width, height; // 0 .. 65535; an empty frame has 0 for either
		int xOffset, yOffset;
		std::vector<unsigned char> pixels; // width x height, 0 see-through

		NvxFrame() : width(0), height(0), xOffset(0), yOffset(0) {}
};

struct NvxAnimation {
		std::vector<NvxFrame> frames; // at most 255
};

struct NvxAnimSet {
		std::vector<NvxAnimation> anims; // at most 255
};

struct NvxAnimFile {
		std::vector<NvxAnimSet> sets;
		int frames() const; // of all sets
};

// Decodes one image into `pixels` (width x height, zeroed first) from
// `data`; false when the codes run past `length` before the image is full.
bool decodeNvxImage(const unsigned char* data, size_t length, int width, int height, unsigned char* pixels);
// The codes of one image (the reverse of decodeNvxImage).
std::vector<unsigned char> encodeNvxImage(const unsigned char* pixels, int width, int height);

// Reads the whole library. Empty (with a reason) when it is short or
// damaged: a set count or offset out of range, a stream that does not
// inflate, a frame count above 255, frame records past stream B, an image
// that runs past stream C, frames too large.
std::optional<NvxAnimFile> readNvxAnimFile(ByteReader& file, std::string& reason);

// False (with a reason) when a count or size does not fit the format.
bool writeNvxAnimFile(const NvxAnimFile& anims, ByteWriter& out, std::string& error);

#endif
