#ifndef QUILLBOX_LEVEL_SPRITESETFILE_H
#define QUILLBOX_LEVEL_SPRITESETFILE_H

// A level's sprite set as plain data: the world's SPRITES file together with
// MAINCHAR.000, which holds the player character's sprites for every world.
// One reader and one writer, used by LevelSpriteSet::load, the data tool and
// the tests.

#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

// Transparent colour of sprites.
#define SPRITE_KEY 254
#define SPRITE_HEADER_BYTES 10

// One stored sprite image.
struct SpriteRecord {
		unsigned short width;  // in units of 4 pixels
		unsigned short height; // rows; a masked record holds one row more
		unsigned short unread; // bytes 4-5 of the header
		bool masked;
		unsigned short maskLength;          // masked: colour bytes / 4 (at least what the pixels need)
		std::vector<unsigned char> padding; // masked: bytes between the header and the pixels
		std::vector<unsigned char> pixels;  // pixelWidth() x rows(), rows top first; 254 = transparent

		SpriteRecord() : width(0), height(0), unread(0), masked(false), maskLength(0) {}
		int pixelWidth() const { return width * 4; }
		int rows() const { return masked ? height + 1 : height; }
		// A plain record of width 0 stores no image.
		bool hasImage() const { return width && rows(); }
};

struct SpriteEntry {
		bool fromMainchar; // marked in the SPRITES file: its record is in MAINCHAR.000
		bool present;      // a record was read (false: "no sprite", or past an early end)
		SpriteRecord record;

		SpriteEntry() : fromMainchar(false), present(false) {}
};

struct SpriteSetFile {
		std::vector<unsigned char> xOffsets; // units of 4 pixels, one per sprite
		std::vector<unsigned char> yOffsets; // pixels
		std::vector<SpriteEntry> sprites;    // one per sprite
		// Entries the SPRITES file really holds; fewer than the count when it ends
		// early (the rest are empty).
		int stored;
		unsigned short maincharHead; // first two bytes of MAINCHAR.000, not read

		SpriteSetFile() : stored(0), maincharHead(0) {}
		int count() const { return (int)sprites.size(); }
};

// Reads one sprite record at the file's position and leaves the file after
// it. Empty when the record is short or damaged.
std::optional<SpriteRecord> readSpriteRecord(ByteReader& file);

// Reads the SPRITES file and, in step with it, MAINCHAR.000 (NULL: the marked
// sprites stay empty). Empty when either is short or damaged.
std::optional<SpriteSetFile> readSpriteSet(ByteReader& sprites, ByteReader* mainchar);

// False (with a message) when the pixels do not match the record's size or
// the record would read back as a marker (low byte of the width 255).
bool writeSpriteRecord(const SpriteRecord& record, ByteWriter& out, std::string& error);
// Writes the SPRITES file and the matching MAINCHAR.000. False (with a
// message) when the set is inconsistent: offsets of another length, a record
// whose pixels do not match its size, more than 65535 sprites.
bool writeSpriteSet(const SpriteSetFile& set, ByteWriter& sprites, ByteWriter& mainchar, std::string& error);

#endif
