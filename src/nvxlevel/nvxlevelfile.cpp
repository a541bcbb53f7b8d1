/*
 * Turns a level file's bytes into an editable model and back. The reader keeps the header and
 * streams A and B as stored, and expands the quads and references of C and D into one flat tile
 * array per layer. The writer patches the layer table into a copy of A and rebuilds C and D from
 * the tiles. Both must walk the layers in the same order, because references carry no layer
 * offset. The text and event accessors work directly on the stored bytes.
 */
#include "nvxlevel/nvxlevelfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <string.h>

// The sizes satisfy the writer's first check, but `events` starts empty. An absent main layer
// counts as 1 x 1, so a blank model needs its one event cell (4 bytes) before it can be written.
NvxLevelFile::NvxLevelFile() : head(NVX_TABLE_AT, 0), info(NVX_INFO_SIZE, 0) {}

// Up to the first zero byte, never past the field.
static std::string fieldText(const unsigned char* field, size_t size) {
	return std::string((const char*)field, strnlen((const char*)field, size));
}

static bool setField(unsigned char* field, size_t size, const std::string& text) {
	// One byte stays free for the closing zero, so a 64-byte name field takes at most 63
	// characters. An embedded zero is refused because reading back would cut the text there.
	if (text.size() >= size || text.find('\0') != std::string::npos) return false;
	// Clearing first keeps the tail of a longer old name out of the field.
	memset(field, 0, size);
	memcpy(field, text.data(), text.size());
	return true;
}

std::string NvxLevelFile::title() const {
	return fieldText(head.data() + NVX_TITLE_AT, NVX_TITLE_SIZE);
}

std::string NvxLevelFile::tileSetName() const {
	return fieldText(info.data() + NVX_TILESET_NAME_AT, NVX_NAME_SIZE);
}

std::string NvxLevelFile::nextLevel() const {
	return fieldText(info.data() + NVX_NEXT_NAME_AT, NVX_NAME_SIZE);
}

std::string NvxLevelFile::musicFile() const {
	return fieldText(info.data() + NVX_MUSIC_NAME_AT, NVX_NAME_SIZE);
}

bool NvxLevelFile::setTitle(const std::string& text) {
	// The title may fill its field: the loader stops at the field's end.
	if (text.size() > NVX_TITLE_SIZE || text.find('\0') != std::string::npos) return false;
	memset(head.data() + NVX_TITLE_AT, 0, NVX_TITLE_SIZE);
	memcpy(head.data() + NVX_TITLE_AT, text.data(), text.size());
	return true;
}

bool NvxLevelFile::setTileSetName(const std::string& text) {
	return setField(info.data() + NVX_TILESET_NAME_AT, NVX_NAME_SIZE, text);
}

bool NvxLevelFile::setNextLevel(const std::string& text) {
	return setField(info.data() + NVX_NEXT_NAME_AT, NVX_NAME_SIZE, text);
}

bool NvxLevelFile::setMusicFile(const std::string& text) {
	return setField(info.data() + NVX_MUSIC_NAME_AT, NVX_NAME_SIZE, text);
}

int NvxLevelFile::eventProperties(int x, int y) const {
	// x and y must lie inside the main layer; nothing checks them here. Bytes 05 30 00 00 form the
	// word 0x3005: type 5, properties 3.
	const unsigned char* cell = &events[((size_t)y * mainWidth() + x) * 4];
	unsigned int word = cell[0] | (cell[1] << 8) | (cell[2] << 16) | ((unsigned int)cell[3] << 24);
	return (int)(word >> 12);
}

void NvxLevelFile::setEvent(int x, int y, int type, int properties) {
	size_t at = ((size_t)y * mainWidth() + x) * 4;
	// A stream too short for this cell grows to the full main layer in one go, with the new cells
	// zero. Set the main layer's size before placing events, since it decides both the cell's
	// offset and the new length.
	if (events.size() < at + 4) events.resize((size_t)mainWidth() * mainHeight() * 4, 0);
	// Bits 8 to 11 belong to neither type nor properties and are carried over from the old word.
	// Properties beyond 20 bits lose their top bits in the shift.
	unsigned int word = ((unsigned int)properties << 12) | (events[at + 1] & 0x0F) << 8 | (unsigned int)(type & 0xFF);
	for (int i = 0; i < 4; i++) events[at + i] = (unsigned char)(word >> (8 * i));
}

// Quad references per stored row.
static int refsPerRow(int pitch) {
	// Rounds up: a pitch of 5 takes 2 references, which cover 8 columns.
	return (pitch + 3) / 4;
}

std::optional<std::string> readNvxLevelTitle(ByteReader& file) {
	file.seek(NVX_TITLE_AT, true);
	const unsigned char* field = file.viewBlock(NVX_TITLE_SIZE);
	if (!field) return std::nullopt;
	return std::string((const char*)field, strnlen((const char*)field, NVX_TITLE_SIZE));
}

bool isNvxLevelData(const unsigned char* data, size_t size) {
	// The two extra bytes are the zlib header read at the end.
	if (!data || size < NVX_DATA_AT + 2) return false;
	size_t streams = 0;
	for (int i = 0; i < NVX_STREAMS; i++) {
		StreamView table(data + NVX_TABLE_AT, NVX_DATA_AT - NVX_TABLE_AT);
		unsigned int packed = table.u32(8 * i), inflated = table.u32(8 * i + 4);
		if (packed > size || inflated > NVX_STREAM_MAX) return false;
		// Only the first stream has a minimum size, as it must reach the end of the layer table.
		if (!i && inflated < NVX_INFO_SIZE) return false;
		streams += packed;
	}
	if (streams > size - NVX_DATA_AT) return false;
	// A zlib stream: deflate with its header check.
	unsigned int header = (data[NVX_DATA_AT] << 8) | data[NVX_DATA_AT + 1];
	// The low four bits name the deflate method, and the two bytes read as a big-endian number
	// must divide by 31. For 78 9C that is 30876 = 31 x 996.
	return (data[NVX_DATA_AT] & 0x0F) == 8 && header % 31 == 0;
}

std::optional<NvxLevelFile> readNvxLevelFile(ByteReader& file, std::string& reason) {
	std::optional<NvxLevelFile> read(std::in_place);
	NvxLevelFile& level = *read;
	file.seek(0, true);
	const unsigned char* head = file.viewBlock(NVX_TABLE_AT);
	if (!head) {
		reason = "shorter than its header";
		return std::nullopt;
	}
	level.head.assign(head, head + NVX_TABLE_AT);

	std::optional<NvxStreams> stored = readNvxStreams(file, NVX_TABLE_AT, NVX_DATA_AT, 0);
	if (!stored) {
		reason = "a stream is cut short or does not inflate";
		return std::nullopt;
	}
	const NvxStreams& streams = *stored;
	if (streams[0].size() < NVX_INFO_SIZE) {
		reason = "level information too short";
		return std::nullopt;
	}
	level.info = streams[0];
	level.events = streams[1];

	StreamView info(streams[0]);
	StreamView quads(streams[2]);
	StreamView refs(streams[3]);
	// Bytes after the last whole quad are ignored by the division.
	int quadCount = (int)(streams[2].size() / 8 > 0x10000 ? 0x10000 : streams[2].size() / 8);
	size_t cells = 0;
	// Runs on across the layers and is never reset; a layer without tiles takes no references from
	// the stream.
	size_t refAt = 0;
	for (int i = 0; i < NVX_LAYERS; i++) {
		NvxLayerFile& layer = level.layers[i];
		layer = NvxLayerFile();
		layer.flags = info.u32(NVX_LAYER_FLAGS_AT + 4 * i);
		layer.present = info.u8(NVX_LAYER_PRESENT_AT + i) != 0;
		unsigned int width = info.u32(NVX_LAYER_WIDTH_AT + 4 * i);
		unsigned int pitch = info.u32(NVX_LAYER_PITCH_AT + 4 * i);
		unsigned int height = info.u32(NVX_LAYER_HEIGHT_AT + 4 * i);
		if (!layer.present) {
			// Kept as stored for writing back; an empty layer has no cells.
			layer.width = (int)(width & 0x7FFFFFFF);
			layer.pitch = (int)(pitch & 0x7FFFFFFF);
			layer.height = (int)(height & 0x7FFFFFFF);
			continue;
		}
		// The values are unsigned, so a stored negative side shows up as a huge one and fails
		// here. A pitch of 0 passes: it means no references, and the layer stays all zero.
		if (width < 1 || width > NVX_LAYER_MAX_SIDE || height < 1 || height > NVX_LAYER_MAX_SIDE || pitch > NVX_LAYER_MAX_SIDE) {
			reason = "layer " + std::to_string(i) + " has a side outside 1..65535";
			return std::nullopt;
		}
		cells += (size_t)width * height;
		// Tested before the tile array is allocated, so a damaged size cannot ask for huge amounts
		// of memory.
		if (cells > NVX_MAX_CELLS) {
			reason = "the layers hold too many cells";
			return std::nullopt;
		}
		layer.width = (int)width;
		layer.pitch = (int)pitch;
		layer.height = (int)height;
		int perRow = refsPerRow((int)pitch);
		// Checks all of the layer's references at once, which lets the loops below read without
		// further tests.
		if (!refs.holds(refAt, (size_t)perRow * height * 2)) {
			reason = "layer " + std::to_string(i) + ": its tile map is cut short";
			return std::nullopt;
		}
		layer.tiles.assign((size_t)width * height, 0);
		for (unsigned int y = 0; y < height; y++) {
			for (int k = 0; k < perRow; k++, refAt += 2) {
				int quad = refs.s16(refAt);
				// The tiles were already filled with 0, so skipping leaves these four columns
				// empty. The writer stores -1 for an empty quad.
				if (quad < 0 || quad >= quadCount) continue;
				for (int j = 0; j < 4; j++) {
					unsigned int x = 4 * k + j;
					// The last quad may reach past the layer: with width 6 its columns are 4 to 7,
					// and 6 and 7 are dropped.
					if (x < width) layer.tiles[(size_t)y * width + x] = (unsigned short)quads.u16((size_t)quad * 8 + 2 * j);
				}
			}
		}
	}
	// Extra event bytes are accepted here, while writeNvxLevelFile() asks for the exact length.
	if (level.events.size() < (size_t)level.mainWidth() * level.mainHeight() * 4) {
		reason = "the event stream is shorter than the main layer";
		return std::nullopt;
	}
	return read;
}

bool writeNvxLevelFile(const NvxLevelFile& level, ByteWriter& out, std::string& error) {
	if (level.head.size() != NVX_TABLE_AT || level.info.size() < NVX_INFO_SIZE) {
		error = "level: header or information block has the wrong size";
		return false;
	}
	NvxStream streams[NVX_STREAMS];
	streams[0] = level.info;
	streams[1] = level.events;
	size_t cells = 0;
	for (int i = 0; i < NVX_LAYERS; i++) {
		const NvxLayerFile& layer = level.layers[i];
		// The table entry is written for absent layers too, so their stored sizes survive a round
		// trip.
		putNvxInt(streams[0], NVX_LAYER_FLAGS_AT + 4 * i, layer.flags);
		streams[0][NVX_LAYER_PRESENT_AT + i] = layer.present ? 1 : 0;
		putNvxInt(streams[0], NVX_LAYER_WIDTH_AT + 4 * i, (unsigned int)layer.width);
		putNvxInt(streams[0], NVX_LAYER_PITCH_AT + 4 * i, (unsigned int)layer.pitch);
		putNvxInt(streams[0], NVX_LAYER_HEIGHT_AT + 4 * i, (unsigned int)layer.height);
		if (!layer.present) continue;
		if (layer.width < 1 || layer.width > NVX_LAYER_MAX_SIDE || layer.height < 1 || layer.height > NVX_LAYER_MAX_SIDE ||
			layer.pitch < 0 || layer.pitch > NVX_LAYER_MAX_SIDE) {
			error = "level: layer " + std::to_string(i) + " has a side outside 1..65535";
			return false;
		}
		if (layer.tiles.size() != (size_t)layer.width * layer.height) {
			error = "level: layer " + std::to_string(i) + " does not hold width x height tiles";
			return false;
		}
		cells += layer.tiles.size();
		if (cells > NVX_MAX_CELLS) {
			error = "level: the layers hold too many cells";
			return false;
		}
		// One quad per four columns; identical quads are stored once.
		int perRow = refsPerRow(layer.pitch);
		for (int y = 0; y < layer.height; y++) {
			for (int k = 0; k < perRow; k++) {
				unsigned char values[8];
				bool empty = true;
				for (int j = 0; j < 4; j++) {
					int x = 4 * k + j;
					// Columns past the width are filled with 0, matching what the reader drops.
					unsigned short value = x < layer.width ? layer.tile(x, y) : 0;
					values[2 * j] = (unsigned char)value;
					values[2 * j + 1] = (unsigned char)(value >> 8);
					if (value) empty = false;
				}
				// Stays -1 for four zero tiles, which is stored as 0xFFFF and takes no room in
				// stream C.
				int quad = -1;
				if (!empty) {
					size_t count = streams[2].size() / 8;
					// Looks back over the last 64 quads only, to bound the work per quad; with 100
					// stored it compares 36 to 99. A match further back is not found, and the quad
					// is stored again.
					for (size_t q = count > 64 ? count - 64 : 0; q < count && quad < 0; q++) {
						if (!memcmp(&streams[2][q * 8], values, 8)) quad = (int)q;
					}
					if (quad < 0) {
						// References are signed 16-bit, so 32767 is the highest usable index; a
						// larger one would read back as negative, hence empty.
						if (count >= 0x8000) {
							error = "level: too many different tile quads";
							return false;
						}
						quad = (int)count;
						streams[2].insert(streams[2].end(), values, values + 8);
					}
				}
				putNvxShort(streams[3], streams[3].size(), (unsigned int)(quad & 0xFFFF));
			}
		}
	}
	if (streams[1].size() != (size_t)level.mainWidth() * level.mainHeight() * 4) {
		error = "level: the event stream must hold 4 bytes per main-layer cell";
		return false;
	}
	// Output starts only after every check has passed, so a refused level leaves `out` untouched.
	out.putBlock(level.head);
	writeNvxStreams(out, streams);
	return true;
}
