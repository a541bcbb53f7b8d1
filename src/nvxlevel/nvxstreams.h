#ifndef QUILLBOX_NVXLEVEL_NVXSTREAMS_H
#define QUILLBOX_NVXLEVEL_NVXSTREAMS_H

// The zlib streams that the second-format files (levels, tile sets, the
// animation library) are made of: a table of four (compressed, inflated)
// length pairs, then the four streams back to back. Every value inside an
// inflated stream is read through StreamView, which never reads outside it.

#include <stddef.h>

#include <array>
#include <optional>
#include <vector>

class ByteWriter;
class ByteReader;

#define NVX_STREAMS 4
// Where the length table and the streams start in level and tile set files.
#define NVX_TABLE_AT 230
#define NVX_DATA_AT 262
// No inflated stream is larger than this.
#define NVX_STREAM_MAX (64 << 20)

typedef std::vector<unsigned char> NvxStream;
typedef std::array<NvxStream, NVX_STREAMS> NvxStreams;

// Reads the length table at tableAt and inflates the streams from dataAt on;
// the streams whose bit is set in skipMask are passed over unread (left
// empty). Empty (the file marked damaged) when a length is out of range, a
// stream runs past the file or does not inflate to its stated length.
std::optional<NvxStreams> readNvxStreams(ByteReader& file, int tableAt, int dataAt, unsigned skipMask);

// Appends the length table and the compressed streams; `out` must hold
// exactly tableAt bytes when called. The streams whose bit is set in
// skipMask are the ones the game passes over: a rebuild writes them as the
// reused blocks keep them (storedblocks.h), else empty.
void writeNvxStreams(ByteWriter& out, const NvxStream streams[NVX_STREAMS], unsigned skipMask = 0);

// Little-endian reads inside one stream: a read past its end gives 0 and
// marks the view bad.
class StreamView {
	private:
		const unsigned char* data;
		size_t size;
		bool bad;

	public:
		explicit StreamView(const NvxStream& stream) : data(stream.data()), size(stream.size()), bad(false) {}
		StreamView(const unsigned char* bytes, size_t length) : data(bytes), size(length), bad(false) {}

		bool isBad() const { return bad; }
		size_t getSize() const { return size; }
		// Whether `length` bytes from `at` lie inside the stream.
		bool holds(size_t at, size_t length) const { return at <= size && length <= size - at; }
		const unsigned char* at(size_t offset) const { return data + offset; }

		int u8(size_t at);
		int u16(size_t at);
		int s16(size_t at);
		unsigned int u32(size_t at);
};

// Little-endian stores into a stream, growing it as needed.
void putNvxShort(NvxStream& stream, size_t at, unsigned int value);
void putNvxInt(NvxStream& stream, size_t at, unsigned int value);

#endif
