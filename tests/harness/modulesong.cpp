/*
 * Assembles one song by hand whose fields take unusual but storable values, for tests that need
 * more than a plain tune.
 */
#include "harness/modulesong.h"

#include "io/modwriter.h"

#include <string>

ModSong richModule() {
	ModSong song;
	// The explicit length (4 + 1 + 4 = 9) keeps the bytes after the zero, where a plain literal
	// would stop at "rich".
	song.title = std::string("rich\0tune", 9);
	song.tag = "6CHN";
	song.restart = 0;
	ModSample wave;
	wave.name = "wave";
	wave.data = sineWave(200, 25, 110);
	wave.finetune = -3;
	wave.volume = 50;
	wave.loopStart = 20;
	wave.loopLength = 100;
	ModSample message;
	message.name = std::string("-- by\0nobody --", 15);
	message.volume = 0;
	ModSample click;
	click.name = "click";
	click.data = squareWave(10, 4, 127);
	click.finetune = 7;
	song.samples = {wave, message, click};
	song.patterns.resize(3);
	ModCell* cells = &song.patterns[0].cells[0][0];
	cells[0].note = 24;
	cells[0].sample = 1;
	cells[0].effect = 0xF;
	cells[0].parameter = 6;
	song.patterns[0].cells[63][5].period = 1712; // C of the octave below the three
	// Sample numbers start at 1, so 3 is the click; row 63 and channel 5 are the last of a
	// six-channel pattern.
	song.patterns[0].cells[63][5].sample = 3;
	song.patterns[2].cells[7][2].period = 57;
	song.patterns[2].cells[7][2].effect = 0xC;
	song.patterns[2].cells[7][2].parameter = 0x40;
	song.patterns[1].cells[10][4].note = 35;
	song.patterns[1].cells[10][4].sample = 2;
	song.order = {0, 2, 0};
	// Pattern 1 is named only here, and 200 lies far beyond the three patterns that exist.
	song.unusedOrder = {0, 1, 0, 200};
	return song;
}
