#ifndef QUILLBOX_LEVEL_MACROFILE_H
#define QUILLBOX_LEVEL_MACROFILE_H

// A demo macro file: the level it plays (type, level and world number,
// difficulty) and the recorded controls, one byte per 90 ms of level time.
// Read by the demo level, written by the data tool.

#include <optional>

class ByteReader;
class ByteWriter;

#define MACRO_BYTES 1024
#define MACRO_MS_PER_BYTE 90
#define MACRO_HEADER_BYTES 8

// Bits of a control byte.
#define MACRO_STILL 0x01 // no horizontal movement (then up held unless MACRO_NO_UP)
#define MACRO_RIGHT 0x02 // while moving: right, else left
#define MACRO_NO_UP 0x04 // while still: up released
#define MACRO_DOWN 0x08
#define MACRO_FIRE 0x10
#define MACRO_WEAPON 0x20
#define MACRO_JUMP 0x40 // jump and swim
#define MACRO_END 0x80  // the recording ends here

struct MacroFile {
		unsigned short levelType; // 0 is no playable kind
		unsigned short levelNum;
		unsigned short worldNum;
		unsigned short difficulty; // the low byte is used
		unsigned char controls[MACRO_BYTES];
};

// Empty, with the reader marked damaged, when the bytes are shorter than a
// macro.
std::optional<MacroFile> readMacroFile(ByteReader& file);
void writeMacroFile(const MacroFile& macro, ByteWriter& out);

// The byte in force at level time `ticks` (the recording repeats when it
// has no end).
inline unsigned char macroByteAt(const unsigned char* controls, unsigned int ticks) {
	return controls[(ticks / MACRO_MS_PER_BYTE) % MACRO_BYTES];
}

// Whether control `control` (CTRL_UP .. CTRL_WEAPON) is held under a byte.
bool macroHolds(unsigned char byte, int control);

#endif
