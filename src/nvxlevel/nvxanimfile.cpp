/*
 * Turns the animation library's bytes into plain sets, animations and frames, and back. Reading
 * checks the set offsets, then readSet takes each set's streams and walks animation records and
 * frame records in step, decoding images as it goes. One pixel budget is shared by all sets, so a
 * small file cannot ask for endless memory. Writing builds each set in memory first, because the
 * offset table in front needs their sizes. The image coder and decoder must agree on the control
 * bytes, and reader and writer on the record positions.
 */
#include "nvxlevel/nvxanimfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "nvxlevel/nvxstreams.h"

#include <string.h>

#define SET_TABLE_AT 12
#define SET_DATA_AT 44
#define ANIM_RECORD 8
#define FRAME_RECORD 24
// A stored frame count that stands for one frame.
#define ONE_FRAME_MARK 224

int NvxAnimFile::frames() const {
	int total = 0;
	for (const NvxAnimSet& set : sets) {
		for (const NvxAnimation& anim : set.anims) total += (int)anim.frames.size();
	}
	return total;
}

// Image lengths are not stored, so length is the data left in the stream and decoding stops once
// the image is full. d is the place in the image, in the data; skipped pixels keep the zero from
// memset.
bool decodeNvxImage(const unsigned char* data, size_t length, int width, int height, unsigned char* pixels) {
	size_t size = (size_t)width * height;
	memset(pixels, 0, size);
	size_t d = 0;
	size_t in = 0;
	while (d < size) {
		if (in >= length) return false;
		int c = data[in++];
		if (c > 128) {
			size_t run = (size_t)(c - 128);
			// The whole run must be in the data even if the image needs only part of it; the copy
			// below is clipped at the image's end.
			if (run > length - in) return false;
			size_t fits = run < size - d ? run : size - d;
			memcpy(pixels + d, data + in, fits);
			in += run;
			d += run;
		} else if (c == 128) {
			// With width 10, position 13 moves to 20. Position 20 stays, being a row start
			// already.
			if (d % width) d += width - d % width;
		} else {
			d += (size_t)c;
		}
	}
	return true;
}

// Codes row by row. With width 8, the row 0 0 5 6 0 7 0 0 gives 2, then 130 5 6, then 1, then 129
// 7, then 128 for the see-through end. Runs stop at 127, since 128 has its own meaning and 128 +
// 127 = 255 is the most a byte holds.
std::vector<unsigned char> encodeNvxImage(const unsigned char* pixels, int width, int height) {
	std::vector<unsigned char> codes;
	for (int y = 0; y < height; y++) {
		const unsigned char* row = pixels + (size_t)y * width;
		int end = width;
		while (end > 0 && !row[end - 1]) end--;
		int x = 0;
		while (x < end) {
			int run = 0;
			while (x + run < end && !row[x + run] && run < 127) run++;
			if (run) {
				codes.push_back((unsigned char)run);
				x += run;
				continue;
			}
			while (x + run < end && row[x + run] && run < 127) run++;
			codes.push_back((unsigned char)(128 + run));
			codes.insert(codes.end(), row + x, row + x + run);
			x += run;
		}
		// A blank row 300 wide becomes 127, 127, 46.
		if (end == 0) {
			// A see-through row: skip it whole (128 would not move at a row start).
			for (int left = width; left > 0; left -= 127) codes.push_back((unsigned char)(left < 127 ? left : 127));
		} else if (end < width) {
			// Needed on the last row too: the decoder reads on until the image is full.
			codes.push_back(128);
		}
	}
	return codes;
}

// Fills one set from the file. pixelBudget is the caller's running count and keeps falling from
// set to set. On failure the set may be partly filled, and readNvxAnimFile then gives up the whole
// library.
static bool readSet(ByteReader& file, size_t offset, NvxAnimSet& set, long& pixelBudget, std::string& reason) {
	file.seek((int)offset, true);
	const unsigned char* header = file.viewBlock(SET_DATA_AT);
	if (!header || file.isDamaged()) {
		reason = "a set header lies outside the file";
		return false;
	}
	int animCount = header[4];
	std::optional<NvxStreams> stored = readNvxStreams(file, (int)offset + SET_TABLE_AT, (int)offset + SET_DATA_AT, 1u << 3);
	if (!stored) {
		reason = "a set's stream is cut short or does not inflate";
		return false;
	}
	const NvxStreams& streams = *stored;
	StreamView records(streams[0]);
	StreamView frames(streams[1]);
	const NvxStream& images = streams[2];
	set.anims.assign(animCount, NvxAnimation());
	// Frame records are not numbered per animation: they lie one after another through the set, so
	// frameAt runs on across animations.
	size_t frameAt = 0;
	for (int j = 0; j < animCount; j++) {
		int count = records.u16((size_t)j * ANIM_RECORD);
		if (records.isBad()) {
			reason = "animation records past their stream";
			return false;
		}
		if (count == ONE_FRAME_MARK) count = 1;
		if (count > NVXA_MAX_FRAMES) {
			reason = "an animation of " + std::to_string(count) + " frames (at most 255)";
			return false;
		}
		std::vector<NvxFrame>& out = set.anims[j].frames;
		out.resize(count);
		for (int k = 0; k < count; k++, frameAt += FRAME_RECORD) {
			// One check covers all field reads of this record.
			if (!frames.holds(frameAt, FRAME_RECORD)) {
				reason = "frame records past their stream";
				return false;
			}
			NvxFrame& frame = out[k];
			frame.width = frames.u16(frameAt);
			frame.height = frames.u16(frameAt + 2);
			frame.xOffset = frames.s16(frameAt + 8);
			frame.yOffset = frames.s16(frameAt + 10);
			// An empty frame is made 0 x 0 and its image offset is not looked at, so it needs no
			// data in the image stream.
			if (!frame.width || !frame.height) {
				frame.width = frame.height = 0;
				continue;
			}
			long size = (long)frame.width * frame.height;
			pixelBudget -= size;
			// A frame may have up to 4194304 pixels, such as 2048 x 2048, and sixteen of these use
			// up the library's budget exactly. The test comes before the resize, so no memory is
			// taken for a refused frame.
			if (size > NVXA_MAX_FRAME_PIXELS || pixelBudget < 0) {
				reason = "frames too large";
				return false;
			}
			size_t image = frames.u32(frameAt + 16);
			// Keeps the subtraction below from wrapping and leaves at least one byte to decode.
			if (image >= images.size()) {
				reason = "a frame image outside its stream";
				return false;
			}
			frame.pixels.resize((size_t)size);
			if (!decodeNvxImage(images.data() + image, images.size() - image, frame.width, frame.height, frame.pixels.data())) {
				reason = "a frame image runs past its stream";
				return false;
			}
		}
	}
	return true;
}

std::optional<NvxAnimFile> readNvxAnimFile(ByteReader& file, std::string& reason) {
	std::optional<NvxAnimFile> read(std::in_place);
	NvxAnimFile& anims = *read;
	file.seek(NVXA_SETS_AT, true);
	long count = file.loadInt();
	// The count is bounded before the offsets are allocated, and the table must fit in what is
	// left of the file.
	if (file.isDamaged() || count < 0 || count > NVXA_MAX_SETS || count * 4 > file.remaining()) {
		reason = "the set count is out of range";
		return std::nullopt;
	}
	std::vector<size_t> offsets((size_t)count);
	// Going through unsigned int turns a negative value into a large offset, which the size check
	// then refuses.
	for (long i = 0; i < count; i++) offsets[i] = (size_t)(unsigned int)file.loadInt();
	anims.sets.resize((size_t)count);
	long budget = NVXA_MAX_PIXELS;
	for (long i = 0; i < count; i++) {
		if (offsets[i] > (size_t)file.getSize()) {
			reason = "a set offset lies outside the file";
			return std::nullopt;
		}
		if (!readSet(file, offsets[i], anims.sets[i], budget, reason)) return std::nullopt;
	}
	return read;
}

// Checks and builds every set before putting anything into out, so a refusal adds no bytes to it.
bool writeNvxAnimFile(const NvxAnimFile& anims, ByteWriter& out, std::string& error) {
	if (anims.sets.size() > NVXA_MAX_SETS) {
		error = "animations: at most 1024 sets";
		return false;
	}
	std::vector<std::vector<unsigned char>> sets;
	for (size_t i = 0; i < anims.sets.size(); i++) {
		const NvxAnimSet& set = anims.sets[i];
		if (set.anims.size() > 255) {
			error = "animations: set " + std::to_string(i) + " has more than 255 animations";
			return false;
		}
		NvxStream streams[NVX_STREAMS];
		int frameCount = 0;
		for (const NvxAnimation& anim : set.anims) {
			size_t count = anim.frames.size();
			// 224 would be read as one frame.
			if (count > NVXA_MAX_FRAMES || count == ONE_FRAME_MARK) {
				error = "animations: set " + std::to_string(i) + ": an animation has more than 223 frames";
				return false;
			}
			size_t at = streams[0].size();
			streams[0].resize(at + ANIM_RECORD, 0);
			putNvxShort(streams[0], at, (unsigned int)count);
			for (const NvxFrame& frame : anim.frames) {
				// The encoder reads width x height pixels without a check of its own, so the sizes
				// must match here.
				if (frame.width < 0 || frame.width > 0xFFFF || frame.height < 0 || frame.height > 0xFFFF ||
					frame.pixels.size() != (size_t)frame.width * frame.height) {
					error = "animations: set " + std::to_string(i) + ": a frame's pixels do not match its size";
					return false;
				}
				size_t record = streams[1].size();
				streams[1].resize(record + FRAME_RECORD, 0);
				putNvxShort(streams[1], record, (unsigned int)frame.width);
				putNvxShort(streams[1], record + 2, (unsigned int)frame.height);
				// The mask keeps the low 16 bits, so -1 is stored as 0xFFFF and read back as
				// signed.
				putNvxShort(streams[1], record + 8, (unsigned int)(frame.xOffset & 0xFFFF));
				putNvxShort(streams[1], record + 10, (unsigned int)(frame.yOffset & 0xFFFF));
				// The offset is taken before the codes are appended, so it is where this image
				// starts.
				putNvxInt(streams[1], record + 16, (unsigned int)streams[2].size());
				std::vector<unsigned char> codes = encodeNvxImage(frame.pixels.data(), frame.width, frame.height);
				streams[2].insert(streams[2].end(), codes.begin(), codes.end());
				frameCount++;
			}
		}
		if (frameCount > 0xFFFF) {
			error = "animations: set " + std::to_string(i) + " has more than 65535 frames";
			return false;
		}
		// The 12 bytes in front of the stream table: four zeros, the animation count at 4, a zero,
		// the frame count at 6, four zeros.
		ByteWriter part(out.reused);
		for (int b = 0; b < 4; b++) part.putChar(0);
		part.putChar((unsigned char)set.anims.size());
		part.putChar(0);
		part.putShort((unsigned short)frameCount);
		for (int b = 0; b < 4; b++) part.putChar(0);
		writeNvxStreams(part, streams, 1u << 3);
		sets.push_back(part.bytes);
	}
	// The first set follows the offset table: with two sets it starts at 24 + 4 + 8 = 36, and the
	// second at 36 plus the first one's size.
	size_t at = NVXA_SETS_AT + 4 + 4 * sets.size();
	for (int b = 0; b < NVXA_SETS_AT; b++) out.putChar(0);
	out.putInt((long)sets.size());
	for (const std::vector<unsigned char>& set : sets) {
		out.putInt((long)at);
		at += set.size();
	}
	for (const std::vector<unsigned char>& set : sets) out.putBlock(set);
	return true;
}
