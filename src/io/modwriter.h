#ifndef QUILLBOX_IO_MODWRITER_H
#define QUILLBOX_IO_MODWRITER_H

// Composing small tracker modules from notes and synthesized samples: test
// music and the demo tune of the data tool. The module model, its reader
// and its writer (writeModule) are in modulefile.h.

#include "io/modulefile.h"

#include <vector>

// Synthesized waveforms of length samples, one cycle every period samples,
// amplitude up to 127.
std::vector<signed char> squareWave(int length, int period, int amplitude);
std::vector<signed char> sineWave(int length, int period, int amplitude);

#endif
