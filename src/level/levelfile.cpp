/*
 * Turns a level file into a LevelFile and back. The reader and the writer go through the same
 * fixed sequence of blocks, so a change to one needs the same change in the other and in the skip
 * counts of the header reader. A level is loaded in two passes: the header gives the tile set's
 * name, the tile set gives the tile count, and that count times 8 is the mask length the full read
 * asks for. Blocks without a decoded form keep their run-length codes and are written back
 * unchanged.
 */
#include "level/levelfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "io/storedblocks.h"
#include "util.h"

#include <string.h>

// 256 columns of 64 cells, 2 bytes each: 32768 bytes once decoded.
#define GRID_BYTES (LEVEL_COLUMNS * LEVEL_ROWS * 2)
// 7 single bytes, then three arrays of 19: 7 + 57 = 64.
#define ANIM_BYTES 64
#define PLAYER_ANIM_BYTES (PLAYER_ANIMS * 2)

// The plain arrays and numbers would otherwise start undefined; the vectors and strings start
// empty by themselves.
LevelFile::LevelFile() {
	memset(head, 0, sizeof(head));
	memset(grid, 0, sizeof(grid));
	memset(paths, 0, sizeof(paths));
	memset(eventSet, 0, sizeof(eventSet));
	memset(anims, 0, sizeof(anims));
	memset(gap, 0, sizeof(gap));
	startColumn = 0;
	startRowMinusOne = 0;
	nextLevel = 0;
	nextWorld = 0;
	memset(unread372, 0, sizeof(unread372));
	waterLevel = 0;
	memset(unread378, 0, sizeof(unread378));
	memset(playerAnims, 0, sizeof(playerAnims));
	memset(miscAnims, 0, sizeof(miscAnims));
	memset(bulletSet, 0, sizeof(bulletSet));
	effectType = 0;
	unreadAfterEffect = 0;
	skyOrb = 0;
	memset(unreadAfterOrb, 0, sizeof(unreadAfterOrb));
	memset(unreadBeforeNumbers, 0, sizeof(unreadBeforeNumbers));
	levelNum = 0;
	worldNum = 0;
	memset(unreadAfterNumbers, 0, sizeof(unreadAfterNumbers));
}

// Missing bytes become zeros and no failure is returned here; readLevelFile asks isDamaged once,
// at its end.
static void readBytes(ByteReader& file, unsigned char* destination, int length) {
	const unsigned char* block = file.viewBlock(length);
	if (block) memcpy(destination, block, length);
	else memset(destination, 0, length);
}

// A block the game skips, kept as its run-length codes.
static void readRawBlock(ByteReader& file, std::vector<unsigned char>& codes) {
	// The stored length counts the codes only, not its own two bytes, which is also how
	// putRawBlock writes it.
	int size = file.loadShort();
	codes = file.loadBlock(size);
}

// Decodes a block to exactly the bytes its own codes give (the data tool does
// not know the tile set's tile count), at most maxLength bytes.
static void readNaturalBlock(ByteReader& file, std::vector<unsigned char>& out, size_t maxLength) {
	std::vector<unsigned char> codes;
	readRawBlock(file, codes);
	out.clear();
	size_t in = 0;
	while (in < codes.size() && out.size() < maxLength) {
		unsigned char code = codes[in++];
		// With the high bit set, the low seven bits repeat the next byte; otherwise the code
		// counts literal bytes. So 83 05 02 07 08 (hex) gives 05 05 05 07 08.
		if (code & 0x80) {
			if (in >= codes.size()) break;
			out.insert(out.end(), code & 0x7F, codes[in++]);
		} else {
			// A code of 0 still stands for one literal byte.
			size_t amount = code ? code : 1;
			// A literal run that claims more than is left is cut to the remaining codes, so the
			// copy stays inside the vector.
			if (amount > codes.size() - in) amount = codes.size() - in;
			out.insert(out.end(), codes.begin() + in, codes.begin() + in + amount);
			in += amount;
		}
	}
	// The loop tests the length only between codes, so the last run can overshoot by up to 126
	// bytes.
	if (out.size() > maxLength) out.resize(maxLength);
}

std::optional<LevelHeader> readLevelHeader(ByteReader& file) {
	LevelHeader header;
	file.seek(LEVEL_DATA_START, true);
	// Grid, block2, masks, paths, event sets, block6, animations and block8.
	for (int i = 0; i < 8; i++) file.skipRLE();
	file.seek(LEVEL_GAP_BYTES + LEVEL_NAMES_BYTES, false);
	file.skipRLE();
	// The four miscAnims bytes, which lie between the player animations and the bullet sets.
	file.seek(4, false);
	file.skipRLE();
	file.skipRLE();
	// Effect type, one unread byte, the sky orb and 22 unread bytes: 1 + 1 + 1 + 22 = 25.
	file.seek(25, false);
	file.skipRLE();
	file.seek(3, false);
	// The same exclusive-or decodes and encodes: a stored 0xD3 is level 1, and writing 1 gives
	// 0xD3 again.
	header.levelNum = file.loadChar() ^ 0xD2;
	header.worldNum = file.loadChar() ^ 0x04;
	file.seek(8, false);
	header.tileSetExtension = file.loadString();
	if (file.isDamaged()) return std::nullopt;
	return header;
}

void decodeAnimRecord(const unsigned char* record, LevelFileAnim& anim) {
	anim.shootX = (signed char)record[0];
	anim.shootY = (signed char)record[1];
	anim.accessory = record[2];
	anim.accessoryX = (signed char)record[3];
	anim.accessoryY = (signed char)record[4];
	anim.yOffset = (signed char)record[5];
	anim.frames = record[6];
	// The three arrays follow each other: 7 + 19 = 26 and 26 + 19 = 45. encodeAnimRecord must use
	// the same offsets.
	memcpy(anim.sprite, record + 7, ANIM_RECORD_FRAMES);
	memcpy(anim.frameX, record + 26, ANIM_RECORD_FRAMES);
	memcpy(anim.frameY, record + 45, ANIM_RECORD_FRAMES);
}

void encodeAnimRecord(const LevelFileAnim& anim, unsigned char* record) {
	record[0] = (unsigned char)anim.shootX;
	record[1] = (unsigned char)anim.shootY;
	record[2] = anim.accessory;
	record[3] = (unsigned char)anim.accessoryX;
	record[4] = (unsigned char)anim.accessoryY;
	record[5] = (unsigned char)anim.yOffset;
	record[6] = anim.frames;
	memcpy(record + 7, anim.sprite, ANIM_RECORD_FRAMES);
	memcpy(record + 26, anim.frameX, ANIM_RECORD_FRAMES);
	memcpy(record + 45, anim.frameY, ANIM_RECORD_FRAMES);
}

std::unique_ptr<LevelFile> readLevelFile(ByteReader& file, int maskLength) {
	std::unique_ptr<LevelFile> read(new LevelFile);
	LevelFile& level = *read;
	// Starts from the beginning whatever was read before, so the reader that served
	// readLevelHeader can be used again.
	file.seek(0, true);
	readBytes(file, level.head, LEVEL_DATA_START);

	if (!file.loadRLE((unsigned char*)level.grid, GRID_BYTES)) return nullptr;

	readRawBlock(file, level.block2);

	if (maskLength >= 0) {
		level.masks = file.loadRLE(maskLength);
		// The masks must match the tile set exactly; a block that decodes to fewer bytes fails the
		// whole read.
		if ((int)level.masks.size() != maskLength) return nullptr;
	} else {
		int start = file.tell();
		readNaturalBlock(file, level.masks, MAX_TILES * 8);
		// Drops an incomplete last mask: 21 bytes become 16. writeLevelFile accepts only whole
		// masks.
		level.masks.resize(level.masks.size() / 8 * 8);
		file.noteBlock(SB_RLE, start, file.tell(), level.masks.data(), level.masks.size());
	}

	if (!file.loadRLE((unsigned char*)level.paths, LEVEL_PATHS * LEVEL_PATH_BYTES)) return nullptr;

	if (!file.loadRLE((unsigned char*)level.eventSet, EVENT_SETS * EVENT_PROPERTIES)) return nullptr;

	readRawBlock(file, level.block6);

	unsigned char anims[LEVEL_ANIMS * ANIM_BYTES];
	if (!file.loadRLE(anims, sizeof(anims))) return nullptr;
	for (int i = 0; i < LEVEL_ANIMS; i++) decodeAnimRecord(anims + i * ANIM_BYTES, level.anims[i]);

	readRawBlock(file, level.block8);

	readBytes(file, level.gap, LEVEL_GAP_BYTES);
	int names = file.tell();
	for (int i = 0; i < LEVEL_SOUNDS; i++) {
		// Each name is found by its slot, because a string can end before its slot does.
		file.seek(names + LEVEL_SOUND_SLOT * i, true);
		level.soundNames[i] = file.loadString();
	}
	file.seek(names + LEVEL_MUSIC_AT, true);
	level.musicFile = file.loadString();
	file.seek(names + LEVEL_SCENE_AT, true);
	level.sceneFile = file.loadString();
	// From here the fields are read in sequence: 366 + 15 bytes ends at 381, the end of the names
	// region, where the player animations begin.
	file.seek(names + LEVEL_START_AT, true);
	level.startColumn = file.loadShort();
	level.startRowMinusOne = file.loadShort();
	level.nextLevel = file.loadChar();
	level.nextWorld = file.loadChar();
	readBytes(file, level.unread372, 4);
	level.waterLevel = file.loadShort();
	readBytes(file, level.unread378, 3);

	if (!file.loadRLE((unsigned char*)level.playerAnims, PLAYER_ANIM_BYTES)) return nullptr;

	readBytes(file, level.miscAnims, 4);

	if (!file.loadRLE((unsigned char*)level.bulletSet, BULLET_TYPES * BULLET_BYTES)) return nullptr;

	readRawBlock(file, level.blockAfterBullets);
	level.effectType = file.loadChar();
	level.unreadAfterEffect = file.loadChar();
	level.skyOrb = file.loadChar();
	readBytes(file, level.unreadAfterOrb, 22);
	readRawBlock(file, level.blockAfterOrb);
	readBytes(file, level.unreadBeforeNumbers, 3);
	level.levelNum = file.loadChar() ^ 0xD2;
	level.worldNum = file.loadChar() ^ 0x04;
	readBytes(file, level.unreadAfterNumbers, 8);
	level.tileSetExtension = file.loadString();

	// Reads that return no result of their own are covered by this one test; on damage the partly
	// filled level is freed with its pointer.
	if (file.isDamaged()) return nullptr;
	return read;
}

static bool putRawBlock(ByteWriter& out, const std::vector<unsigned char>& codes, const char* name, std::string& error) {
	// The length goes out as 16 bits, so a longer block would be stored with a wrong size.
	if (codes.size() > 0xFFFF) {
		error = std::string("block too long: ") + name;
		return false;
	}
	out.putShort((unsigned short)codes.size());
	out.putBlock(codes);
	return true;
}

// A short string inside a fixed slot of the names region.
static bool putSlotString(unsigned char* region, int at, int room, const std::string& text, const char* name, std::string& error) {
	// The length byte takes one place of the slot: a sound slot of 9 holds at most 8 characters,
	// the music slot of 26 at most 25.
	if ((int)text.size() + 1 > room || text.size() > 255) {
		error = std::string("name too long: ") + name;
		return false;
	}
	if (text.find('\0') != std::string::npos) {
		error = std::string("name holds a zero byte: ") + name;
		return false;
	}
	// An empty name is a zero length byte followed by zeros, which reads back
	// as an empty DOS name.
	region[at] = (unsigned char)text.size();
	memcpy(region + at + 1, text.data(), text.size());
	return true;
}

// Masks and extension are checked before anything is written. The later checks can fail after
// earlier blocks have gone to out, so on false the caller must discard its content.
bool writeLevelFile(const LevelFile& level, ByteWriter& out, std::string& error) {
	if (level.masks.size() % 8 || level.masks.size() > MAX_TILES * 8) {
		error = "masks: need 8 bytes per tile for at most 240 tiles";
		return false;
	}
	// The extension is passed to putString as a C string, which a zero byte inside would cut
	// short.
	if (level.tileSetExtension.empty() || level.tileSetExtension.size() > 255 ||
		level.tileSetExtension.find('\0') != std::string::npos) {
		error = "tile set extension must be a short string";
		return false;
	}

	out.putBlock(level.head, LEVEL_DATA_START);

	out.putRLE((const unsigned char*)level.grid, GRID_BYTES);
	if (!putRawBlock(out, level.block2, "block2", error)) return false;
	out.putRLE(level.masks);
	out.putRLE((const unsigned char*)level.paths, sizeof(level.paths));
	out.putRLE((const unsigned char*)level.eventSet, EVENT_SETS * EVENT_PROPERTIES);
	if (!putRawBlock(out, level.block6, "block6", error)) return false;

	std::vector<unsigned char> anims(LEVEL_ANIMS * ANIM_BYTES);
	for (int i = 0; i < LEVEL_ANIMS; i++) encodeAnimRecord(level.anims[i], anims.data() + i * ANIM_BYTES);
	out.putRLE(anims);
	if (!putRawBlock(out, level.block8, "block8", error)) return false;
	out.putBlock(level.gap, LEVEL_GAP_BYTES);

	unsigned char names[LEVEL_NAMES_BYTES];
	// putSlotString writes only the length and the text, so the rest of each slot keeps these
	// zeros.
	memset(names, 0, sizeof(names));
	for (int i = 0; i < LEVEL_SOUNDS; i++) {
		std::string field = "sound " + std::to_string(i);
		if (!putSlotString(names, LEVEL_SOUND_SLOT * i, LEVEL_SOUND_SLOT, level.soundNames[i], field.c_str(), error)) return false;
	}
	if (!putSlotString(names, LEVEL_MUSIC_AT, LEVEL_SCENE_AT - LEVEL_MUSIC_AT, level.musicFile, "music", error)) return false;
	if (!putSlotString(names, LEVEL_SCENE_AT, LEVEL_START_AT - LEVEL_SCENE_AT, level.sceneFile, "scene", error)) return false;
	unsigned char* tail = names + LEVEL_START_AT;
	// Two-byte values go low byte first: 0x0102 is stored as 02 01. The offsets must follow the
	// order in which readLevelFile loads these fields.
	tail[0] = level.startColumn & 0xFF;
	tail[1] = level.startColumn >> 8;
	tail[2] = level.startRowMinusOne & 0xFF;
	tail[3] = level.startRowMinusOne >> 8;
	tail[4] = level.nextLevel;
	tail[5] = level.nextWorld;
	memcpy(tail + 6, level.unread372, 4);
	tail[10] = level.waterLevel & 0xFF;
	tail[11] = level.waterLevel >> 8;
	memcpy(tail + 12, level.unread378, 3);
	out.putBlock(names, LEVEL_NAMES_BYTES);

	out.putRLE((const unsigned char*)level.playerAnims, PLAYER_ANIM_BYTES);
	out.putBlock(level.miscAnims, 4);
	out.putRLE((const unsigned char*)level.bulletSet, BULLET_TYPES * BULLET_BYTES);
	if (!putRawBlock(out, level.blockAfterBullets, "blockAfterBullets", error)) return false;
	out.putChar(level.effectType);
	out.putChar(level.unreadAfterEffect);
	out.putChar(level.skyOrb);
	out.putBlock(level.unreadAfterOrb, 22);
	if (!putRawBlock(out, level.blockAfterOrb, "blockAfterOrb", error)) return false;
	out.putBlock(level.unreadBeforeNumbers, 3);
	out.putChar(level.levelNum ^ 0xD2);
	out.putChar(level.worldNum ^ 0x04);
	out.putBlock(level.unreadAfterNumbers, 8);
	out.putString(level.tileSetExtension.c_str());
	return true;
}

std::string tileSetFileName(const std::string& extension, int worldNum) {
	std::string name;
	// "999" takes the name from the world number; another extension is used as it stands, so "001"
	// gives "BLOCKS.001".
	if (extension == "999") {
		char* generated = createFileName("BLOCKS", worldNum);
		name = generated;
		// createFileName returns an array the caller owns; name already holds a copy.
		delete[] generated;
	} else {
		name = "BLOCKS." + extension;
	}
	// The extension comes from the level file, so the finished name is checked before it can be
	// opened. Level::load treats an empty result as a file error.
	if (!isPlainFileName(name.c_str())) return std::string();
	return name;
}
