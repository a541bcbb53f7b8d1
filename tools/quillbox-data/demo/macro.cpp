// MACRO.2: the title screen's demo, a walk through the start of the meadow
// (LEVEL0.000): right along the ground, a hop now and then, a jump up onto
// the planks and over the low wall, a shot at the slimes, and a stop before
// the pit of spikes.

#include "demo.h"

#include "io/bytewriter.h"
#include "level/macrofile.h"

#include <string.h>

namespace {

// Time spans of the walk, in macro bytes (90 ms each).
struct Span {
		int bytes;
		unsigned char controls;
};

void make(DemoContext& context) {
	const Span walk[] = {
		{10, MACRO_STILL | MACRO_NO_UP}, // a look around first
		{20, MACRO_RIGHT},               // along the ground and up the hill
		{4, MACRO_RIGHT | MACRO_JUMP},
		{12, MACRO_RIGHT},
		{3, MACRO_STILL | MACRO_FIRE}, // at the slime ahead
		{8, MACRO_RIGHT},
		{5, MACRO_RIGHT | MACRO_JUMP}, // up onto the planks
		{10, MACRO_RIGHT},
		{5, MACRO_RIGHT | MACRO_JUMP}, // and over the wall
		{8, MACRO_RIGHT},
		{3, MACRO_STILL | MACRO_FIRE},
		{6, MACRO_STILL}, // looking up
		{4, MACRO_RIGHT},
		{8, MACRO_STILL | MACRO_NO_UP},
	};
	MacroFile macro;
	macro.levelType = 1;
	macro.levelNum = 0;
	macro.worldNum = 0;
	macro.difficulty = 1;
	memset(macro.controls, MACRO_END, sizeof(macro.controls));
	int at = 0;
	for (const Span& span : walk) {
		for (int i = 0; i < span.bytes && at < MACRO_BYTES - 1; i++) macro.controls[at++] = span.controls;
	}
	ByteWriter out;
	writeMacroFile(macro, out);
	context.save("MACRO.2", out);
}

DemoPiece piece("macro", 47, make);

}
