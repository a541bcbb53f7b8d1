/*
 * Converts a ".0SC" scene between its stored bytes and a SceneFile, in both directions, and builds
 * SceneFile parts in code. Reading takes the header and the script table, follows the offset to
 * the data table, then reads the items and after them the scripts. Every read step reports trouble
 * through the ByteReader's damaged flag and draws on one shared Budget, and a damaged file yields
 * no scene at all. Writing puts scripts and items into a buffer of its own, fills in their offsets
 * afterwards and passes the bytes on only when nothing was refused. Both directions walk the same
 * operand layouts, so a command is read exactly as it is written.
 */
#include "scene/scenefile.h"

#include "io/gfx/fontfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "io/storedblocks.h"
#include "types.h"

#include <algorithm>
#include <string.h>

// Operand layout of every script code: b 8-bit, s 16-bit, i 32-bit,
// T text (8-bit length and bytes), S short string.
static const char* operandLayout(unsigned char code) {
	// An empty layout is a known code without operands, while NULL marks an unknown code: it ends
	// a script on reading and is refused on writing. The order of the letters is the order of the
	// stored operands, so changing one changes the file format for reader and writer together.
	switch (code) {
		case ESceneYesNo: return "";
		case ESceneMusic: return "S";
		case ESceneStopMusic: return "";
		case ESceneEnd: return "b";
		case ESceneFadeType: return "b";
		case ESceneTextBlock: return "T";
		case ESceneTextColour: return "s";
		case ESceneFontFun: return "s";
		case ESceneFontIndex: return "s";
		case ESceneTextPosition: return "ss";
		case ESceneTextAlign: return "b";
		case ESceneTextAlign2: return "bs";
		case ESceneBackground: return "sss";
		case ESceneBreaker: return "b";
		case ESceneSomethingElse: return "";
		case ESceneTextRect: return "ssss";
		case ESceneFontDefine: return "sS";
		case ESceneTime: return "s";
		case ESceneTextLine: return "T";
		case ESceneTextVAdjust: return "s";
		case ESceneAnimation: return "iss";
		case ESceneAnimationPlayAndContinue: return "b";
		case ESceneTextSetting: return "s";
		case ESceneTextSomething: return "bs";
		case ESceneTextShadow: return "bb";
		default: return NULL;
	}
}

// Counts the numeric operands, or gives -1 for an unknown code. Texts and strings do not count:
// "bs" gives 2, "sS" gives 1 and "T" gives 0.
int sceneCodeValues(unsigned char code) {
	const char* layout = operandLayout(code);
	if (!layout) return -1;
	int count = 0;
	for (const char* c = layout; *c; c++)
		if (*c == 'b' || *c == 's' || *c == 'i') count++;
	return count;
}

// The search tells capitals from small letters, and an unknown code gives false because its layout
// is NULL.
bool sceneCodeHasText(unsigned char code) {
	const char* layout = operandLayout(code);
	return layout && strchr(layout, 'T');
}

// Only a capital S matches, so a layout of 16-bit values such as "ss" is not taken for one with a
// string.
bool sceneCodeHasString(unsigned char code) {
	const char* layout = operandLayout(code);
	return layout && strchr(layout, 'S');
}

// A new item counts as a palette without colours. readSceneFile creates its items in this state
// and the read functions then set what they find; a backgroundTag of 0 stays as the sign for "no
// background".
SceneItem::SceneItem()
	: kind(SI_PALETTE), imageType(0), width(0), height(0), hasPalette(false), backgroundTag(0) {
	memset(palette, 0, sizeof(palette));
}

SceneFile::SceneFile() {
	memset(signature, 0, sizeof(signature));
}

namespace {

// What reading may put into memory. Well-formed files stay far below it;
// scripts or items that overlap again and again (a hostile file) run out of
// it instead of multiplying the file in memory.
struct Budget {
		long left;
		// The amount is taken off before the test, so using up the last byte still succeeds and a
		// budget that has gone negative keeps failing. Marking the file damaged is what stops the
		// callers' loops.
		bool take(ByteReader& file, long amount) {
			left -= amount;
			if (left >= 0) return true;
			file.markDamaged();
			return false;
		}
};

// Allowance per record besides its bytes.
const long RECORD_COST = 64;

// The stored 6-bit components of a palette (what loadPalette widened).
void paletteComponents(const SDL_Color* colours, unsigned char* components) {
	// Dropping the two low bits turns 0 to 255 into 0 to 63: 255 becomes 63 and 130 becomes 32.
	// The 256 colours fill 768 bytes in the order red, green, blue.
	for (int i = 0; i < 256; i++) {
		components[i * 3] = colours[i].r >> 2;
		components[i * 3 + 1] = colours[i].g >> 2;
		components[i * 3 + 2] = colours[i].b >> 2;
	}
}

bool seekTo(ByteReader& file, long offset) {
	// An offset equal to the size is accepted, as a position with nothing left to read. The test
	// comes before the cast to int, so only a value within the file is narrowed.
	if (offset < 0 || offset > file.getSize()) {
		file.markDamaged();
		return false;
	}
	file.seek((int)offset, true);
	return true;
}

// Run-length codes read straight from the position, until `length` bytes
// are produced (image items: their block's size field overlaps the header,
// so ByteReader::loadRLE's final seek would be meaningless).
bool readRunLength(ByteReader& file, long length, std::vector<unsigned char>& out) {
	// Two bytes of codes give at most 127 pixels, less than 64 per byte, so a longer picture
	// cannot come from what is left. With 10 bytes left the limit is 768. Testing this first keeps
	// a false size from allocating a large buffer.
	if (length > ((long)file.remaining() + 2) * 64) {
		file.markDamaged();
		return false;
	}
	out.assign(length, 0);
	long done = 0;
	while (done < length) {
		if (file.remaining() <= 0) {
			file.markDamaged();
			return false;
		}
		int code = file.loadChar();
		// With the high bit set, the low seven bits repeat the next byte: 0x85 0x09 gives five
		// pixels of 9. A count of zero gives nothing, but its two bytes are used up, so the loop
		// still comes to an end.
		if (code & 0x80) {
			unsigned char value = file.loadChar();
			long amount = code & 0x7F;
			// A last run may be longer than the room left in the picture; the excess is dropped.
			if (amount > length - done) amount = length - done;
			memset(out.data() + done, value, amount);
			done += amount;
		} else {
			// Without the high bit the code is a number of bytes to copy, and 0 copies one just as
			// 1 does. putPalette uses code 0 for its first byte.
			long amount = code ? code : 1;
			if (amount > length - done) amount = length - done;
			if (amount > file.remaining()) {
				file.markDamaged();
				return false;
			}
			for (long i = 0; i < amount; i++) out[done + i] = file.loadChar();
			done += amount;
		}
	}
	return !file.isDamaged();
}

void readImage(ByteReader& file, int type, SceneItem& item, Budget& budget) {
	item.kind = SI_IMAGE;
	item.imageType = type;
	item.width = file.loadShort();
	// Type 3 stores its height in one byte, the other types in two; writeItem makes the same
	// distinction.
	item.height = type == 3 ? file.loadChar() : file.loadShort();
	if (item.width == 0 || item.height == 0) {
		file.markDamaged();
		return;
	}
	long length = (long)item.width * item.height;
	// Paid for before the pixels are allocated, so items that share the same bytes of the file
	// still each cost their full size.
	if (!budget.take(file, length)) return;
	int start = file.tell();
	// The place of the codes is noted together with the pixels they gave, under the same SB_CODES
	// kind that writeItem asks for when it writes a picture.
	if (readRunLength(file, length, item.pixels)) file.noteBlock(SB_CODES, start, file.tell(), item.pixels.data(), length);
}

// The blocks of an animation's frame list, up to its ending block or the
// end of the file.
void readFrameList(ByteReader& file, SceneItem& item, Budget& budget) {
	while (file.remaining() > 0 && !file.isDamaged()) {
		unsigned short tag = file.loadShort();
		unsigned short length = file.loadShort();
		// Measured from behind the tag and length fields. The seek at the end of the loop goes
		// here whatever a case has read, so a block that is read partly or not at all is still
		// passed over whole.
		long blockEnd = (long)file.tell() + length;
		if (!budget.take(file, RECORD_COST)) return;

		SceneAnimationBlock block;
		block.tag = tag;
		switch (tag) {
			case E11AniHeader: {
				// The length field is the run-length block's own size.
				file.seek(-2, false);
				// The two length bytes belong to what loadRLE reads, hence the step back before
				// it.
				std::vector<unsigned char> pixels = file.loadRLE(SCENE_PIXELS);
				if (pixels.empty()) return;
				item.backgroundTag = tag;
				item.background = std::move(pixels);
				if (!budget.take(file, SCENE_PIXELS)) return;
				break;
			}
			case E1LAniHeader: {
				std::vector<unsigned char> data = file.loadBlock(length);
				if (file.isDamaged()) return;
				item.backgroundTag = tag;
				// The codes are decoded onto a picture of zeros, so a pixel that no code reaches
				// is 0. writeAnimation encodes against the same zeros.
				item.background.assign(SCENE_PIXELS, 0);
				decodeCompacted(data.data(), (int)data.size(), item.background.data());
				if (!budget.take(file, SCENE_PIXELS)) return;
				break;
			}
			case EFFAniHeader:
			case ESquareAniHeader:
			case ERCAniHeader:
				block.data = file.loadBlock(length);
				if (file.isDamaged() || !budget.take(file, length)) return;
				item.blocks.push_back(block);
				break;
			case ESTAniHeader:
				// Three bytes are taken whatever the length field says; writeAnimation insists on
				// the same three.
				for (int i = 0; i < 3; i++) block.data.push_back(file.loadChar());
				item.blocks.push_back(block);
				break;
			case ERRAniHeader:
				// Only the tag matters here, so the block is kept without data even if its length
				// is not zero.
				item.blocks.push_back(block);
				break;
			case ERBAniHeader:
			case ERLAniHeader:
			case ERNAniHeader:
			case EMXAniHeader:
				// These blocks are recognised and passed over but not kept, so they are absent
				// when the item is written again.
				break;
			case 0: {
				// Padding: zero words from the end of the length field on.
				long zeros = 0;
				while (file.remaining() >= 4 && file.loadInt() == 0) zeros++;
				// The loop has also read the first word that is not zero. Counting only the zero
				// ones puts the next block back at that word: with a length of 0 and three zero
				// words, reading goes on 12 bytes behind the length field.
				blockEnd += 4 * zeros;
				break;
			}
			default:
				// The ending block (or one this format does not have).
				return;
		}
		if (!seekTo(file, blockEnd)) return;
	}
}

// Looks for the sound list and the play list, and ends with the latter, which carries the palette
// and the frames. If no play list turns up before the end of the file, hasPalette stays false and
// writeAnimation would refuse the item.
void readAnimation(ByteReader& file, SceneItem& item, Budget& budget) {
	item.kind = SI_ANIMATION;
	file.loadShort();
	file.loadShort();
	// Values before the two block tags mean nothing to the game.
	while (file.remaining() >= 2) {
		// The search moves on by two bytes at a time, so a tag is found only at an even distance
		// from where the search started or from the end of a sound list.
		unsigned short tag = file.loadShort();
		if (tag == ESoundListAniHeader) {
			file.loadShort();
			int count = file.loadChar();
			// A later sound list replaces an earlier one, so sound numbers refer to the last list
			// read.
			item.soundNames.clear();
			for (int i = 0; i < count && !file.isDamaged(); i++) item.soundNames.push_back(file.loadString());
			if (!budget.take(file, RECORD_COST * (count + 1))) return;
		} else if (tag == EPlayListAniHeader) {
			file.loadShort();
			file.loadPalette(item.palette, false);
			item.hasPalette = true;
			readFrameList(file, item, budget);
			return;
		}
	}
}

// An item does not name its kind in one fixed field. The first word decides for an animation, then
// the third byte, 3 to 6, for a picture, and what is left is a palette. The order of the tests
// matters, since a palette is recognised only by being neither of the others.
void readItem(ByteReader& file, long offset, SceneItem& item, Budget& budget) {
	if (!seekTo(file, offset) || !budget.take(file, RECORD_COST)) return;
	if (file.loadShort() == EAnimationData) {
		readAnimation(file, item, budget);
		return;
	}
	int type = file.loadChar();
	if (type >= 3 && type <= 6) {
		readImage(file, type, item, budget);
		return;
	}
	// A palette: its run-length block began at the item's start. Noted as
	// an item of its own: its first code is chosen, not just encoded.
	item.kind = SI_PALETTE;
	// The three bytes read so far are part of the palette's own block, so reading starts over at
	// the item's offset.
	file.seek((int)offset, true);
	// Recording is switched off while loadPalette runs and restored from the saved pointer, so
	// that the block is noted once, as SB_PALETTE_ITEM, below.
	StoredBlocks* blocks = file.recordingBlocks();
	file.recordBlocks(NULL);
	file.loadPalette(item.palette, true);
	file.recordBlocks(blocks);
	item.hasPalette = true;
	if (blocks && !file.isDamaged()) {
		unsigned char components[768];
		paletteComponents(item.palette, components);
		file.noteBlock(SB_PALETTE_ITEM, (int)offset, file.tell(), components, sizeof(components));
	}
}

void readScript(ByteReader& file, long offset, long end, SceneScript& script, Budget& budget) {
	script.valid = false;
	script.id = 0;
	script.paletteIndex = 0;
	if (!seekTo(file, offset) || !budget.take(file, RECORD_COST)) return;
	// A missing start tag does not damage the file: the script is left invalid and the others are
	// still read.
	if (file.loadChar() != EScriptStartTag) return;
	script.valid = true;
	script.id = file.loadShort();
	script.paletteIndex = file.loadShort();

	// The end is tested between commands only, so the last one may reach beyond it. A script that
	// starts at or behind the end keeps its header values but gets no commands.
	while (file.tell() < end && !file.isDamaged()) {
		SceneCommand command;
		command.code = file.loadChar();
		// Operands the code does not have stay 0.
		memset(command.values, 0, sizeof(command.values));
		const char* layout = operandLayout(command.code);
		// A code the format does not have ends the script.
		if (!layout) return;
		int value = 0;
		for (const char* kind = layout; *kind; kind++) {
			switch (*kind) {
				// value counts numeric operands only, so for "sS" the number is values[0] and the
				// string goes to bytes.
				case 'b': command.values[value++] = file.loadChar(); break;
				case 's': command.values[value++] = file.loadShort(); break;
				case 'i': command.values[value++] = file.loadInt(); break;
				case 'T': command.bytes = file.loadBlock(file.loadChar()); break;
				case 'S': {
					std::string text = file.loadString();
					command.bytes.assign(text.begin(), text.end());
					break;
				}
			}
		}
		if (!budget.take(file, RECORD_COST + (long)command.bytes.size())) return;
		script.commands.push_back(command);
		// Both codes finish a script and are kept as its last command, so writing the commands
		// back also writes the end.
		if (command.code == ESceneBreaker || command.code == ESceneEnd) return;
	}
}

} // namespace

std::optional<SceneFile> readSceneFile(ByteReader& file) {
	std::optional<SceneFile> read(std::in_place);
	SceneFile& scene = *read;
	long fileSize = file.getSize();
	// A file of 100000 bytes may use 6400000 + 33554432 = 39954432 bytes, shared by all its items
	// and scripts. The fixed part lets small files hold pictures that pack very well.
	Budget budget = {fileSize * 64 + 32L * 1024 * 1024};

	file.seek(0, true);
	for (int i = 0; i < ESignatureLength; i++) scene.signature[i] = file.loadChar();
	long dataTable = file.loadInt();
	unsigned short scriptItems = file.loadShort();
	// The table must fit into the rest of the file before memory is set aside for it; each entry
	// takes 4 bytes.
	if (file.isDamaged() || (long)scriptItems * 4 > file.remaining()) return std::nullopt;
	std::vector<long> scriptStarts(scriptItems);
	for (int i = 0; i < scriptItems; i++) scriptStarts[i] = file.loadInt();

	if (!seekTo(file, dataTable)) return std::nullopt;
	// The file stores the count minus one. The cast back to 16 bits matters: a stored 0xFFFF
	// becomes 0 items, not 65536.
	unsigned short dataItems = (unsigned short)(file.loadShort() + 1);
	if (file.isDamaged() || (long)dataItems * 4 > file.remaining()) return std::nullopt;
	std::vector<long> dataOffsets(dataItems);
	for (int i = 0; i < dataItems; i++) dataOffsets[i] = file.loadInt();

	scene.items.resize(dataItems);
	for (int i = 0; i < dataItems && !file.isDamaged(); i++) readItem(file, dataOffsets[i], scene.items[i], budget);

	// The scripts end where data item 0 begins (the file's end without items).
	long scriptEnd = dataItems ? dataOffsets[0] : fileSize;
	scene.scripts.resize(scriptItems);
	for (int i = 0; i < scriptItems && !file.isDamaged(); i++)
		readScript(file, scriptStarts[i], scriptEnd, scene.scripts[i], budget);

	// The read functions return no errors of their own, so this test is what keeps a partly read
	// scene from being returned.
	if (file.isDamaged()) return std::nullopt;
	return read;
}

// Writing.

namespace {

// Always gives false, so that a writer can set the message and leave in one statement.
bool refuse(std::string& error, const std::string& reason) {
	error = reason;
	return false;
}

// The bytes pass through a C string, which a zero byte would cut short. The callers therefore
// refuse zero bytes and more than 255 bytes first.
void putSceneString(ByteWriter& out, const std::vector<unsigned char>& bytes) {
	std::string text(bytes.begin(), bytes.end());
	// An empty string can only be stored as an (empty) DOS-style name.
	if (text.empty()) out.putDosName("");
	else out.putString(text.c_str());
}

bool writeScript(const SceneScript& script, ByteWriter& out, std::string& error, const std::string& where) {
	if (!script.valid) {
		// An invalid script still takes a byte and its place in the script table, so the scripts
		// after it keep their numbers.
		out.putChar(0);
		return true;
	}
	out.putChar(EScriptStartTag);
	out.putShort(script.id);
	out.putShort(script.paletteIndex);
	for (size_t c = 0; c < script.commands.size(); c++) {
		const SceneCommand& command = script.commands[c];
		std::string item = where + " command " + std::to_string(c);
		const char* layout = operandLayout(command.code);
		if (!layout) return refuse(error, item + ": unknown code " + std::to_string(command.code));
		out.putChar(command.code);
		int value = 0;
		for (const char* kind = layout; *kind; kind++) {
			switch (*kind) {
				case 'b': out.putChar((unsigned char)command.values[value++]); break;
				case 's': out.putShort((unsigned short)command.values[value++]); break;
				case 'i': out.putInt(command.values[value++]); break;
				case 'T':
					// The length is stored in a single byte.
					if (command.bytes.size() > 255) return refuse(error, item + ": text longer than 255 bytes");
					out.putChar((unsigned char)command.bytes.size());
					out.putBlock(command.bytes);
					break;
				case 'S':
					if (command.bytes.size() > 255 ||
						std::find(command.bytes.begin(), command.bytes.end(), 0) != command.bytes.end())
						return refuse(error, item + ": string longer than 255 bytes or holding a zero byte");
					putSceneString(out, command.bytes);
					break;
			}
		}
	}
	return true;
}

void putPalette(ByteWriter& out, const SDL_Color* colours) {
	unsigned char components[768];
	paletteComponents(colours, components);
	// A stored palette item is taken only when it cannot read as a picture
	// either.
	const std::vector<unsigned char>* stored = reusedEncoding(out.reused, SB_PALETTE_ITEM, components, sizeof(components));
	// Byte 2, behind the 16-bit size, is where readItem looks for a picture type. A stored block
	// with a 5 there would be read as a picture, so such a palette is encoded anew.
	if (stored && stored->size() > 2 && ((*stored)[2] < 3 || (*stored)[2] > 6)) {
		out.putBlock(*stored);
		return;
	}
	// The first code must not look like an image type (3 to 6): a one-byte
	// copy (code 0) comes first.
	std::vector<unsigned char> codes = encodeRLE(components + 1, 767);
	// The size also counts the copy code and its byte: 500 bytes of codes give 502. The 0 that
	// follows lands on the item's third byte, outside 3 to 6.
	out.putShort((unsigned short)(codes.size() + 2));
	out.putChar(0);
	out.putChar(components[0]);
	out.putBlock(codes);
}

bool writeAnimation(const SceneItem& item, ByteWriter& out, std::string& error, const std::string& where) {
	if (!item.hasPalette) return refuse(error, where + ": animation without a palette");
	out.putShort(EAnimationData);
	// readAnimation skips these two words, as it does the word behind each of the two list tags.
	out.putShort(0);
	out.putShort(0);
	if (!item.soundNames.empty()) {
		if (item.soundNames.size() > 255) return refuse(error, where + ": more than 255 sound names");
		// The sound list has to come before the play list, because readAnimation stops looking
		// once it has found the play list.
		out.putShort(ESoundListAniHeader);
		out.putShort(0);
		out.putChar((unsigned char)item.soundNames.size());
		for (const std::string& name : item.soundNames) {
			if (name.size() > 255 || name.find('\0') != std::string::npos)
				return refuse(error, where + ": sound name longer than 255 bytes or holding a zero byte");
			putSceneString(out, std::vector<unsigned char>(name.begin(), name.end()));
		}
	}
	out.putShort(EPlayListAniHeader);
	out.putShort(0);
	out.putPalette(item.palette, false);

	if (item.backgroundTag) {
		if (item.background.size() != SCENE_PIXELS) return refuse(error, where + ": background is not 320 x 200");
		out.putShort(item.backgroundTag);
		if (item.backgroundTag == E11AniHeader) {
			if (!out.putRLE(item.background)) return refuse(error, where + ": background does not fit a 1 1 block");
		} else if (item.backgroundTag == E1LAniHeader) {
			std::vector<unsigned char> zero(SCENE_PIXELS, 0);
			std::vector<unsigned char> codes = encodeCompacted(zero.data(), item.background.data());
			// The block's length field has 16 bits.
			if (codes.size() > 0xFFFF) return refuse(error, where + ": background does not fit a 1 L block");
			out.putShort((unsigned short)codes.size());
			out.putBlock(codes);
		} else {
			return refuse(error, where + ": background tag must be 1 1 or 1 L");
		}
	}

	for (size_t b = 0; b < item.blocks.size(); b++) {
		const SceneAnimationBlock& block = item.blocks[b];
		std::string name = where + " block " + std::to_string(b);
		switch (block.tag) {
			case EFFAniHeader:
			case ESquareAniHeader:
			case ERCAniHeader:
				if (block.data.size() > 0xFFFF) return refuse(error, name + ": frame larger than 65535 bytes");
				break;
			case ESTAniHeader:
				if (block.data.size() != 3) return refuse(error, name + ": a sound block holds 3 bytes");
				break;
			case ERRAniHeader:
				if (!block.data.empty()) return refuse(error, name + ": a reverse block holds no bytes");
				break;
			default:
				return refuse(error, name + ": not a frame, sound or reverse block");
		}
		out.putShort(block.tag);
		out.putShort((unsigned short)block.data.size());
		out.putBlock(block.data);
	}
	// The frame list has no count. This tag is none that readFrameList handles, so it ends the
	// list there; without it reading would run on into whatever follows the animation.
	out.putShort(EPBAniHeader);
	out.putShort(0);
	return true;
}

bool writeItem(const SceneItem& item, ByteWriter& out, std::string& error, const std::string& where) {
	switch (item.kind) {
		case SI_PALETTE:
			putPalette(out, item.palette);
			return true;
		case SI_IMAGE: {
			// The height field of type 3 is one byte wide.
			int maxHeight = item.imageType == 3 ? 255 : 65535;
			if (item.imageType < 3 || item.imageType > 6) return refuse(error, where + ": image type must be 3 to 6");
			if (item.width < 1 || item.width > 65535 || item.height < 1 || item.height > maxHeight)
				return refuse(error, where + ": image size " + std::to_string(item.width) + " x " + std::to_string(item.height) + " does not fit its type");
			// The file holds no pixel count; readImage works it out from width and height, so the
			// two must agree.
			if (item.pixels.size() != (size_t)item.width * item.height)
				return refuse(error, where + ": pixel count does not match the size");
			out.putShort(0);
			out.putChar((unsigned char)item.imageType);
			out.putShort((unsigned short)item.width);
			if (item.imageType == 3) out.putChar((unsigned char)item.height);
			else out.putShort((unsigned short)item.height);
			out.putBlock(runLengthCodes(out.reused, SB_CODES, item.pixels.data(), item.pixels.size()));
			return true;
		}
		case SI_ANIMATION:
			return writeAnimation(item, out, error, where);
	}
	return refuse(error, where + ": unknown item kind");
}

} // namespace

bool writeSceneFile(const SceneFile& scene, ByteWriter& out, std::string& error) {
	if (scene.scripts.size() > 0xFFFF) return refuse(error, "more than 65535 scripts");
	// 65536 items would be stored as 0xFFFF, which already means none.
	if (scene.items.size() > 0xFFFF) return refuse(error, "more than 65535 data items");

	// Offsets count from the start of the scene, so it is built in a separate buffer. It also
	// leaves out untouched when a script or an item is refused. The reused blocks are handed on
	// for the pictures and palettes.
	ByteWriter file(out.reused);
	file.putBlock(scene.signature, ESignatureLength);
	size_t dataTableField = file.size();
	// The offsets are not known until everything behind them is written, so zeros hold their
	// places here and in the script table.
	file.putInt(0);
	file.putShort((unsigned short)scene.scripts.size());
	size_t scriptTable = file.size();
	for (size_t i = 0; i < scene.scripts.size(); i++) file.putInt(0);

	std::vector<long> scriptStarts, dataOffsets;
	for (size_t i = 0; i < scene.scripts.size(); i++) {
		scriptStarts.push_back((long)file.size());
		if (!writeScript(scene.scripts[i], file, error, "script " + std::to_string(i))) return false;
	}
	for (size_t i = 0; i < scene.items.size(); i++) {
		dataOffsets.push_back((long)file.size());
		if (!writeItem(scene.items[i], file, error, "item " + std::to_string(i))) return false;
	}
	long dataTable = (long)file.size();
	// The count is stored minus one; 0xFFFF stands for no items.
	file.putShort((unsigned short)(scene.items.size() - 1));
	for (long offset : dataOffsets) file.putInt(offset);

	auto patchInt = [&file](size_t at, long value) {
		// Overwrites four bytes in place, lowest first: 0x1234 becomes 34 12 00 00.
		for (int b = 0; b < 4; b++) file.bytes[at + b] = (unsigned char)((unsigned long)value >> (8 * b));
	};
	patchInt(dataTableField, dataTable);
	for (size_t i = 0; i < scriptStarts.size(); i++) patchInt(scriptTable + 4 * i, scriptStarts[i]);

	out.putBlock(file.bytes);
	return true;
}

// Building blocks.

SceneCommand sceneCommand(unsigned char code, long v0, long v1, long v2, long v3) {
	// The values are in the order of the code's layout: "iss" uses v0 to v2, and writeScript
	// ignores the rest.
	SceneCommand command;
	command.code = code;
	command.values[0] = v0;
	command.values[1] = v1;
	command.values[2] = v2;
	command.values[3] = v3;
	return command;
}

// Stores the fonts' image numbers, not characters. The length is not limited here; writeScript
// refuses more than 255 bytes.
SceneCommand sceneText(const char* text) {
	SceneCommand command = sceneCommand(ESceneTextLine);
	for (const char* c = text; *c; c++) {
		// Characters the fonts lack are left out rather than ending the text.
		int image = fontFileImage(*c);
		if (image) command.bytes.push_back((unsigned char)image);
	}
	return command;
}

SceneCommand sceneString(unsigned char code, long value, const char* text) {
	SceneCommand command = sceneCommand(code, value);
	// The closing zero is not stored, since writeScript refuses strings that hold one. For a
	// layout of just "S" the number given as value is not written.
	command.bytes.assign(text, text + strlen(text));
	return command;
}

SceneScript sceneScript(unsigned short paletteIndex) {
	SceneScript script;
	// Without this mark writeScript would store a single zero byte and drop the commands. The
	// caller adds the commands, including the closing one.
	script.valid = true;
	script.id = 0;
	script.paletteIndex = paletteIndex;
	return script;
}

SceneItem scenePalette(const SDL_Color* colours) {
	SceneItem item;
	item.kind = SI_PALETTE;
	// Copies the whole table, so colours must point to 256 entries.
	memcpy(item.palette, colours, sizeof(item.palette));
	item.hasPalette = true;
	return item;
}

SceneItem sceneImage(int width, int height, const std::vector<unsigned char>& pixels) {
	SceneItem item;
	item.kind = SI_IMAGE;
	// This type has a 16-bit height. The size and the number of pixels are checked in writeItem,
	// not here.
	item.imageType = 4;
	item.width = width;
	item.height = height;
	item.pixels = pixels;
	return item;
}

SceneItem sceneAnimation(const SDL_Color* colours, const std::vector<unsigned char>& background, bool compacted) {
	// Starts from a palette item because an animation needs its colours to be written. The
	// background must have SCENE_PIXELS bytes, which writeAnimation checks.
	SceneItem item = scenePalette(colours);
	item.kind = SI_ANIMATION;
	item.backgroundTag = compacted ? E1LAniHeader : E11AniHeader;
	item.background = background;
	return item;
}

// The encoders store only what differs, so previous must be the picture in place when this frame
// is decoded. Both vectors need SCENE_PIXELS bytes, as the encoders get bare pointers. For other
// tags the block stays empty.
void addAnimationFrame(SceneItem& animation, const std::vector<unsigned char>& previous,
	const std::vector<unsigned char>& next, unsigned short tag) {
	SceneAnimationBlock block;
	block.tag = tag;
	if (tag == EFFAniHeader) block.data = encodeFF(previous.data(), next.data());
	else if (tag == ESquareAniHeader) block.data = encodeCompacted(previous.data(), next.data());
	animation.blocks.push_back(block);
}

void addAnimationSound(SceneItem& animation, int soundId) {
	SceneAnimationBlock block;
	block.tag = ESTAniHeader;
	// The number is 1-based into the animation's sound names and takes one byte; the two zeros
	// fill the block up to the three bytes that writeAnimation demands.
	block.data.push_back((unsigned char)soundId);
	block.data.push_back(0);
	block.data.push_back(0);
	animation.blocks.push_back(block);
}
