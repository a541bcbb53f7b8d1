/*
 * Converts a demo macro between file bytes and a MacroFile, with reader and writer keeping the
 * same field order, and decodes one control byte into held controls.
 */
#include "level/macrofile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "io/controls.h"

#include <string.h>

std::optional<MacroFile> readMacroFile(ByteReader& file) {
	// Needs 8 + 1024 = 1032 bytes before any field is read; extra bytes are left unread.
	if (file.remaining() < MACRO_HEADER_BYTES + MACRO_BYTES) {
		file.markDamaged();
		return std::nullopt;
	}
	MacroFile macro;
	macro.levelType = file.loadShort();
	macro.levelNum = file.loadShort();
	macro.worldNum = file.loadShort();
	macro.difficulty = file.loadShort();
	const unsigned char* controls = file.viewBlock(MACRO_BYTES);
	if (!controls) return std::nullopt;
	memcpy(macro.controls, controls, MACRO_BYTES);
	return macro;
}

void writeMacroFile(const MacroFile& macro, ByteWriter& out) {
	out.putShort(macro.levelType);
	out.putShort(macro.levelNum);
	out.putShort(macro.worldNum);
	out.putShort(macro.difficulty);
	out.putBlock(macro.controls, MACRO_BYTES);
}

// Left and up have no bit of their own: 0x00 holds left, 0x02 right, 0x01 up, 0x05 none of these.
// MACRO_END is not looked at here.
bool macroHolds(unsigned char byte, int control) {
	bool still = byte & MACRO_STILL;
	switch (control) {
		case CTRL_LEFT: return !still && !(byte & MACRO_RIGHT);
		case CTRL_RIGHT: return !still && (byte & MACRO_RIGHT);
		case CTRL_UP: return still && !(byte & MACRO_NO_UP);
		case CTRL_DOWN: return byte & MACRO_DOWN;
		case CTRL_FIRE: return byte & MACRO_FIRE;
		case CTRL_WEAPON: return byte & MACRO_WEAPON;
		case CTRL_JUMP:
		case CTRL_SWIM: return byte & MACRO_JUMP;
		default: return false;
	}
}
