#include "level/spritesetfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <string.h>

// The byte that marks a sprite as coming from MAINCHAR.000 (in SPRITES) or
// as absent (in MAINCHAR.000); one more byte follows it.
#define SPRITE_MARKER 0xFF

std::optional<SpriteRecord> readSpriteRecord(ByteReader& file) {
	SpriteRecord record;
	int headerEnd = file.tell() + SPRITE_HEADER_BYTES;
	record.width = file.loadShort();
	record.height = file.loadShort();
	record.unread = file.loadShort();
	int maskOffset = file.loadShort();
	record.maskLength = file.loadShort();
	record.masked = maskOffset != 0;
	if (file.isDamaged()) return std::nullopt;

	long length = (long)record.pixelWidth() * record.rows();
	if (!record.masked) {
		if (length > file.remaining()) {
			file.markDamaged();
			return std::nullopt;
		}
		if (length) {
			record.pixels = file.loadPixels((int)length);
			if (record.pixels.empty()) return std::nullopt;
		}
		if (file.isDamaged()) return std::nullopt;
		return record;
	}

	record.padding = file.loadBlock(maskOffset);
	if ((int)record.padding.size() != maskOffset) return std::nullopt;
	int pixelsStart = headerEnd + maskOffset;
	// The mask alone takes a quarter of the pixel count.
	if (length > ((long)file.remaining() + 1) * 4) {
		file.markDamaged();
		return std::nullopt;
	}
	if (length) {
		record.pixels = file.loadPixels((int)length, SPRITE_KEY);
		if (record.pixels.empty()) return std::nullopt;
	}
	long end = (long)pixelsStart + (long)(record.height + 1) * record.width + 4L * record.maskLength;
	if (end > file.getSize()) {
		file.markDamaged();
		return std::nullopt;
	}
	file.seek((int)end, true);
	if (file.isDamaged()) return std::nullopt;
	return record;
}

static void readSpriteEntry(ByteReader& file, SpriteEntry& entry) {
	std::optional<SpriteRecord> record = readSpriteRecord(file);
	entry.present = record.has_value();
	if (record) entry.record = std::move(*record);
}

std::optional<SpriteSetFile> readSpriteSet(ByteReader& sprites, ByteReader* mainchar) {
	std::optional<SpriteSetFile> read(std::in_place);
	SpriteSetFile& set = *read;
	int count = sprites.loadShort();
	set.xOffsets = sprites.loadBlock(count);
	set.yOffsets = sprites.loadBlock(count);
	if (sprites.isDamaged()) return std::nullopt;
	set.sprites.assign(count, SpriteEntry());

	// MAINCHAR.000 holds a 2-byte placeholder for every sprite of the SPRITES
	// file. It may end after its last record, so the placeholders are only
	// skipped when a later marked sprite needs reading.
	int pendingSkip = 0;
	if (mainchar) set.maincharHead = mainchar->loadShort();

	for (int i = 0; i < count; i++) {
		// A SPRITES file that ends early leaves the remaining sprites empty.
		if (!sprites.remaining()) break;
		SpriteEntry& entry = set.sprites[i];
		if (sprites.loadChar() == SPRITE_MARKER) {
			sprites.loadChar();
			entry.fromMainchar = true;
			if (mainchar) {
				mainchar->seek(pendingSkip, false);
				pendingSkip = 0;
				if (mainchar->loadChar() == SPRITE_MARKER) {
					mainchar->loadChar();
				} else {
					mainchar->seek(-1, false);
					readSpriteEntry(*mainchar, entry);
				}
				if (mainchar->isDamaged()) return std::nullopt;
			}
		} else {
			sprites.seek(-1, false);
			readSpriteEntry(sprites, entry);
			pendingSkip += 2;
		}
		if (sprites.isDamaged()) return std::nullopt;
		set.stored = i + 1;
	}
	return read;
}

bool writeSpriteRecord(const SpriteRecord& record, ByteWriter& out, std::string& error) {
	size_t length = (size_t)record.pixelWidth() * record.rows();
	if (record.pixels.size() != length) {
		error = "sprite pixels do not match the sprite's size";
		return false;
	}
	if ((record.width & 0xFF) == SPRITE_MARKER) {
		error = "sprite width would read as a marker";
		return false;
	}
	out.putShort(record.width);
	out.putShort(record.height);
	out.putShort(record.unread);
	if (!record.masked) {
		out.putShort(0);
		out.putShort(record.maskLength);
		out.putPixels(record.pixels.data(), length);
		return true;
	}

	// A mask offset of 0 would mean plain pixels, so a masked record has at
	// least one byte of padding.
	std::vector<unsigned char> padding = record.padding;
	if (padding.empty()) padding.push_back(0);
	if (padding.size() > 0xFFFF) {
		error = "sprite padding too long";
		return false;
	}
	ByteWriter pixels;
	pixels.putPixels(record.pixels.data(), length, SPRITE_KEY);
	size_t maskBytes = (length + 3) / 4;
	size_t colours = pixels.size() - maskBytes;
	size_t maskLength = (colours + 3) / 4;
	if (record.maskLength > maskLength) maskLength = record.maskLength;
	if (maskLength > 0xFFFF) {
		error = "sprite too large";
		return false;
	}
	out.putShort((unsigned short)padding.size());
	out.putShort((unsigned short)maskLength);
	out.putBlock(padding);
	out.putBlock(pixels.bytes);
	// The colour bytes fill whole units of four; key bytes are skipped on reading.
	for (size_t i = colours; i < maskLength * 4; i++) out.putChar(SPRITE_KEY);
	return true;
}

bool writeSpriteSet(const SpriteSetFile& set, ByteWriter& sprites, ByteWriter& mainchar, std::string& error) {
	int count = set.count();
	if (count > 0xFFFF) {
		error = "more than 65535 sprites";
		return false;
	}
	if ((int)set.xOffsets.size() != count || (int)set.yOffsets.size() != count) {
		error = "sprite offsets do not match the sprite count";
		return false;
	}
	int stored = set.stored < count ? set.stored : count;
	sprites.putShort((unsigned short)count);
	sprites.putBlock(set.xOffsets);
	sprites.putBlock(set.yOffsets);
	mainchar.putShort(set.maincharHead);

	// Placeholders after the last main character sprite are left out: nothing
	// reads them.
	int pendingPlaceholders = 0;
	for (int i = 0; i < stored; i++) {
		const SpriteEntry& entry = set.sprites[i];
		std::string recordError;
		if (entry.fromMainchar) {
			sprites.putChar(SPRITE_MARKER);
			sprites.putChar(0);
			for (; pendingPlaceholders; pendingPlaceholders--) mainchar.putShort(0);
			if (!entry.present) {
				mainchar.putChar(SPRITE_MARKER);
				mainchar.putChar(0);
			} else if (!writeSpriteRecord(entry.record, mainchar, recordError)) {
				error = "sprite " + std::to_string(i) + ": " + recordError;
				return false;
			}
		} else {
			SpriteRecord empty;
			if (!writeSpriteRecord(entry.present ? entry.record : empty, sprites, recordError)) {
				error = "sprite " + std::to_string(i) + ": " + recordError;
				return false;
			}
			pendingPlaceholders++;
		}
	}
	return true;
}
