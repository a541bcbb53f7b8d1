/*
 * Reads and writes a group of NVX_STREAMS compressed streams, stored as a table of size pairs and
 * the blocks in the same order. A reader gets the whole group or nothing. StreamView then takes
 * numbers out of an inflated stream, low byte first, and putNvxShort and putNvxInt store them that
 * way. Streams in skipMask are not inflated but can be recorded in order and handed back in order,
 * so writing needs the mask used for reading.
 */
#include "nvxlevel/nvxstreams.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "io/storedblocks.h"

#include <string.h>

std::optional<NvxStreams> readNvxStreams(ByteReader& file, int tableAt, int dataAt, unsigned skipMask) {
	std::optional<NvxStreams> read(std::in_place);
	NvxStreams& streams = *read;
	long compressed[NVX_STREAMS], inflated[NVX_STREAMS];
	file.seek(tableAt, true);
	for (int i = 0; i < NVX_STREAMS; i++) {
		compressed[i] = (long)(unsigned long)(unsigned int)file.loadInt();
		inflated[i] = (long)(unsigned long)(unsigned int)file.loadInt();
	}
	if (file.isDamaged()) return std::nullopt;
	file.seek(dataAt, true);
	for (int i = 0; i < NVX_STREAMS; i++) {
		// Checked before the size is narrowed to int and used to take a block.
		if (compressed[i] > file.remaining()) {
			file.markDamaged();
			return std::nullopt;
		}
		if (skipMask & (1u << i)) {
			// Kept as it is for a rebuild: nothing here reads it.
			const unsigned char* skipped = file.viewBlock((int)compressed[i]);
			StoredBlocks* blocks = file.recordingBlocks();
			if (blocks && skipped) blocks->addUnread(skipped, (size_t)compressed[i], (uint32_t)inflated[i]);
			continue;
		}
		if (inflated[i] > NVX_STREAM_MAX) {
			file.markDamaged();
			return std::nullopt;
		}
		streams[i] = file.loadLZ((int)compressed[i], (int)inflated[i]);
		if (file.isDamaged()) return std::nullopt;
	}
	return read;
}

// Compresses everything first, because the table in front needs the final sizes.
void writeNvxStreams(ByteWriter& out, const NvxStream streams[NVX_STREAMS], unsigned skipMask) {
	std::vector<unsigned char> compressed[NVX_STREAMS];
	long inflated[NVX_STREAMS];
	for (int i = 0; i < NVX_STREAMS; i++) {
		// A stream the game skips comes back as the file being rebuilt had
		// it; otherwise it is written empty.
		const StoredBlock* kept = (skipMask & (1u << i)) && out.reused ? out.reused->nextUnread() : NULL;
		if (kept) {
			compressed[i] = kept->encoded;
			inflated[i] = (long)kept->length;
			continue;
		}
		ByteWriter part(out.reused);
		part.putLZ(streams[i].data(), streams[i].size());
		compressed[i] = part.bytes;
		inflated[i] = (long)streams[i].size();
	}
	for (int i = 0; i < NVX_STREAMS; i++) {
		out.putInt((long)compressed[i].size());
		out.putInt(inflated[i]);
	}
	for (int i = 0; i < NVX_STREAMS; i++) out.putBlock(compressed[i]);
}

// A read past the end gives 0 and sets bad, which no read clears, so a caller can read several
// values and check once.
int StreamView::u8(size_t offset) {
	if (!holds(offset, 1)) {
		bad = true;
		return 0;
	}
	return data[offset];
}

int StreamView::u16(size_t offset) {
	if (!holds(offset, 2)) {
		bad = true;
		return 0;
	}
	return data[offset] | (data[offset + 1] << 8);
}

// 0xFFFF becomes -1 and 0x8000 becomes -32768.
int StreamView::s16(size_t offset) {
	int value = u16(offset);
	return value >= 0x8000 ? value - 0x10000 : value;
}

unsigned int StreamView::u32(size_t offset) {
	if (!holds(offset, 4)) {
		bad = true;
		return 0;
	}
	return (unsigned int)data[offset] | ((unsigned int)data[offset + 1] << 8) | ((unsigned int)data[offset + 2] << 16) |
		((unsigned int)data[offset + 3] << 24);
}

// Grows the stream with zeros as needed: writing at 6 into an empty one makes it 8 bytes long.
// Bits above the low 16 are dropped.
void putNvxShort(NvxStream& stream, size_t at, unsigned int value) {
	if (stream.size() < at + 2) stream.resize(at + 2, 0);
	stream[at] = (unsigned char)value;
	stream[at + 1] = (unsigned char)(value >> 8);
}

void putNvxInt(NvxStream& stream, size_t at, unsigned int value) {
	putNvxShort(stream, at, value & 0xFFFF);
	putNvxShort(stream, at + 2, value >> 16);
}
