/*
 * Converts the bonus stage's map, tile set and sprite records between their file bytes and plain
 * structures. The readers check the file's damage state as they go and return nothing on failure,
 * so a caller never gets a half-read structure. The map and tile set writers put out the same
 * fields in the same order as their readers take them; parts the reader does not interpret are
 * kept as raw bytes and written back. Sprites are read as a whole set but written one record at a
 * time.
 */
#include "bonus/bonusmapfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <string.h>

#define ANIM_BYTES 64
// The room from one name to the next field, length byte included.
#define TILESET_SLOT (BONUS_MAP_MUSIC_AT - BONUS_MAP_TILESET_AT)
#define MUSIC_SLOT (BONUS_MAP_ANIMS_AT - BONUS_MAP_MUSIC_AT)
// Width and height, then the two fields that size the record's data.
#define SPRITE_RECORD_HEADER 8
// This value in a record's third field marks plain pixels, so a masked record may never use it as
// its size.
#define SPRITE_RAW 0xFFFF

BonusMapFile::BonusMapFile() : timeLimit(0), items(0), startColumn(0), startRow(0) {
	memset(head, 0, sizeof(head));
	memset(anims, 0, sizeof(anims));
	memset(gap, 0, sizeof(gap));
	memset(tiles, 0, sizeof(tiles));
	memset(events, 0, sizeof(events));
	memset(tailGap, 0, sizeof(tailGap));
}

// Leaves the destination fully defined: if fewer bytes come back than asked for, it is zeroed. It
// reports nothing itself, so callers check isDamaged() afterwards.
static void readBytes(ByteReader& file, unsigned char* destination, int length) {
	std::vector<unsigned char> block = file.loadBlock(length);
	if ((int)block.size() == length) memcpy(destination, block.data(), length);
	else memset(destination, 0, length);
}

// The head is read whole, then the two names are read again from inside it by seeking back.
// writeBonusMap() puts the animations straight after the head, so the head's size has to agree
// with BONUS_MAP_ANIMS_AT for a written map to read back.
std::unique_ptr<BonusMapFile> readBonusMap(ByteReader& file) {
	std::unique_ptr<BonusMapFile> read(new BonusMapFile);
	BonusMapFile& map = *read;
	file.seek(0, true);
	readBytes(file, map.head, BONUS_MAP_HEAD_BYTES);
	file.seek(BONUS_MAP_TILESET_AT, true);
	map.tileSet = file.loadString();
	file.seek(BONUS_MAP_MUSIC_AT, true);
	map.music = file.loadString();
	file.seek(BONUS_MAP_ANIMS_AT, true);
	for (int i = 0; i < BONUS_ANIMS; i++) {
		unsigned char record[ANIM_BYTES];
		readBytes(file, record, ANIM_BYTES);
		decodeAnimRecord(record, map.anims[i]);
	}
	readBytes(file, map.gap, BONUS_MAP_GAP_BYTES);
	if (file.isDamaged()) return nullptr;

	if (!file.loadRLE(map.tiles, BONUS_CELLS)) return nullptr;
	int size = file.loadShort();
	map.block2 = file.loadBlock(size);
	if (file.isDamaged()) return nullptr;
	if (!file.loadRLE(map.events, BONUS_CELLS)) return nullptr;

	readBytes(file, map.tailGap, BONUS_MAP_TAIL_GAP);
	map.timeLimit = file.loadShort();
	map.items = file.loadShort();
	map.startColumn = file.loadShort();
	map.startRow = file.loadShort();
	if (file.isDamaged()) return nullptr;
	return read;
}

// A short string in a slot of the head: the length byte and the text, the
// rest of the slot as it was.
static bool putSlot(unsigned char* head, int at, int slot, const std::string& text, const char* what, std::string& error) {
	// The length byte takes one place: a slot of 9 bytes holds a name of up to 8.
	if (text.size() + 1 > (size_t)slot) {
		error = std::string("bonus map: ") + what + " name longer than " + std::to_string(slot - 1) + " bytes";
		return false;
	}
	head[at] = (unsigned char)text.size();
	memcpy(head + at + 1, text.data(), text.size());
	return true;
}

// The names are checked before anything is written, but the later checks can fail with part of the
// map already in out. On false the caller has to discard that output.
bool writeBonusMap(const BonusMapFile& map, ByteWriter& out, std::string& error) {
	unsigned char head[BONUS_MAP_HEAD_BYTES];
	// Starting from the stored head preserves the bytes outside the two names.
	memcpy(head, map.head, sizeof(head));
	if (!putSlot(head, BONUS_MAP_TILESET_AT, TILESET_SLOT, map.tileSet, "tile set", error)) return false;
	if (!putSlot(head, BONUS_MAP_MUSIC_AT, MUSIC_SLOT, map.music, "music", error)) return false;
	out.putBlock(head, sizeof(head));
	for (int i = 0; i < BONUS_ANIMS; i++) {
		unsigned char record[ANIM_BYTES];
		encodeAnimRecord(map.anims[i], record);
		out.putBlock(record, ANIM_BYTES);
	}
	out.putBlock(map.gap, BONUS_MAP_GAP_BYTES);
	if (!out.putRLE(map.tiles, BONUS_CELLS)) {
		error = "bonus map: the tiles do not fit a run-length block";
		return false;
	}
	// The block's length is stored in 16 bits, so 65535 bytes is the limit.
	if (map.block2.size() > 0xFFFF) {
		error = "bonus map: second block too long";
		return false;
	}
	out.putShort((unsigned short)map.block2.size());
	out.putBlock(map.block2);
	if (!out.putRLE(map.events, BONUS_CELLS)) {
		error = "bonus map: the events do not fit a run-length block";
		return false;
	}
	out.putBlock(map.tailGap, BONUS_MAP_TAIL_GAP);
	out.putShort(map.timeLimit);
	out.putShort(map.items);
	out.putShort(map.startColumn);
	out.putShort(map.startRow);
	return true;
}

BonusTileSetFile::BonusTileSetFile() {
	memset(sky, 0, sizeof(sky));
	memset(palette, 0, sizeof(palette));
	memset(pixels, 0, sizeof(pixels));
}

// The three parts follow each other without offsets, so they can only be read in this order.
std::unique_ptr<BonusTileSetFile> readBonusTileSet(ByteReader& file) {
	std::unique_ptr<BonusTileSetFile> tileSet(new BonusTileSetFile);
	if (!file.loadRLE(tileSet->sky, sizeof(tileSet->sky))) return nullptr;
	file.loadPalette(tileSet->palette, true);
	if (!file.loadRLE(tileSet->pixels, BONUS_TILE_SET_BYTES)) return nullptr;
	if (file.isDamaged()) return nullptr;
	return tileSet;
}

bool writeBonusTileSet(const BonusTileSetFile& tileSet, ByteWriter& out, std::string& error) {
	if (!out.putRLE(tileSet.sky, sizeof(tileSet.sky))) {
		error = "bonus tile set: the sky does not fit a run-length block";
		return false;
	}
	out.putPalette(tileSet.palette, true);
	if (!out.putRLE(tileSet.pixels, BONUS_TILE_SET_BYTES)) {
		error = "bonus tile set: the tiles do not fit a run-length block";
		return false;
	}
	return true;
}

// Reads the set record by record, checking sizes against the bytes left before loading pixels. One
// bad record rejects the whole set.
std::optional<std::vector<BonusSpriteRecord>> readBonusSprites(ByteReader& file) {
	std::optional<std::vector<BonusSpriteRecord>> read(std::in_place);
	std::vector<BonusSpriteRecord>& sprites = *read;
	file.seek(2, true);
	int count = file.loadShort();
	// Every record takes at least its header: a count the file cannot hold
	// is refused before anything is made for it.
	if (file.isDamaged() || count > file.remaining() / SPRITE_RECORD_HEADER) {
		file.markDamaged();
		return std::nullopt;
	}
	sprites.resize(count);
	for (int i = 0; i < count; i++) {
		BonusSpriteRecord& sprite = sprites[i];
		int w = file.loadShort();
		int h = file.loadShort();
		int m = file.loadShort();
		int p = file.loadShort();
		if (file.isDamaged()) return std::nullopt;
		int dataStart = file.tell();
		if (m != SPRITE_RAW) {
			// Masked four-plane data of 4w x h pixels: a quarter of them as mask
			// bytes alone, so a product past the file is refused unread.
			long long length = 4LL * w * h;
			if (length > ((long long)file.remaining() + 1) * 4) {
				file.markDamaged();
				return std::nullopt;
			}
			// Masked records store their width in units of four pixels, plain ones in pixels.
			sprite.width = 4 * w;
			sprite.height = h;
			sprite.masked = true;
			if (length) {
				sprite.pixels = file.loadPixels((int)length, 0);
				if (file.isDamaged()) return std::nullopt;
			}
			// m counts units of four colour bytes and p the mask bytes. An 8 x 2 sprite with 5
			// visible pixels has 4 mask bytes and 5 colour bytes, so m = 2, p = 4 and the next
			// record starts 12 bytes on. Reading the pixels stops after 9, and the seek passes the
			// 3 filler bytes.
			long long next = (long long)dataStart + 4LL * m + p;
			// Ending exactly at the file's end is allowed, as the last record may.
			if (next > file.getSize()) {
				file.markDamaged();
				return std::nullopt;
			}
			file.seek((int)next, true);
		} else if (w) {
			long long length = (long long)w * h;
			if (length > file.remaining()) {
				file.markDamaged();
				return std::nullopt;
			}
			sprite.width = w;
			sprite.height = h;
			if (length) {
				sprite.pixels = file.loadBlock((int)length);
				if (file.isDamaged()) return std::nullopt;
			}
		}
		if (file.isDamaged()) return std::nullopt;
	}
	return read;
}

// Writes a plain or a masked record depending on the masked flag. Every check comes before the
// first byte goes to out, so a refused sprite leaves out unchanged.
bool writeBonusSpriteRecord(const BonusSpriteRecord& sprite, ByteWriter& out, std::string& error) {
	if (sprite.width < 0 || sprite.height < 0 || sprite.pixels.size() != (size_t)sprite.width * sprite.height) {
		error = "bonus sprite: pixels do not match its size";
		return false;
	}
	if (!sprite.masked) {
		// p repeats the data length, which is how the font reader skips it.
		long long length = (long long)sprite.width * sprite.height;
		// The length must fit 16 bits: 256 x 256 is one pixel too many. A height without a width
		// is refused because the reader ignores the height of a plain record of width 0.
		if (sprite.width > 0xFFFF || sprite.height > 0xFFFF || length > 0xFFFF || (sprite.width == 0 && sprite.height)) {
			error = "bonus sprite: too large for a plain record";
			return false;
		}
		out.putShort((unsigned short)sprite.width);
		out.putShort((unsigned short)sprite.height);
		out.putShort(SPRITE_RAW);
		out.putShort((unsigned short)length);
		out.putBlock(sprite.pixels);
		return true;
	}
	if (sprite.width % 4) {
		error = "bonus sprite: a masked sprite is a multiple of 4 pixels wide";
		return false;
	}
	// The pixels are encoded into a separate buffer first, because the record's header needs sizes
	// known only afterwards.
	ByteWriter data;
	size_t length = sprite.pixels.size();
	data.putPixels(sprite.pixels.data(), length, 0);
	size_t maskBytes = (length + 3) / 4;
	// What remains after one mask byte per four pixels is the colour data, whose size depends on
	// how many pixels are visible.
	size_t colours = data.size() - maskBytes;
	size_t units = (colours + 3) / 4;
	// units must stay below 0xFFFF, not just fit 16 bits, or the reader would take the record for
	// a plain one.
	if (sprite.width / 4 > 0xFFFF || sprite.height > 0xFFFF || maskBytes > 0xFFFF || units >= SPRITE_RAW) {
		error = "bonus sprite: too large";
		return false;
	}
	out.putShort((unsigned short)(sprite.width / 4));
	out.putShort((unsigned short)sprite.height);
	out.putShort((unsigned short)units);
	out.putShort((unsigned short)maskBytes);
	out.putBlock(data.bytes);
	// The colour bytes fill whole units of four; key bytes are skipped on reading.
	for (size_t i = colours; i < units * 4; i++) out.putChar(0);
	return true;
}
